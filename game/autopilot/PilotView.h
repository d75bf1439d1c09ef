#pragma once
// What the autopilot knows in one frame: what a player in its place sees on the screen and the HUD.
// Its own place and view, its health, rounds and grenades as the HUD shows them, the enemies in
// sight (where they stand, not how hurt they are), where the last hit came from (the HUD's arrow),
// the objective's zone, health lying in sight. PilotSenses fills it from the running game; the
// brain's tests fill it by hand.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace autopilot {

// Soldiers fight back and hide; zombies come to the living and are waited for.
enum class PilotMode { Soldiers, Zombie };

enum class ContactKind { Soldier, Zombie, Turret };

// One enemy the pilot could see this frame (a player sees it on the screen through a clear line).
struct Contact {
    uint64_t id = 0;  // stays the same for the same enemy
    ContactKind kind = ContactKind::Soldier;
    fl::Vec3 feet{0.f};
    fl::Vec3 chest{0.f};
    fl::Vec3 head{0.f};
    bool headVisible = false;  // the head itself is in clear sight, not only the body
};

struct PilotSelf {
    bool alive = false;
    fl::Vec3 feet{0.f};
    fl::Vec3 eye{0.f};
    float yaw = 0;    // where the view points: degrees from +Z toward +X
    float pitch = 0;  // degrees, positive looks up
    float health = 0, maxHealth = 1;
    int clip = -1, reserve = -1;  // rounds in the clip and in reserve; -1 when the HUD shows none
    int clipSize = 0;             // the most the clip has shown since this weapon came out
    int weapon = -1;              // which gun is in hand, as its look in the view tells (-1: none)
    int grenades = 0;
    bool reloading = false;  // the HUD's reload indicator is up
    bool climbing = false;   // on a ladder, off the ground
    bool grounded = true;
    bool crouching = false;
    float lookGain = 2;      // the look sensitivity the settings show (degrees per unit of look input)
    std::optional<float> hurtFromYaw;  // the HUD's hit arrow, as a world yaw, while it shows
};

struct Objective {
    fl::Vec3 center{0.f};
    fl::Vec3 halfSize{1.f};  // the zone to stand in
};

struct PilotView {
    float time = 0;  // game time
    float dt = 0;
    PilotMode mode = PilotMode::Soldiers;
    PilotSelf self;
    std::vector<Contact> contacts;  // in sight this frame
    std::optional<Objective> objective;
    std::vector<fl::Vec3> healthItems;   // health pick-ups in sight
    std::vector<fl::Vec3> weaponItems;   // weapons lying in sight (a fallen soldier's)
    std::vector<fl::Vec3> grenadeItems;  // grenade pick-ups in sight
    std::vector<fl::Vec3> ammoBoxes;     // ammunition boxes in sight that have rounds to give
    std::vector<fl::Vec3> gunfire;       // enemy shots heard this frame, where they were fired from
    float sightRange = 150;  // how far it can see (fog shortens it)
    bool matchOver = false;  // a result panel or effect is up
};

inline float yawOf(fl::Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
inline float pitchOf(fl::Vec3 d) { return glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))); }
inline fl::Vec3 flat(fl::Vec3 v) { return fl::Vec3(v.x, 0.f, v.z); }
inline float flatDistance(fl::Vec3 a, fl::Vec3 b) { return glm::length(flat(b - a)); }
// Direction of a yaw and pitch (degrees).
inline fl::Vec3 directionOf(float yaw, float pitch) {
    const float y = glm::radians(yaw), p = glm::radians(pitch);
    return fl::Vec3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
}

}  // namespace autopilot
