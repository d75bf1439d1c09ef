#include "game/actors/ZombieTargets.h"

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"

namespace zombietargets {

namespace {

constexpr std::string_view kTag = "RotwalkZombie";
constexpr std::string_view kStateManager = "RotwalkZombieStateManager";

fl::Component* stateManager(const fl::GameObject& o) { return o.getComponentByTypeName(kStateManager); }

// The state manager keeps its state in a public field; "Die" (6) is the end of it.
bool dying(const fl::Component& manager) {
    const fl::FieldInfo* f = manager.typeInfo().field("currentZombieState");
    if (!f) return false;
    std::string s = f->get(manager);
    return s == "6" || s == "Die";
}

}  // namespace

bool isZombie(const fl::GameObject& root) { return root.tag == kTag && stateManager(root) != nullptr; }

std::vector<fl::GameObject*> liveZombies(fl::World& world) {
    std::vector<fl::GameObject*> out;
    for (fl::GameObject* o : world.findAllWithTag(kTag)) {
        if (o->transform().parent()) continue;  // a limb of a fallen zombie
        fl::Component* m = stateManager(*o);
        if (m && m->isActiveAndEnabled() && !dying(*m)) out.push_back(o);
    }
    return out;
}

fl::Vec3 velocityOf(const fl::GameObject& zombie) {
    auto* agent = zombie.getComponent<fl::NavMeshAgent>();
    return agent && agent->isActiveAndEnabled() ? agent->velocity() : fl::Vec3(0.f);
}

void hurt(fl::GameObject& zombie, float amount) {
    if (fl::Component* m = stateManager(zombie))
        if (const fl::OpInfo* op = m->typeInfo().op("onDamage")) op->invoke(*m, fl::Value(amount));
}

}  // namespace zombietargets
