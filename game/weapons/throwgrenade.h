#pragma once
// throwgrenade: the grenade thrower under the weapon camera, shown by a weapon for one throw.
// "throwstuff" takes a grenade from the arsenal, plays the throw and, after ejectdelay, lets a
// grenade go from the hand with a push forward and a little up. Hidden before the release (the
// weapon's hand-off ends sooner), the grenade is spent but never leaves the hand.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

namespace fl {
class AudioSource;
class AnimationPlayer;
}  // namespace fl
class weaponselector;

class throwgrenade : public fl::Behaviour<throwgrenade> {
public:
    float throwforce = 200;
    float ejectdelay = 1;     // seconds from the throw to the release
    std::string projectile;   // the grenade template
    fl::AudioClipPtr throwSound;
    fl::Handle<fl::AudioSource> myAudioSource;
    fl::Handle<fl::GameObject> player;  // the object named "playerController", found on first use
    fl::Handle<weaponselector> inventory;
    fl::Handle<fl::AnimationPlayer> myanimation;  // must hold a clip named "throwAnim"

    void throwstuff();
    fl::Task throwprojectile(float waitTime);

    void awake() override;

    static void reflect(fl::Reflector<throwgrenade>& r);

};
