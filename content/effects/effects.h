#pragma once
// Visual effects made of particle systems, as looks to give a ParticleSystem and as templates.
//
// Looks (configure a system you own; the object's +Z is the main direction):
//   effects::muzzleSmoke(ps)   a grey puff per Emit(1), drifting up (the firearm's muzzle smoke)
//   effects::sparks(ps)        a one-shot spray of hot streaks that fall (metal hits)
//   effects::dust(ps, colour)  a one-shot puff of grit and dust in the surface's colour
//   effects::blood(ps)         a one-shot spray of dark red droplets and mist (hits on bodies)
//   effects::gore(ps)          a slow looping drip of blood bits (a zombie eating)
//   effects::tracerGlow(line)  a shot's glowing streak
//
// Builders:
//   effects::addImpactBurst(w, impact, surface)  what a shot throws up from a surface ("metal",
//       "flesh", "water", "glass", "wood", "sand", "snow"; anything else: concrete dust and grit),
//       as children of an impact object whose +Y is the surface normal, as the shots place them;
//       the impact object's own lifetime stays the caller's
//   effects::addImpactMark(w, impact, surface)   the mark a shot leaves on it: a hole, a splat of
//       blood, cracks in glass; nothing on water, "nodecal" or from a "melee" blow; it lasts 8 s
//       and fades over its last 3
//   effects::buildExplosion(w, root)             flash (lighting what is around), fireball, embers,
//       a smoke column and a scorch mark; the root removes itself once the smoke is gone
//
// Templates (each removes itself once its particles are gone): "FxImpact_<surface>" for each
// surface above and "concrete", "FxExplosion", "FxBloodBurst" (a body torn apart), "FxSmokePuff".

#include <string_view>

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
class ParticleSystem;
class LineRenderer;
}  // namespace fl

namespace content::effects {

void muzzleSmoke(fl::ParticleSystem& ps);
// A shot's streak: a hot core in a glow that brightens toward the target end.
void tracerGlow(fl::LineRenderer& line);
void sparks(fl::ParticleSystem& ps);
void dust(fl::ParticleSystem& ps, fl::Vec4 colour);
void blood(fl::ParticleSystem& ps);
void gore(fl::ParticleSystem& ps);

// A child of `parent` turned so its +Z runs along the parent's +Y (the surface normal of an
// impact), carrying a new particle system.
fl::ParticleSystem& alongNormal(fl::World& w, fl::GameObject& parent, const char* name);

void addImpactBurst(fl::World& w, fl::GameObject& impact, std::string_view surface);
void addImpactMark(fl::World& w, fl::GameObject& impact, std::string_view surface);
void buildExplosion(fl::World& w, fl::GameObject& root);

void registerEffectTemplates(fl::World& w);

}  // namespace content::effects
