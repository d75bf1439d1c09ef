#pragma once
// A flying rocket, fired by the rocket launcher: it flies straight along its forward, sweeping
// ahead each frame, and explodes on the first thing it meets or when it reaches its range. Its
// trail and flame are drawn by its children; its explosion is the shared one.
//
// Before its first flight it checks the way from the shooter's eye to where it left the tube, so a
// launcher held against a wall explodes on the near side instead of beyond it.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"

namespace fl {
class LineRenderer;
}

class Rocket : public fl::Behaviour<Rocket> {
public:
    float speed = 45.f;     // metres a second
    float maxRange = 250.f; // it explodes here if it meets nothing
    float sweepRadius = 0.08f;
    float radius = 6.f;
    float blastDamage = 250.f;
    float pushForce = 55.f;  // impulse (N·s) at the centre
    float upwardsModifier = 1.f;
    std::string explosionEffect = "Explosion";
    fl::LayerMask mask = fl::kDefaultRaycastLayers;  // what it can hit
    fl::Vec3 launchedFrom{NAN, NAN, NAN};  // the shooter's eye; not finite: no check
    fl::Handle<fl::GameObject> owner;      // the shooter, never hit by its own rocket
    fl::Handle<fl::LineRenderer> trail;    // the smoke ribbon behind it
    fl::Handle<fl::GameObject> smoke;      // its smoke trail, left to drift away after the blast
    float travelled = 0;
    bool exploded = false;

    // Goes off at a point (once).
    void explodeAt(fl::Vec3 point);

    void start() override;
    void update() override;

    static void reflect(fl::Reflector<Rocket>& r);

private:
    bool sweep(fl::Vec3 from, fl::Vec3 dir, float length, fl::Vec3& hitPoint);
    void updateTrail();
};
