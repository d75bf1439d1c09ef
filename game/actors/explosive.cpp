#include "game/actors/explosive.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

void explosive::Damage(float) {
    if (exploded) return;
    exploded = true;
    fl::World& w = world();
    fl::Vec3 centre = transform().position();
    if (!explosionEffect.empty() && w.hasTemplate(explosionEffect)) w.instantiate(explosionEffect, centre);

    if (auto* physics = w.service<fl::PhysicsWorld>()) {
        fl::GameObject& self = gameObject();
        std::vector<fl::GameObject*> damaged;  // one "Damage" per root, however many colliders it has
        std::vector<fl::Rigidbody*> pushed;
        for (fl::Collider* c : physics->overlapSphere(centre, radius)) {
            fl::GameObject& other = c->gameObject();
            if (&other == &self || other.transform().isChildOf(self.transform())) continue;
            if (fl::Rigidbody* rb = c->attachedRigidbody();
                rb && std::find(pushed.begin(), pushed.end(), rb) == pushed.end()) {
                pushed.push_back(rb);
                rb->addExplosionForce(pushForce, centre, radius, upwardsModifier, fl::ForceMode::Impulse);
            }
            fl::GameObject* root = &other.transform().root().gameObject();
            if (std::find(damaged.begin(), damaged.end(), root) != damaged.end()) continue;
            damaged.push_back(root);
            float falloff = 1.f - std::clamp(fl::distance(centre, c->transform().position()) / radius, 0.f, 1.f);
            // Chained blasts happen here too: a barrel in range takes the message and goes off.
            other.sendMessageUpwards("Damage", blastDamage * falloff);
        }
    }
    w.destroy(gameObject());
}
