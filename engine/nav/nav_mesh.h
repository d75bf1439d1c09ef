#pragma once
// The navigation mesh: a tiled Detour mesh built by Recast from a triangle soup, with off-mesh
// links and removable box obstacles, and the queries the game asks of it. Plain data in, plain
// results out: no World, so tests and benchmarks use it directly (NavSystem wraps it for scenes).
//
// Sections: areas · statuses and results · build settings and inputs · the mesh (build, tiles,
// obstacles, links, queries).
//
// Areas are numbered 0-15: 0 "Walkable", 1 "Not Walkable" (never part of the mesh), 2 "Jump", the
// rest the game's own. Each has a travel cost (multiplies the length walked in it); an area mask
// has one bit per area. Obstacles carve their box (grown by the agent radius) out of the mesh and
// switch off every link with an end inside it; the tiles they touch are built again.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace fl {

// ---- Areas ----
inline constexpr int kNavAreaCount = 16;
inline constexpr int kNavWalkable = 0;
inline constexpr int kNavNotWalkable = 1;
inline constexpr int kNavJump = 2;
inline constexpr uint32_t kNavAllAreas = 0xffffu;

// ---- Statuses and results ----
// What a query or a build answers. Partial: a path that ends short of the goal (the goal cannot be
// reached); NotFound: no mesh near the point asked about; NoMesh: nothing is built.
enum class NavStatus { Ok, Partial, NotFound, BadArgument, NoMesh };
std::string_view navStatusName(NavStatus s);
inline bool navSucceeded(NavStatus s) { return s == NavStatus::Ok || s == NavStatus::Partial; }

struct NavHit {
    Vec3 position{0.f};  // the point found (sample), or where the ray stopped
    Vec3 normal{0.f};    // ray: the normal of the edge it met (zero when it met none)
    float distance = 0;  // from the query's start
    int area = -1;       // area of the polygon at `position`
    bool hit = false;    // ray: stopped by an edge of the mesh before the end
};

// One walkable polygon of the mesh: its corners in order round it, and its area.
struct NavPolygon {
    std::vector<Vec3> corners;
    int area = kNavWalkable;
};

// A path as its corners: the start, every turn and the end, on the mesh.
struct NavPath {
    std::vector<Vec3> corners;
    float length() const;
};

// ---- Build settings and inputs ----
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;     // highest step walked up
    float agentSlope = 45.0f;    // steepest slope walked, degrees
    float cellSize = 0.2f;       // voxel width; finer follows walls closer and builds slower
    float cellHeight = 0.1f;
    int tileSize = 64;           // cells per tile side
    float maxEdgeLength = 12.0f; // metres
    float maxSimplificationError = 1.3f;  // cells
    int minRegionSize = 8;       // regions narrower than this many cells square are dropped
    int mergeRegionSize = 20;
    float detailSampleDistance = 6.0f;  // in cells; 0 skips the height detail
    float detailSampleMaxError = 1.0f;  // in cell heights
};

// Level geometry: world-space triangles, each with its area (kNavNotWalkable to exclude it).
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<uint8_t> areas;     // one per triangle
    void add(const std::vector<Vec3>& verts, const std::vector<uint32_t>& idx, int area);
    size_t triangleCount() const { return areas.size(); }
};

struct NavLinkDesc {
    Vec3 start{0.f}, end{0.f};
    bool bidirectional = true;
    int area = kNavJump;
    bool activated = true;
    uint32_t userId = 0;  // tells the link's owner when an agent stands on it
};

// A vertical box: centre, half sizes and a turn about +Y in degrees.
struct NavObstacleDesc {
    Vec3 center{0.f};
    Vec3 halfExtents{0.5f};
    float yawDegrees = 0;
};

// ---- The mesh ----
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds every tile over the geometry's bounds. BadArgument for settings that cannot build
    // (one log line); NoMesh when the geometry has no walkable triangle (queries then answer NoMesh).
    // Bad triangles (an index past the vertices, a non-finite vertex) are dropped with one line.
    NavStatus build(const NavBuildSettings& settings, NavGeometry geometry, std::vector<NavLinkDesc> links = {});
    void clear();
    bool empty() const;
    const NavBuildSettings& settings() const { return settings_; }
    int tileCount() const;     // tiles holding polygons
    int polygonCount() const;  // walkable polygons (links not counted)
    // Every walkable polygon (links not counted), tile by tile: for tools that sample the ground.
    std::vector<NavPolygon> polygons() const;

    // ---- Obstacles (ids from addObstacle; unknown ids are ignored) ----
    // Changes mark the tiles they touch; rebuildChangedTiles() builds them (NavSystem does it once
    // a frame). Returns how many tiles were built.
    int addObstacle(const NavObstacleDesc& box);
    void moveObstacle(int id, const NavObstacleDesc& box);
    void removeObstacle(int id);
    int rebuildChangedTiles();

    // ---- Links ----
    // Adds a link to the built mesh, its ends moved onto the mesh nearby (its start tile is built
    // again). Returns its index, or -1 (one log line) when an end is off the mesh or the ends are
    // more than a tile apart.
    int addLink(const NavLinkDesc& link);
    void setLinkActivated(int index, bool on);
    const std::vector<NavLinkDesc>& links() const { return links_; }

    // ---- Areas ----
    void setAreaCost(int area, float cost);  // area out of 0-15 or cost below 1: refused, one line
    float areaCost(int area) const;
    // A Detour filter for an area mask with the current costs (for the crowd's filters).
    void fillFilter(dtQueryFilter& filter, uint32_t areaMask) const;

    // ---- Queries (non-finite points: BadArgument) ----
    // The nearest point on the mesh within maxDistance (> 0) of source.
    NavStatus samplePosition(Vec3 source, float maxDistance, NavHit& hit, uint32_t areaMask = kNavAllAreas) const;
    // The shortest path between two points (each snapped to the mesh within a small reach);
    // Partial when the goal cannot be reached, with the path to the nearest reachable point.
    NavStatus calculatePath(Vec3 from, Vec3 to, NavPath& path, uint32_t areaMask = kNavAllAreas) const;
    // A straight walk on the mesh from `from` toward `to`; hit.hit tells whether an edge stopped it.
    NavStatus raycast(Vec3 from, Vec3 to, NavHit& hit, uint32_t areaMask = kNavAllAreas) const;

    // The Detour objects, for the crowd and for measurements. Null while empty.
    dtNavMesh* detourMesh() const;
    dtNavMeshQuery* detourQuery() const;
    // The reach used to snap query points to the mesh (half sizes).
    Vec3 queryExtents() const;

private:
    struct Impl;
    struct Obstacle {
        int id;
        NavObstacleDesc box;
        bool live;
    };
    bool buildTile(int tx, int ty);
    void markTiles(const NavObstacleDesc& box);
    bool linkBlocked(const NavLinkDesc& l) const;
    bool snapToMesh(Vec3& p) const;
    void refreshLinkFlags();
    void tileRange(Vec3 lo, Vec3 hi, float grow, int& x0, int& y0, int& x1, int& y1) const;

    std::unique_ptr<Impl> impl_;
    NavBuildSettings settings_;
    std::vector<NavLinkDesc> links_;
    std::vector<Obstacle> obstacles_;
    std::array<float, kNavAreaCount> areaCost_{};
    int nextObstacle_ = 1;
};

}  // namespace fl
