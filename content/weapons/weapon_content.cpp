/*
 * Registers the templates that weapons spawn, builds the player's weapon rig and sets out targets
 * to shoot at. The rig refers to tracers, impacts, shells, projectiles and pick-ups by template
 * name only, so those names must match the ones registered here and in the projectile code.
 * buildWeaponRig creates the cameras and the ray firer, then the hand-off objects, then the
 * weapons, and lists these in the player's weaponselector. addScopeOverlay walks that list, so it
 * has to run after the rig is built.
 */
#include "content/weapons/weapon_content.h"

#include <string>

#include "content/figures/humanoid_clips.h"
#include "content/figures/soldier_figure.h"
#include "content/effects/effects.h"
#include "content/weapons/projectiles.h"
#include "content/weapons/weapon_arsenal.h"
#include "content/weapons/weapon_sounds.h"
#include "content/scenes/looks.h"
#include "content/scenes/test_range_scene.h"
#include "engine/anim/animation_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/AudioTarget.h"
#include "game/actors/Crate.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"
#include "game/actors/Tracer.h"
#include "game/actors/WeaponPickup.h"
#include "game/actors/explosive.h"
#include "game/core/Layers.h"
#include "game/core/Surfaces.h"
#include "game/weapons/PickupObject.h"
#include "game/weapons/WeaponRoster.h"
#include "game/weapons/sniper.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/shell.h"
#include "game/weapons/weaponselector.h"

namespace content {
namespace {

using namespace fl;


// Weapons whose pick-ups a killed soldier may leave (not the fists nor the flashlight).
constexpr int kDroppable[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11};

// One place for the name, so the templates and the drop list cannot drift apart: weapon 3 gives
// "WeaponPickup3".
std::string pickupName(int weapon) { return "WeaponPickup" + std::to_string(weapon); }

// Gives null in a world without audio; the callers then skip registering sounds.
ClipLibrary* clipsOf(World& w) {
    auto* audio = w.service<AudioSystem>();
    return audio ? &audio->clips() : nullptr;
}


AudioSource& quietSource(GameObject& o) {
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
}

// The child does not take over its parent's layer, unlike the parts made by pivot in the arsenal.
GameObject& child(World& w, GameObject& parent, const char* name, Vec3 local = Vec3(0.f)) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.transform().setLocalPosition(local);
    return o;
}


GameObject& box(World& w, const std::string& name, Vec3 pos, Vec3 size, std::string_view tag = "Untagged") {
    GameObject& o = w.createObject(name);
    o.tag = std::string(tag);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().size = size;
    // The tag also picks the surface, so a box tagged "wood" gets the wood look. One size serves
    // both collider and look, which keeps what is seen and what is hit the same.
    addLook(w, o, PrimitiveMesh::Box, size, surfaceOrDefault(tag).look);
    return o;
}

void impactTemplate(World& w, const ImpactRecord& impact) {
    // The record is captured by copy, so the template does not depend on the caller's reference
    // later on.
    w.registerTemplate(std::string(impact.templateName), [impact](World& world, GameObject& root) {
        // The mark stays a while after the burst has settled, then fades (see effects::addImpactMark).
        root.addComponent<PickupObject>().destroyTime = 12;
        effects::addImpactBurst(world, root, impact.burst);
        effects::addImpactMark(world, root, impact.burst);
    });
}

void shellTemplate(World& w, const std::string& name, Vec3 size) {
    w.registerTemplate(name, [size](World& world, GameObject& root) {
        root.addComponent<BoxCollider>().size = size;
        // The cylinder stands along y while the shell's length is given along z. So y and z are
        // swapped and the look is turned 90 degrees about x to lie along the collider: a size of
        // (0.012, 0.012, 0.045) becomes a look of (0.012, 0.045, 0.012).
        addLook(world, root, PrimitiveMesh::Cylinder, Vec3(size.x, size.z, size.y), Vec4(0.8f, 0.62f, 0.25f, 1.f))
            .gameObject().transform().setLocalEulerAngles(Vec3(90, 0, 0));
        Rigidbody& rb = root.addComponent<Rigidbody>();
        rb.mass = 1.f;
        rb.drag = 1.f;
        shell& s = root.addComponent<shell>();
        s.myAudioSource = &quietSource(root);
        s.desiredmask = layerBit(kIgnoreRaycastLayer);  // once it lands, shots pass through it
        for (int i = 1; i <= 3; ++i)
            if (auto c = weaponClip(world, "shell_bounce_" + std::to_string(i))) s.shellsounds.push_back(c);
    });
}

// A target that stands aiming and flinches when it is hit.
fl::AnimatorControllerPtr standingTargetController() {
    auto c = std::make_shared<fl::AnimatorController>("StandingTarget");
    c->addState("Aim", humanoidClip("Aim"));
    return c;
}

}  // namespace

// The player's layer is taken out so that a shot starting at the camera does not hit the player's
// own collider.
uint32_t weaponShotMask() { return kDefaultRaycastLayers & ~layerBit(Layers::Player); }

void buildWeaponRig(World& w, GameObject& player, GameObject& mainCamera) {
    if (ClipLibrary* c = clipsOf(w)) registerWeaponSounds(*c);
    // The recoil object is the camera's parent when there is one, otherwise the camera itself, so
    // the rig works with both set-ups.
    GameObject* recoil = mainCamera.transform().parent() ? &mainCamera.transform().parent()->gameObject() : &mainCamera;

    // A camera that is already there keeps its field of view; 65 applies only to one added here.
    if (!mainCamera.getComponent<Camera>()) mainCamera.addComponent<Camera>().fieldOfView = 65;
    // Clears this one bit and leaves the rest of the mask alone. Without it the main camera would
    // draw the weapons a second time, with its own field of view.
    mainCamera.getComponent<Camera>()->cullingMask &= ~static_cast<int>(layerBit(Layers::WeaponView));
    GameObject& weaponCamera = child(w, mainCamera, "WeaponCamera");
    Camera& weaponView = weaponCamera.addComponent<Camera>();
    weaponView.fieldOfView = 32;
    weaponView.depth = 1;
    // Keeps the picture already drawn but clears its depth, so a held weapon is not cut off by a
    // wall the player stands close to.
    weaponView.clearFlags = CameraClear::DepthOnly;
    // Held models sit only about 0.4 units from the camera, so the near plane must be very close
    // or it would slice into them.
    weaponView.nearClipPlane = 0.01f;
    weaponView.cullingMask = static_cast<int>(layerBit(Layers::WeaponView));
    GameObject& rayObject = child(w, weaponCamera, "RayFirer");
    raycastfire& rays = rayObject.addComponent<raycastfire>();
    rays.mask = weaponShotMask();
    rays.lineprefab = "Tracer";
    // impactTemplate returns a reference to the slot for that kind of impact, and the template's
    // name is stored there.
    for (const ImpactRecord& impact : kImpacts) rays.impactTemplate(impact.impact) = std::string(impact.templateName);

    GameObject& thrower = buildGrenadeThrower(w, weaponCamera);
    GameObject& melee = buildMeleeSwing(w, weaponCamera, rayObject);
    // The knife needs the thrower, and the rig below needs all three, so this order cannot be
    // changed freely.
    GameObject& knife = buildKnife(w, weaponCamera, rayObject, player, thrower);

    weaponselector& arsenal = player.addComponent<weaponselector>();
    const WeaponRig rig{weaponCamera, player, *recoil, rayObject, thrower, melee, knife};
    // Weapons are added in roster order, so a weapon's place in the list is its row in the table.
    for (const auto& rec : roster::kWeapons) arsenal.Weapons.push_back(&buildArsenalWeapon(w, rig, rec));
    // Every roster weapon has a pick-up template, but only the numbers in kDroppable are offered
    // as drops. Each number must be the index of a roster record, or its name would match no
    // template.
    for (int i : kDroppable) arsenal.AI_WeaponDrop.push_back(pickupName(i));
    arsenal.pickupGrenade = "PickupGrenade";
    arsenal.pickupHealth = "PickupHealth";
    // The aim marker and the grenade count come with the HUD (content/hud).
}

void addScopeOverlay(World& w, GameObject& canvas, weaponselector& arsenal) {
    GameObject& scope = w.createObject("ScopeOverlay", &canvas.transform());
    scope.addComponent<RectTransform>().stretchToParent();
    Image& lens = scope.addComponent<Image>();
    lens.sprite = "scope";  // the client draws the lens, its rim and the reticle
    lens.color = Vec4(0.f, 0.f, 0.f, 1.f);
    // The overlay fills the whole canvas, so it must not catch pointer input meant for other
    // elements.
    lens.raycastTarget = false;
    scope.setActive(false);
    // Every weapon with a sniper component gets the same overlay. Entries whose object is gone are
    // passed over.
    for (auto& weapon : arsenal.Weapons)
        if (GameObject* o = weapon.get())
            if (auto* rifle = o->getComponent<sniper>()) rifle->scopeOverlay = &scope;
}

GameObject& buildSoldierBody(World& w, Vec3 position) {
    GameObject& soldier = w.createObject("EnemySoldier");
    // Facing -z, toward where the player comes from.
    soldier.transform().setPositionAndRotation(position, quatFromEuler(Vec3(0, 180, 0)));
    SoldierFigure s = buildSoldierFigure(w, soldier, Team::Enemy, 0);
    animateHumanoid(s.figure, standingTargetController());
    return soldier;
}

// All positions are offsets from o, so the whole range can be moved by changing that one point.
void buildWeaponTargets(World& w, Vec3 o) {
    for (Vec3 at : {Vec3(0, 0, 15), Vec3(3, 0, 18), Vec3(-3, 0, 22)}) buildSoldierBody(w, o + at);

    // Two barrels close enough that one sets off the other.
    for (Vec3 at : {Vec3(6, 0.6f, 14), Vec3(7.4f, 0.6f, 14.5f)}) {
        GameObject& barrel = w.createObject("Barrel");
        barrel.tag = "Explosive";
        // The two centres are about 1.49 units apart. A height of 0.6 is half the barrel's 1.2, so
        // its base rests at o's level.
        barrel.transform().setPosition(o + at);
        CapsuleCollider& c = barrel.addComponent<CapsuleCollider>();
        c.radius = 0.35f;
        c.height = 1.2f;
        addLook(w, barrel, PrimitiveMesh::Cylinder, Vec3(0.7f, 1.2f, 0.7f), Vec4(0.7f, 0.12f, 0.08f, 1.f));
        barrel.addComponent<explosive>();
    }

    for (Vec3 at : {Vec3(-2, 0.5f, 12), Vec3(9, 0.5f, 20)}) {
        GameObject& crate = box(w, "Crate", o + at, Vec3(1.f), "wood");
        crate.addComponent<Crate>();
    }

    // A panel of each surface, side by side across the far end.
    float x = -12.25f;
    for (const Surface& surface : kSurfaces) {
        box(w, "Surface_" + std::string(surface.tag), o + Vec3(x, 1.5f, 32), Vec3(3, 3, 0.3f), surface.tag);
        // Panels are 3 wide and 3.5 apart, leaving gaps of 0.5. Starting at -12.25, eight of them
        // end at +12.25 and are centred on o; with another number of surfaces the start has to
        // move.
        x += 3.5f;
    }

    // Loose bodies to push about.
    for (int i = 0; i < 4; ++i) {
        // The boxes stand at x = -6, -4.8, -3.6 and -2.4. Being 0.8 wide, they have 0.4 between
        // them, and they start 0.1 above o's level.
        GameObject& b = box(w, "LooseBox" + std::to_string(i), o + Vec3(-6.f + 1.2f * static_cast<float>(i), 0.5f, 10),
                            Vec3(0.8f), "metal");
        b.addComponent<Rigidbody>().mass = 2.f;
    }
    GameObject& ball = w.createObject("LooseBall");
    ball.tag = "concrete";
    ball.transform().setPosition(o + Vec3(-1, 0.4f, 9));
    ball.addComponent<SphereCollider>().radius = 0.4f;
    addLook(w, ball, PrimitiveMesh::Sphere, Vec3(0.8f), surfaceOrDefault(ball.tag).look);
    ball.addComponent<Rigidbody>();
}

void registerWeaponTemplates(World& world) {
    // Also done in buildWeaponRig, so the clips are there whichever of the two runs first.
    if (ClipLibrary* c = clipsOf(world)) registerWeaponSounds(*c);
    registerProjectileTemplates(world);

    world.registerTemplate("Tracer", [](World&, GameObject& root) {
        effects::tracerGlow(root.addComponent<LineRenderer>());
        root.addComponent<Tracer>();
    });
    for (const ImpactRecord& impact : kImpacts) impactTemplate(world, impact);

    // The third number is the length of the shell, along z; the first two are its thickness.
    shellTemplate(world, "PistolShell", Vec3(0.01f, 0.01f, 0.02f));
    shellTemplate(world, "RifleShell", Vec3(0.012f, 0.012f, 0.045f));
    shellTemplate(world, "ShotgunShell", Vec3(0.022f, 0.022f, 0.06f));

    // The flash, fireball and smoke, and the bang heard from far off.
    world.registerTemplate("Explosion", [](World& w, GameObject& root) {
        effects::buildExplosion(w, root);
        AudioSource& bang = root.addComponent<AudioSource>();
        bang.clip = weaponClip(w, "blast");
        bang.spatialBlend = 1.f;
        bang.minDistance = 6.f;
        bang.maxDistance = 250.f;
        // A random value of 0 gives a pitch of 0.9, 0.5 gives 1.0 and 1 gives 1.1.
        bang.pitch = 0.9f + 0.2f * w.random().value();  // no two blasts quite alike
        bang.volume = effectsVolume(w);
        // Zombies within earshot hear it a moment later and come to see (to where it was, once the
        // smoke has gone).
        AudioTarget& noise = root.addComponent<AudioTarget>();
        noise.AudioRange = 30.f;
        noise.enableAtStart = true;
    });
    world.registerTemplate("CrateDebris", [](World&, GameObject& root) { root.addComponent<PickupObject>().destroyTime = 6; });

    // Items a killed soldier leaves; the player collects them by walking into them.
    world.registerTemplate("PickupGrenade", [](World& w, GameObject& root) {
        root.tag = "Gernade";
        root.addComponent<BoxCollider>().size = Vec3(0.4f);
        addLook(w, root, PrimitiveMesh::Box, Vec3(0.4f), Vec4(0.3f, 0.45f, 0.2f, 1.f));
    });
    world.registerTemplate("PickupHealth", [](World& w, GameObject& root) {
        root.tag = "Health";
        root.addComponent<BoxCollider>().size = Vec3(0.4f);
        addLook(w, root, PrimitiveMesh::Box, Vec3(0.4f), Vec4(0.85f, 0.15f, 0.15f, 1.f));
    });
    for (const auto& rec : roster::kWeapons) {
        // Copied to a local so that the template captures the plain number and not the record of
        // this loop.
        int index = rec.index;
        world.registerTemplate(pickupName(index), [index](World& w, GameObject& root) {
            addLook(w, root, PrimitiveMesh::Box, Vec3(0.1f, 0.12f, 0.5f), Vec4(0.16f, 0.17f, 0.19f, 1.f));
            BoxCollider& trigger = root.addComponent<BoxCollider>();
            // A trigger reports the touch without blocking, so the player can walk through it. At
            // 0.8 a side it is larger than the visible box, which makes the weapon easier to
            // collect.
            trigger.isTrigger = true;
            trigger.size = Vec3(0.8f);
            root.addComponent<WeaponPickup>().weaponIndex = index;
        });
    }
}

}  // namespace content
