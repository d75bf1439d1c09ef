/*
 * Detects shots by comparing each carried gun's round count with the previous frame's, then pulses
 * one trigger built in awake(). update() both restarts the pulse and counts it down through left_.
 */
#include "game/enemies/GunfireNoise.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/Layers.h"
#include "game/weapons/genericShooter.h"

using namespace fl;

void GunfireNoise::awake() {
    GameObject& o = world().createObject("AwarenessTrigger", &transform());
    o.setActive(false);
    o.tag = "AwarenessTrigger";
    o.setLayer(Layers::AwarenessTrigger);
    SphereCollider& s = o.addComponent<SphereCollider>();
    s.isTrigger = true;
    s.radius = range;
    trigger_ = &o;
}

void GunfireNoise::update() {
    bool fired = false;
    for (genericShooter* gun : gameObject().getComponentsInChildren<genericShooter>(true)) {
        auto it = std::find_if(rounds_.begin(), rounds_.end(), [&](auto& e) { return e.first.get() == gun; });
        if (it == rounds_.end()) {
            // A gun seen for the first time is only recorded, so gaining one makes no noise.
            rounds_.emplace_back(gun, gun->currentammo);
            continue;
        }
        // Only a drop counts: 30 to 29 is a shot, while a reload from 0 to 30 is silent.
        if (gun->currentammo < it->second) fired = true;
        it->second = gun->currentammo;
    }
    GameObject* t = trigger_.get();
    if (!t) return;
    if (fired) {
        // A further shot restarts the full duration.
        left_ = duration;
        if (auto* s = t->getComponent<SphereCollider>()) s->radius = range;
        t->setActive(false);  // a fresh enter for every zombie in reach
        t->setActive(true);
    } else if (left_ > 0 && (left_ -= time().deltaTime()) <= 0) {
        t->setActive(false);
    }
}
