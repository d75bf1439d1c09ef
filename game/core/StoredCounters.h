#pragma once
// The lifetime counters in the preference store ("HeadShot", "BodyShot", "totalKill") only ever grow
// by saturating additions, as the wallet does (Cash.h): a count at the top stays there.

#include <cstdint>
#include <string_view>

#include "engine/prefs/prefs_store.h"
#include "game/core/Cash.h"

// Stored int under key (0 when absent) plus amount, written back.
inline void addToStoredInt(fl::PrefsStore& prefs, std::string_view key, int32_t amount) {
    prefs.setInt(key, Cash::saturatingAdd(prefs.getInt(key), amount));
}
