/*
 * Turns a soldier's or turret's wish to shoot into a ray from the muzzle and the damage, push,
 * impact effect, tracer and sound that follow. A shooter picks a target from the list of live
 * enemies, then asks for an aimed shot; that first tests the line for teammates, scatters the
 * direction and hands a completed shot to the routine that casts the ray and applies what it
 * meets. Sides are judged on root objects, so a struck limb is traced up to its root before any
 * comparison. Nothing is kept between calls: the outcome goes back in the result and in the
 * caller's flash time.
 */
#include "game/actors/SoldierFire.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/SoldierShooting.h"
#include "game/actors/Crate.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"
#include "game/actors/Tracer.h"
#include "game/actors/Turret.h"
#include "game/actors/ZombieTargets.h"
#include "game/actors/explosive.h"
#include "game/core/Surfaces.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponCore.h"

using namespace fl;

namespace soldierfire {

namespace {
// What sight and shots meet: walls and props, hit boxes, the player's capsule.
constexpr LayerMask kMask = kDefaultRaycastLayers;
// As an impulse it changes speed at once, by impulse over mass: a 3 kg limb would gain 4 m/s.
constexpr float kKillThrow = 12.f;  // N·s: a killing shot throws the limb it struck
}  // namespace

// Looks only at components on the object passed in, so callers hand it a root, not a limb. It does
// not ask whether the owner is alive.
std::optional<Side> sideOf(const GameObject& root) {
    if (auto* b = root.getComponent<SoldierBrain>()) return b->side();
    if (auto* t = root.getComponent<Turret>()) return t->friendly ? Side::Friendly : Side::Enemy;
    if (root.getComponent<playercontroller>()) return Side::Friendly;
    return std::nullopt;
}

GameObject* rootOf(GameObject* o) { return o ? &o->transform().root().gameObject() : nullptr; }

// Without a roster the soldiers and turrets drop out, but zombies or the player are still listed.
// The pointers are raw, so the list is for use at once, not for keeping.
std::vector<Target> enemiesOf(World& world, Side side, GameObject* player) {
    std::vector<Target> out;
    SoldierRoster* roster = SoldierRoster::find(world);
    bool friendly = side == Side::Friendly;
    if (roster)
        for (SoldierBrain* s : roster->side(friendly ? Side::Enemy : Side::Friendly))
            if (s->alive()) out.push_back({&s->gameObject(), s->aimPoint(), s->velocity()});
    if (friendly) {
        if (roster)
            for (const auto& h : roster->turrets)
                if (Turret* t = h.get(); t && !t->friendly && t->alive()) out.push_back({&t->gameObject(), t->aimPoint(), Vec3(0.f)});
        for (GameObject* z : zombietargets::liveZombies(world))
            out.push_back({z, z->transform().position() + Vec3(0, 1.3f, 0), zombietargets::velocityOf(*z)});
    } else if (player && player->activeInHierarchy() && !player->destroyRequested()) {
        auto* pc = player->getComponent<playercontroller>();
        auto* cc = player->getComponent<CharacterController>();
        if (pc && pc->hitpoints > 0) {
            // The aim point sits 0.3 above the capsule's centre; with no character controller the
            // centre is taken as 1 up, which gives 1.3 above the player's position.
            Vec3 centre = player->transform().position() + (cc ? cc->center : Vec3(0, 1, 0));
            out.push_back({player, centre + Vec3(0, 0.3f, 0), cc ? cc->velocity() : Vec3(0.f)});
        }
        if (roster)
            for (const auto& h : roster->turrets)
                if (Turret* t = h.get(); t && t->friendly && t->alive()) out.push_back({&t->gameObject(), t->aimPoint(), Vec3(0.f)});
    }
    return out;
}

GameObject* findPlayer(World& world) {
    auto* pc = world.findObjectOfType<playercontroller>();
    return pc ? &pc->gameObject() : nullptr;
}

// Compares roots, so a hit on any limb of goal counts, and goal must itself be a root. The blocker
// is written only when the ray meets something, so the caller sets it to null beforehand.
bool lineClear(World& world, const GameObject& self, Vec3 from, Vec3 to, const GameObject* goal, const GameObject** blocker) {
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    if (!physics) return false;
    Vec3 d = to - from;
    float len = glm::length(d);
    if (!(len > 1e-3f)) return true;
    // Its own arms and gun are no wall.
    RaycastHit h;
    // The ray runs 0.3 past the aim point, so a collider whose surface lies just beyond that point
    // still counts. Meeting nothing is clear only when no goal was asked for.
    if (!physics->raycastSkipping(from, d / len, &self, h, len + 0.3f, kMask)) return goal == nullptr;
    GameObject* root = rootOf(h.gameObject);
    if (blocker) *blocker = root;
    return root == goal;
}

// The direction need not be of unit length but must not be zero. Walls, props and teammates leave
// hitEnemy false and victim null.
Result fire(World& world, const Shot& shot) {
    Result r;
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    // Returns before any effect, so without physics, muzzle or shooter there is no tracer and no
    // sound either.
    if (!physics || !shot.muzzle || !shot.shooter) return r;
    Vec3 from = shot.muzzle->transform().position();
    Vec3 dir = glm::normalize(shot.direction);
    r.end = from + dir * shot.range;
    RaycastHit hit;
    r.struck = physics->raycastSkipping(from, dir, shot.shooter, hit, shot.range, kMask);
    if (r.struck) {
        r.end = hit.point;
        GameObject* root = rootOf(hit.gameObject);
        // Handles are taken before any damage is dealt, because the damage may remove or rearrange
        // what was struck; both are looked up again afterwards.
        Handle<Collider> collider(hit.collider);
        Handle<GameObject> struckObject(hit.gameObject);
        if (hit.rigidbody) hit.rigidbody->addForceAtPosition(dir * 300.f, hit.point);
        std::optional<Side> theirs = root ? sideOf(*root) : std::nullopt;
        if (theirs && *theirs == shot.side) {
            // A teammate stepped into the shot: it stops the round and takes no harm.
        } else if (auto* pc = root ? root->getComponent<playercontroller>() : nullptr) {
            pc->DamageFrom(shot.damage, shot.muzzle);
            r.hitEnemy = true;
            r.victim = root;
        } else if (auto* box = hit.gameObject->getComponent<SoldierHitBox>(); box && box->health) {
            SoldierHealth* h = box->health.get();
            if (auto* b = h->gameObject().getComponent<SoldierBrain>()) b->noteAttacker(from);
            if (auto* t = h->gameObject().getComponent<Turret>()) t->noteAttacker(from);
            // Damage can run the whole death at once, so the state before it is noted: only the
            // shot that turns dead from false to true is a kill. With 15 health, damage 10 and
            // multiplier 2, the hit costs 20 and killed becomes true; a later hit on the body
            // leaves it false.
            bool wasAlive = !h->dead;
            h->Damage(shot.damage * box->multiplier);
            r.hitEnemy = true;
            r.victim = root;
            r.killed = wasAlive && h->dead;
            // The body is asked for again after Damage, since a ragdoll started by the death may
            // have given the limb's collider a new rigidbody.
            if (r.killed)
                if (Collider* c = collider.get())
                    if (Rigidbody* limp = c->attachedRigidbody()) limp->addForceAtPosition(dir * kKillThrow, hit.point, ForceMode::Impulse);
        } else if (root && zombietargets::isZombie(*root)) {
            zombietargets::hurt(*root, shot.damage);
            r.hitEnemy = true;
            r.victim = root;
        } else if (hit.gameObject->getComponentInParent<explosive>() || hit.gameObject->getComponentInParent<Crate>()) {
            // Props take the damage, yet the shot does not count as an enemy hit.
            hit.gameObject->sendMessageUpwards("Damage", shot.damage);
        }
        // Applies to whatever stopped the shot, a teammate included, provided its tag names a
        // surface.
        if (GameObject* o = struckObject.get())
            if (const Surface* s = findSurface(o->tag)) {
                std::string name(impactRecord(s->impact).templateName);
                if (world.hasTemplate(name)) world.instantiate(name, r.end, weaponcore::upAlong(hit.normal));
            }
    }
    // Drawn on a miss too: the end point is then the full range along the direction.
    if (!shot.tracer.empty() && world.hasTemplate(shot.tracer))
        if (GameObject* line = world.instantiate(std::string(shot.tracer), from, lookRotation(dir)))
            if (auto* t = line->getComponent<Tracer>()) {
                t->setPosition(0, from);
                t->setPosition(1, r.end);
            }
    if (shot.audio && !shot.sound.empty())
        if (AudioSystem* as = world.service<AudioSystem>(); as && as->clips().has(shot.sound))
            shot.audio->playOneShot(as->clips().get(shot.sound), 0.8f);
    return r;
}

// The shot is taken by value because its direction, range and damage are overwritten here from the
// aim and the profile.
std::optional<Result> fireAt(World& world, Shot shot, const Aim& aim, const SoldierProfile& p, GameObject* flash, float& flashOff) {
    if (!shot.muzzle || !shot.shooter) return std::nullopt;
    Vec3 from = shot.muzzle->transform().position();
    Vec3 line = aim.at - from;
    float dist = glm::length(line);
    // Written as a negated comparison so that a distance that is not a number is refused along
    // with one of 5 cm or less.
    if (!(dist > 0.05f)) return std::nullopt;
    // No shooting through a teammate: the burst waits while one stands on the line.
    const GameObject* blocker = nullptr;
    // Only a blocker of the shooter's own side holds the fire. A wall, a zombie or another enemy
    // in the way does not, and the shot strikes that instead.
    if (!lineClear(world, *shot.shooter, from, aim.at, aim.target, &blocker) && blocker) {
        std::optional<Side> theirs = sideOf(*blocker);
        if (theirs && *theirs == shot.side && blocker != shot.shooter) return std::nullopt;
    }
    float half = soldiershots::spread(p, dist, soldiershots::crossSpeed(from, aim.at, aim.targetVelocity), aim.shooterMoving);
    Random& rng = world.random();
    shot.direction = soldiershots::coneDirection(line, half, rng.range(0.f, 1.f), rng.range(0.f, 1.f));
    shot.range = p.range;
    shot.damage = p.damage;
    Result r = fire(world, shot);
    if (flash)
        if (auto* b = flash->getComponent<Billboard>()) {
            b->setEnabled(true);
            b->rotation = rng.range(0.f, 360.f);
            // Only the switch-off time is set: a shot at 10.00 s gives 10.05. The caller has to
            // hide the flash once that time comes.
            flashOff = world.time().time() + 0.05f;
        }
    return r;
}

}  // namespace soldierfire
