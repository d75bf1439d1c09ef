#pragma once
// playerrotate: the horizontal look. Turns the player's body from "Mouse X", eases toward the
// target yaw, faces the ladder while climbing, and applies the look-sensitivity setting.

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class playerrotate : public fl::Behaviour<playerrotate> {
public:
    // The cache that Instance writes (it searches every time and never trusts it), kept per world.
    static playerrotate* LocalInstance(fl::World& world) { return world.cachedInstance<playerrotate>(); }

    float sensitivityX = 5.5f;
    float minimumX = -360, maximumX = 360;
    float rotationX = 0;  // wanted yaw relative to originalRotation
    float aimSens = 2;
    float normalSens = 0;  // from the stored sensitivity at creation
    bool climbing = false;  // written each frame by the player controller
    bool stop = false;      // cursor released
    float offsetX = 0;
    float totalOffsetX = 0;
    float resetSpeed = 1;
    float resetDelay = 0;
    float maxKickback = 0;
    float smoothFactor = 2;
    fl::Quat tRotation{1, 0, 0, 0};
    fl::Vec3 ladderforward{0, 0, 1};
    fl::Quat originalRotation{1, 0, 0, 0};
    fl::Quat ladderrotation{1, 0, 0, 0};
    fl::Handle<fl::Slider> SensitivityBar;
    fl::Handle<fl::Text> SensPercenetage;

    // The first live playerrotate of the loaded scene (searched on every call), or null.
    static playerrotate* Instance(fl::World& world);
    static float ClampAngle(float angle, float min, float max);

    // Stores the slider's value as the look sensitivity and marks the setting as chosen.
    void SensApply();

    void awake() override;
    void update() override;

    static void reflect(fl::Reflector<playerrotate>& r);
};
