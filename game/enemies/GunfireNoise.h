#pragma once
// The player's gunfire as a noise zombies hear. Whenever a firearm the player carries spends a
// round, a sphere trigger of `range` tagged "AwarenessTrigger" (layer of that name) comes on at the
// player for a moment; a zombie whose sensor it meets hears the player and comes for it. One
// trigger, reused: it is on for `duration` after each shot.

#include <vector>

#include "engine/core/game_object.h"

class genericShooter;

class GunfireNoise : public fl::Behaviour<GunfireNoise> {
public:
    float range = 18;
    float duration = 0.3f;

    void awake() override;
    void update() override;
    static void reflect(fl::Reflector<GunfireNoise>& r) {
        r.field("range", &GunfireNoise::range).field("duration", &GunfireNoise::duration);
    }

private:
    fl::Handle<fl::GameObject> trigger_;
    std::vector<std::pair<fl::Handle<genericShooter>, int>> rounds_;  // each firearm's clip last frame
    float left_ = 0;
};
