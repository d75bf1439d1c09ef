/*
 * Turns the player's body left and right from the mouse and mixes a wandering sideways weapon kick
 * into the same yaw. awake loads the stored sensitivity, SensApply saves a new one, and update
 * picks the aiming or normal value before reading the axis. Within a frame the kick is added and
 * partly paid back first, then the ladder or the free yaw sets the target, and last the body eases
 * toward it.
 */
#include "game/player/playerrotate.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "game/player/lookcursor.h"
#include "game/player/percentlabel.h"

using namespace fl;

playerrotate* playerrotate::Instance(World& world) {
    playerrotate* found = world.findObjectOfType<playerrotate>();
    world.cacheInstance(found);
    return found;
}

float playerrotate::ClampAngle(float angle, float min, float max) { return look::clampAngle(angle, min, max); }

void playerrotate::awake() {
    originalRotation = transform().localRotation();
    PrefsStore* prefs = prefsOf(world());
    // Until SensApply has set TouchChange, this writes the default over whatever sensitivity is
    // stored, so SensApply must set that key for a chosen value to survive the next awake.
    if (prefs && !prefs->hasKey(PrefKeys::TouchChange)) prefs->setFloat(PrefKeys::TouchSens, PrefDefaults::TouchSens);
    // As for the speed: "TouchChange" without a stored sensitivity reads the default, not 0.
    normalSens = prefs ? prefs->getFloat(PrefKeys::TouchSens, PrefDefaults::TouchSens) : PrefDefaults::TouchSens;
    // Without notifying: showing the stored value is not the player choosing one.
    if (Slider* bar = SensitivityBar.get()) bar->setValueWithoutNotify(normalSens);
    if (Text* label = SensPercenetage.get()) label->text = sliderPercentLabel(normalSens);
}

void playerrotate::SensApply() {
    Slider* bar = SensitivityBar.get();
    if (!bar) return;
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    prefs->setFloat(PrefKeys::TouchSens, bar->value());
    normalSens = prefs->getFloat(PrefKeys::TouchSens);
    if (Text* label = SensPercenetage.get()) label->text = sliderPercentLabel(normalSens);
    prefs->setInt(PrefKeys::TouchChange, 1);
}

void playerrotate::update() {
    const float dt = time().deltaTime();
    Input* input = world().service<Input>();
    if (input) look::cursorStep(*input, stop);

    const bool aiming = input && input->getButton("Aim");
    sensitivityX = aiming ? aimSens : normalSens;
    const float turn = (input ? input->getAxis("Mouse X") : 0.f) * sensitivityX;
    rotationX += turn;

    // Pay-back of the kick, a fixed amount a frame, held off while the reset delay runs.
    float c = totalOffsetX > 0 ? look::clampf(3.f * resetSpeed, 0.f, totalOffsetX)
                               : look::clampf(-3.f * resetSpeed, totalOffsetX, 0.f);
    // The delay drops by 3 a frame, not a second: 5 becomes 2, then 0. The payback c stays zero on
    // those frames.
    if (resetDelay > 0) {
        resetDelay = look::clampf(resetDelay - 3.f, 0.f, resetDelay);
        c = 0;
    }
    // The sideways kick wanders: its sign flips at random.
    if (random().value() < 0.5f) offsetX = -offsetX;
    // With maxKickback at 0 neither half can be true, so no kick accumulates and the delay is
    // halved instead.
    const bool withinLimit = (totalOffsetX >= 0 && totalOffsetX < maxKickback) ||
                             (totalOffsetX > -maxKickback && totalOffsetX <= 0);
    if (withinLimit)
        totalOffsetX += offsetX;
    else
        resetDelay *= 0.5f;
    rotationX = offsetX + ClampAngle(rotationX, minimumX, maximumX) - c;
    // A negative turn counts against the kick still owed: with 2 owed and a turn of -1.5, only 0.5
    // is left to pay back. The max below keeps the total from ending the frame under zero.
    if (turn < 0) totalOffsetX += turn;
    totalOffsetX = std::max(totalOffsetX - c, 0.f);

    if (climbing) {
        // On a ladder the body faces the ladder, and the yaw is measured from that facing afterwards.
        ladderrotation = lookRotation(ladderforward, kUp);
        // Zeroing the yaw along with replacing originalRotation keeps the body facing the same way
        // when climbing ends, with no jump back to the old heading.
        rotationX = 0;
        tRotation = originalRotation = ladderrotation;
    } else {
        tRotation = originalRotation * angleAxis(rotationX, kUp);
    }
    // With smoothFactor 2 and no kick, a 1/60 s frame covers 1 * (0.5 / 2) = 0.25 of the remaining
    // turn; a total kick of 1 or more doubles that to 0.5.
    const float t = look::clampf(totalOffsetX * smoothFactor, 1.f, smoothFactor) * (dt * 30.f / smoothFactor);
    transform().setLocalRotation(slerp(transform().localRotation(), tRotation, t));
}

void playerrotate::reflect(Reflector<playerrotate>& r) {
    r.field("sensitivityX", &playerrotate::sensitivityX)
        .field("minimumX", &playerrotate::minimumX)
        .field("maximumX", &playerrotate::maximumX)
        .field("rotationX", &playerrotate::rotationX)
        .field("aimSens", &playerrotate::aimSens)
        .field("normalSens", &playerrotate::normalSens)
        .field("climbing", &playerrotate::climbing)
        .field("stop", &playerrotate::stop)
        .field("offsetX", &playerrotate::offsetX)
        .field("totalOffsetX", &playerrotate::totalOffsetX)
        .field("resetSpeed", &playerrotate::resetSpeed)
        .field("resetDelay", &playerrotate::resetDelay)
        .field("maxKickback", &playerrotate::maxKickback)
        .field("smoothFactor", &playerrotate::smoothFactor)
        .field("ladderforward", &playerrotate::ladderforward)
        .op("SensApply", &playerrotate::SensApply);
}
