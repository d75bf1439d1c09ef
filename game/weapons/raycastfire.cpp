/*
 * Casts rays from the object's transform and turns the first hit into physical pushes, tracers,
 * damage and surface marks. fire() repeats firebullet(), which collects facts about the struck
 * object, has weaponcore::resolveShot classify them and then acts on the one outcome it returns.
 * fireMelee() is a shorter path with fixed range, force and damage, and it draws no tracer. Both
 * paths place their marks through placeImpact(), which gets the template name from
 * impactTemplate(). A ray that hits nothing has no effect at all.
 */
#include "game/weapons/raycastfire.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"
#include "game/actors/Tracer.h"
#include "game/actors/explosive.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/hud/InGameProperties.h"

// The op entries register the three firing methods by name, next to the tunable fields.
// currentmuzzle is left out, as the firing weapon sets it at run time.
void raycastfire::reflect(fl::Reflector<raycastfire>& r) {
    r.field("force", &raycastfire::force)
        .field("damage", &raycastfire::damage)
        .field("range", &raycastfire::range)
        .field("mask", &raycastfire::mask)
        .field("projectilecount", &raycastfire::projectilecount)
        .field("inaccuracy", &raycastfire::inaccuracy)
        .field("lineprefab", &raycastfire::lineprefab)
        .field("impactnormal", &raycastfire::impactnormal)
        .field("impactconcrete", &raycastfire::impactconcrete)
        .field("impactwood", &raycastfire::impactwood)
        .field("impactblood", &raycastfire::impactblood)
        .field("impactwater", &raycastfire::impactwater)
        .field("impactmetal", &raycastfire::impactmetal)
        .field("impactglass", &raycastfire::impactglass)
        .field("impactmelee", &raycastfire::impactmelee)
        .field("impactnodecal", &raycastfire::impactnodecal)
        .op("fire", &raycastfire::fire)
        .op("firebullet", &raycastfire::firebullet)
        .op("fireMelee", &raycastfire::fireMelee);
}

// Returns a reference to the field itself, so a caller can assign a template as well as read one.
// The switch has no default case; a value outside the enumerators drops to the last line and gets
// the normal template.
std::string& raycastfire::impactTemplate(Impact impact) {
    switch (impact) {
        case Impact::normal: return impactnormal;
        case Impact::concrete: return impactconcrete;
        case Impact::nodecal: return impactnodecal;
        case Impact::metal: return impactmetal;
        case Impact::wood: return impactwood;
        case Impact::water: return impactwater;
        case Impact::glass: return impactglass;
        case Impact::blood: return impactblood;
        case Impact::melee: return impactmelee;
    }
    return impactnormal;
}

// Shares the switch above instead of repeating it. The cast is acceptable because that switch
// modifies nothing and the result goes out as const again.
const std::string& raycastfire::impactTemplate(Impact impact) const {
    return const_cast<raycastfire*>(this)->impactTemplate(impact);
}

void raycastfire::fire() {
    for (int i = 0; i < projectilecount; ++i) firebullet();
}

void raycastfire::placeImpact(Impact impact, const fl::RaycastHit& hit) {
    const std::string& name = impactTemplate(impact);
    // An unset template means that this kind of surface gets no mark; it does not fall back to the
    // normal one.
    if (name.empty()) return;
    // Up along the surface normal, then a random turn about that up so marks do not repeat.
    fl::Quat onSurface = weaponcore::upAlong(hit.normal);
    // The turn stands on the right of the product, so it acts in the mark's own frame, before the
    // tilt onto the surface. Swapping the factors would swing the mark off the surface on anything
    // but level ground.
    fl::Quat turn = fl::angleAxis(static_cast<float>(random().range(-90, 90)), fl::kUp);
    fl::GameObject* mark = world().instantiate(name, hit.point, onSurface * turn);
    // It moves with what it stuck to.
    if (mark && hit.gameObject) mark->transform().setParent(&hit.gameObject->transform(), true);
}

void raycastfire::firebullet() {
    fl::PhysicsWorld* physics = world().service<fl::PhysicsWorld>();
    if (!physics) return;
    fl::Transform& t = transform();
    fl::Vec3 forward = t.forward();
    // The two random offsets are drawn separately for each ray, so the pellets of one fire() call
    // scatter independently. With inaccuracy at 0.1, each offset lies between -0.1 and 0.1.
    fl::Vec3 d = weaponcore::spreadDirection(forward, t.up(), t.right(), random().range(-inaccuracy, inaccuracy),
                                             random().range(-inaccuracy, inaccuracy));
    fl::RaycastHit hit;
    // A miss ends the shot here, so the tracer below appears only for rays that hit something
    // within range.
    if (!physics->raycast(t.position(), d, hit, range, mask)) return;

    // The push follows the weapon's forward axis, not the scattered direction d, so all pellets of
    // a blast push the same way.
    if (hit.rigidbody) hit.rigidbody->addForceAtPosition(forward * force, hit.point);

    if (!lineprefab.empty())
        if (fl::GameObject* line = world().instantiate(lineprefab, t.position(), t.rotation()))
            if (auto* tracer = line->getComponent<Tracer>()) {
                // Without a live muzzle object the line starts at the ray's origin.
                fl::GameObject* muzzle = currentmuzzle.get();
                tracer->setPosition(0, muzzle ? muzzle->transform().position() : t.position());
                tracer->setPosition(1, hit.point);
            }

    fl::GameObject& target = *hit.gameObject;
    auto* hitBox = target.getComponent<SoldierHitBox>();
    auto* bomb = target.getComponent<explosive>();
    auto* zombie = target.getComponent<RotwalkZombieStateManager>();
    // The outcome depends on the tag, the name and which of the three components the struck object
    // itself carries. Components on its parents are not looked up here.
    weaponcore::ShotOutcome outcome = weaponcore::resolveShot(
        weaponcore::ShotFacts{target.tag, target.name, hitBox != nullptr, bomb != nullptr, zombie != nullptr});

    // Handles, since a "Damage" receiver may destroy what was hit (its end of frame comes later, but
    // the receivers run arbitrary code).
    fl::Handle<fl::Collider> struck(hit.collider);
    // Each handle is tested again after the message has gone out, where the raw pointers above
    // could already be stale.
    fl::Handle<SoldierHitBox> box(hitBox);
    fl::Handle<explosive> barrel(bomb);
    fl::Handle<RotwalkZombieStateManager> undead(zombie);
    switch (outcome.kind) {
        // This is the only outcome that leaves a mark; the others deal damage or do nothing.
        case weaponcore::ShotKind::Surface: placeImpact(outcome.impact, hit); break;
        case weaponcore::ShotKind::SoldierHitBox:
            // The HUD counts the kill this hit may make as a body shot unless it struck the head.
            if (InGameProperties* hud = InGameProperties::Instance(world()))
                hud->isBodyShot = target.name != weaponcore::kHeadCollider;
            // The HUD flag has to be set before this message, because the kill may happen inside
            // one of its receivers.
            target.sendMessageUpwards("Damage", damage);
            if (box) box->playerDamage(damage);
            break;
        case weaponcore::ShotKind::Explosive:
            target.sendMessageUpwards("Damage", damage);
            if (barrel) barrel->Damage(damage);
            break;
        case weaponcore::ShotKind::Zombie:
            // A zombie takes its damage straight through its health stats, with no "Damage"
            // message.
            if (undead) undead->ZombieHealthStats.onDamage(damage);
            break;
        case weaponcore::ShotKind::Nothing: break;
    }
    // A shot that killed a figure which went limp pushes the limb it struck, now a ragdoll's body.
    if (!hit.rigidbody)
        if (fl::Collider* c = struck.get())
            if (fl::Rigidbody* limp = c->attachedRigidbody()) limp->addForceAtPosition(forward * force, hit.point);
}

void raycastfire::fireMelee() {
    fl::PhysicsWorld* physics = world().service<fl::PhysicsWorld>();
    if (!physics) return;
    fl::Transform& t = transform();
    fl::Vec3 forward = t.forward();
    float s = weaponcore::kMeleeSpread;
    fl::Vec3 d = weaponcore::spreadDirection(forward, t.up(), t.right(), random().range(-s, s), random().range(-s, s));
    fl::RaycastHit hit;
    // The reach is the fixed melee one and ignores the range field, but the layer mask is the same
    // one that bullets use.
    if (!physics->raycast(t.position(), d, hit, weaponcore::kMeleeRange, mask)) return;
    if (hit.rigidbody) hit.rigidbody->addForceAtPosition(forward * weaponcore::kMeleeForce, hit.point);
    // A soldier struck takes it as the player's hit, as a shot.
    if (SoldierHealth* soldier = hit.gameObject->getComponentInParent<SoldierHealth>()) soldier->recordPlayerHit(false);
    // The hit is recorded on the soldier first, so the record is already in place if this message
    // kills him.
    hit.gameObject->sendMessageUpwards("Damage", weaponcore::kMeleeDamage);
    // The mark is chosen from the tag alone, so soldiers and other targets go through the same
    // choice as walls.
    placeImpact(weaponcore::meleeImpact(hit.gameObject->tag), hit);
}
