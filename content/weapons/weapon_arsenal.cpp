/*
 * Builds the weapons held under the weapon camera and the three hand-off objects they share.
 * buildArsenalWeapon creates an object and passes it to the wiring for its kind, which adds the
 * animation clips, then the model, then the weapon component. For firearms and the flashlight,
 * wireFirearm next copies the record, the model's parts and the rig into the shared fields. A
 * kind's own settings must come after that call, because several of them replace what it wrote.
 * The fists use a different component and fill their fields directly.
 */
#include "content/weapons/weapon_arsenal.h"

// Sections: shared pieces (sources, clips, muzzles) · the firearm fields every kind shares · one
// wiring per kind · the hand-off objects · the table of kinds.

#include <string>

#include "content/effects/effects.h"
#include "content/weapons/weapon_models.h"
#include "content/weapons/weapon_sounds.h"
#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"
#include "game/weapons/PunchHit.h"
#include "game/weapons/RPG.h"
#include "game/weapons/Thumper.h"
#include "game/weapons/akimboShooter.h"
#include "game/weapons/flashlight.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/machinegun.h"
#include "game/weapons/meleeWeapon.h"
#include "game/weapons/minigun.h"
#include "game/weapons/shotgun.h"
#include "game/weapons/sniper.h"
#include "game/weapons/throwgrenade.h"

namespace content {
namespace {

using namespace fl;
using roster::Kind;
using roster::WeaponRecord;

// ---- Shared pieces ----


AudioSource& source(GameObject& o) {
    // Each call adds another source, so one object can carry several and play separate sounds
    // through them.
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
}

GameObject& pivot(World& w, GameObject& parent, const char* name, Vec3 local = Vec3(0.f)) {
    GameObject& o = w.createObject(name, &parent.transform());
    // The layer is copied from the parent at this moment, so the parent must already be on its
    // final layer. A part left on another layer would not be drawn by the weapon camera, which
    // shows WeaponView alone.
    o.setLayer(parent.layer());
    o.transform().setLocalPosition(local);
    return o;
}

// The flash at a muzzle: a bright sprite and a short-lived light, both shown for one shot.
void addFlash(World& w, GameObject& muzzle, float size) {
    // Sprite and light sit on the muzzle object itself, so switching that one object on or off
    // shows or hides both.
    Billboard& flash = muzzle.addComponent<Billboard>();
    flash.size = Vec2(size);
    flash.color = Vec4(1.f, 0.78f, 0.4f, 1.f);
    Light& light = muzzle.addComponent<Light>();
    light.type = LightType::Point;
    light.color = Vec4(1.f, 0.7f, 0.35f, 1.f);
    light.intensity = 2.5f;
    light.range = 5.f;
    muzzle.setActive(false);
    (void)w;
}

// A smoke puff beside a muzzle (not under it: the flash object is switched off between shots).
GameObject& addSmoke(World& w, GameObject& muzzle, const char* name) {
    Transform* up = muzzle.transform().parent();
    // The puff shares the muzzle's parent, so the muzzle's local position can be reused as it is,
    // moved 0.02 forward to clear the barrel's end.
    GameObject& smoke = pivot(w, up ? up->gameObject() : muzzle, name, muzzle.transform().localPosition() + Vec3(0, 0, 0.02f));
    effects::muzzleSmoke(smoke.addComponent<ParticleSystem>());
    return smoke;
}

AnimationPlayer& clips(GameObject& o) {
    AnimationPlayer& a = o.addComponent<AnimationPlayer>();
    // Nothing plays until it is asked for by name; otherwise a weapon could start a clip as soon
    // as it is shown.
    a.playAutomatically = false;
    return a;
}

// ---- The firearm fields every kind shares ----

void wireFirearm(World& w, FirearmBase& g, const WeaponRig& rig, const WeaponRecord& rec, const WeaponParts& parts) {
    // Fills the fields common to all FirearmBase weapons. Call it after buildHeldWeapon, which
    // supplies the parts, and before the kind's own overrides.
    GameObject& o = g.gameObject();
    g.normalposition = rec.normalposition;
    g.aimposition = rec.aimposition;
    g.retractPos = roster::kRetractPos;
    g.aimFOV = rec.aimFOV;
    g.weaponaimFOV = rec.weaponaimFOV;
    // Two separate sources, so handling sounds such as a reload and the sound of a shot do not
    // have to share one.
    g.myAudioSource = &source(o);
    g.fireAudioSource = &source(o);
    g.emptySound = weaponClip(w, "empty_click");
    g.fireSound = weaponClip(w, rec.fireSound);
    g.readySound = weaponClip(w, "weapon_ready");
    g.reloadSound = weaponClip(w, "reload");
    g.projectilecount = rec.projectilecount;
    g.spreadNormal = rec.spreadNormal;
    g.spreadAim = rec.spreadAim;
    // The current inaccuracy starts at the unaimed spread, so the first shot already has the right
    // value.
    g.inaccuracy = rec.spreadNormal;
    g.force = rec.force;
    g.damage = rec.damage;
    g.range = rec.range;
    g.maxrecoil = rec.maxrecoil;
    // This is the name of a shell template, not an object. It has to match a registered name, such
    // as "RifleShell".
    g.shell = std::string(rec.shellTemplate);
    g.shellPos = parts.shellPort;
    g.shellejectdelay = rec.shellejectdelay;
    // The record's reserve goes to ammo and its clip to currentammo, so a weapon starts loaded
    // with the reserve on top.
    g.ammo = rec.reserve;
    g.currentammo = rec.clip;
    // A model may have no muzzle; it then gets no flash and no smoke, and the fields for them are
    // not touched.
    if (parts.muzzle) {
        addFlash(w, *parts.muzzle, 0.16f);
        g.muzzle = parts.muzzle;
        g.muzzlesmoke = &addSmoke(w, *parts.muzzle, "MuzzleSmoke");
    }
    g.clipShell = parts.magazine;
    // The rig's members are references, so these are the addresses of the objects themselves. The
    // rig can therefore be a local variable of the caller and go away once the weapons are built.
    g.weaponcamera = &rig.weaponCamera;
    g.recoilCamera = &rig.recoilCamera;
    g.grenadethrower = &rig.thrower;
    g.meleeweapon = &rig.melee;
    g.punch = &rig.knife;
    g.rayfirer = &rig.rayfirer;
    g.player = &rig.player;
}

// The clips every firearm has: ready, fire, reload and the hide clip that holds its last pose.
AnimationPlayer& firearmClips(GameObject& o, const WeaponRecord& rec, bool fire = true, bool reload = true) {
    // The two flags leave out "Fire" or "Reload" for kinds that bring clips under other names: the
    // twin pistols add "Fire1" and "Fire2", the shotgun three reload clips. The player is returned
    // so that the caller can add more.
    AnimationPlayer& a = clips(o);
    a.addClip("Ready", rec.readyClip);
    if (fire) a.addClip("Fire", rec.fireClip);
    if (reload) a.addClip("Reload", rec.reloadClip);
    a.addClip("Hide", rec.hideClip, WrapMode::ClampForever);
    return a;
}

// ---- One wiring per kind ----

void generalFirearm(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    firearmClips(o, rec);
    // The model is built before the wiring because wireFirearm reads the muzzle, shell port and
    // magazine from its parts.
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    wireFirearm(w, o.addComponent<genericShooter>(), rig, rec, parts);
}

void pumpShotgun(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    // No "Reload" clip here: the reload is split into getting ready, one shell and closing. The
    // record's reload length is the time for a single shell, not for the whole reload.
    AnimationPlayer& a = firearmClips(o, rec, true, false);
    a.addClip("Pump", 0.55f);
    a.addClip("ToReload", 0.4f);
    a.addClip("ReloadOnce", rec.reloadClip);
    a.addClip("ReloadLast", 0.7f);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    shotgun& g = o.addComponent<shotgun>();
    wireFirearm(w, g, rig, rec, parts);
    g.handshell = parts.handShell;
    g.pumpSound = weaponClip(w, "shotgun_pump");
    g.reloadonceSound = weaponClip(w, "shell_load");
    g.reloadlastSound = weaponClip(w, "shotgun_close");
}

void boltSniper(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    firearmClips(o, rec).addClip("Bolt", 0.9f);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    sniper& g = o.addComponent<sniper>();
    wireFirearm(w, g, rig, rec, parts);
    // Replaces the general "weapon_ready" sound, so it must stay below wireFirearm.
    g.readySound = weaponClip(w, "bolt_cycle");
    g.model = parts.model;
}

void rotaryMinigun(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    firearmClips(o, rec);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    minigun& g = o.addComponent<minigun>();
    wireFirearm(w, g, rig, rec, parts);
    g.reloadSound = weaponClip(w, "belt_reload");
    // A third source, next to the two from wireFirearm, so the servo can be heard along with the
    // shots.
    g.servoAudioSource = &source(o);
    g.servosound = weaponClip(w, "minigun_servo");
    g.barrels = parts.barrels;
    // The turn is about z alone, the axis the barrels point along.
    g.barrelrotatedirection = Vec3(0, 0, 2.5f);
}

void beltMachineGun(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    // Two reload clips, each with its own sound below: the record's length for "Reload" and a
    // fixed 3 seconds for "Reload2".
    firearmClips(o, rec).addClip("Reload2", 3.0f);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    machinegun& g = o.addComponent<machinegun>();
    wireFirearm(w, g, rig, rec, parts);
    // The ammunition box is swapped by the clip poses, never hidden.
    g.clipShell = {};
    g.reloadSound = weaponClip(w, "belt_reload");
    g.reload2Sound = weaponClip(w, "belt_topup");
    // The component has eight separate fields instead of an array. This table of their addresses
    // lets the loop fill them in order, so bullet1 gets belt[0] and bullet8 gets belt[7].
    Handle<GameObject>* belt[] = {&g.bullet1, &g.bullet2, &g.bullet3, &g.bullet4,
                                  &g.bullet5, &g.bullet6, &g.bullet7, &g.bullet8};
    for (size_t i = 0; i < 8; ++i) *belt[i] = parts.belt[i];
}

void twinPistols(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    // "Fire" is left out because each pistol has a clip of its own; both take the record's fire
    // length.
    AnimationPlayer& a = firearmClips(o, rec, false);
    a.addClip("Fire1", rec.fireClip);
    a.addClip("Fire2", rec.fireClip);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    akimboShooter& g = o.addComponent<akimboShooter>();
    wireFirearm(w, g, rig, rec, parts);
    // What wireFirearm set up becomes the first pistol's, and the lines below add a source, flash
    // and smoke for the second. These are copies, so they must follow the wiring.
    g.fireAudioSource1 = g.fireAudioSource;
    g.fireAudioSource2 = &source(o);
    g.muzzle1 = parts.muzzle;
    g.muzzlesmoke1 = g.muzzlesmoke;
    addFlash(w, *parts.muzzle2, 0.16f);
    g.muzzle2 = parts.muzzle2;
    g.muzzlesmoke2 = &addSmoke(w, *parts.muzzle2, "MuzzleSmoke2");
    g.shellPos1 = parts.shellPort;
    g.shellPos2 = parts.shellPort2;
}

void twinLauncher(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    firearmClips(o, rec).addClip("Reload2", 1.8f);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    Thumper& g = o.addComponent<Thumper>();
    wireFirearm(w, g, rig, rec, parts);
    g.reloadSound = weaponClip(w, "thumper_reload");
    g.reload2Sound = weaponClip(w, "thumper_reload_one");
    // The left barrel takes over the muzzle and smoke from wireFirearm; only the right one needs
    // new ones.
    g.muzzleLeft = g.muzzle;
    g.muzzlesmokeleft = g.muzzlesmoke;
    addFlash(w, *parts.muzzle2, 0.22f);
    g.muzzleRight = parts.muzzle2;
    g.muzzlesmokeright = &addSmoke(w, *parts.muzzle2, "MuzzleSmokeRight");
    g.clipShellLeft = parts.shellLeft;
    g.clipShellRight = parts.shellRight;
    // Cleared because this weapon has a separate shell object for each barrel instead of one
    // magazine.
    g.clipShell = {};
}

void rocketLauncher(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    firearmClips(o, rec);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    RPG& g = o.addComponent<RPG>();
    wireFirearm(w, g, rig, rec, parts);
    g.reloadSound = weaponClip(w, "launcher_reload");
    g.rocket = parts.rocket;
    g.clipShell = {};
    // The name of the template that registerProjectileTemplates adds; the two strings must stay
    // the same.
    g.projectile = "Rocket";
    g.projectilePos = parts.launchPoint;
}

void torch(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    // Neither "Fire" nor "Reload" exists on this weapon. Its attacks are the two swings, which
    // share the record's fire length, and "Idle" is the one clip that loops.
    AnimationPlayer& a = firearmClips(o, rec, false, false);
    a.addClip("Swing1", rec.fireClip);
    a.addClip("Swing2", rec.fireClip);
    a.addClip("Idle", 2.f, WrapMode::Loop);
    WeaponParts parts = buildHeldWeapon(w, o, rec);
    flashlight& g = o.addComponent<flashlight>();
    wireFirearm(w, g, rig, rec, parts);
    // These must be the clip names added above, as the component finds its swings by them.
    g.fireAnims = {"Swing1", "Swing2"};
    // A clip that cannot be found is left out, so the list holds no empty entries but may be
    // shorter than two, or empty.
    for (const char* s : {"swing_1", "swing_2"})
        if (auto c = weaponClip(w, s)) g.fireSounds.push_back(c);
    // The beam: a real spot light from the lens, and a faint glow on it.
    if (GameObject* lamp = parts.lamp) {
        Light& beam = lamp->addComponent<Light>();
        beam.type = LightType::Spot;
        beam.color = Vec4(1.f, 0.95f, 0.82f, 1.f);
        beam.intensity = 3.f;
        beam.range = 28.f;
        beam.spotAngle = 38.f;
        Billboard& glow = lamp->addComponent<Billboard>();
        glow.size = Vec2(0.07f);
        glow.color = Vec4(1.f, 0.95f, 0.8f, 0.8f);
    }
}

// The fists: a fist weapon of its own, attacking on "Knife".
void fistWeapon(World& w, GameObject& o, const WeaponRig& rig, const WeaponRecord& rec) {
    // PunchHit is not wired through wireFirearm, so everything it needs from the record and the
    // rig is set here. There is no ammunition, muzzle or reload, and the parts of the model are
    // not kept.
    AnimationPlayer& a = clips(o);
    a.addClip("Attack", rec.fireClip);
    a.addClip("Hide", rec.hideClip, WrapMode::ClampForever);
    buildHeldWeapon(w, o, rec);
    PunchHit& p = o.addComponent<PunchHit>();
    p.normalposition = rec.normalposition;
    p.retractPos = roster::kRetractPos;
    p.player = &rig.player;
    p.myAudioSource = &source(o);
    // The sounds are placed on the sources themselves, not in clip fields as for the firearms.
    p.myAudioSource->clip = weaponClip(w, "weapon_ready");
    p.fireAudioSource = &source(o);
    p.fireAudioSource->clip = weaponClip(w, "punch");
    p.damage = rec.damage;
    p.range = rec.range;
    p.force = rec.force;
    p.rayfirer = &rig.rayfirer;
    p.grenadethrower = &rig.thrower;
    p.weaponcamera = &rig.weaponCamera;
}

}  // namespace

// ---- The hand-off objects ----

namespace {
GameObject& handoffObject(World& w, GameObject& weaponCamera, const char* name, Vec3 local) {
    GameObject& o = w.createObject(name, &weaponCamera.transform());
    // The WeaponView layer is drawn by the weapon camera and taken out of the main camera's mask,
    // so these objects show up once, over the scene.
    o.setLayer(Layers::WeaponView);
    o.transform().setLocalPosition(local);
    return o;
}
}  // namespace

GameObject& buildGrenadeThrower(World& w, GameObject& weaponCamera) {
    GameObject& o = handoffObject(w, weaponCamera, "GrenadeThrower", Vec3(0.1f, -0.18f, 0.4f));
    AnimationPlayer& a = clips(o);
    a.addClip("throwAnim", 1.2f);
    a.defaultClip = "throwAnim";
    throwgrenade& t = o.addComponent<throwgrenade>();
    t.projectile = "Grenade";
    t.myAudioSource = &source(o);
    t.throwSound = weaponClip(w, "grenade_throw");
    // The model gets the moment of release as a fraction of the throw clip: a delay of 0.3 seconds
    // would give 0.25. The 1.2 is the clip length set above, so change both together. The
    // component has to exist first, since its own ejectdelay is read.
    buildThrowerModel(w, o, t.ejectdelay / 1.2f);
    o.setActive(false);
    return o;
}

GameObject& buildMeleeSwing(World& w, GameObject& weaponCamera, GameObject& rayfirer) {
    GameObject& o = handoffObject(w, weaponCamera, "MeleeWeapon", Vec3(0.1f, -0.2f, 0.42f));
    AnimationPlayer& a = clips(o);
    a.addClip("MeleeAttack", 0.7f);
    a.addClip("MeleeAttack2", 0.7f);
    a.defaultClip = "MeleeAttack";
    meleeWeapon& m = o.addComponent<meleeWeapon>();
    // Both names must match the clips added above, or a swing would have nothing to play.
    m.attackAnims = {"MeleeAttack", "MeleeAttack2"};
    m.attackSound = weaponClip(w, "hatchet_swing");
    m.myAudioSource = &source(o);
    m.rayfirer = &rayfirer;
    m.firedelay = 0.3f;
    buildHatchetModel(w, o);
    o.setActive(false);
    return o;
}

// Takes its objects one by one instead of a WeaponRig, because the rig holds a reference to the
// knife and cannot exist before it.
GameObject& buildKnife(World& w, GameObject& weaponCamera, GameObject& rayfirer, GameObject& player, GameObject& thrower) {
    GameObject& o = handoffObject(w, weaponCamera, "Knife", Vec3(0.09f, -0.16f, 0.4f));
    AnimationPlayer& a = clips(o);
    a.addClip("KnifeAttack", 0.6f);
    a.addClip("Hide", 0.3f, WrapMode::ClampForever);
    a.defaultClip = "KnifeAttack";
    PunchHit& p = o.addComponent<PunchHit>();
    // The same point the object was created at; if one changes, change the other, so the knife
    // does not rest in two different places.
    p.normalposition = Vec3(0.09f, -0.16f, 0.4f);
    p.retractPos = roster::kRetractPos;
    p.fireAnimsA = "KnifeAttack";
    p.player = &player;
    p.myAudioSource = &source(o);
    p.fireAudioSource = &source(o);
    p.fireAudioSource->clip = weaponClip(w, "knife_swing");
    p.rayfirer = &rayfirer;
    p.grenadethrower = &thrower;
    p.weaponcamera = &weaponCamera;
    buildKnifeModel(w, o);
    o.setActive(false);
    return o;
}

// ---- The table of kinds ----

GameObject& buildArsenalWeapon(World& w, const WeaponRig& rig, const WeaponRecord& rec) {
    GameObject& o = w.createObject(std::string(rec.objectName), &rig.weaponCamera.transform());
    // Must come before the wiring, because pivot copies the layer to the parts it makes.
    o.setLayer(Layers::WeaponView);
    o.transform().setLocalPosition(rec.normalposition);
    // There is no default case: a new kind without a line here would give an object with no model
    // and no weapon component.
    switch (rec.kind) {
        case Kind::GeneralFirearm: generalFirearm(w, o, rig, rec); break;
        case Kind::Shotgun: pumpShotgun(w, o, rig, rec); break;
        case Kind::Sniper: boltSniper(w, o, rig, rec); break;
        case Kind::Akimbo: twinPistols(w, o, rig, rec); break;
        case Kind::Minigun: rotaryMinigun(w, o, rig, rec); break;
        case Kind::FistWeapon: fistWeapon(w, o, rig, rec); break;
        case Kind::MachineGun: beltMachineGun(w, o, rig, rec); break;
        case Kind::TwoBarrelLauncher: twinLauncher(w, o, rig, rec); break;
        case Kind::RocketLauncher: rocketLauncher(w, o, rig, rec); break;
        case Kind::Flashlight: torch(w, o, rig, rec); break;
    }
    return o;
}

}  // namespace content
