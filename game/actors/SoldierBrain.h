#pragma once
// The soldier: one brain for enemy and friendly soldiers. It sits on the soldier's root beside its
// health (SoldierHealth), animator, navigation agent and audio source, on the humanoid figure whose
// hit boxes it shoots from behind.
//
// Sections: settings · state · hooks · what others call · perception · the component.
//
// Perception, decision and action stay apart. Every few tenths of a second the brain looks around
// and fills the senses (the nearest enemy in sight, through line-of-sight rays inside its view
// cone; noises heard; where its post and the nearest safe cover are; whether it is stuck), the
// mind (SoldierMind) decides the state and the orders, and every frame the brain carries them out:
// walks the agent, crouches, turns and aims, fires bursts through the fair-shooting rules
// (SoldierShooting), reloads.
//
// Sides: enemy soldiers fight the player and friendly soldiers; friendly soldiers fight enemy
// soldiers, turrets and zombies. A shot never hurts the shooter's own side, and a soldier does not
// fire while a teammate stands in its line of fire.
//
// Never stuck: with no progress toward its goal for 5 s the soldier asks for a new path; 5 s more
// and the mind picks another goal. Soldiers sent to the same place spread out around it; hunters
// of one side head for the enemy on three lanes (straight on and either flank).
//
// Bad input: no navigation mesh under the soldier, no muzzle (no weapon), a cover point off the
// mesh, a target at a position that is not a number: one log line each, and the soldier holds its
// place, fights unarmed (it only takes cover and moves), skips the cover point, or ignores the
// target.

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/SoldierMind.h"
#include "game/actors/SoldierProfile.h"
#include "game/actors/SoldierRoster.h"
#include "game/actors/SoldierShooting.h"

namespace fl {
class NavMeshAgent;
class AudioSource;
class Billboard;
}  // namespace fl
class CoverPoint;
class SoldierHealth;

class SoldierBrain : public fl::Behaviour<SoldierBrain>, public fl::AnimatorListener {
public:
    // ---- Settings (the templates set them) ----
    int enemyType = 0;       // EnemyType of an enemy soldier: its profile
    bool friendly = false;   // on the player's side (kFriendlyProfile)
    bool holdPost = true;    // hold the place it was put; false: hunt
    // A soldier escorting someone (a friendly soldier and the player) holds a post that moves with
    // them: escortOffset in their frame (x right, z ahead).
    fl::Handle<fl::GameObject> escort;
    fl::Vec3 escortOffset{0.f};
    fl::Handle<fl::GameObject> muzzle;  // where its shots leave; empty: unarmed
    fl::Handle<fl::GameObject> flash;   // the muzzle flash, shown for a moment per shot
    bool holdFire = false;   // sees, moves and takes cover but does not shoot (scripted scenes)
    std::string shotSound = "rifle_shot";
    std::string tracer = "Tracer";      // template of the visible shot

    // ---- State (read by the console and the tests) ----
    std::string state = "Post";
    int ammo = 30;           // rounds in the clip
    bool reloading = false;
    int shotsFired = 0;
    int hits = 0;            // shots that struck an enemy
    int repaths = 0;         // fresh paths asked for after 5 s without progress
    int stucks = 0;          // times the mind was told it was stuck and picked another goal
    fl::Handle<fl::GameObject> target;  // the enemy in sight, empty when none

    // ---- Hooks ----
    // Runs once when the soldier dies, before the roster's onSoldierDied: the match flow sets it on
    // each soldier it creates (a level's enemy list, a team-deathmatch score).
    std::function<void(SoldierBrain&)> onDeath;

    // ---- What others call ----
    const SoldierProfile& profile() const;
    Side side() const { return friendly ? Side::Friendly : Side::Enemy; }
    bool alive() const;
    soldiermind::State mindState() const { return state_; }
    // A shot, a blast or a teammate's call at `position` (the roster checks the range).
    void hear(fl::Vec3 position);
    // A hit on this soldier came from `from` (soldiers' and turrets' shots tell it).
    void noteAttacker(fl::Vec3 from);
    // Where enemies aim at this soldier (its chest), and where it looks from.
    fl::Vec3 aimPoint() const;
    fl::Vec3 eyePosition() const;
    fl::Vec3 velocity() const;
    // Whether the soldier's eye sees `point` on `who`: within sight range and the view cone (or very
    // close), and the first thing on the line from the eye, its own body aside, belongs to `who`.
    bool canSee(const fl::GameObject& who, fl::Vec3 point) const;
    // The cover it holds or is heading for.
    CoverPoint* cover() const { return cover_.get(); }

    // Console and tests: think now rather than at the next interval.
    void Think();

    // ---- The component ----
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onAnimatorIK(fl::Animator& animator, int layer) override;
    bool handlesAnimatorMove() const override { return false; }

    static void reflect(fl::Reflector<SoldierBrain>& r);

private:
    void perceive(soldiermind::Senses& s);
    CoverPoint* findCover(fl::Vec3 threat);
    bool coverHides(const CoverPoint& c, fl::Vec3 threat) const;
    bool pickHuntPoint(fl::Vec3& out, bool anywhere);
    bool pickRetreatPoint(fl::Vec3 threat, fl::Vec3& out);
    bool findDanger(fl::Vec3& escape) const;
    fl::Vec3 spreadAround(fl::Vec3 point) const;
    fl::Vec3 huntLane(fl::Vec3 me, fl::Vec3 enemy) const;
    fl::Vec3 alongMesh(fl::Vec3 from, fl::Vec3 to) const;
    bool onMesh(fl::Vec3 p, fl::Vec3* snapped = nullptr) const;
    void applyOrders();
    void act(float dt);
    void move(float dt);
    void turn(float dt);
    void gun(float now);
    void shoot();
    void startReload();
    void flinch();
    void died();
    void releaseCover();
    fl::GameObject* rootOf(fl::GameObject* o) const;
    bool isTeammate(const fl::GameObject* root) const;

    soldiermind::State state_ = soldiermind::State::Post;
    soldiermind::Memory memory_;
    soldiermind::Orders orders_;
    soldiermind::Senses senses_;
    soldiershots::BurstTimer burst_;
    fl::Handle<SoldierHealth> health_;
    fl::Handle<fl::NavMeshAgent> agent_;
    fl::Handle<fl::Animator> animator_;
    fl::Handle<fl::AudioSource> audio_;
    fl::Handle<CoverPoint> cover_;
    fl::Handle<fl::GameObject> player_;
    fl::Vec3 post_{0.f}, postFacing_{0.f, 0.f, 1.f};
    fl::Vec3 aimAt_{0.f};         // where the gun points (the target as last perceived)
    fl::Vec3 targetVelocity_{0.f};
    float lastHealth_ = 0;
    bool hitPending_ = false;
    bool heardPending_ = false;
    fl::Vec3 heardAt_{0.f};
    fl::Vec3 attackerAt_{0.f};
    bool attackerKnown_ = false;
    bool hasLastSeen_ = false;
    fl::Vec3 lastSeen_{0.f};
    float lastSeenTime_ = -1e9f;
    bool huntValid_ = false;
    bool huntAnywhere_ = false;  // the last hunt point could not be reached: pick one at random
    fl::Vec3 huntPoint_{0.f};
    bool retreatValid_ = false;
    fl::Vec3 retreatPoint_{0.f};
    float nextThink_ = 0;
    float reloadEnd_ = 0;
    float flashOff_ = 0;
    float speedParam_ = 0;
    // Movement and the stuck check.
    bool hasGoal_ = false;
    fl::Vec3 goal_{0.f};
    float bestRemaining_ = 0;
    float progressAt_ = 0;
    float nextProgressCheck_ = 0;
    float lastRemaining_ = 0;
    bool feetPlaced_ = false;  // its feet were put on the ground at least once
    bool repathed_ = false;
    bool stuck_ = false;
    bool offMeshLogged_ = false;
    float offMeshSince_ = -1;
    bool noWeaponLogged_ = false;
    bool badTargetLogged_ = false;
    bool dead_ = false;
    bool joined_ = false;
};
