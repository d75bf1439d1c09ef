#pragma once
// The soldier's decisions as plain data and functions: what it knows (Senses), what it carries from
// one thought to the next (Memory), what it should do (Orders), and a small set of named states,
// one function each, that read the senses and say the next state. The soldier component
// (SoldierBrain) fills the senses from the world, calls think() and carries out the orders; a test
// can feed think() what a soldier sees and check what it decides.
//
// States: Post (hold a post), Hunt (no post: seek the enemy), Alert (go and look at a noise or a
// teammate's call), Engage (fight from where it stands), TakeCover (run to cover), InCover (down
// behind it), Peek (up to shoot, then down again), Chase (to where the target was last seen),
// Flinch (a moment's reaction to a hit), Retreat (hurt and falling back), Dead.

#include <string_view>

#include "engine/core/math.h"
#include "game/actors/SoldierProfile.h"

namespace soldiermind {

enum class State { Post, Hunt, Alert, Engage, TakeCover, InCover, Peek, Chase, Flinch, Retreat, Dead };
std::string_view stateName(State s);

enum class Move { Stay, Walk, Run };
enum class Stance { Stand, Crouch };

// What the soldier knows at this thought.
struct Senses {
    float now = 0;                    // game time, seconds
    float health01 = 1;               // health left, 0..1
    bool wasHit = false;              // hurt since the last thought
    // The enemy: the nearest one in sight now, else the memory of the last one seen.
    bool seesTarget = false;
    fl::Vec3 targetPosition{0.f};     // the aim point of the one in sight
    float targetDistance = 0;
    bool hasLastSeen = false;
    fl::Vec3 lastSeenPosition{0.f};
    float lastSeenTime = -1e9f;
    // A shot or a blast heard, or a teammate's call, since the last thought.
    bool heard = false;
    fl::Vec3 heardPosition{0.f};
    // Where it belongs: a post to hold (campaign), or none (hunting).
    bool hasPost = false;
    fl::Vec3 postPosition{0.f};
    fl::Vec3 postFacing{0.f, 0.f, 1.f};
    // The nearest safe cover from the threat, when it looked for one; whether the cover it is at
    // still hides it.
    bool hasCover = false;
    fl::Vec3 coverPosition{0.f};
    bool coverSafe = true;
    // Somewhere to go while hunting or falling back (found on the mesh by the soldier).
    bool hasHuntPoint = false;
    fl::Vec3 huntPoint{0.f};
    bool hasRetreatPoint = false;
    fl::Vec3 retreatPoint{0.f};
    // A live grenade close by, and where to run to be clear of it (found on the mesh by the soldier).
    bool danger = false;
    fl::Vec3 escapePoint{0.f};
    // Movement: arrived at the destination of the last orders; no progress toward it for 5 s.
    bool arrived = false;
    bool stuck = false;
    fl::Vec3 position{0.f};
    // The gun.
    bool hasWeapon = true;
    int ammoInClip = 0;
    int clipSize = 1;
    bool reloading = false;
};

// What the soldier carries from one thought to the next.
struct Memory {
    float stateSince = 0;       // when the current state began
    State resume = State::Post; // where a flinch goes back to
    float lastFlinch = -1e9f;
    fl::Vec3 investigate{0.f};  // the noise or call it went to look at
    bool searching = false;     // arrived where the target was last seen, looking around
    float searchSince = 0;
};

// What the soldier should do until its next thought.
struct Orders {
    Move move = Move::Stay;
    fl::Vec3 destination{0.f};
    Stance stance = Stance::Stand;
    bool aim = false;           // face and aim at aimAt
    fl::Vec3 aimAt{0.f};
    bool fire = false;          // may shoot at the enemy in sight
    bool reload = false;        // reload now
    bool alertTeam = false;     // call nearby teammates to the target's position
    bool wantCover = false;     // look for cover against the threat before the next thought
    bool wantHuntPoint = false; // find somewhere new to hunt
    bool dropCover = false;     // the cover it was going to is no good (stuck on the way)
    bool flinch = false;        // play the hit reaction now
};

// How long a target may be out of sight before the soldier goes after it, and similar timings.
inline constexpr float kLoseSight = 1.2f;    // seconds
inline constexpr float kGiveUpChase = 4.f;   // seconds looking around where the target was last seen
inline constexpr float kAlertTime = 10.f;    // seconds investigating a noise
inline constexpr float kFlinchTime = 0.55f;  // seconds of a hit reaction
inline constexpr float kFlinchGap = 1.5f;    // seconds between two flinches
inline constexpr float kPostSlack = 1.5f;    // metres from its post that still count as at the post
inline constexpr float kHuntCloseIn = 18.f;  // metres: a hunter walks in on a target farther than this

// One thought: the orders for now and the state to be in. With a live grenade close by, whatever
// the state, the soldier runs clear of it and holds its fire; the state's own orders come back
// once it is clear (a soldier at a post walks back to it). `state` is the current state; the result
// is the next one (the same when nothing changes). Memory's stateSince is updated on a change.
State think(State state, const Senses& s, Memory& m, const SoldierProfile& p, Orders& o);

}  // namespace soldiermind
