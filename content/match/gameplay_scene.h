#pragma once
// One gameplay scene of the soldier modes, put together the same way for every map: the map's
// geometry and light, the player, the match screens, GameManager and LevelsController with the
// checked level table of the stored mode, the bombs of bomb defusal, team deathmatch's manager and
// screens (with the map's layout for it in a match), and the sound controller.

#include <string_view>

#include "engine/core/math.h"
#include "game/match/Enemy.h"

namespace fl {
class World;
}

namespace content {

struct TdmLayout;

struct EnvironmentLook {
    fl::Vec4 skyTop, skyHorizon, skyGround;
    fl::Vec4 ambient;
    bool fog = false;
    fl::Vec4 fogColor{0.6f, 0.65f, 0.7f, 1.f};
    float fogDensity = 0.f;
    fl::Vec3 sunEuler{50, -30, 0};  // the sun's direction: it shines along its forward
    fl::Vec4 sunColor{1.f, 0.96f, 0.9f, 1.f};
    float sunIntensity = 1.f;
    // The light bounced up from the ground, and how much of the sky is cloud (0 clear to 1 overcast).
    fl::Vec4 ambientGround{0.36f, 0.33f, 0.3f, 1.f};
    float cloudCover = 0.35f;
};

struct Environment {
    std::string_view name;          // the scene's name and its "CampaignMode" value
    std::string_view levelFile;     // under content/levels/
    std::string_view bombFile;      // bomb defusal's table when the scene hosts it, else empty
    EnvironmentLook look;
    // Played when the level file has no usable record: one soldier at a post the map guarantees.
    Placement fallbackSpawn;
    Placement fallbackPost;
    void (*buildMap)(fl::World&);
    const TdmLayout* tdm = nullptr;  // the map's team deathmatch layout
};

void buildGameplayScene(fl::World& world, const Environment& environment);
// The environment's look on the scene: sky, ambient light, fog and the sun.
void applyEnvironmentLook(fl::World& world, const EnvironmentLook& look);

}  // namespace content
