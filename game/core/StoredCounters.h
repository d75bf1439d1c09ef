#pragma once
// Counters and the wallet in the preference store only ever grow by saturating additions: a sum
// that would pass the largest (or smallest) 32-bit value stops there instead of wrapping around.

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/prefs/prefs_store.h"

inline int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// Stored int under key (0 when absent) plus amount, written back.
inline void addToStoredInt(fl::PrefsStore& prefs, std::string_view key, int32_t amount) {
    prefs.setInt(key, saturatingAdd(prefs.getInt(key), amount));
}
