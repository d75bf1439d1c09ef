#include "game/actors/ZombieTargets.h"

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/enemies/RotwalkZombieStateManager.h"

namespace zombietargets {

namespace {
constexpr std::string_view kTag = "RotwalkZombie";
}  // namespace

bool isZombie(const fl::GameObject& root) { return root.getComponent<RotwalkZombieStateManager>() != nullptr; }

std::vector<fl::GameObject*> liveZombies(fl::World& world) {
    std::vector<fl::GameObject*> out;
    for (fl::GameObject* o : world.findAllWithTag(kTag)) {
        if (o->transform().parent()) continue;  // a limb of a fallen zombie
        auto* m = o->getComponent<RotwalkZombieStateManager>();
        if (m && m->isActiveAndEnabled() && m->currentZombieState != ZombieStates::Die) out.push_back(o);
    }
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
