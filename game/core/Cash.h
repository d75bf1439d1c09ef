#pragma once
// The wallet in the preference store ("Cash"). Additions saturate, so a huge reward or a damaged
// stored value never wraps around into debt.

#include <cstdint>
#include <limits>

#include "engine/prefs/prefs_store.h"
#include "game/core/PrefKeys.h"

namespace Cash {

// a + b, held within the range of a 32-bit integer.
constexpr int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// Adds `amount` to the stored wallet (saturating) and returns the new value.
inline int32_t add(fl::PrefsStore& prefs, int32_t amount) {
    const int32_t total = saturatingAdd(prefs.getInt(PrefKeys::Cash), amount);
    prefs.setInt(PrefKeys::Cash, total);
    return total;
}

}  // namespace Cash
