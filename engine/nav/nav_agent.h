#pragma once
// NavMeshAgent: a component that walks its object over the scene's navigation mesh, steered by the
// crowd (DetourCrowd) with the other agents, which it avoids.
//
// Sections: settings · destination and path · motion · off-mesh links.
//
// The navigation service moves agents once a frame, after the per-frame updates and before the
// animators. With updatePosition the object's transform follows the agent, and a transform moved by
// anything else (root motion, a script) pulls the agent along the mesh after it, so an animation can
// drive the feet while the agent keeps them on the mesh. With updateRotation the object turns toward
// its velocity at angularSpeed. Off-mesh links: when the path reaches one, the agent stops on it
// (isOnOffMeshLink); with autoTraverseOffMeshLink it crosses at its speed and goes on by itself,
// otherwise it waits for the game to carry the object across and call completeOffMeshLink().
//
// Bad input (a destination off the mesh, no mesh under the agent, non-finite values) logs one line
// and leaves the agent as it was.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace fl {

class NavSystem;
class OffMeshLink;

enum class NavPathStatus { Complete, Partial, Invalid };

// The link an agent stands on: the end it came in by, the end it leaves by, the link's area and
// the component that made it (empty for links made in code).
struct OffMeshLinkData {
    bool valid = false;
    Vec3 startPos{0.f};
    Vec3 endPos{0.f};
    int area = -1;
    Handle<OffMeshLink> offMeshLink;
};

class NavMeshAgent : public Behaviour<NavMeshAgent> {
public:
    // ---- Settings (read by the crowd every frame) ----
    float speed = 3.5f;          // top speed, m/s
    float angularSpeed = 120.f;  // turning, degrees per second
    float acceleration = 8.f;    // m/s²
    float stoppingDistance = 0;  // stops this far before the destination
    float radius = 0.5f;
    float height = 2.f;
    float baseOffset = 0;        // the object stands this far above the agent's point on the mesh
    int areaMask = static_cast<int>(kNavAllAreas);
    int avoidanceQuality = 2;    // 0 none, 1 low, 2 medium, 3 good, 4 high
    bool isStopped = false;      // keeps the path but stands still
    bool updatePosition = true;
    bool updateRotation = true;
    bool autoTraverseOffMeshLink = true;
    // One of a crowd of extras: far from the detail focus it is steered less often (see NavSystem).
    bool coarseWhenFar = false;

    static void reflect(Reflector<NavMeshAgent>& r);

    // ---- Destination and path ----
    // Asks for a path to the point (snapped to the mesh nearby). False, with one log line until a
    // request succeeds again, when the point is not finite or has no mesh near it.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void resetPath();
    bool pathPending() const;
    bool hasPath() const;
    bool isPathStale() const;
    NavPathStatus pathStatus() const;
    // Along the path to its end: 0 without a path, infinity while the path is being searched.
    float remainingDistance() const;
    // The path's corners from the agent to its end (empty without a path).
    std::vector<Vec3> pathCorners() const;
    Vec3 steeringTarget() const;

    // ---- Motion ----
    // Puts the agent at the nearest mesh point to position and clears its path. False (one log
    // line) when position is not finite or has no mesh near it.
    bool warp(Vec3 position);
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    // The flat unit direction from the agent toward the next corner of its path, as the crowd last
    // steered it (toward the link's far end while on a link); zero without a path or at its end.
    // Unlike desiredVelocity it leaves out the push away from neighbours, which for a slow agent
    // in a crowd can outweigh the way itself.
    Vec3 pathDirection() const;
    Vec3 nextPosition() const;  // the agent's own point (the transform's when updatePosition)
    bool isOnNavMesh() const;

    // ---- Off-mesh links ----
    bool isOnOffMeshLink() const { return link_.valid; }
    const OffMeshLinkData& currentOffMeshLinkData() const { return link_; }
    // Ends the crossing: the agent stands at the link's far end and follows its path again.
    void completeOffMeshLink();

    void onEnable() override;
    void onDisable() override;

    // Console and event wiring.
    void SetDestination(Vec3 target) { setDestination(target); }
    void Warp(Vec3 position) { warp(position); }
    void ResetPath() { resetPath(); }
    void CompleteOffMeshLink() { completeOffMeshLink(); }

private:
    friend class NavSystem;
    NavSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    Vec3 destination_{0.f};
    bool wantsPath_ = false;         // a destination waits for the agent to join the crowd
    bool destinationLogged_ = false; // one line per run of bad destinations
    bool offMeshLogged_ = false;     // one line while the agent has no mesh under it
    bool parked_ = false;            // held out of the crowd's step (see NavSystem)
    bool coasting_ = false;          // far from the focus, between its steering frames (see NavSystem)
    Vec3 written_{std::numeric_limits<float>::quiet_NaN()};  // where the agent last put the transform
    OffMeshLinkData link_;
    Vec3 linkFrom_{0.f};             // where the agent stood when it took the link
    float traverse_ = 0;             // automatic crossing: metres walked over the link
    float lastSearch_ = -1e9f;       // game time of the last full path search
    mutable uint64_t cornersFrame_ = ~0ull;  // remainingDistance cache
    mutable float remaining_ = 0;
};

}  // namespace fl
