// Navigation speed, each beside the raw libraries on the same geometry: a frame of N agents chasing
// a moving point (our agents, crowd and physics world vs DetourCrowd and Bullet driven directly), and
// building the mesh of a 100 x 100 m yard (ours from the colliders vs Recast's tile loop on the same
// triangles).

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"

namespace {

using namespace fl;

// Both crowd benchmarks advance by this step, so the chased point moves alike in each: 5 m/s round
// a circle of 20 m radius, about 0.083 m a frame.
constexpr float kFrame = 1.f / 60.f;

// The yard: a 100 x 100 m floor with a 7 x 7 grid of 6 x 3 x 6 m blocks and a wall between each
// pair of rows with a gap, as solid static boxes (centre, size).
std::vector<std::pair<Vec3, Vec3>> yardBoxes() {
    std::vector<std::pair<Vec3, Vec3>> boxes{{Vec3(0, -0.5f, 0), Vec3(100, 1, 100)}};
    // Block centres run from -39 to 39 at 13 m spacing, which leaves lanes 7 m wide between the 6
    // m blocks.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) boxes.push_back({Vec3(-39 + i * 13.f, 1.5f, -39 + j * 13.f), Vec3(6, 3, 6)});
    // Each wall stands in the middle of a lane, for instance at z = -32.5 between the rows at -39
    // and -26. Even j covers x from -43 to 27 and odd j from -27 to 43, so the wide opening
    // changes sides from wall to wall.
    for (int j = 0; j < 6; ++j) boxes.push_back({Vec3(-8 + (j % 2) * 16.f, 1, -32.5f + j * 13.f), Vec3(70, 2, 0.4f)});
    return boxes;
}

// PhysicsWorld must already be a service of the world, as the pointer is used unchecked. The
// positions are synced once after the last box, so that callers can read the solids without
// running a frame first.
void buildYard(World& w) {
    for (auto [c, size] : yardBoxes()) {
        GameObject& o = w.createObject("Box");
        o.transform().setPosition(c);
        o.addComponent<BoxCollider>().size = size;
    }
    w.service<PhysicsWorld>()->syncTransforms();
}

// Horizontal length only: an agent's height on the mesh counts neither in its distance nor in its
// speed.
float flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Agents start on a grid over the open ground between the blocks.
Vec3 startOf(int i) { return Vec3(-45 + (i % 15) * 6.5f, 0, -45.f + (i / 15) * 6.5f + 3.25f); }
// The point they chase goes round the middle.
Vec3 chased(float t) { return Vec3(20 * std::cos(t * 0.25f), 0, 20 * std::sin(t * 0.25f)); }

// ---- Our agents: NavMeshAgent components with capsule colliders in a world frame ----
void BM_CrowdOurs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.addService<PhysicsWorld>();
    NavSystem& nav = world.addService<NavSystem>();
    buildYard(world);
    // The mesh comes from the colliders present now, so the yard has to stand before this call,
    // and the agents' capsules, created below, leave no holes in it.
    nav.build(world, NavBuildSettings{}, kAllLayers);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        GameObject& o = world.createObject("Agent");
        o.transform().setPosition(startOf(i));
        CapsuleCollider& c = o.addComponent<CapsuleCollider>();
        c.radius = 0.4f;
        c.height = 1.8f;
        // Raised by half its height, so that the capsule's foot is at the object's origin. The raw
        // version adds the same 0.9 m by hand.
        c.center = Vec3(0, 0.9f, 0);
        o.setLayer(3);
        agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    // The time is read before the frame runs, so the agents chase the point as it stands at the
    // frame's start. The setDestination calls count in the figure, as the target handling does in
    // the raw frame.
    auto frame = [&] {
        Vec3 target = chased(world.time().time());
        for (NavMeshAgent* a : agents) a->setDestination(target);
        world.runFrame(kFrame);
    };
    // Two simulated seconds outside the timed loop keep the first path searches and the run-up to
    // speed out of the figure.
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) frame();
    state.counters["agents_in_crowd"] = nav.agentCount();
    // A snapshot after the last frame, not an average over the run. Set beside the same two
    // counters of BM_CrowdRaw, it shows whether both crowds chase equally well.
    double d = 0, v = 0;
    Vec3 target = chased(world.time().time());
    for (NavMeshAgent* a : agents) {
        d += flat(a->transform().position() - target);
        v += flat(a->velocity());
    }
    state.counters["mean_distance"] = d / n;
    state.counters["mean_speed"] = v / n;
}
// With the count fixed at 600, each run covers the same 10 s of the chase after its warm-up, and
// the snapshots are taken at the same stage.
BENCHMARK(BM_CrowdOurs)->Arg(25)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

// ---- The same by hand: DetourCrowd on the same mesh and Bullet objects moved after the agents ----
void BM_CrowdRaw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // This world only supplies the colliders for the mesh. No frame of it is run, so its physics
    // adds nothing to the timed loop.
    World world;
    world.addService<PhysicsWorld>();
    buildYard(world);
    NavGeometry geometry;
    world.service<PhysicsWorld>()->forEachStaticSolid(
        kAllLayers, [&](const Collider&, const std::vector<Vec3>& v, const std::vector<uint32_t>& idx) { geometry.add(v, idx, 0); });
    NavMesh mesh;
    // The geometry is moved in and must not be used afterwards. The crowd below keeps using this
    // mesh, which therefore has to outlive it.
    mesh.build(NavBuildSettings{}, std::move(geometry));

    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(1024, 1.0f, mesh.detourMesh());
    // Filter 0 is the one the agents use, because their zeroed params leave the filter type at 0.
    // The target searches below take the same filter.
    mesh.fillFilter(*crowd->getEditableFilter(0), kNavAllAreas);
    // The avoidance our agents use at their default quality.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(1);
    // Slot 1 is copied first, so that the settings not named here keep Detour's values. One centre
    // sample plus 2 rings of 5 makes 11 samples a pass, so at most 22 over the two passes. The
    // agents pick this slot through obstacleAvoidanceType.
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(1, &avoid);
    dtNavMeshQuery* query = mesh.detourQuery();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bullet(&dispatcher, &broadphase, &solver, &config);
    // The same static boxes as our world holds.
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    // Bullet keeps plain pointers to these objects and their shapes. Holding each through a
    // unique_ptr keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    for (auto [c, size] : yardBoxes()) {
        // Bullet takes half extents: the 100 x 1 x 100 floor becomes 50 x 0.5 x 50.
        boxShapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(boxShapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        bullet.addCollisionObject(o.get());
        statics.push_back(std::move(o));
    }
    // Bullet's capsule height leaves out the two caps: 1.0 + 2 x 0.4 gives the 1.8 m of our
    // agents' collider. One shape serves all the bodies.
    btCapsuleShape capsule(0.4f, 1.0f);
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    std::vector<int> ids;
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.f;
    params.maxAcceleration = 8.f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12;
    params.pathOptimizationRange = params.radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 1;
    for (int i = 0; i < n; ++i) {
        Vec3 p = startOf(i);
        // Detour reads three floats from this address, so x, y and z must lie next to each other
        // in Vec3. The returned index is kept because every later call needs it.
        ids.push_back(crowd->addAgent(&p.x, &params));
        // A plain collision object rather than a rigid body: Bullet does not move it, and its
        // position comes from the crowd alone.
        auto body = std::make_unique<btCollisionObject>();
        body->setCollisionShape(&capsule);
        bullet.addCollisionObject(body.get());
        bodies.push_back(std::move(body));
    }
    float t = 0;
    // Far enough in the past that no agent counts as recently searched in the first frame, so each
    // one starts with a search.
    std::vector<float> lastSearch(static_cast<size_t>(n), -1e9f);
    float ext[3] = {2, 4, 2};
    auto frame = [&] {
        Vec3 target = chased(t);
        // What a careful caller does (and NavMeshAgent does): a fresh search at most once a second;
        // in between, the path's end follows the point along the mesh.
        for (int i = 0; i < n; ++i) {
            dtCrowdAgent* ag = crowd->getEditableAgent(ids[static_cast<size_t>(i)]);
            const dtQueryFilter* filter = crowd->getFilter(0);
            bool recent = t - lastSearch[static_cast<size_t>(i)] < 1.0f;
            float gap = std::sqrt(dtVdist2DSqr(&target.x, ag->targetPos));
            // The cheap case: the path is ready, less than a second old, and the point is within 2
            // m of the path's end. The corridor's end slides along the mesh. It can be stopped by
            // an edge, so the result only counts if it lands within 5 cm of the point; otherwise
            // the code falls through to a full search.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && recent && gap < 2.f) {
                if (ag->corridor.moveTargetPosition(&target.x, query, filter) &&
                    std::sqrt(dtVdist2DSqr(ag->corridor.getTarget(), &target.x)) < 0.05f) {
                    // The crowd and the next frame's gap both go by these fields. Left at the old
                    // place, the gap would pass 2 m after about 24 frames at 0.083 m each and
                    // force a search.
                    dtVcopy(ag->targetPos, ag->corridor.getTarget());
                    ag->targetRef = ag->corridor.getLastPoly();
                    continue;
                }
            } else if (ag->targetState >= DT_CROWDAGENT_TARGET_REQUESTING && ag->targetState <= DT_CROWDAGENT_TARGET_WAITING_FOR_PATH &&
                       recent && gap < 2.f) {
                // A search is still under way for nearly the same point. Asking again would
                // restart it.
                continue;
            }
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(&target.x, ext, filter, &ref, nearest);
            // No polygon lies within 2 m sideways and 4 m up or down of the point. The agent keeps
            // its present target, and as lastSearch is untouched the failed try does not count as
            // a search.
            if (!ref) continue;
            lastSearch[static_cast<size_t>(i)] = t;
            crowd->requestMoveTarget(ids[static_cast<size_t>(i)], ref, nearest);
        }
        // The request above only marks the target; the path search itself runs in this update. It
        // has to come before the copy below, which takes the new positions to Bullet.
        crowd->update(kFrame, nullptr);
        for (int i = 0; i < n; ++i) {
            const float* p = crowd->getAgent(ids[static_cast<size_t>(i)])->npos;
            bodies[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + 0.9f, p[2])));
        }
        // Steps are 0.02 s but frames about 0.0167 s, so Bullet saves up the remainder: roughly
        // five frames in six take a step and the sixth takes none.
        bullet.stepSimulation(kFrame, 1, 0.02f);
        t += kFrame;
    };
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) frame();
    double d = 0, v = 0;
    for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(ids[static_cast<size_t>(i)]);
        d += flat(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]) - chased(t));
        v += flat(Vec3(ag->vel[0], ag->vel[1], ag->vel[2]));
    }
    state.counters["mean_distance"] = d / n;
    state.counters["mean_speed"] = v / n;
    // The bodies and shapes were declared after the Bullet world and so are destroyed before it.
    // Without the removal its destructor would reach objects already gone.
    for (auto& b : bodies) bullet.removeCollisionObject(b.get());
    for (auto& o : statics) bullet.removeCollisionObject(o.get());
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdRaw)->Arg(25)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

// ---- Building the yard's mesh ----
void BM_BuildOurs(benchmark::State& state) {
    World world;
    world.addService<PhysicsWorld>();
    NavSystem& nav = world.addService<NavSystem>();
    buildYard(world);
    // Raised for the loop so that messages below Warning are not written, and timed, on every
    // build. Afterwards the level is set to Info, not to whatever it was before.
    Log::setMinLevel(LogLevel::Warning);
    for (auto _ : state) benchmark::DoNotOptimize(nav.build(world, NavBuildSettings{}, kAllLayers));
    Log::setMinLevel(LogLevel::Info);
    state.counters["tiles"] = nav.mesh().tileCount();
    state.counters["polygons"] = nav.mesh().polygonCount();
}
BENCHMARK(BM_BuildOurs)->Unit(benchmark::kMillisecond);

// Recast's tile loop written out on the same triangles and settings, each tile rasterising every
// triangle that touches it.
void BM_BuildRaw(benchmark::State& state) {
    World world;
    world.addService<PhysicsWorld>();
    buildYard(world);
    std::vector<float> verts;
    std::vector<int> tris;
    world.service<PhysicsWorld>()->forEachStaticSolid(
        kAllLayers, [&](const Collider&, const std::vector<Vec3>& v, const std::vector<uint32_t>& idx) {
            // Each collider's indices start at 0, so they are shifted by the vertices already
            // stored: after a solid of 8 vertices, index 0 of the next becomes 8.
            int base = static_cast<int>(verts.size() / 3);
            for (Vec3 p : v) verts.insert(verts.end(), {p.x, p.y, p.z});
            for (uint32_t k : idx) tris.push_back(base + static_cast<int>(k));
        });
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    NavBuildSettings s;
    rcContext ctx(false);
    int polygons = 0;
    for (auto _ : state) {
        rcConfig cfg{};
        cfg.cs = s.cellSize;
        cfg.ch = s.cellHeight;
        cfg.walkableSlopeAngle = s.agentSlope;
        // Metres become whole cells, rounded to the cautious side: height and radius up, climb
        // down. A radius of 0.5 m with 0.2 m cells would give 3 cells, not 2.
        cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
        cfg.maxSimplificationError = s.maxSimplificationError;
        cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
        cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
        cfg.maxVertsPerPoly = 6;
        cfg.tileSize = s.tileSize;
        // Each tile is built with a margin, so that erosion and regions near its edge see the
        // neighbouring ground. The contour step cuts the margin off again.
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
        cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
        cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
        float bmin[3], bmax[3];
        rcCalcBounds(verts.data(), nv, bmin, bmax);
        const float tw = cfg.tileSize * cfg.cs;
        const int tx = static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tw));
        const int ty = static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tw));
        dtNavMesh* nav = dtAllocNavMesh();
        dtNavMeshParams np{};
        rcVcopy(np.orig, bmin);
        np.tileWidth = np.tileHeight = tw;
        // 256 tiles need 8 bits and 16,384 polygons 14, which leaves 10 of a 32-bit reference for
        // the salt. That is Detour's minimum, so with such references raising either limit makes
        // init fail.
        np.maxTiles = 256;
        np.maxPolys = 1 << 14;
        nav->init(&np);
        std::vector<unsigned char> areas(static_cast<size_t>(nt));
        // Areas start at 0, which is not walkable; this marks the triangles that are flat enough.
        // Once per build is enough, since slope does not depend on the tile.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
        polygons = 0;
        for (int y = 0; y < ty; ++y)
            for (int x = 0; x < tx; ++x) {
                rcConfig c = cfg;
                c.bmin[0] = bmin[0] + x * tw - c.borderSize * c.cs;
                c.bmin[1] = bmin[1];
                c.bmin[2] = bmin[2] + y * tw - c.borderSize * c.cs;
                c.bmax[0] = bmin[0] + (x + 1) * tw + c.borderSize * c.cs;
                c.bmax[1] = bmax[1];
                c.bmax[2] = bmin[2] + (y + 1) * tw + c.borderSize * c.cs;
                rcHeightfield* hf = rcAllocHeightfield();
                rcCreateHeightfield(&ctx, *hf, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch);
                for (int t = 0; t < nt; ++t) {
                    const float* a = &verts[static_cast<size_t>(tris[t * 3]) * 3];
                    const float* b = &verts[static_cast<size_t>(tris[t * 3 + 1]) * 3];
                    const float* d = &verts[static_cast<size_t>(tris[t * 3 + 2]) * 3];
                    float lo[2] = {std::min({a[0], b[0], d[0]}), std::min({a[2], b[2], d[2]})};
                    float hi[2] = {std::max({a[0], b[0], d[0]}), std::max({a[2], b[2], d[2]})};
                    // Index 1 of lo and hi holds z. Triangles that only touch the padded tile are
                    // kept, and one that spans several tiles is rasterised in each of them.
                    if (hi[0] < c.bmin[0] || lo[0] > c.bmax[0] || hi[1] < c.bmin[2] || lo[1] > c.bmax[2]) continue;
                    rcRasterizeTriangle(&ctx, a, b, d, areas[static_cast<size_t>(t)], *hf, c.walkableClimb);
                }
                // The order matters: this filter makes low obstacles walkable, and the next two
                // then take away ledges and places without headroom.
                rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *hf);
                rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *hf);
                rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *hf);
                rcCompactHeightfield* chf = rcAllocCompactHeightfield();
                rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *hf, *chf);
                rcFreeHeightField(hf);
                // Shrinks the ground by the agent's radius, so that an agent's centre may go
                // anywhere on the mesh. It must precede the distance field, from which the regions
                // grow.
                rcErodeWalkableArea(&ctx, c.walkableRadius, *chf);
                rcBuildDistanceField(&ctx, *chf);
                rcBuildRegions(&ctx, *chf, c.borderSize, c.minRegionArea, c.mergeRegionArea);
                rcContourSet* cset = rcAllocContourSet();
                rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *cset);
                rcPolyMesh* pmesh = rcAllocPolyMesh();
                rcBuildPolyMesh(&ctx, *cset, c.maxVertsPerPoly, *pmesh);
                rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
                rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, c.detailSampleDist, c.detailSampleMaxError, *dmesh);
                if (pmesh->npolys > 0) {
                    // Recast leaves the flags at 0, and a Detour filter rejects polygons without
                    // any flag it includes.
                    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
                    dtNavMeshCreateParams p{};
                    p.verts = pmesh->verts;
                    p.vertCount = pmesh->nverts;
                    p.polys = pmesh->polys;
                    p.polyAreas = pmesh->areas;
                    p.polyFlags = pmesh->flags;
                    p.polyCount = pmesh->npolys;
                    p.nvp = pmesh->nvp;
                    p.detailMeshes = dmesh->meshes;
                    p.detailVerts = dmesh->verts;
                    p.detailVertsCount = dmesh->nverts;
                    p.detailTris = dmesh->tris;
                    p.detailTriCount = dmesh->ntris;
                    // These three are in metres again, unlike the cell counts in cfg.
                    p.walkableHeight = s.agentHeight;
                    p.walkableRadius = s.agentRadius;
                    p.walkableClimb = s.agentClimb;
                    p.tileX = x;
                    p.tileY = y;
                    rcVcopy(p.bmin, pmesh->bmin);
                    rcVcopy(p.bmax, pmesh->bmax);
                    p.cs = c.cs;
                    p.ch = c.ch;
                    p.buildBvTree = true;
                    unsigned char* data = nullptr;
                    int size = 0;
                    // With DT_TILE_FREE_DATA the mesh takes over the buffer once the tile is
                    // added, and dtFreeNavMesh releases it.
                    if (dtCreateNavMeshData(&p, &data, &size)) nav->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
                    polygons += pmesh->npolys;
                }
                rcFreePolyMeshDetail(dmesh);
                rcFreePolyMesh(pmesh);
                rcFreeContourSet(cset);
                rcFreeCompactHeightfield(chf);
            }
        dtFreeNavMesh(nav);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildRaw)->Unit(benchmark::kMillisecond);

}  // namespace
