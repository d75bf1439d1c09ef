#include "game/actors/Explosion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/physics/ragdoll.h"
#include "game/actors/CameraShake.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierRoster.h"
#include "game/actors/explosive.h"
#include "game/core/Layers.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/player/playercontroller.h"

using namespace fl;

namespace {

// Not cover: bodies that move, hit boxes, the player, whatever walks the navigation mesh (soldiers,
// zombies), triggers.
bool shields(const Collider& c) {
    const int layer = c.gameObject().layer();
    if (c.isTrigger || c.attachedRigidbody() || layer == Layers::HitBox || layer == Layers::Player ||
        dynamic_cast<const CharacterController*>(&c))
        return false;
    return !c.transform().root().gameObject().getComponent<NavMeshAgent>();
}

// Whether the straight line from the centre to a point reaches it past the cover in reach. Cover
// outside the blast's sphere cannot cut a line that runs inside it, so the shields the overlap
// found are all there is to test.
bool clearLine(const PhysicsWorld& physics, Vec3 from, Vec3 to, const Transform& targetRoot,
               const std::vector<const Collider*>& cover) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-4f) return true;
    const Vec3 dir = d / length;
    for (const Collider* c : cover)
        if (&c->transform().root() != &targetRoot && physics.raycastCollider(*c, from, dir, length)) return false;
    return true;
}

// Whether anything from this object up to its root would take a blast: a damage receiver, a
// zombie (its state manager's onDamage) or an explosive. The floor and the walls take nothing, so
// they cost no line of sight.
bool takesBlast(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            const TypeInfo& info = c->typeInfo();
            if (info.op("Damage") || info.op("onDamage")) return true;
        }
    return false;
}

Vec3 colliderCentre(const Collider& c) { return c.transform().transformPoint(c.center); }

// A zombie takes the blast on its health record (zombies answer no "Damage").
void zombieBlastDamage(GameObject& hit, float amount) {
    if (auto* zombie = hit.getComponentInParent<RotwalkZombieStateManager>()) zombie->ZombieHealthStats.onDamage(amount);
}

// The player's view shakes, harder and longer the nearer the blast.
void shakeNearPlayer(World& world, Vec3 centre, float radius) {
    // Kept in the world's cache: twenty blasts in a frame ask twenty times.
    CameraShake* shake = world.cachedInstance<CameraShake>();
    if (!shake || !shake->isActiveAndEnabled()) {
        shake = CameraShake::Instance(world);
        world.cacheInstance(shake);
    }
    if (!shake) return;
    const Shake s = blastShake(distance(shake->transform().position(), centre), radius);
    if (s.magnitude > 0) shake->Shake(s.duration, s.magnitude);
}

// A figure the blast killed goes limp as it dies, after the push went out: its parts, moving now,
// take the push the animated figure could not. A body already limp took it with the rest.
void throwLimpBody(const Handle<Ragdoll>& doll, Vec3 centre, const Blast& blast) {
    Ragdoll* d = doll.get();
    if (!d || !d->isActive() || d->gameObject().destroyRequested()) return;
    for (Rigidbody* part : d->bodies())
        if (!part->isKinematic) part->addExplosionForce(blast.force, centre, blast.radius, blast.upwardsModifier, ForceMode::Impulse);
}

}  // namespace

float blastFalloff(float distance, float radius) {
    if (!(radius > 0) || !std::isfinite(distance)) return 0.f;
    return 1.f - std::clamp(distance / radius, 0.f, 1.f);
}

Shake blastShake(float distance, float radius) {
    // Felt out to three times the blast's reach, hardest and longest close in.
    const float reach = 3.f * radius;
    const float closeness = blastFalloff(distance, reach);
    if (closeness <= 0) return {};
    return Shake{5.f * closeness, 0.3f + 0.5f * closeness};
}

BlastResult explode(World& world, Vec3 centre, const Blast& blast, const GameObject* source) {
    BlastResult result;
    if (!std::isfinite(blast.radius) || !std::isfinite(blast.damage) || !std::isfinite(blast.force) ||
        !isFinite(centre)) {
        logError("actors", str("an explosion with radius ", blast.radius, ", damage ", blast.damage, " and force ",
                               blast.force, " was not set off: they must be finite numbers"));
        return result;
    }
    // The effect left at the centre outlives the grenade or rocket that went off, so the player's hit
    // arrow points at it; without one, at the source itself.
    GameObject* origin = const_cast<GameObject*>(source);
    if (!blast.effect.empty() && world.hasTemplate(blast.effect)) origin = world.instantiate(blast.effect, centre);
    const Handle<GameObject> originHandle(origin);

    shakeNearPlayer(world, centre, blast.radius);
    SoldierRoster::emitNoise(world, centre, kBlastReach);

    PhysicsWorld* physics = world.service<PhysicsWorld>();
    if (!physics || blast.radius <= 0) return result;
    const Transform* sourceRoot = source ? &const_cast<GameObject*>(source)->transform().root() : nullptr;

    // Every object in reach, by its root: the nearest of its colliders the blast can see.
    struct Target {
        Transform* root;
        Handle<GameObject> nearest;
        float distance;
        Handle<Ragdoll> body;  // a standing figure's ragdoll, thrown if the blast leaves it limp
    };
    std::vector<Target> targets;
    std::vector<Transform*> shieldedRoots;
    std::vector<Rigidbody*> thrown;
    // Nearest first, so the first collider of an object the blast can see is its nearest one.
    struct Candidate {
        Collider* collider;
        Vec3 at;
        float distance;
    };
    std::vector<Candidate> candidates;
    std::vector<const Collider*> cover;
    // Everything whose bounds reach into the blast's box: a body just inside the radius is pushed
    // (its push is measured to its bounds), damage goes by the distance to a collider's centre.
    for (Collider* c : physics->overlapBounds(centre, Vec3(blast.radius))) {
        const Vec3 at = colliderCentre(*c);
        candidates.push_back(Candidate{c, at, distance(centre, at)});
        if (shields(*c) && &c->transform().root() != sourceRoot) cover.push_back(c);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (const Candidate& k : candidates) {
        Collider* c = k.collider;
        GameObject& o = c->gameObject();
        Transform& root = o.transform().root();
        if (&root == sourceRoot) continue;
        Rigidbody* body = c->attachedRigidbody();
        const bool bodyDone = !body || std::find(thrown.begin(), thrown.end(), body) != thrown.end();
        const bool rootDone = std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.root == &root; });
        const bool wantsDamage = !rootDone && k.distance < blast.radius && takesBlast(o);
        if (!wantsDamage && bodyDone) continue;

        if (!clearLine(*physics, centre, k.at, root, cover)) {
            if (std::find(shieldedRoots.begin(), shieldedRoots.end(), &root) == shieldedRoots.end())
                shieldedRoots.push_back(&root);
            continue;
        }
        if (!bodyDone) {
            thrown.push_back(body);
            body->addExplosionForce(blast.force, centre, blast.radius, blast.upwardsModifier, ForceMode::Impulse);
        }
        if (wantsDamage) {
            Ragdoll* doll = root.gameObject().getComponent<Ragdoll>();
            targets.push_back(Target{&root, Handle<GameObject>(&o), k.distance,
                                     Handle<Ragdoll>(doll && !doll->isActive() ? doll : nullptr)});
        }
    }
    result.pushed = static_cast<int>(thrown.size());
    for (Transform* r : shieldedRoots)
        if (std::none_of(targets.begin(), targets.end(), [&](const Target& t) { return t.root == r; })) ++result.shielded;

    // Damage last (nearest first, as found): receivers may set off more blasts or destroy what they hit.
    for (Target& t : targets) {
        GameObject* o = t.nearest.get();
        if (!o || o->destroyRequested()) continue;
        // Whole points, as every other blow deals them (the player's health reads as a whole number).
        const float amount = std::round(blast.damage * blastFalloff(t.distance, blast.radius));
        if (amount <= 0) continue;
        ++result.damaged;
        if (explosive* bomb = o->getComponentInParent<explosive>()) {
            bomb->ignite(bomb->chainDelay);  // a neighbour's blast sets it off a moment later
            continue;
        }
        if (playercontroller* player = o->getComponentInParent<playercontroller>()) {
            player->DamageFrom(amount, originHandle.get());
            continue;
        }
        if (blast.byPlayer)
            if (SoldierHealth* soldier = o->getComponentInParent<SoldierHealth>()) soldier->recordPlayerHit(false);
        o->sendMessageUpwards("Damage", amount);
        if (GameObject* still = t.nearest.get()) zombieBlastDamage(*still, amount);
        throwLimpBody(t.body, centre, blast);
    }
    return result;
}
