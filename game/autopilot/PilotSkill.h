#pragma once
// How well the autopilot plays: one skill from 0 (a beginner) to 1 (a very good player), turned into
// the human limits every part of it keeps to. Nothing it does is faster or surer than these.

#include <algorithm>

namespace autopilot {

struct PilotLimits {
    float skill = 0.7f;
    float turnSpeed = 0;      // degrees a second the view turns at most
    float reactionTime = 0;   // seconds from a contact coming into sight to the first shot at it
    float aimError = 0;       // degrees: how far the aim wanders off the point it wants
    float flickError = 0;     // degrees of extra error per 100 degrees just turned, settling away
    float headShotShare = 0;  // share of engagements it aims at the head rather than the chest
    float coverHealth = 0;    // share of full health below which it breaks off to cover
    float strafe = 0;         // how much it moves sideways while shooting, 0-1
    float grenadeUse = 0;     // how willing it is to throw a grenade at a hidden or bunched enemy

    static PilotLimits forSkill(float skill) {
        const float s = std::clamp(skill, 0.f, 1.f);
        auto lerp = [s](float a, float b) { return a + (b - a) * s; };
        PilotLimits l;
        l.skill = s;
        l.turnSpeed = lerp(140.f, 720.f);
        l.reactionTime = lerp(0.75f, 0.16f);
        l.aimError = lerp(4.5f, 0.35f);
        l.flickError = lerp(6.f, 1.f);
        l.headShotShare = lerp(0.f, 0.6f);
        l.coverHealth = lerp(0.f, 0.45f);
        l.strafe = lerp(0.f, 0.8f);
        l.grenadeUse = lerp(0.f, 1.f);
        return l;
    }
};

}  // namespace autopilot
