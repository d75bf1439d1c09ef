#include "game/actors/ZombieTargets.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/enemies/RotwalkZombieStateManager.h"

namespace zombietargets {

namespace {
constexpr std::string_view kTag = "RotwalkZombie";
}  // namespace

bool isZombie(const fl::GameObject& root) { return root.getComponent<RotwalkZombieStateManager>() != nullptr; }

std::vector<fl::GameObject*> liveZombies(fl::World& world) {
    // From the world's list of zombie brains rather than a walk over every object; the answer is
    // in the world's object order all the same.
    std::vector<fl::GameObject*> out;
    for (fl::Component* c : world.componentsOf(fl::TypeInfo::of<RotwalkZombieStateManager>())) {
        fl::GameObject& o = c->gameObject();
        if (o.destroyRequested() || !o.activeInHierarchy() || o.tag != kTag) continue;
        if (o.transform().parent()) continue;  // a limb of a fallen zombie
        auto* m = o.getComponent<RotwalkZombieStateManager>();
        if (m == c && m->isActiveAndEnabled() && m->currentZombieState != ZombieStates::Die) out.push_back(&o);
    }
    std::sort(out.begin(), out.end(),
              [](const fl::GameObject* a, const fl::GameObject* b) { return a->creationOrder() < b->creationOrder(); });
    return out;
}

fl::Vec3 velocityOf(const fl::GameObject& zombie) {
    auto* agent = zombie.getComponent<fl::NavMeshAgent>();
    return agent && agent->isActiveAndEnabled() ? agent->velocity() : fl::Vec3(0.f);
}

void hurt(fl::GameObject& zombie, float amount) {
    if (auto* m = zombie.getComponent<RotwalkZombieStateManager>()) m->onDamage(amount);
}

}  // namespace zombietargets
