#pragma once
// Camera shake: a short jolt of the camera it sits on (the player's main camera), for blows taken.
// The camera tips and rolls about its rest pose by up to `magnitude` degrees, smoothly jittering,
// and the jolt fades out over `duration` seconds (faster with a larger `decay`). Only the camera's
// own local rotation is touched; nothing else in the rig writes it.
//
//   if (CameraShake* shake = CameraShake::Instance(world())) shake->Shake(0.15f, 4);

#include "engine/core/game_object.h"

class CameraShake : public fl::Behaviour<CameraShake> {
public:
    float magnitude = 0;    // degrees at the start of the shake
    float duration = 0;     // seconds the shake lasts
    float decay = 1;        // the strength falls as (time left / duration) to this power
    float frequency = 25;   // jitters a second
    float elapsed = 0;      // seconds into the current shake

    // Starts a shake; a stronger or longer one already running is kept (blows do not cancel each
    // other out). Non-finite or negative values are ignored.
    void Shake(float seconds, float degrees);
    bool isShaking() const { return elapsed < duration; }
    // The strength now, in degrees.
    float strength() const;

    // The camera shake of the scene: the one on the object tagged "MainCamera", else any.
    static CameraShake* Instance(fl::World& world);

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    static void reflect(fl::Reflector<CameraShake>& r) {
        r.field("magnitude", &CameraShake::magnitude)
            .field("duration", &CameraShake::duration)
            .field("decay", &CameraShake::decay)
            .field("frequency", &CameraShake::frequency)
            .field("elapsed", &CameraShake::elapsed);
    }

private:
    void settle();
    fl::Quat rest_{1, 0, 0, 0};
    bool applied_ = false;
    float seed_ = 0;
};
