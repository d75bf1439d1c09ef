#pragma once
// The game's own sounds, all synthesized: the pooled effects (a few variants per AudioType), the
// player's movement sounds and the music tracks. One table in GameSounds.cpp holds every recipe;
// registerGameSounds puts them in a clip library so scenes ask for them by name.
//
// Clip names: effects "sfx_<effect>_<n>" (see effectClipNames), the player's "walkloop",
// "runloop", "crouchloop", "climbloop" (seamless loops), "jumpclip" and "landclip", the music
// "music_track_1" .. "music_track_3".

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/core/AudioType.h"

namespace GameSounds {

inline constexpr std::string_view walkloop = "walkloop";
inline constexpr std::string_view runloop = "runloop";
inline constexpr std::string_view crouchloop = "crouchloop";
inline constexpr std::string_view climbloop = "climbloop";
inline constexpr std::string_view jumpclip = "jumpclip";
inline constexpr std::string_view landclip = "landclip";

// Adds every recipe (clips are made on first request). Calling it again replaces them.
void registerGameSounds(fl::ClipLibrary& library);
// The variants of one effect, in pool order; empty for a value that names no effect.
std::vector<std::string> effectClipNames(AudioType type);
// The pool's minimum interval between plays: short for hits so a burst of fire still reads as
// separate hits, longer for jingles and voices that must not stack.
float effectMinInterval(AudioType type);
std::vector<std::string> musicTrackNames();

}  // namespace GameSounds
