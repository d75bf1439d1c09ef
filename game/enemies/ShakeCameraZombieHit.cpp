/*
 * Gives the player-side feedback of a zombie's blow and leaves the level's drop at a corpse, each
 * effect being skipped on its own when the object it needs is absent.
 */
#include "game/enemies/ShakeCameraZombieHit.h"

#include "engine/core/world.h"
#include "game/actors/CameraShake.h"
#include "game/enemies/ZombieLevel.h"
#include "game/hud/InGameProperties.h"

using namespace fl;

void ShakeCameraZombieHit::awake() { _audio = gameObject().getComponentInChildren<AudioSource>(true); }

void ShakeCameraZombieHit::attackIndicator() {
    if (CameraShake* shake = CameraShake::Instance(world())) shake->Shake(0.15f, 4);
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->EnemyAttackIndicator();
    if (!clips.empty())
        if (AudioSource* s = _audio.get()) s->playOneShot(clips[static_cast<size_t>(random().range(0, static_cast<int>(clips.size())))]);
}

void ShakeCameraZombieHit::DropWeapon(GameObject* location) {
    ZombieLevel* level = ZombieLevel::find(world());
    if (!level || !location) return;
    std::string drop = level->deadParticles();
    // The offset is added unrotated, along world axes: a corpse at (10, 0, 4) leaves its drop at
    // (8, 0, 4.5).
    if (!drop.empty()) world().instantiate(drop, location->transform().position() + Vec3(-2, 0, 0.5f), identityQuat());
}
