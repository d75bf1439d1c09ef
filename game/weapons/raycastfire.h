#pragma once
// The hitscan component: turns a trigger pull into hits. Its object's position and axes give the
// origin and direction of the rays; the first collider hit decides what happens: a push for a rigid
// body, a tracer, an impact mark matching the surface, or damage to a soldier or an explosive.
//
// A firearm copies its range, force, damage, ray count and spread in and calls fire(); fists and
// melee swings call fireMelee(), which uses fixed values.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "game/weapons/WeaponCore.h"

namespace fl {
struct RaycastHit;
}

class raycastfire : public fl::Behaviour<raycastfire> {
public:
    float force = 500.f;
    float damage = 50.f;
    float range = 100.f;
    fl::LayerMask mask = fl::kDefaultRaycastLayers;
    int projectilecount = 1;
    float inaccuracy = 0.1f;
    std::string lineprefab;                 // tracer template; carries a Tracer
    fl::Handle<fl::GameObject> currentmuzzle;  // start of the tracer line, set by the firing weapon
    std::string impactnormal, impactconcrete, impactwood, impactblood, impactwater, impactmetal, impactglass,
        impactmelee, impactnodecal;  // impact templates by surface

    // projectilecount shot rays in this frame (none for a count of 0 or less).
    void fire();
    // One shot ray.
    void firebullet();
    // One melee ray.
    void fireMelee();

    // The template field of an impact kind (empty when the scene left it unset).
    const std::string& impactTemplate(Impact impact) const;
    std::string& impactTemplate(Impact impact);

    static void reflect(fl::Reflector<raycastfire>& r);

private:
    void placeImpact(Impact impact, const fl::RaycastHit& hit);
};
