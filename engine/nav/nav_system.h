#pragma once
// The navigation service: the scene's navigation mesh and the crowd that steers its agents.
//
// Sections: building · queries · areas · service hooks · internals.
//
// When a scene has loaded, the first enabled NavMeshSurface with buildOnLoad builds the mesh from
// the physics world's solid static colliders on its layers, with the scene's links and obstacles.
// Once a frame (after the per-frame updates, before the animators): tiles under moved or removed
// obstacles are built again, agents join the crowd, follow their transforms, stop on links, and
// the crowd steps with the frame's scaled time; then transforms follow the agents.
//
// The crowd crosses links by itself; ours are crossed by the game or by the agent (see
// NavMeshAgent), so the service claims every link crossing before the crowd's step reaches it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh.h"
#include "engine/core/layers.h"

class dtCrowd;
struct dtCrowdAgent;

namespace fl {

class NavSystem : public Service {
public:
    NavSystem();
    ~NavSystem() override;

    // ---- Building ----
    // Builds from the physics world's static solids on `layers` (NavMeshModifier areas applied),
    // the enabled links and obstacles. Every agent joins the new crowd at its position.
    NavStatus build(World& world, const NavBuildSettings& settings, LayerMask layers);
    // Builds from given geometry instead of the physics world (tools, tests).
    NavStatus buildFromGeometry(World& world, const NavBuildSettings& settings, NavGeometry geometry);
    void clear();
    const NavMesh& mesh() const { return mesh_; }
    NavMesh& mesh() { return mesh_; }
    int agentCount() const;  // agents in the crowd

    // ---- Queries (see NavMesh) ----
    NavStatus samplePosition(Vec3 source, float maxDistance, NavHit& hit, uint32_t areaMask = kNavAllAreas) const {
        return mesh_.samplePosition(source, maxDistance, hit, areaMask);
    }
    NavStatus calculatePath(Vec3 from, Vec3 to, NavPath& path, uint32_t areaMask = kNavAllAreas) const {
        return mesh_.calculatePath(from, to, path, areaMask);
    }
    NavStatus raycast(Vec3 from, Vec3 to, NavHit& hit, uint32_t areaMask = kNavAllAreas) const {
        return mesh_.raycast(from, to, hit, areaMask);
    }

    // ---- Areas ----
    void setAreaCost(int area, float cost);
    float areaCost(int area) const { return mesh_.areaCost(area); }

    // ---- Service hooks ----
    void beforeSceneLoad(World& world) override;
    void afterSceneLoad(World& world) override;
    void afterUpdate(World& world) override;
    void shutdown(World& world) override;
    // One crowd step of dt seconds with the syncs around it (afterUpdate calls it).
    void step(World& world, float dt);

    // The Detour crowd, for measurements; null without a mesh.
    dtCrowd* crowd() const { return crowd_; }

private:
    friend class NavMeshAgent;
    friend class OffMeshLink;
    friend class NavMeshObstacle;

    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    void addLink(OffMeshLink& l);
    void removeLink(OffMeshLink& l);
    void addObstacle(NavMeshObstacle& o);
    void removeObstacle(NavMeshObstacle& o);

    bool makeLinkDesc(OffMeshLink& l, NavLinkDesc& out);
    NavStatus finishBuild(NavStatus status);
    void resetCrowd();
    bool joinCrowd(NavMeshAgent& a);
    void leaveCrowd(NavMeshAgent& a);
    int filterFor(uint32_t areaMask);
    void applyParams(NavMeshAgent& a, dtCrowdAgent& ag, bool nearLink, bool far = false);
    void followTransform(NavMeshAgent& a, dtCrowdAgent& ag);
    bool claimLink(NavMeshAgent& a, dtCrowdAgent& ag, bool& nearLink);
    void holdOnLink(NavMeshAgent& a, dtCrowdAgent& ag, float dt);
    void writeTransform(NavMeshAgent& a, dtCrowdAgent& ag, float dt);
    bool mayCoast(const NavMeshAgent& a, const dtCrowdAgent& ag, float dt) const;
    void searchNow(dtCrowdAgent& ag);
    void coast(dtCrowdAgent& ag, float dt);
    bool requestPath(NavMeshAgent& a, Vec3 target);
    void endLink(NavMeshAgent& a);
    dtCrowdAgent* crowdAgent(const NavMeshAgent& a) const;
    void syncObstacles();

    NavMesh mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Handle<NavMeshAgent>> agents_;
    std::vector<Handle<OffMeshLink>> links_;
    std::vector<Handle<NavMeshObstacle>> obstacles_;
    std::vector<uint32_t> filterMasks_;  // the area mask of each crowd filter
    bool filterOverflowLogged_ = false;
};

}  // namespace fl
