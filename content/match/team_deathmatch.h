#pragma once
// Team deathmatch in a gameplay scene: each map's layout for the mode (spawn points for the two
// teams and the player, far apart; cover points; the cover the mode adds to the map), and the
// mode's side of the scene: TeamDeathManager with its Timer, the spawn points, the scoreboard and
// clock on the HUD, the victory and defeat panels, the respawn overlay, and the soldier templates
// the two teams are made from. Every gameplay scene has it; in any other mode the manager switches
// it off at the start.

#include <span>
#include <vector>
#include <string_view>

#include "engine/core/math.h"
#include "game/match/Enemy.h"

namespace fl {
class World;
class GameObject;
class Text;
}  // namespace fl
class GameManager;
class TeamDeathManager;

namespace content {

struct GameHud;

inline constexpr std::string_view kTdmEnemyTemplate = "TdmEnemy";
inline constexpr std::string_view kTdmFriendlyTemplate = "TdmFriendly";

// A low wall along its local X that soldiers crouch behind: one the map has, or sandbags the mode
// adds (built only in a match). Cover points go on both sides, beyond the navigation mesh's margin.
struct TdmCover {
    fl::Vec3 position;
    float yaw;
    float length;        // along the local X
    float depth = 0.4f;  // across it
    bool added = true;   // the mode builds it: sandbags chest-high to a crouching soldier
};

struct TdmLayout {
    std::string_view map;                      // its "TDMEnv" name
    std::span<const Placement> enemySpawns;     // the first four start the enemy team
    std::span<const Placement> friendlySpawns;  // the first three start the friendly team
    std::span<const Placement> playerSpawns;
    std::span<const TdmCover> cover;
};

// Where soldiers crouch behind one piece of cover: the middle of each side, or two points a side
// on a long piece.
std::vector<fl::Vec3> coverPoints(const TdmCover& cover);

// The screens of the mode, wired to the manager: the scoreboard (with the clock's text) on the
// HUD's gameplay panel, the result panels with their scores and reward, the shared double-reward
// button, and the respawn overlay. Fills the manager's texts, panels and objects.
struct TdmUi {
    fl::GameObject* scoreboard = nullptr;
    fl::Text* clock = nullptr;
};
TdmUi buildTdmUi(fl::World& world, TeamDeathManager& manager, const GameHud& hud);

// The mode's side of the scene. `teamDeath`: the stored mode is team deathmatch, so the layout's
// cover and cover points are built (before the navigation mesh, which is made from them).
// `campaignOnly` lists what the mode switches off: the level's line on the HUD, the level controller.
TeamDeathManager& buildTeamDeathmatch(fl::World& world, const TdmLayout* layout, bool teamDeath, GameManager& manager,
                                      fl::GameObject& player, const GameHud& hud,
                                      std::span<fl::GameObject* const> campaignOnly);

// "TdmEnemy" and "TdmFriendly": soldiers that hunt the other team across the map.
void registerTdmTemplates(fl::World& world);

}  // namespace content
