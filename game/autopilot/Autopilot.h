#pragma once
// Autopilot: a player made of code that plays a level through the input layer only. It is an input
// source: each frame, before the game reads its controls, it looks at the screen and the HUD
// (PilotSenses), decides (PilotBrain) and holds the virtual axes and buttons a person would (the
// movement axes, the look deltas, fire, reload, crouch, jump, grenade). It never moves the player,
// calls into the game or reads what a player cannot see.
//
// It also keeps the numbers a playtest reports (damage taken, rounds fired, grenades, stuck time) and
// watches its own progress: no progress toward its goal for 10 s is one stuck report.
//
// Sections: senses · the playtest numbers · the source.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_source.h"
#include "game/autopilot/PilotBrain.h"
#include "game/autopilot/PilotMap.h"
#include "game/autopilot/PilotView.h"

namespace fl {
class World;
}

namespace autopilot {

// ---- Senses: what the screen and the HUD show, read from the running game ----
// The player's own body, view, health, rounds and grenades; enemies on the screen with a clear line
// to their chest or head; the bomb's zone; health and grenade pick-ups in sight.
PilotView readView(fl::World& world, const GamePilotWorld& sight);

// ---- The playtest numbers ----
struct StuckReport {
    float time = 0;
    fl::Vec3 position{0.f};
    std::string who;   // "autopilot", or the object's name
    std::string what;  // what it was doing
};

struct PilotStats {
    float damageTaken = 0;
    int shots = 0;  // rounds that left the clip
    int grenades = 0;
    float stuckSeconds = 0;  // the stretches of 10 s without progress, added up
    std::vector<StuckReport> stuck;
};

// ---- The source ----
class Autopilot : public fl::InputSource {
public:
    static constexpr float kStuckSeconds = 10.f;

    Autopilot(fl::World& world, float skill, uint64_t seed);
    ~Autopilot() override;

    void sample(const fl::Input& input, fl::SourceFrame& out) override;

    const PilotStats& stats() const { return stats_; }
    const PilotBrain& brain() const { return brain_; }
    const PilotMap& map() const { return map_; }

private:
    void watchProgress(const PilotView& view);
    void count(const PilotView& view);

    fl::World& world_;
    GamePilotWorld sight_;
    PilotMap map_;
    PilotBrain brain_;
    bool mapBuilt_ = false;
    // The look's response: degrees the view turned per unit of look input, learned as it goes,
    // from the hip [0] and down the sights [1] (the settings give each its own sensitivity).
    float gainX_[2] = {2, 2}, gainY_[2] = {2, 2};
    bool lastAim_ = false;
    float lastCmdX_ = 0, lastCmdY_ = 0, lastYaw_ = 0, lastPitch_ = 0;
    bool haveLook_ = false;
    // Presses the game reads on the frame they start: held for one frame, then let go.
    bool lastReload_ = false, lastCrouch_ = false, lastJump_ = false, lastGrenade_ = false, lastMelee_ = false;
    // Progress toward the goal.
    std::optional<fl::Vec3> watchedGoal_;
    float bestDistance_ = 0, lastProgress_ = 0;
    fl::Vec3 lastFeet_{0.f}, anchor_{0.f};
    // The HUD as last seen.
    float lastHealth_ = -1;
    int lastClip_ = -1;
    ClipLearner clipSize_;
    int lastGrenades_ = -1;
    PilotStats stats_;
};

}  // namespace autopilot
