#include "game/enemies/ZombiePaths.h"

#include "engine/physics/physics_world.h"
#include "game/core/Layers.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombieLevel.h"

using namespace fl;

void WaypointsPath::awake() {
    GameObject& path = gameObject();
    path.setLayer(Layers::Destination);
    // Every transform of the hierarchy, the path's own first, depth first.
    std::vector<Transform*> all{&path.transform()};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* c : all[i]->children()) all.push_back(c);
    const bool fill = waypoints.empty();  // no list given: the children, in order
    for (Transform* t : all) {
        GameObject& o = t->gameObject();
        o.tag = "Destination";
        o.addComponent<SphereCollider>().isTrigger = true;
        o.setLayer(Layers::Destination);
        if (fill && &o != &path) waypoints.push_back(&o);
    }
    // The path object is not a waypoint: its first collider goes again.
    if (Collider* own = path.getComponent<Collider>()) world().destroy(*own);
    // The new spheres are triggers from the first query on.
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) physics->syncTransforms();
}

float OffmeshCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            auto [t0, v0] = keys[i - 1];
            auto [t1, v1] = keys[i];
            return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
    return keys.back().second;
}

void SpawnHelper::Initialize(GameObject* target, int wave, GameObject* spawnPoint, Component* waveSpawner) {
    Target = target;
    _myWave = wave;
    _mySpawnPoint = spawnPoint;
    _waveSpawner = waveSpawner;
}

void SpawnHelper::awake() {
    if (auto* zombie = gameObject().getComponent<RotwalkZombieStateManager>()) zombie->setSpawnHelper(this);
}

void SpawnHelper::DetachFromWave() {
    auto* waves = dynamic_cast<ZombieWaves*>(_waveSpawner.get());
    GameObject* point = _mySpawnPoint.get();
    if (waves) waves->zombieDied(gameObject(), _myWave, point ? &point->transform() : nullptr);
}
