#pragma once
// A thrown hand grenade: a small rigid body that bounces and rolls, clinks on what it hits, and
// goes off when its fuse has burnt down (the fuse is lit when it leaves the hand). Its explosion is
// the shared one (game/actors/Explosion.h).

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

namespace fl {
class AudioSource;
}

class Grenade : public fl::Behaviour<Grenade> {
public:
    float fuse = 3.f;  // seconds from the release to the blast
    float radius = 7.f;
    float blastDamage = 200.f;  // at the centre
    float pushForce = 45.f;  // impulse (N·s) at the centre: a 1 kg can 3 m off flies at about 25 m/s
    float upwardsModifier = 1.f;
    std::string explosionEffect = "Explosion";
    fl::Handle<fl::AudioSource> bounceSource;
    fl::AudioClipPtr bounceSound;
    float bounceSpeed = 1.5f;  // slower contacts make no sound
    bool exploded = false;
    bool thrownByPlayer = false;  // set by the player's grenade thrower: its blast is the player's

    // Goes off now (once).
    void Explode();

    void start() override;
    void onCollisionEnter(const fl::Collision& collision) override;

    static void reflect(fl::Reflector<Grenade>& r);

private:
    fl::Task burn();
};
