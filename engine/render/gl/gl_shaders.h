#pragma once
// The scene renderer's GLSL programs and the one way they are compiled.
//
//   lit      meshes: patterns (PATTERNS 0 or 1: the variant without leaves out their texture
//            fetch), lamp light carried at the vertices, hemispheric ambient, the sun with its
//            shadow (SHADOWS 0, 1 or 2: none, one soft tap, four), per-object point and spot
//            lights (LIGHTS 0 to 4), fog matched to the sky, then tone mapping and gamma
//   plain    the fallback when a lit variant does not compile: ambient and sun, fog, tone mapping
//   depth    shadow casters into the sun's depth map
//   sky      a dome behind everything: gradient, sun glow and clouds turned by "_Rotation"
//   sun      the sun's disc, blended over the dome
//   unlit    lines, billboards and particles (glows, smoke, streaks, flakes), tone mapped

#include <cstdint>
#include <string>

namespace fl {

// Surface patterns fade out with distance and are gone this far from the eye.
inline constexpr float kPatternFadeMetres = 48.f;

namespace shaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kPlainFragment;
extern const char* const kFogCode;  // goes before the lit and plain fragment shaders
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSunVertex;
extern const char* const kSunFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
}  // namespace shaders

// Compiles and links one program, `defines` ("#define SHADOWS 1\n") placed after the version line.
// 0 with one log line ("render", naming `name`) when it does not compile or link.
uint32_t buildProgram(const char* vertex, const char* fragment, const std::string& defines, const char* name);

}  // namespace fl
