#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_components.h"
#include "engine/ui/graphic.h"
#include "game/actors/AmmoCrate.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/WeaponPickup.h"
#include "game/actors/Turret.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/hud/AmmoCounter.h"
#include "game/hud/InGameProperties.h"
#include "game/match/BombDiffuse.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/TeamDeathManager.h"
#include "game/player/playercontroller.h"
#include "game/weapons/weaponselector.h"

using fl::Vec3;

namespace autopilot {

// ---------------------------------------------------------------------------------------------
// Senses
// ---------------------------------------------------------------------------------------------

namespace {

const fl::Transform* findBone(const fl::Transform& t, std::string_view name, int depth = 0) {
    if (t.gameObject().name == name) return &t;
    if (depth > 12) return nullptr;
    for (const fl::Transform* c : t.children())
        if (const fl::Transform* f = findBone(*c, name, depth + 1)) return f;
    return nullptr;
}

// The number the HUD prints in a text ("12", "/ 120"); -1 when it shows none.
int shownNumber(const fl::Handle<fl::Text>& text) {
    const fl::Text* t = text.get();
    if (!t) return -1;
    const size_t digit = t->text.find_first_of("0123456789");
    if (digit == std::string::npos) return -1;
    int v = -1;
    auto [end, ec] = std::from_chars(t->text.data() + digit, t->text.data() + t->text.size(), v);
    return ec == std::errc() ? v : -1;
}

bool shown(const fl::GameObject* o) { return o && o->activeInHierarchy(); }

constexpr float kEarshot = 80.f;  // metres a rifle shot is heard and placed

}  // namespace

PilotView readView(fl::World& world, const GamePilotWorld& sight) {
    PilotView v;
    v.time = world.time().time();
    v.dt = world.time().deltaTime();
    playercontroller* pc = world.findObjectOfType<playercontroller>();
    if (!pc) return v;
    PilotSelf& s = v.self;
    s.alive = pc->hitpoints > 0 && pc->gameObject().activeInHierarchy();
    s.feet = pc->transform().position();
    s.health = pc->hitpoints;
    s.maxHealth = std::max(1.f, pc->maxhitpoints);
    s.crouching = pc->crouching;
    if (const fl::CharacterController* cc = pc->controller.get()) s.grounded = cc->isGrounded();
    s.climbing = pc->climbladder && !s.grounded;
    float halfFov = 60.f;
    if (const fl::GameObject* cam = pc->mycamera.get()) {
        s.eye = cam->transform().position();
        const Vec3 f = cam->transform().forward();
        s.yaw = yawOf(f);
        s.pitch = pitchOf(f);
        if (const fl::Camera* c = cam->getComponent<fl::Camera>())
            halfFov = std::clamp(c->fieldOfView * 0.5f * 16.f / 9.f, 30.f, 80.f);  // the screen's width
    } else {
        s.eye = s.feet + Vec3(0, 1.6f, 0);
    }
    if (const fl::PrefsStore* prefs = fl::prefsOf(world)) s.lookGain = prefs->getFloat(PrefKeys::TouchSens, PrefDefaults::TouchSens);

    // The gun in hand, as the player sees it in the view (which one, not what it holds).
    if (const weaponselector* selector = world.findObjectOfType<weaponselector>())
        for (size_t i = 0; i < selector->Weapons.size(); ++i)
            if (const fl::GameObject* w = selector->Weapons[i].get(); w && w->activeInHierarchy()) s.weapon = static_cast<int>(i);

    // The HUD: rounds, reload indicator, grenades, the hit arrow.
    if (const AmmoCounter* ammo = world.findObjectOfType<AmmoCounter>()) {
        if (shown(ammo->readout.get())) {
            s.clip = shownNumber(ammo->clip);
            s.reserve = shownNumber(ammo->reserve);
        }
    }
    InGameProperties* hud = InGameProperties::Instance(world);
    if (hud) {
        s.reloading = hud->isReloadTime;
        const fl::RectTransform* arrow = hud->indicator.get();
        const fl::GameObject* from = hud->otherTransform.get();
        if (arrow && shown(&arrow->gameObject()) && from) s.hurtFromYaw = yawOf(from->transform().position() - s.eye);
    }
    if (const LevelManager* zombies = LevelManager::Instance(world); zombies && zombies->currentLevel > 0) v.mode = PilotMode::Zombie;
    if (const weaponselector* arsenal = weaponselector::Instance(world)) s.grenades = arsenal->grenade;
    if (const GameManager* gm = GameManager::Instance(world)) v.matchOver = gm->resultDecided();
    if (const TeamDeathManager* tdm = TeamDeathManager::Instance(world)) v.matchOver = v.matchOver || tdm->matchOver();

    // Enemies on the screen with a clear line to them.
    const Vec3 facing = directionOf(s.yaw, 0);
    const float cosHalf = std::cos(glm::radians(halfFov));
    // A humanoid's aim points are its head and chest bones (standing heights when a bone is missing).
    auto contactAt = [](const fl::GameObject& o) {
        Contact c;
        c.id = (static_cast<uint64_t>(o.id().generation) << 32) | o.id().index;
        c.feet = o.transform().position();
        const fl::Transform* head = findBone(o.transform(), "mixamorig:Head");
        const fl::Transform* spine = findBone(o.transform(), "mixamorig:Spine1");
        if (!spine) spine = findBone(o.transform(), "mixamorig:Spine");
        c.head = head ? head->position() : c.feet + Vec3(0, 1.65f, 0);
        c.chest = spine ? spine->position() : c.feet + Vec3(0, 1.25f, 0);
        return c;
    };
    // Kept only when it is in range, on the screen and its head or chest can be seen.
    auto addIfSeen = [&](Contact& c, const fl::GameObject& o) {
        const Vec3 to = c.chest - s.eye;
        const float d = glm::length(to);
        if (d > v.sightRange) return;
        if (d > 2.f && glm::dot(glm::normalize(flat(to) + Vec3(1e-4f, 0, 0)), facing) < cosHalf) return;
        c.headVisible = sight.seesObject(s.eye, c.head, o);
        if (!c.headVisible && !sight.seesObject(s.eye, c.chest, o)) return;
        v.contacts.push_back(c);
    };
    // An enemy's shot is heard within earshot, seen or not (its flash lasts the shot's moment).
    auto firing = [](const fl::Handle<fl::GameObject>& flash) {
        const fl::GameObject* f = flash.get();
        const fl::Billboard* b = f ? f->getComponent<fl::Billboard>() : nullptr;
        return b && b->enabled();
    };
    for (const SoldierHealth* h : world.findObjectsOfType<SoldierHealth>()) {
        if (!h->enemy || h->dead) continue;
        const fl::GameObject& o = h->gameObject();
        const SoldierBrain* brain = o.getComponent<SoldierBrain>();
        const Turret* turret = o.getComponent<Turret>();
        if (((brain && firing(brain->flash)) || (turret && firing(turret->flash))) &&
            glm::length(o.transform().position() - s.feet) < kEarshot)
            v.gunfire.push_back(o.transform().position());
        Contact c = contactAt(o);
        if (o.getComponent<Turret>()) {
            c.kind = ContactKind::Turret;
            c.chest = c.head = c.feet + Vec3(0, 1.2f, 0);
        }
        addIfSeen(c, o);
    }

    // Zombies standing (a falling or fallen one is no longer a threat).
    for (const RotwalkZombieStateManager* z : world.findObjectsOfType<RotwalkZombieStateManager>()) {
        if (z->currentZombieState == ZombieStates::Die) continue;
        const fl::GameObject& o = z->gameObject();
        Contact c = contactAt(o);
        c.kind = ContactKind::Zombie;
        addIfSeen(c, o);
    }

    // The bomb's zone, while it is there to defuse.
    if (const BombDiffuse* bomb = world.findObjectOfType<BombDiffuse>()) {
        if (const fl::BoxCollider* box = bomb->gameObject().getComponent<fl::BoxCollider>()) {
            const fl::Transform& t = bomb->transform();
            Objective o;
            o.center = t.transformPoint(box->center);
            o.halfSize = glm::abs(box->size * t.lossyScale()) * 0.5f;
            v.objective = o;
        }
    }

    // Pick-ups lying in sight: health and grenades by their look, weapons a soldier dropped, and
    // ammunition boxes while their rounds show.
    auto inSight = [&](Vec3 p, float range) { return glm::length(p - s.eye) < range && sight.clearLine(s.eye, p + Vec3(0, 0.3f, 0)); };
    for (const auto& owned : world.objects()) {
        const fl::GameObject& o = *owned;
        if (!o.activeInHierarchy() || o.destroyRequested()) continue;
        std::vector<Vec3>* out = o.tag == "Health"     ? &v.healthItems
                                 : o.tag == "Gernade"  ? &v.grenadeItems
                                 : o.getComponent<WeaponPickup>() ? &v.weaponItems
                                                                  : nullptr;
        const Vec3 p = o.transform().position();
        if (out && inSight(p, 30.f)) out->push_back(p);
    }
    for (const AmmoCrate* crate : world.findObjectsOfType<AmmoCrate>()) {
        const Vec3 p = crate->transform().position();
        if (crate->ready() && inSight(p + Vec3(0, 0.6f, 0), 60.f)) v.ammoBoxes.push_back(p);
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// The source
// ---------------------------------------------------------------------------------------------

Autopilot::Autopilot(fl::World& world, float skill, uint64_t seed)
    : world_(world), sight_(world), brain_(PilotLimits::forSkill(skill), seed) {
    if (fl::Input* input = world.service<fl::Input>()) input->addSource(*this);
}

Autopilot::~Autopilot() {
    if (fl::Input* input = world_.service<fl::Input>()) input->removeSource(*this);
}

void Autopilot::count(const PilotView& view) {
    const PilotSelf& s = view.self;
    if (lastHealth_ >= 0 && s.health < lastHealth_) stats_.damageTaken += lastHealth_ - s.health;
    lastHealth_ = s.health;
    if (lastClip_ >= 0 && s.clip >= 0 && s.clip < lastClip_) stats_.shots += lastClip_ - s.clip;
    lastClip_ = s.clip;
    if (lastGrenades_ >= 0 && s.grenades < lastGrenades_) stats_.grenades += lastGrenades_ - s.grenades;
    lastGrenades_ = s.grenades;
}

void Autopilot::watchProgress(const PilotView& view) {
    // Progress: the way left to the same goal shrinks by a metre, or the body gets 3 m from where
    // it last made progress. An agent with nowhere to go (fighting where it stands, waiting) is not
    // stuck; one whose goals keep changing round the same spot is.
    const std::optional<Vec3> goal = brain_.goal();
    const float now = view.time;
    const Vec3 feet = view.self.feet;
    // A body the game put somewhere else (the level's start, a respawn) starts its watch again.
    const bool moved = glm::length(feet - lastFeet_) > 3.f;
    lastFeet_ = feet;
    if (!goal || view.matchOver || !view.self.alive || moved) {
        watchedGoal_.reset();
        anchor_ = feet;
        lastProgress_ = now;
        return;
    }
    const float d = brain_.remainingDistance(feet);
    const bool sameGoal = watchedGoal_ && glm::length(*watchedGoal_ - *goal) < 2.f;
    if (!sameGoal) {
        watchedGoal_ = goal;
        bestDistance_ = d;
    }
    if ((sameGoal && d < bestDistance_ - 1.f) || glm::length(feet - anchor_) > 3.f) {
        bestDistance_ = std::min(bestDistance_, d);
        anchor_ = feet;
        lastProgress_ = now;
        return;
    }
    if (now - lastProgress_ < kStuckSeconds) return;
    // Ten seconds without progress: one report, and it gives that goal up for another, as a person
    // would. Ten more and it is reported again.
    stats_.stuckSeconds += kStuckSeconds;
    StuckReport r{now, feet, "autopilot", brain_.activity()};
    fl::logWarning("autopilot", fl::str("stuck for ", kStuckSeconds, " s at (", feet.x, ", ", feet.y, ", ", feet.z, ") while ",
                                        r.what, " in scene '", world_.activeScene().name, "'"));
    stats_.stuck.push_back(r);
    map_.avoid(*goal, now + 60.f);
    brain_.abandonGoal();
    watchedGoal_.reset();
    lastProgress_ = now;
}

void Autopilot::sample(const fl::Input& input, fl::SourceFrame& out) {
    // A full-screen ad covers the game: a player waits for it, touching nothing of the game.
    if (world_.suspended()) return;
    if (!mapBuilt_) {
        map_.build(world_);
        mapBuilt_ = !map_.empty();
    }
    PilotView view = readView(world_, sight_);
    view.self.clipSize = clipSize_.learn(view.self.weapon, view.self.clip);
    if (!view.self.alive && view.self.maxHealth <= 1) return;  // no player in this scene
    count(view);
    // Learn how far the view turns per unit of look input from the last frame's answer.
    if (haveLook_ && !view.self.climbing) {
        auto learn = [](float& gain, float command, float turned) {
            if (std::fabs(command) < 0.05f) return;
            const float g = turned / command;
            if (g > 0.05f && g < 50.f) gain += (g - gain) * 0.2f;
        };
        float turned = std::fmod(view.self.yaw - lastYaw_ + 540.f, 360.f) - 180.f;
        learn(gainX_[lastAim_], lastCmdX_, turned);
        learn(gainY_[lastAim_], lastCmdY_, view.self.pitch - lastPitch_);
    } else if (!haveLook_) {
        for (int a = 0; a < 2; ++a) gainX_[a] = gainY_[a] = std::max(0.1f, view.self.lookGain);
    }
    const PilotCommand cmd = brain_.think(view, sight_, map_);
    lastAim_ = cmd.aim;
    watchProgress(view);

    auto axis = [&](const char* name, float value) {
        const int i = input.indexOf(name);
        if (i >= 0) out.setAxis(i, value);
    };
    auto hold = [&](const char* name, bool on) {
        const int i = input.indexOf(name);
        if (i >= 0 && on) out.hold(i);
    };
    // A press starts on one frame and lets go on the next.
    auto press = [&](const char* name, bool want, bool& last) {
        const bool now = want && !last;
        hold(name, now);
        last = now;
    };
    axis("Horizontal", cmd.strafe);
    axis("Vertical", cmd.forward);
    lastCmdX_ = cmd.turnYaw / gainX_[cmd.aim];
    lastCmdY_ = cmd.turnPitch / gainY_[cmd.aim];
    axis("Mouse X", lastCmdX_);
    axis("Mouse Y", lastCmdY_);
    lastYaw_ = view.self.yaw;
    lastPitch_ = view.self.pitch;
    haveLook_ = true;
    hold("Fire1", cmd.fire);
    hold("Aim", cmd.aim);
    hold("Sprint", cmd.sprint);
    press("Reload", cmd.reload, lastReload_);
    press("Crouch", cmd.crouch, lastCrouch_);
    press("Jump", cmd.jump, lastJump_);
    press("ThrowGrenade", cmd.grenade, lastGrenade_);
    press("Melee", cmd.melee, lastMelee_);
}

}  // namespace autopilot
