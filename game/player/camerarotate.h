#pragma once
// camerarotate: the vertical look. Tilts the recoil camera from "Mouse Y", eases toward the target
// pitch, and carries the kick-back that weapon recoil and damage add to.

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/math.h"

class camerarotate : public fl::Behaviour<camerarotate> {
public:
    // The cache that Instance writes (it searches every time and never trusts it), kept per world.
    static camerarotate* LocalInstance(fl::World& world) { return world.cachedInstance<camerarotate>(); }

    float sensitivityY = 0;
    float minimumY = -70, maximumY = 70;
    float rotationY = 0;  // wanted pitch, positive looks up
    float aimSens = 2;
    float normalSens = 0;
    bool stop = false;  // cursor released
    float offsetY = 0;
    float totalOffsetY = 0;
    float resetSpeed = 1;  // degrees per second paid back
    float resetDelay = 0;
    float maxKickback = 0;
    float smoothFactor = 2;
    fl::Quat tRotation{1, 0, 0, 0};
    fl::Quat originalRotation{1, 0, 0, 0};

    // The first live camerarotate of the loaded scene (searched on every call), or null.
    static camerarotate* Instance(fl::World& world);
    static float ClampAngle(float angle, float min, float max);

    // Kicks the view up by frame time × recoil × 20 degrees.
    void dorecoil(float recoil);

    void start() override;
    void update() override;

    static void reflect(fl::Reflector<camerarotate>& r);
};
