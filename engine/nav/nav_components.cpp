// The navigation mesh's scene pieces: registration with the navigation service.

#include "engine/nav/nav_components.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace fl {

// Connects the scene's navigation components to the navigation service of their world. A surface
// turns its fields into build settings and asks for a build, while links and obstacles add
// themselves when enabled and remove themselves when disabled. The service is looked up on each
// call, and links and obstacles do nothing in a world without one.
NavBuildSettings NavMeshSurface::settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = std::max(cellSize * 0.5f, 0.05f);
    s.tileSize = tileSize;
    return s;
}

void NavMeshSurface::BuildNavMesh() {
    if (NavSystem* nav = world().service<NavSystem>()) nav->build(world(), settings(), static_cast<LayerMask>(layers));
    else logError("nav", "BuildNavMesh: this world has no navigation");
}

void OffMeshLink::onEnable() {
    if (NavSystem* nav = world().service<NavSystem>()) nav->addLink(*this);
}

void OffMeshLink::onDisable() {
    if (NavSystem* nav = world().service<NavSystem>()) nav->removeLink(*this);
}

NavObstacleDesc NavMeshObstacle::box() const {
    const Transform& t = transform();
    Vec3 scale = glm::abs(t.lossyScale());
    NavObstacleDesc d;
    // The offset is scaled before it is rotated, because it is given in the object's own axes. A
    // size of 2 at scale 3 gives a half extent of 3; only the yaw of the rotation is kept for the
    // box.
    d.center = t.position() + t.rotation() * (center * scale);
    d.halfExtents = size * scale * 0.5f;
    d.yawDegrees = t.eulerAngles().y;
    return d;
}

void NavMeshObstacle::onEnable() {
    if (NavSystem* nav = world().service<NavSystem>()) nav->addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    if (NavSystem* nav = world().service<NavSystem>()) nav->removeObstacle(*this);
}

}  // namespace fl
