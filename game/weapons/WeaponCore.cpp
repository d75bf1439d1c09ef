/*
 * Works out round counts, ray directions, hit outcomes, starting weapons and casing layers from
 * the arguments alone. No function here keeps state, so a caller has to store what it gets back,
 * both counts of a Rounds together. Shots and melee strikes look their tag up in the same surface
 * table, and only shots go on to weigh other facts about the object.
 */
#include "game/weapons/WeaponCore.h"

#include <algorithm>
#include <bit>

namespace weaponcore {

Rounds refill(int clipSize, int ammo) {
    // A clip of 30 with 12 in reserve gives 12 and 0; with 100 in reserve it gives 30 and 70.
    int taken = std::max(0, std::min(clipSize, ammo));
    return Rounds{taken, std::max(0, ammo - taken)};
}

Rounds loadingStep(int clipSize, Rounds r) {
    if (r.ammo <= 0) return r;
    int added = std::max(0, std::min(clipSize / 2, r.ammo));
    return Rounds{r.currentammo + added, r.ammo - 1};
}

bool shortBeltReload(int currentammo, int ammo) { return (currentammo >= 1 && currentammo <= 6) || ammo < 6; }

bool manualReloadWanted(bool reloadHeld, int currentammo, int clipSize, int ammo) {
    return reloadHeld && currentammo != clipSize && ammo >= 1;
}

fl::Vec3 spreadDirection(fl::Vec3 forward, fl::Vec3 up, fl::Vec3 right, float a, float b) {
    return forward + up * a + right * b;
}

fl::Quat upAlong(fl::Vec3 normal) {
    float len = glm::length(normal);
    // Written as a negated test so that a NaN length also ends here.
    if (!(len > 1e-6f)) return fl::identityQuat();
    fl::Vec3 n = normal / len;
    float c = glm::dot(fl::kUp, n);
    // Near straight down, 1 + c and the cross product both shrink toward zero, leaving nothing to
    // normalise.
    if (c < -0.9999f) return fl::angleAxis(180.f, fl::kRight);  // straight down: any half turn about a level axis
    fl::Vec3 axis = glm::cross(fl::kUp, n);
    // Half-angle form: q = (1 + c, axis), normalised.
    return glm::normalize(fl::Quat(1.f + c, axis.x, axis.y, axis.z));
}

float viewKick(float recoil, float deltaTime) { return recoil * deltaTime * 20.f; }

float zoomStep(float current, float target, float deltaTime) {
    // The clamp stops a long frame from overshooting: 0.02 s covers 4% of the gap, 0.5 s or more
    // all of it.
    return current + (target - current) * std::clamp(2.f * deltaTime, 0.f, 1.f);
}

std::optional<Impact> surfaceImpact(std::string_view tag) {
    if (const Surface* s = findSurface(tag)) return s->impact;
    return std::nullopt;
}

ShotOutcome resolveShot(const ShotFacts& facts) {
    if (auto impact = surfaceImpact(facts.tag)) return ShotOutcome{ShotKind::Surface, *impact, true};
    if (facts.hasHitBox)
        return ShotOutcome{ShotKind::SoldierHitBox, Impact::normal, facts.colliderName != kHeadCollider};
    if (facts.hasExplosive) return ShotOutcome{ShotKind::Explosive, Impact::normal, true};
    if (facts.hasZombie) return ShotOutcome{ShotKind::Zombie, Impact::normal, true};
    return ShotOutcome{};
}

Impact meleeImpact(std::string_view tag) {
    const Surface* s = findSurface(tag);
    return s && s->impact == Impact::blood ? Impact::blood : Impact::melee;
}

int startingWeapon(std::string_view mode, int storedWeapon, int count) {
    if (mode == "Zombie") return kZombieModeWeapon;
    return validIndex(storedWeapon, count) ? storedWeapon : 0;
}

fl::Vec3 weaponDropPoint(fl::Vec3 l) { return fl::Vec3(l.x, l.y + 0.8f, l.z + 1.f); }
fl::Vec3 itemDropPoint(fl::Vec3 l) { return fl::Vec3(l.x, l.y + 0.9f, l.z + 1.f); }

std::optional<int> casingLayerAfterBounce(int currentLayer, uint32_t desiredmask) {
    // countr_zero of 0 is 32, which is no layer, so an empty mask has to leave first.
    if (desiredmask == 0) return std::nullopt;
    int layer = std::countr_zero(desiredmask);
    if (layer == currentLayer) return std::nullopt;
    return layer;
}

}  // namespace weaponcore
