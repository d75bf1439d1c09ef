/*
 * Moves the player and keeps their health. awake() finds the components and loads the stored
 * speed; update() then works in a fixed order: heading, input, ladder or walking, death, view
 * height and animators, the move itself, and last ground contact and HUD. moveDirection links
 * these steps: while walking, its y carries jump and fall speed from frame to frame and its x and
 * z are set anew. Damage() only lowers hitpoints; update() is what acts on a death.
 */
#include "game/player/playercontroller.h"

#include <algorithm>

#include "engine/core/detail_focus.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_components.h"
#include "game/actors/DeathCamera.h"
#include "game/core/PrefKeys.h"
#include "game/hud/InGameProperties.h"
#include "game/match/GameManager.h"
#include "game/match/TeamDeathManager.h"
#include "game/player/percentlabel.h"
#include "game/player/lookcursor.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

// Zero for vectors too short to have a direction.
Vec3 normalizedOrZero(Vec3 v) {
    // Guards the division when no key is pressed. It also evens out diagonals: right plus forward
    // has length 1.41 and comes back as 1, so walking diagonally is no faster.
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0.f);
}

// A new clip starts from its beginning; the same clip keeps its place.
void useClip(AudioSource& source, const AudioClipPtr& clip) {
    if (source.clip == clip) return;
    source.clip = clip;
    source.setTime(0);
}

}  // namespace

void playercontroller::awake() {
    // A helper object that takes on only the camera's yaw, so that its forward vector stays level
    // however far the view is tilted.
    reference = &world().createObject("reference");
    if (GameObject* w = weaponroot.get()) weaponanimator = w->getComponent<Animator>();
    if (GameObject* h = head.get()) headanimator = h->getComponent<Animator>();
    controller = gameObject().getComponent<CharacterController>();
    rotatescript = gameObject().getComponent<playerrotate>();
    inventory = gameObject().getComponent<weaponselector>();

    PrefsStore* prefs = prefsOf(world());
    // Until MovementSpeedApply() has written this key, every start puts the default speed back
    // into the store.
    if (prefs && !prefs->hasKey(PrefKeys::SettingChange))
        prefs->setFloat(PrefKeys::PlayerMove_Speed, PrefDefaults::PlayerMove_Speed);
    // A store that has "SettingChange" without a speed (it came from elsewhere) reads the default,
    // not the absent key's 0, which would leave the player standing still.
    const float stored = prefs ? prefs->getFloat(PrefKeys::PlayerMove_Speed, PrefDefaults::PlayerMove_Speed)
                               : PrefDefaults::PlayerMove_Speed;
    normalspeed = stored;
    // Without notifying: showing the stored value is not the player choosing one.
    if (Slider* bar = MovementSpeedBar.get()) bar->setValueWithoutNotify(stored);
    if (Text* label = MoveSpeedValue.get()) label->text = sliderPercentLabel(stored);
    // One stored value sets both the walking and the running pace; crouching keeps its own.
    speed = runspeed = stored;
}

void playercontroller::start() {
    if (RawImage* pain = painflashtexture.get()) pain->crossFadeAlpha(0, 0, true);
    // The view starts at standing height; update() eases the camera to whatever is stored here.
    cameranextposition = camerahighposition;
    // The fill is clamped to 1, so the bar starts full.
    if (Image* bar = HealthBar.get()) bar->setFillAmount(maxhitpoints);
}

void playercontroller::update() {
    const float dt = time().deltaTime();
    const float now = time().time();
    Input* input = world().service<Input>();
    CharacterController* cc = controller.get();
    GameObject* cam = mycamera.get();
    GameObject* ref = reference.get();
    // Without the controller, the camera or the heading object the whole frame is skipped, the
    // death check and HUD included.
    if (!cc || !cam || !ref) return;
    // The world spends its detail around the player's eye.
    if (auto* focus = world().service<DetailFocus>()) focus->set(cam->transform().position());
    AudioSource* steps = myAudioSource.get();
    playerrotate* rotator = rotatescript.get();

    // 1. Heading from the camera's yaw.
    ref->transform().setEulerAngles(Vec3(0, cam->transform().eulerAngles().y, 0));
    forward = ref->transform().forward();
    // A quarter turn in the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
    right = Vec3(forward.z, 0, -forward.x);

    // 2-3. Movement axes and the body's own velocity.
    const float h = input ? input->getAxisRaw("Horizontal") : 0.f;
    const float v = input ? input->getAxisRaw("Vertical") : 0.f;
    // In the body's own axes z is the speed straight ahead. The value comes from earlier movement,
    // since this frame's move is made further down; the pace choice, the footsteps and the
    // animators all read it.
    localvelocity = transform().inverseTransformDirection(cc->velocity());

    // Climbing needs the player off the ground, and canclimb is refreshed only by grounded frames,
    // where crouching turns it off.
    if (climbladder && !cc->isGrounded() && canclimb) {
        // 4. Ladder: move along the ladder and stay on it; gravity and jumps do not act.
        if (weaponselector* arsenal = inventory.get()) arsenal->hideweapons = true;
        // Time on the ladder is not a fall; without this reset, stepping off near the ground could
        // count earlier air time as fall damage.
        airTime = 0;
        crouching = false;
        if (steps) {
            // The threshold is a tenth of the current speed: at speed 5 the climbing sound needs
            // at least 0.5 units per second.
            if (glm::length(localvelocity) / speed >= 0.1f) {
                useClip(*steps, climbloop);
                if (!steps->isPlaying() && steps->clip) {
                    steps->loop = true;
                    steps->play();
                }
            } else {
                steps->stop();
            }
        }
        Vec3 d = ladderposition - transform().position();
        // Pulls the player towards the ladder at unit strength. Within 0.05 units the pull is
        // dropped, which also keeps a zero vector out of normalize().
        addVector = glm::length(d) > 0.05f ? glm::normalize(d) : Vec3(0.f);
        if (rotator) {
            rotator->climbing = true;
            rotator->ladderforward = ladderforward;
        }
        // With no vertical input the first term is zero and only the pull remains, so the player
        // hangs in place.
        targetDirection = normalizedOrZero(climbdirection * v) + addVector;
        // Replaces y as well, so fall speed gathered before grabbing the ladder is gone.
        moveDirection = targetDirection * climbspeed;
    } else {
        // 5. Walking, standing or crouched, and falling.
        if (weaponselector* arsenal = inventory.get()) arsenal->hideweapons = false;
        if (rotator) rotator->climbing = false;
        // The crosshair opens up while the player moves and closes in standing still.
        if (InGameProperties* hud = InGameProperties::Instance(world())) {
            if (h != 0 || v != 0) hud->CrossHairZoomOut();
            else hud->CrossHairZoomIn();
        }
        targetDirection = normalizedOrZero(right * h + forward * v);
        targetVelocity = targetDirection;
        if (cc->isGrounded()) {
            airTime = 0;
            // Toggled before the height is read, so a change of posture takes effect in this same
            // frame.
            if (input && input->getButtonDown("Crouch")) crouchcheck();
            const float height = crouching ? crouchHeight : normalHeight;
            canrun = canrun2 = canclimb = !crouching;
            // Half the height as centre keeps the capsule's foot at the object's origin: a height
            // of 2 is centred at 1, a height of 1 at 0.5.
            cc->center = Vec3(0, height * 0.5f, 0);
            cc->height = height;
            cameranextposition = crouching ? cameralowposition : camerahighposition;
            // Reads the held button, not the press, so holding it jumps again after each landing
            // once the interval has passed.
            if (input && input->getButton("Jump") && now > nextjump) {
                nextjump = now + jumpinterval;
                // Set outright and not added, so downward speed left from the last fall does not
                // weaken the jump.
                moveDirection.y = jumpHeight;
                if (steps && jumpclip) steps->playOneShot(jumpclip);
                setAnimatorBool("jump", true);
                // crouchcheck() may refuse under a low ceiling. The capsule height was already set
                // above, so standing up shows in the next grounded frame.
                if (crouching) crouchcheck();  // the jump tries to stand up
            } else {
                setAnimatorBool("jump", false);
            }
            footsteps();
        } else {
            // Adds up over the whole fall and is cleared only by a grounded or climbing frame, so
            // the landing code below still finds the full time.
            airTime += dt;
            // Fall speed builds up frame by frame: gravity 20 at 0.02 s takes 0.4 off y each time.
            moveDirection.y -= gravity * dt;
            nextjump = now + jumpinterval;  // no jump until that long after touching down
            if (steps) steps->pause();
        }
        const bool sprint = input && input->getButton("Sprint");
        if ((sprint && canrun && canrun2) || localvelocity.z > 0.5f)
            speed = runspeed;
        else
            speed = crouching ? crouchspeed : normalspeed;
        // Without input only the horizontal part is stopped; y is left alone, so a player in the
        // air still falls.
        if (respondstoInput) {
            targetVelocity *= speed;
            moveDirection.x = targetVelocity.x;
            moveDirection.z = targetVelocity.z;
        } else {
            moveDirection.x = moveDirection.z = 0;
        }
    }

    // 6. Death.
    if (hitpoints <= 0) dieHere();

    // 7-9. View height, animators.
    Transform& camTr = cam->transform();
    Vec3 camLocal = camTr.localPosition();
    // Covers a share of the remaining distance each frame: 0.08 of it at 0.02 s. The clamp to 1
    // keeps a frame longer than 0.25 s from overshooting the target height.
    cameranewpositionY = fl::lerp(camLocal.y, cameranextposition, look::clampf(dt * 4.f, 0.f, 1.f));
    const bool grounded = cc->isGrounded();
    const float speedParam = glm::length(localvelocity);
    // Either animator may be absent; the other still gets its values.
    for (Animator* a : {weaponanimator.get(), headanimator.get()}) {
        if (!a) continue;
        a->setBool("grounded", grounded);
        a->setFloat("speed", speedParam, dampTime, 0.1f);
    }
    cameranewposition = Vec3(camLocal.x, cameranewpositionY, camLocal.z);
    camTr.setLocalPosition(cameranewposition);

    // 10. Move.
    cc->move(moveDirection * dt);

    // 11-12. Leaving and touching the ground.
    const bool groundedNow = cc->isGrounded();
    AudioSource* effects = myAudioSource2.get();
    if (prevGrounded && !groundedNow) {
        if (effects && jumpclip) effects->playOneShot(jumpclip);
    } else if (!prevGrounded && groundedNow) {
        // A fall of 1.5 s with falldamage 10 costs 1.5 * 10 * 2 = 30, provided 1.5 is above the
        // threshold. The death check has already run in this frame, so a deadly landing is acted
        // on in the next one.
        if (airTime > falltreshold) Damage(airTime * falldamage * 2.f);
        if (!(steps && steps->isPlaying()) && now > nextcheck && effects && landclip) effects->playOneShot(landclip);
        // Restarted by every landing, even a silent one, so a player bouncing in quick succession
        // is not followed by a thud each time.
        nextcheck = now + 0.8f;
    }
    prevGrounded = groundedNow;

    // 13. HUD. Health runs below 0 on the killing hit (and stays there while a team deathmatch
    // player waits to respawn); the readout stops at 0, the stored value is left for the game.
    const float shownHealth = std::max(hitpoints, 0.f);
    if (Text* t = healthtext.get()) t->text = floatToText(shownHealth);
    // Health is rounded to a whole number before the division, so the bar moves in whole points:
    // 74.6 of 100 fills 0.75.
    if (Image* bar = HealthBar.get()) bar->setFillAmount(static_cast<float>(roundHalfEven(shownHealth)) / maxhitpoints);
    // Measured against 1000 whatever the full health is.
    if (RawImage* pain = painflashtexture.get()) pain->crossFadeAlpha(1.f - hitpoints / 1000.f, 0.5f, false);
}

void playercontroller::footsteps() {
    AudioSource* steps = myAudioSource.get();
    if (!steps) return;
    // The same tenth-of-speed test as on the ladder, so slow drifting makes no footsteps.
    if (glm::length(localvelocity) / speed >= 0.1f) {
        if (speed == runspeed) {
            if (steps->clip == walkloop || steps->clip == crouchloop) useClip(*steps, runloop);
        } else if (speed == crouchspeed) {
            if (steps->clip == walkloop || steps->clip == runloop) useClip(*steps, crouchloop);
        } else {
            useClip(*steps, walkloop);
        }
        // This runs every grounded frame, so play() is called only when nothing sounds; otherwise
        // the loop would restart constantly.
        if (!steps->isPlaying() && steps->clip) {
            steps->loop = true;
            steps->play();
        }
    } else {
        // Paused and not stopped, so the loop can go on from the same place when the player walks
        // again.
        steps->pause();
    }
}

void playercontroller::dieHere() {
    PrefsStore* prefs = prefsOf(world());
    // Without a prefs store the match counts as an ordinary one, and the player is removed.
    const bool teamDeath = prefs && prefs->getString(PrefKeys::Mode) == "TeamDeath";
    // In team deathmatch the body stays for the mode to respawn (it hears of the death every frame
    // until then and ignores the repeats); elsewhere the match is lost.
    if (teamDeath) {
        if (TeamDeathManager* match = TeamDeathManager::Instance(world())) match->PlayerDead();
        return;
    }
    // A request already made means the steps below have run; repeating them would report the
    // defeat twice and spawn a second body.
    if (gameObject().destroyRequested()) return;
    if (GameManager* match = GameManager::Instance(world())) match->GameFail();
    Transform& tr = transform();
    if (!Deadplayer.empty()) {
        GameObject* body = world().instantiate(Deadplayer, tr.position(), tr.rotation());
        // The body's eyes take the view over from ours, so the level stays drawn once we are gone.
        GameObject* eyes = mycamera.get();
        // The view is handed over only if our camera exists, a body was spawned and that body has
        // a DeathCamera; otherwise the spawned body simply stays.
        const Camera* view = eyes ? eyes->getComponent<Camera>() : nullptr;
        if (DeathCamera* next = body && view ? body->getComponentInChildren<DeathCamera>() : nullptr) next->TakeOver(*view);
    }
    // Comes last because the body needs this object's position and rotation, and its camera takes
    // over from ours.
    world().destroy(gameObject());
}

void playercontroller::setAnimatorBool(const char* name, bool value) {
    if (Animator* a = weaponanimator.get()) a->setBool(name, value);
    if (Animator* a = headanimator.get()) a->setBool(name, value);
}

void playercontroller::crouchcheck() {
    // This is a toggle that can be refused, so callers must read crouching afterwards and not
    // assume that it changed. Without physics the posture stays as it is.
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) return;
    // A low ceiling blocks both crouching and standing up.
    if (!physics->raycast(transform().position(), kUp, 2.2f, mask)) crouching = !crouching;
}

void playercontroller::Damage(float damage) {
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->IndicatorArrow(lastDamageSource.get());
    PainFlash();
    // The kick is a third of the damage: 30 sends 10, which camerarotate::dorecoil() turns into
    // 0.02 * 10 * 20 = 4 degrees in a 0.02 s frame.
    if (GameObject* cam = recoilCamera.get()) cam->sendMessage("dorecoil", damage / 3.f);
    // Not stopped at 0 here; update() treats anything at or below 0 as death and limits only the
    // readout.
    hitpoints -= damage;
}

void playercontroller::DamageFrom(float damage, GameObject* source) {
    // Stored before the call, since Damage() reads it to point the indicator arrow.
    lastDamageSource = source;
    Damage(damage);
}

void playercontroller::PainFlash() { startCoroutine(painFlashSequence()); }

Task playercontroller::painFlashSequence() {
    co_await waitSeconds(0);
    if (RawImage* pain = painflashtexture.get()) pain->gameObject().setActive(true);
    // The handle is looked up again after the wait, because the overlay may have gone in those two
    // seconds.
    co_await waitSeconds(2);
    // Overlapping flashes: the first to finish hides the overlay.
    if (RawImage* pain = painflashtexture.get()) pain->gameObject().setActive(false);
}

void playercontroller::HealthPickup() {
    hitpoints += 25;
    // Caps the gain at full health: with a maximum of 100, 90 + 25 = 115 becomes 100.
    if (hitpoints >= maxhitpoints) hitpoints = maxhitpoints;
    logInfo("player", "Current Health " + floatToText(hitpoints));
}

void playercontroller::MovementSpeedApply() {
    Slider* bar = MovementSpeedBar.get();
    PrefsStore* prefs = prefsOf(world());
    if (!bar || !prefs) return;
    prefs->setFloat(PrefKeys::PlayerMove_Speed, bar->value());
    // All three are set together, so the new pace applies at once and does not wait for the next
    // choice of speed in update().
    normalspeed = speed = runspeed = prefs->getFloat(PrefKeys::PlayerMove_Speed);
    // Marks the speed as the player's choice; without this key awake() would write the default
    // over it at the next start.
    prefs->setInt(PrefKeys::SettingChange, 1);
    if (Text* label = MoveSpeedValue.get()) label->text = sliderPercentLabel(normalspeed);
}

void playercontroller::onControllerColliderHit(const ControllerColliderHit& hit) {
    GameObject* other = hit.gameObject;
    // A slide can touch the same pick-up more than once in a move; it is collected once.
    if (!other || other->destroyRequested()) return;
    if (other->compareTag("Health")) {
        if (InGameProperties* hud = InGameProperties::Instance(world())) hud->CollectItem();
        // The pick-up is used up even at full health, where the cap leaves nothing to gain.
        HealthPickup();
        world().destroy(*other);
    }
    if (other->compareTag("Gernade") && !other->destroyRequested()) {
        if (InGameProperties* hud = InGameProperties::Instance(world())) hud->CollectItem();
        if (weaponselector* arsenal = weaponselector::Instance(world())) arsenal->grenade += 1;
        world().destroy(*other);
    }
}

void playercontroller::reflect(Reflector<playercontroller>& r) {
    using P = playercontroller;
    // Several of these fields are working state that update() rewrites, such as forward, right and
    // localvelocity, so a value set from outside lasts only until its next full pass.
    r.field("respondstoInput", &P::respondstoInput)
        .field("jumpHeight", &P::jumpHeight)
        .field("jumpinterval", &P::jumpinterval)
        .field("nextjump", &P::nextjump)
        .field("maxhitpoints", &P::maxhitpoints)
        .field("hitpoints", &P::hitpoints)
        .field("gravity", &P::gravity)
        .field("speed", &P::speed)
        .field("normalspeed", &P::normalspeed)
        .field("runspeed", &P::runspeed)
        .field("crouchspeed", &P::crouchspeed)
        .field("crouchHeight", &P::crouchHeight)
        .field("crouching", &P::crouching)
        .field("normalHeight", &P::normalHeight)
        .field("camerahighposition", &P::camerahighposition)
        .field("cameralowposition", &P::cameralowposition)
        .field("cameranextposition", &P::cameranextposition)
        .field("cameranewpositionY", &P::cameranewpositionY)
        .field("cameranewposition", &P::cameranewposition)
        .field("dampTime", &P::dampTime)
        .field("forward", &P::forward)
        .field("right", &P::right)
        .field("moveDirection", &P::moveDirection)
        .field("localvelocity", &P::localvelocity)
        .field("targetDirection", &P::targetDirection)
        .field("targetVelocity", &P::targetVelocity)
        .field("climbladder", &P::climbladder)
        .field("ladderposition", &P::ladderposition)
        .field("ladderforward", &P::ladderforward)
        .field("climbdirection", &P::climbdirection)
        .field("climbspeed", &P::climbspeed)
        .field("canclimb", &P::canclimb)
        .field("addVector", &P::addVector)
        .field("canrun", &P::canrun)
        .field("canrun2", &P::canrun2)
        .field("falldamage", &P::falldamage)
        .field("airTime", &P::airTime)
        .field("falltreshold", &P::falltreshold)
        .field("prevGrounded", &P::prevGrounded)
        .field("Deadplayer", &P::Deadplayer)
        .field("mask", &P::mask)
        .field("nextcheck", &P::nextcheck)
        .op("Damage", &P::Damage)
        .op("HealthPickup", &P::HealthPickup)
        .op("crouchcheck", &P::crouchcheck)
        .op("MovementSpeedApply", &P::MovementSpeedApply)
        .op("PainFlash", &P::PainFlash);
}
