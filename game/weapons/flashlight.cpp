#include "game/weapons/flashlight.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

// A torch holds no rounds: its table leaves the firearm's clip and reserve out (the HUD shows no
// count for it, as for the fists).
void flashlight::reflect(Reflector<flashlight>& r) {
    auto base = r.base<FirearmBase>();
    base.field("normalposition", &FirearmBase::normalposition)
        .field("retractPos", &FirearmBase::retractPos)
        .field("normalFOV", &FirearmBase::normalFOV)
        .field("weaponnormalFOV", &FirearmBase::weaponnormalFOV)
        .field("speed", &FirearmBase::speed)
        .field("canfire", &FirearmBase::canfire)
        .field("retract", &FirearmBase::retract)
        .op("fire", &FirearmBase::fire)
        .op("onstart", &FirearmBase::onstart)
        .op("doNormal", &FirearmBase::doNormal)
        .op("doRetract", &FirearmBase::doRetract)
        .op("setThrowGrenade", &FirearmBase::setThrowGrenade);
    r.field("idleAnim", &flashlight::idleAnim)
        .field("idleAnimSpeed", &flashlight::idleAnimSpeed)
        .op("firedelayed", &flashlight::firedelayed);
}

// The idle clip loops between swings; only a swing (or coming out) holds the next one back.
bool flashlight::animationPlaying() const {
    AnimationPlayer* a = myanimation.get();
    return a && a->isPlaying() && !a->isPlaying(idleAnim);
}

void flashlight::onstart() {
    FirearmBase::onstart();
    if (weaponselector* inv = inventory.get()) inv->showAIM(false);
}

void flashlight::update() {
    const float dt = time().deltaTime();
    zoom(dt);
    findInventory();
    if (weaponselector* inv = inventory.get()) inv->currentammo = 0;
    // The grenade hand-off only: a torch has no melee swing of its own to hand over to.
    handOffs(false, false);
    pose(false, dt);
    easeRotation(dt);
    if (AnimationPlayer* a = myanimation.get(); a && !a->isPlaying() && a->hasClip(idleAnim)) {
        a->setSpeed(idleAnim, idleAnimSpeed);
        a->play(idleAnim);
    }
    if (canfire && (held("Fire1") || axis("Fire1"))) fire();
}

void flashlight::fire() {
    if (animationPlaying() || fireAnims.empty()) return;
    const std::string& swing = fireAnims[static_cast<size_t>(random().range(0, static_cast<int>(fireAnims.size())))];
    playClip(swing);
    if (!fireSounds.empty()) {
        const AudioClipPtr& sound = fireSounds[static_cast<size_t>(random().range(0, static_cast<int>(fireSounds.size())))];
        replay(fireAudioSource.get(), sound, 0.98f + 0.1f * random().value());
    }
    startCoroutine(firedelayed(0.3f));
}

Task flashlight::firedelayed(float waitTime) {
    co_await waitSeconds(waitTime);
    if (raycastfire* f = weaponfirer.get()) f->fireMelee();
}
