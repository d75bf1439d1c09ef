#pragma once
// The scene's navigation pieces besides agents: the surface that says what to build, modifiers of
// the area of what lies under them, off-mesh links and obstacles.
//
// Sections: NavMeshSurface · NavMeshModifier · OffMeshLink · NavMeshObstacle.

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh.h"

namespace fl {

class NavSystem;

// What the scene's mesh is built from: the solid static colliders on `layers`, for agents of the
// given size. The navigation service builds it when the scene has loaded (and on BuildNavMesh).
class NavMeshSurface : public Behaviour<NavMeshSurface> {
public:
    int layers = -1;  // layer mask; -1 is every layer
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.4f;
    float agentSlope = 45.f;
    float cellSize = 0.2f;
    int tileSize = 64;
    bool buildOnLoad = true;

    NavBuildSettings settings() const;
    // Builds the mesh now; logs and keeps no mesh when nothing is walkable.
    void BuildNavMesh();

    static void reflect(Reflector<NavMeshSurface>& r) {
        r.field("layers", &NavMeshSurface::layers)
            .field("agentRadius", &NavMeshSurface::agentRadius)
            .field("agentHeight", &NavMeshSurface::agentHeight)
            .field("agentClimb", &NavMeshSurface::agentClimb)
            .field("agentSlope", &NavMeshSurface::agentSlope)
            .field("cellSize", &NavMeshSurface::cellSize)
            .field("tileSize", &NavMeshSurface::tileSize)
            .field("buildOnLoad", &NavMeshSurface::buildOnLoad)
            .op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
    }
};

// Gives the colliders of its object and of the objects below it an area (mud that costs more,
// ground that is not walkable), or keeps them out of the build.
class NavMeshModifier : public Behaviour<NavMeshModifier> {
public:
    int area = kNavWalkable;
    bool ignoreFromBuild = false;

    static void reflect(Reflector<NavMeshModifier>& r) {
        r.field("area", &NavMeshModifier::area).field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
    }
};

// A connection the mesh itself cannot make (a vault over a fence, a jump down a ledge), between
// the positions of two objects. Its area tells the game what kind it is. Links are read when the
// mesh is built, or when they are switched on after that; switching one off closes it.
class OffMeshLink : public Behaviour<OffMeshLink> {
public:
    Handle<GameObject> startTransform;
    Handle<GameObject> endTransform;
    bool biDirectional = true;
    int area = kNavJump;
    bool activated = true;

    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<OffMeshLink>& r) {
        r.field("biDirectional", &OffMeshLink::biDirectional)
            .field("area", &OffMeshLink::area)
            .field("activated", &OffMeshLink::activated);
    }

private:
    friend class NavSystem;
    int index_ = -1;  // in the mesh's links
    bool appliedActivated_ = true;
};

// A box that agents cannot cross (a barricade): carved out of the mesh, with every link that ends
// inside it closed, while the component is enabled on an active object. Moving it carves again.
class NavMeshObstacle : public Behaviour<NavMeshObstacle> {
public:
    Vec3 size{1.f};
    Vec3 center{0.f};

    NavObstacleDesc box() const;
    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<NavMeshObstacle>& r) {
        r.field("size", &NavMeshObstacle::size).field("center", &NavMeshObstacle::center);
    }

private:
    friend class NavSystem;
    int id_ = 0;  // in the mesh
    NavObstacleDesc carved_{};
};

}  // namespace fl
