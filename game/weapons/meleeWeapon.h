#pragma once
// meleeWeapon: the melee swing a firearm shows when "Melee" is pressed. "melee" plays one of its
// attack clips at random and strikes with a melee ray firedelay seconds into the swing.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

namespace fl {
class AudioSource;
class AnimationPlayer;
}  // namespace fl
class raycastfire;

class meleeWeapon : public fl::Behaviour<meleeWeapon> {
public:
    fl::AudioClipPtr attackSound;
    fl::Handle<fl::AudioSource> myAudioSource;
    std::vector<std::string> attackAnims;  // clip names; one is chosen per attack
    fl::Handle<fl::GameObject> rayfirer;
    fl::Handle<raycastfire> weaponfirer;
    fl::Handle<fl::AnimationPlayer> myanimation;
    float firedelay = 0.2f;  // from the start of the swing to the strike

    void melee();
    fl::Task firedelayed(float waitTime);

    void awake() override;

    static void reflect(fl::Reflector<meleeWeapon>& r);

};
