/*
 * Writes the ladder's line and directions into the player that enters, then again every late
 * update while the climber handle holds. Leaving the trigger or disabling the volume clears the
 * player's flag and the handle.
 */
#include "game/actors/LadderVolume.h"

#include "game/player/playercontroller.h"

using namespace fl;

Vec3 LadderVolume::pointAtHeight(Vec3 position) const {
    const Transform& tr = transform();
    const Vec3 up = tr.up();
    const Vec3 base = tr.position() + tr.forward() * standOff;
    // Projects onto the line: with up (0, 1, 0), base height 2 and position height 5, the result
    // lies 3 above base. It isn't clamped to the ladder's ends.
    return base + up * glm::dot(position - base, up);
}

void LadderVolume::report(playercontroller& p) const {
    p.climbladder = true;
    p.ladderposition = pointAtHeight(p.transform().position());
    p.ladderforward = -transform().forward();
    p.climbdirection = transform().up();
}

void LadderVolume::onTriggerEnter(Collider& other) {
    playercontroller* p = other.gameObject().getComponent<playercontroller>();
    if (!p) return;
    climber = p;
    report(*p);
}

void LadderVolume::onTriggerExit(Collider& other) {
    playercontroller* p = other.gameObject().getComponent<playercontroller>();
    // Only the held climber's exit counts.
    if (!p || !(climber == Handle<playercontroller>(p))) return;
    p->climbladder = false;
    climber.reset();
}

void LadderVolume::lateUpdate() {
    if (playercontroller* p = climber.get()) report(*p);
}

void LadderVolume::onDisable() {
    // A ladder switched off lets go of its climber.
    if (playercontroller* p = climber.get()) p->climbladder = false;
    climber.reset();
}
