// The tiled navigation mesh: Recast builds each tile from the triangles that touch it, Detour holds
// and queries the tiles.
//
// Sections: helpers · build · tiles · obstacles and links · areas · queries.

#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "engine/core/log.h"

namespace fl {

namespace {

// Builds a tiled walkable mesh from triangles and answers position, path and ray queries on it.
// build filters the triangles, sorts them into tiles and runs buildTile for each, then adds the
// links, whose ends have to be snapped to a mesh that already exists. Obstacle and link changes
// only mark tiles in a shared set; rebuildChangedTiles rebuilds those and then refreshes the link
// flags. Areas become polygon flags, one bit per area, which the query filters match against an
// area mask. Triangles and configuration are kept after the build so that a single tile can be
// made again.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Size of Detour's search node pool. A search that runs out of nodes returns the best way found so
// far, which calculatePath reports as Partial.
constexpr int kQueryNodes = 4096;
// Six is also the most vertices Detour accepts in a polygon, so this cannot be raised on its own.
constexpr int kVertsPerPoly = 6;

// Recast keeps 0 for "not walkable", so the game's area a is Recast area a + 1 while building.
unsigned char recastArea(int area) {
    // Without the shift, area 0 would be read as not walkable. Area 3 becomes 4 here, and
    // buildTile takes the 1 off again once the polygons are made.
    return area == kNavNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}
// Areas 0 to 15 fit the 16 bits of a Detour flag: area 3 gives 8. An area mask uses the same bits,
// so the two can be compared directly.
unsigned short areaFlag(int area) { return static_cast<unsigned short>(1u << area); }

// Recast's diagnostics go to our log; its timers are off.
class BuildContext : public rcContext {
public:
    // The context is created enabled so that messages reach doLog; only the timers are switched
    // off.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Only errors are passed on; progress messages and warnings are dropped.
        if (category == RC_LOG_ERROR) logError("nav", std::string_view(msg, static_cast<size_t>(len)));
    }
};

// Owners of Recast's intermediate products for one tile.
struct TileWork {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Frees whatever had been made when buildTile returns, at whichever step that is. Recast's
    // free functions accept null, so products not reached yet do no harm.
    ~TileWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// The four corners of an obstacle's footprint, grown by `grow`, in Recast's float layout.
std::array<float, 12> footprint(const NavObstacleDesc& b, float grow) {
    // The corners run round the box in order, as rcMarkConvexPolyArea needs an outline and not a
    // crossed shape. Their height is the bottom of the box.
    float c = std::cos(glm::radians(b.yawDegrees)), s = std::sin(glm::radians(b.yawDegrees));
    float hx = b.halfExtents.x + grow, hz = b.halfExtents.z + grow;
    // A yaw turns +Z toward +X: local (x, z) goes to (x c + z s, -x s + z c).
    const float lx[4] = {-hx, hx, hx, -hx}, lz[4] = {-hz, -hz, hz, hz};
    std::array<float, 12> out{};
    for (int i = 0; i < 4; ++i) {
        out[i * 3 + 0] = b.center.x + lx[i] * c + lz[i] * s;
        out[i * 3 + 1] = b.center.y - b.halfExtents.y;
        out[i * 3 + 2] = b.center.z - lx[i] * s + lz[i] * c;
    }
    return out;
}

// Turns the point back by the box's yaw and compares it along the box's own axes. With a yaw of 90
// degrees, a point 1 m along world +X lands at local z = 1. The growth applies to the height as
// well.
bool insideBox(const NavObstacleDesc& b, Vec3 p, float grow) {
    Vec3 d = p - b.center;
    float c = std::cos(glm::radians(b.yawDegrees)), s = std::sin(glm::radians(b.yawDegrees));
    float lx = d.x * c - d.z * s, lz = d.x * s + d.z * c;
    return std::abs(lx) <= b.halfExtents.x + grow && std::abs(lz) <= b.halfExtents.z + grow &&
           std::abs(d.y) <= b.halfExtents.y + grow;
}

// Has to run before the range checks in build: a comparison with NaN is false, so NaN would pass
// tests such as "radius <= 0".
bool finiteSettings(const NavBuildSettings& s) {
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
                    s.maxEdgeLength, s.maxSimplificationError, s.detailSampleDistance, s.detailSampleMaxError})
        if (!std::isfinite(f)) return false;
    return true;
}

}  // namespace

std::string_view navStatusName(NavStatus s) {
    switch (s) {
        case NavStatus::Ok: return "Ok";
        case NavStatus::Partial: return "Partial";
        case NavStatus::NotFound: return "NotFound";
        case NavStatus::BadArgument: return "BadArgument";
        case NavStatus::NoMesh: return "NoMesh";
    }
    return "?";
}

// Zero for an empty path or a single corner, as the loop starts at the second one. Corners
// (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
float NavPath::length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += distance(corners[i - 1], corners[i]);
    return d;
}

void NavGeometry::add(const std::vector<Vec3>& verts, const std::vector<uint32_t>& idx, int area) {
    // Indices are relative to the vertices passed in, so they are moved past those already stored:
    // with 4 vertices present, 0, 1, 2 become 4, 5, 6. One area is stored per triangle, that is
    // per three indices.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    for (uint32_t k : idx) indices.push_back(base + k);
    areas.insert(areas.end(), idx.size() / 3, static_cast<uint8_t>(area));
}

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    BuildContext ctx;
    rcConfig cfg{};  // the per-tile configuration, bounds filled per tile
    NavGeometry geometry;
    // Runs parallel to geometry.areas, so a triangle's number works for both. Too steep triangles
    // stay in the list as not walkable, since they still block the way.
    std::vector<unsigned char> triArea;          // Recast area of each triangle (slope applied)
    // Indexed by y * tilesX + x. A triangle is listed under several tiles when it reaches into
    // their borders.
    std::vector<std::vector<uint32_t>> tileTris;  // triangles touching each tile (with its border)
    float bmin[3]{}, bmax[3]{};
    int tilesX = 0, tilesY = 0;
    float tileWorld = 0;
    // Tiles waiting for rebuildChangedTiles. As a set it holds a tile once, however many obstacles
    // or links touched it.
    std::set<std::pair<int, int>> changed;

    ~Impl() { release(); }
    void release() {
        // The query goes first because it points into the mesh. Both pointers are then set to
        // null, which is what empty and the queries test, and which makes a second release
        // harmless.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {
    // Costs multiply the distance walked in a search, so with 2 a metre over a jump weighs as much
    // as two on plain ground.
    areaCost_.fill(1.f);
    areaCost_[kNavJump] = 2.f;
}

NavMesh::~NavMesh() = default;

// ---------------------------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------------------------

void NavMesh::clear() {
    // Drops links and obstacles too, so link indices and obstacle ids handed out before no longer
    // refer to anything. The settings and area costs stay.
    impl_->release();
    impl_->geometry = {};
    impl_->triArea.clear();
    impl_->tileTris.clear();
    impl_->changed.clear();
    impl_->tilesX = impl_->tilesY = 0;
    links_.clear();
    obstacles_.clear();
}

bool NavMesh::empty() const { return impl_->mesh == nullptr; }

Vec3 NavMesh::queryExtents() const {
    // Half sizes of the box in which path and ray ends look for the mesh, with a floor so that
    // tiny agents still find it. Radius 0.5 and height 2 give (1, 2, 1).
    float r = std::max(settings_.agentRadius * 2, 1.f);
    return Vec3(r, std::max(settings_.agentHeight, 2.f), r);
}

// The old mesh is gone before the new settings are checked, so a refusal leaves the mesh empty
// rather than keeping the previous one. NoMesh means that no triangle was walkable.
NavStatus NavMesh::build(const NavBuildSettings& s, NavGeometry geometry, std::vector<NavLinkDesc> links) {
    // Obstacles outlive a rebuild: they are set aside because clear would drop them, and buildTile
    // carves them into the new tiles. Links are not kept and have to be passed in again.
    std::vector<Obstacle> keep = std::move(obstacles_);
    clear();
    obstacles_ = std::move(keep);
    if (!finiteSettings(s) || s.agentRadius <= 0 || s.agentHeight <= 0 || s.agentClimb < 0 || s.agentSlope <= 0 ||
        s.agentSlope >= 90 || s.cellSize <= 0 || s.cellHeight <= 0 || s.tileSize < 8 || s.tileSize > 1024) {
        logError("nav", "navigation settings refused: sizes must be above 0, the slope in 0-90 and tiles 8-1024 cells");
        return NavStatus::BadArgument;
    }
    settings_ = s;
    Impl& m = *impl_;

    // Triangles with bad indices or points are dropped; the slope decides what is walkable.
    NavGeometry& g = m.geometry;
    g.vertices = std::move(geometry.vertices);
    size_t dropped = 0;
    // A triangle is walkable when the upward part of its unit normal exceeds the cosine of the
    // slope: for 45 degrees, about 0.707. One wound to face down has a negative value and fails,
    // so winding matters.
    const float walkableY = std::cos(glm::radians(s.agentSlope));
    for (size_t t = 0; t < geometry.areas.size(); ++t) {
        uint32_t a = geometry.indices[t * 3], b = geometry.indices[t * 3 + 1], c = geometry.indices[t * 3 + 2];
        if (a >= g.vertices.size() || b >= g.vertices.size() || c >= g.vertices.size() ||
            !isFinite(g.vertices[a]) || !isFinite(g.vertices[b]) || !isFinite(g.vertices[c])) {
            ++dropped;
            continue;
        }
        g.indices.insert(g.indices.end(), {a, b, c});
        g.areas.push_back(geometry.areas[t]);
        Vec3 n = glm::cross(g.vertices[b] - g.vertices[a], g.vertices[c] - g.vertices[a]);
        float len = glm::length(n);
        int area = geometry.areas[t] < kNavAreaCount ? geometry.areas[t] : kNavWalkable;
        // Testing the length first keeps a triangle without surface from dividing by zero; it
        // counts as not walkable. An area number out of range was turned into plain walkable
        // ground above.
        m.triArea.push_back(len > 0 && n.y / len > walkableY ? recastArea(area) : RC_NULL_AREA);
    }
    if (dropped) logError("nav", str(dropped, " navigation triangles dropped: an index past the vertices or a point not finite"));
    if (std::none_of(m.triArea.begin(), m.triArea.end(), [](unsigned char a) { return a != RC_NULL_AREA; }))
        return NavStatus::NoMesh;

    // Bounds over every triangle used (the walls decide the height range too).
    Vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (uint32_t k : g.indices) {
        lo = glm::min(lo, g.vertices[k]);
        hi = glm::max(hi, g.vertices[k]);
    }
    for (int i = 0; i < 3; ++i) {
        m.bmin[i] = lo[i];
        m.bmax[i] = hi[i];
    }

    rcConfig& cfg = m.cfg;
    cfg = rcConfig{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Saturating: a tiny cell over a large size gives a count beyond int, which a cast leaves undefined.
    cfg.walkableHeight = saturatingInt(std::ceil(s.agentHeight / cfg.ch));
    // Height and radius round up and climb rounds down, so the grid never grants an agent more
    // room than it needs. With 0.1 m high and 0.2 m wide cells, height 2 gives 20, climb 0.4 gives
    // 4 and radius 0.5 gives 3 (from 2.5).
    cfg.walkableClimb = saturatingInt(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = saturatingInt(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = saturatingInt(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The setting is the side of a square in cells, while Recast wants the number of cells.
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = s.tileSize;
    // The extra ring lets erosion and regions at a tile's edge see the ground next door, so
    // neighbouring tiles meet. A radius of 3 cells gives a border of 6 and, with 64 cell tiles, a
    // grid 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    // 64 cells of 0.2 m make a tile of 12.8 m, so ground 30 m wide needs 3 tiles (2.34 rounded
    // up).
    m.tileWorld = cfg.tileSize * cfg.cs;
    m.tilesX = std::max(1, saturatingInt(std::ceil((m.bmax[0] - m.bmin[0]) / m.tileWorld)));
    m.tilesY = std::max(1, saturatingInt(std::ceil((m.bmax[2] - m.bmin[2]) / m.tileWorld)));
    // Multiplied in 64 bits, since two saturated counts would overflow an int.
    const int64_t tiles = static_cast<int64_t>(m.tilesX) * m.tilesY;
    // Bits needed to number the tiles, at most 14: 100 tiles round up to 128, which takes 7. The
    // large case is split off so that the cast to unsigned cannot cut the count.
    int tileBits = tiles > (1 << 14) ? 14 : std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tiles)))), 14);
    if (tiles > (1 << tileBits)) {
        logError("nav", str("navigation mesh refused: ", m.tilesX, " x ", m.tilesY, " tiles are too many; use larger tiles"));
        return NavStatus::BadArgument;
    }

    m.mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    dtVcopy(params.orig, m.bmin);
    params.tileWidth = params.tileHeight = m.tileWorld;
    params.maxTiles = 1 << tileBits;
    // Tile and polygon numbers share 22 bits of a 32 bit reference, which leaves the rest for
    // Detour's salt. 7 tile bits leave 15, so 32768 polygons per tile; more tiles mean fewer
    // polygons in each.
    params.maxPolys = 1 << (22 - tileBits);
    m.query = dtAllocNavMeshQuery();
    if (!m.mesh || !m.query || dtStatusFailed(m.mesh->init(&params)) || dtStatusFailed(m.query->init(m.mesh, kQueryNodes))) {
        logError("nav", "the navigation mesh could not be set up");
        clear();
        return NavStatus::BadArgument;
    }

    // Each triangle goes to every tile its bounds touch, borders included.
    m.tileTris.assign(static_cast<size_t>(m.tilesX * m.tilesY), {});
    // The same border as in buildTile. With a smaller one a tile would miss triangles that lie in
    // its border, and its edge would not match its neighbour's.
    const float border = cfg.borderSize * cfg.cs;
    for (uint32_t t = 0; t < g.areas.size(); ++t) {
        Vec3 a = g.vertices[g.indices[t * 3]], b = g.vertices[g.indices[t * 3 + 1]], c = g.vertices[g.indices[t * 3 + 2]];
        int x0, y0, x1, y1;
        tileRange(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), border, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) m.tileTris[static_cast<size_t>(y * m.tilesX + x)].push_back(t);
    }

    for (int y = 0; y < m.tilesY; ++y)
        for (int x = 0; x < m.tilesX; ++x) buildTile(x, y);
    // Just now the whole grid was built, so from here the set collects only the tiles in which
    // links start.
    m.changed.clear();
    // Links go in once the mesh is there, with their ends put on it, so that an end near a tile's
    // edge still meets the polygon across it.
    for (NavLinkDesc& l : links) addLink(l);
    // Builds the tiles with links a second time, now with the connections in them. A link that
    // addLink refused is logged there and does not fail the build.
    rebuildChangedTiles();
    return NavStatus::Ok;
}

// An end of a link moved onto the nearest mesh point within a short reach; false when none is near.
bool NavMesh::snapToMesh(Vec3& p) const {
    dtQueryFilter all;
    // Accepts a polygon of whatever area, so a link may end on ground that a particular agent's
    // mask leaves out.
    all.setIncludeFlags(0xffff);
    // For radius 0.5 and height 2 the reach is 1 m to the sides and 1.5 m up and down.
    float ext[3] = {std::max(1.f, 2 * settings_.agentRadius), std::max(1.f, 0.75f * settings_.agentHeight),
                    std::max(1.f, 2 * settings_.agentRadius)};
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->query->findNearestPoly(&p.x, ext, &all, &ref, nearest);
    if (!ref) return false;
    p = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------------------------

void NavMesh::tileRange(Vec3 lo, Vec3 hi, float grow, int& x0, int& y0, int& x1, int& y1) const {
    const Impl& m = *impl_;
    auto cell = [&](float v, float origin, int count) {
        // Clamped to the grid, so a box partly or wholly outside still gives valid tiles at its
        // edge. With 12.8 m tiles, 30 m from the origin is 2.34, tile 2.
        return std::clamp(static_cast<int>(std::floor((v - origin) / m.tileWorld)), 0, count - 1);
    };
    x0 = cell(lo.x - grow, m.bmin[0], m.tilesX);
    x1 = cell(hi.x + grow, m.bmin[0], m.tilesX);
    y0 = cell(lo.z - grow, m.bmin[2], m.tilesY);
    y1 = cell(hi.z + grow, m.bmin[2], m.tilesY);
}

// Replaces one tile. The old one is removed first because Detour refuses a second tile at the same
// place, so an early return leaves a gap in the mesh there. False can simply mean that nothing in
// the tile is walkable.
bool NavMesh::buildTile(int tx, int ty) {
    Impl& m = *impl_;
    m.mesh->removeTile(m.mesh->getTileRefAt(tx, ty, 0), nullptr, nullptr);
    const std::vector<uint32_t>& tris = m.tileTris[static_cast<size_t>(ty * m.tilesX + tx)];
    if (tris.empty()) return false;

    rcConfig cfg = m.cfg;
    const float border = cfg.borderSize * cfg.cs;
    float tileMin[3] = {m.bmin[0] + tx * m.tileWorld, m.bmin[1], m.bmin[2] + ty * m.tileWorld};
    float tileMax[3] = {tileMin[0] + m.tileWorld, m.bmax[1], tileMin[2] + m.tileWorld};
    dtVcopy(cfg.bmin, tileMin);
    dtVcopy(cfg.bmax, tileMax);
    // The grid is widened by the border, while tileMin and tileMax keep the bare tile for deciding
    // which links belong to it.
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    rcContext* ctx = &m.ctx;
    TileWork w;
    w.solid = rcAllocHeightfield();
    if (!w.solid || !rcCreateHeightfield(ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Reads the points as a plain run of floats, three to a point, so Vec3 must stay three packed
    // floats.
    const float* verts = &m.geometry.vertices[0].x;
    const uint32_t* idx = m.geometry.indices.data();
    for (uint32_t t : tris)
        rcRasterizeTriangle(ctx, verts + idx[t * 3] * 3, verts + idx[t * 3 + 1] * 3, verts + idx[t * 3 + 2] * 3,
                            m.triArea[t], *w.solid, cfg.walkableClimb);
    // This filter can make spans walkable again (a kerb within climbing height), so it runs before
    // the two that take spans away.
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *w.solid);

    w.chf = rcAllocCompactHeightfield();
    if (!w.chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.chf)) return false;
    rcFreeHeightField(w.solid);
    // The heightfield is no longer needed and is freed early to save memory; the null keeps the
    // destructor from freeing it twice.
    w.solid = nullptr;
    // Obstacles first, so that the erosion keeps agents a radius away from them as from walls.
    for (const Obstacle& o : obstacles_) {
        if (!o.live) continue;
        // No growth here, as the erosion below adds the agent's radius. The carve starts one climb
        // height below the box, so that ground slightly lower than its base is still cut.
        auto fp = footprint(o.box, 0);
        rcMarkConvexPolyArea(ctx, fp.data(), 4, o.box.center.y - o.box.halfExtents.y - settings_.agentClimb,
                             o.box.center.y + o.box.halfExtents.y, RC_NULL_AREA, *w.chf);
    }
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *w.chf)) return false;
    if (!rcBuildDistanceField(ctx, *w.chf)) return false;
    // Needs the distance field of the step before. Regions smaller than the minimum are dropped,
    // which removes specks such as the tops of small objects.
    if (!rcBuildRegions(ctx, *w.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    w.cset = rcAllocContourSet();
    if (!w.cset || !rcBuildContours(ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset)) return false;
    if (w.cset->nconts == 0) return false;
    w.pmesh = rcAllocPolyMesh();
    if (!w.pmesh || !rcBuildPolyMesh(ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh)) return false;
    w.dmesh = rcAllocPolyMeshDetail();
    if (!w.dmesh || !rcBuildPolyMeshDetail(ctx, *w.pmesh, *w.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.dmesh))
        return false;
    if (w.pmesh->npolys == 0) return false;
    // Back to the game's area numbers; a polygon's flag is the bit of its area.
    for (int i = 0; i < w.pmesh->npolys; ++i) {
        // Undoes the shift of recastArea. A polygon with flag 0 matches no include mask, so the
        // queries pass over it.
        int area = w.pmesh->areas[i] == RC_NULL_AREA ? kNavNotWalkable : w.pmesh->areas[i] - 1;
        w.pmesh->areas[i] = static_cast<unsigned char>(area);
        w.pmesh->flags[i] = area == kNavNotWalkable ? 0 : areaFlag(area);
    }

    // The links that start in this tile.
    std::vector<float> lverts, lrad;
    std::vector<unsigned short> lflags;
    std::vector<unsigned char> lareas, ldir;
    std::vector<unsigned int> lids;
    for (size_t i = 0; i < links_.size(); ++i) {
        const NavLinkDesc& l = links_[i];
        // The upper edges are excluded, so a start on the line between two tiles goes into one of
        // them and not both.
        if (l.start.x < tileMin[0] || l.start.x >= tileMax[0] || l.start.z < tileMin[2] || l.start.z >= tileMax[2]) continue;
        lverts.insert(lverts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        lrad.push_back(settings_.agentRadius);
        // A closed link is still stored, with flag 0. Opening it later is then a matter of writing
        // its flag, without building the tile again.
        lflags.push_back(l.activated && !linkBlocked(l) ? areaFlag(l.area) : 0);
        lareas.push_back(static_cast<unsigned char>(l.area));
        ldir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        lids.push_back(static_cast<unsigned int>(i));  // Detour's id of a link is its index here
    }

    dtNavMeshCreateParams p{};
    p.verts = w.pmesh->verts;
    p.vertCount = w.pmesh->nverts;
    p.polys = w.pmesh->polys;
    p.polyAreas = w.pmesh->areas;
    p.polyFlags = w.pmesh->flags;
    p.polyCount = w.pmesh->npolys;
    p.nvp = w.pmesh->nvp;
    p.detailMeshes = w.dmesh->meshes;
    p.detailVerts = w.dmesh->verts;
    p.detailVertsCount = w.dmesh->nverts;
    p.detailTris = w.dmesh->tris;
    p.detailTriCount = w.dmesh->ntris;
    p.offMeshConVerts = lverts.data();
    p.offMeshConRad = lrad.data();
    p.offMeshConFlags = lflags.data();
    p.offMeshConAreas = lareas.data();
    p.offMeshConDir = ldir.data();
    p.offMeshConUserID = lids.data();
    p.offMeshConCount = static_cast<int>(lids.size());
    p.walkableHeight = settings_.agentHeight;
    p.walkableRadius = settings_.agentRadius;
    p.walkableClimb = settings_.agentClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    dtVcopy(p.bmin, w.pmesh->bmin);
    dtVcopy(p.bmax, w.pmesh->bmax);
    // Recast puts a surface's voxel tops up to a cell above it (a whole cell for a flat one laid on
    // a cell boundary); down by half a cell, the mesh lies within half a cell of the ground.
    p.bmin[1] -= cfg.ch * 0.5f;
    p.bmax[1] -= cfg.ch * 0.5f;
    for (int i = 0; i < w.dmesh->nverts; ++i) w.dmesh->verts[i * 3 + 1] -= cfg.ch * 0.5f;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Allocates data for us. addTile takes it over through DT_TILE_FREE_DATA when it succeeds;
    // when it fails the block is still ours and is freed here.
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        logError("nav", str("navigation tile ", tx, ",", ty, " could not be made (too many polygons?)"));
        return false;
    }
    if (dtStatusFailed(m.mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        logError("nav", str("navigation tile ", tx, ",", ty, " could not be added"));
        return false;
    }
    return true;
}

namespace {
// Every tile the mesh holds.
template <class F>
void forEachTile(const dtNavMesh* mesh, F&& f) {
    if (!mesh) return;
    // getMaxTiles counts slots, and an unused slot has no header, hence the test.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) f(*t);
}
}  // namespace

int NavMesh::tileCount() const {
    int n = 0;
    forEachTile(impl_->mesh, [&](const dtMeshTile&) { ++n; });
    return n;
}

int NavMesh::polygonCount() const {
    int n = 0;
    // Detour stores a link as a polygon of its own, so links are taken off to leave the ground
    // polygons.
    forEachTile(impl_->mesh, [&](const dtMeshTile& t) { n += t.header->polyCount - t.header->offMeshConCount; });
    return n;
}

std::vector<NavPolygon> NavMesh::polygons() const {
    std::vector<NavPolygon> out;
    forEachTile(impl_->mesh, [&](const dtMeshTile& t) {
        for (int i = 0; i < t.header->polyCount; ++i) {
            const dtPoly& p = t.polys[i];
            // Leaves out the link polygons, which have two ends and no surface.
            if (p.getType() != DT_POLYTYPE_GROUND) continue;
            NavPolygon& poly = out.emplace_back();
            poly.area = p.getArea();
            for (int v = 0; v < p.vertCount; ++v) {
                const float* c = &t.verts[p.verts[v] * 3];
                poly.corners.emplace_back(c[0], c[1], c[2]);
            }
        }
    });
    return out;
}

// ---------------------------------------------------------------------------------------------
// Obstacles and links
// ---------------------------------------------------------------------------------------------

void NavMesh::markTiles(const NavObstacleDesc& box) {
    // Without a mesh there is nothing to mark. The obstacle is still in the list, and the next
    // build carves it.
    if (!impl_->mesh) return;
    auto fp = footprint(box, 0);
    Vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (int i = 0; i < 4; ++i) {
        Vec3 p(fp[i * 3], fp[i * 3 + 1], fp[i * 3 + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The erosion reaches a radius beyond the box, and a tile's border reaches into its neighbours.
    float grow = settings_.agentRadius + impl_->cfg.borderSize * impl_->cfg.cs;
    int x0, y0, x1, y1;
    tileRange(lo, hi, grow, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) impl_->changed.insert({x, y});
}

// Only records the obstacle and marks its tiles; the mesh changes with the next
// rebuildChangedTiles. An id of 0 means refused.
int NavMesh::addObstacle(const NavObstacleDesc& box) {
    if (!isFinite(box.center) || !isFinite(box.halfExtents) || !std::isfinite(box.yawDegrees) ||
        glm::any(glm::lessThanEqual(box.halfExtents, Vec3(0.f)))) {
        logError("nav", "navigation obstacle refused: its box is empty or not finite");
        return 0;
    }
    int id = nextObstacle_++;
    obstacles_.push_back({id, box, true});
    markTiles(box);
    return id;
}

void NavMesh::moveObstacle(int id, const NavObstacleDesc& box) {
    if (!isFinite(box.center) || !isFinite(box.halfExtents) || !std::isfinite(box.yawDegrees)) return;
    for (Obstacle& o : obstacles_)
        if (o.id == id && o.live) {
            // Marked at the old place and at the new one: the first fills the hole again, the
            // second cuts the new one.
            markTiles(o.box);
            o.box = box;
            markTiles(box);
        }
}

void NavMesh::removeObstacle(int id) {
    for (Obstacle& o : obstacles_)
        if (o.id == id && o.live) {
            // The tiles still have to be marked from the stored box, so the entry is erased only
            // after the loop, which also avoids changing the list while walking it.
            o.live = false;
            markTiles(o.box);
        }
    std::erase_if(obstacles_, [](const Obstacle& o) { return !o.live; });
}

// Applies the marks gathered since the last call and returns how many tiles it went through.
// Collecting first means that several changes in one tile cost one build.
int NavMesh::rebuildChangedTiles() {
    Impl& m = *impl_;
    if (!m.mesh || m.changed.empty()) {
        m.changed.clear();
        return 0;
    }
    int n = 0;
    for (auto [x, y] : m.changed) {
        buildTile(x, y);
        ++n;
    }
    m.changed.clear();
    // Needed after the tiles are built: an obstacle over a link's far end may lie in another tile
    // than its start, and that start tile is not necessarily rebuilt.
    refreshLinkFlags();
    return n;
}

// An end inside an obstacle, or just beyond its carve (where the mesh put the end while the obstacle
// stood), closes the link.
bool NavMesh::linkBlocked(const NavLinkDesc& l) const {
    // The carve reaches one radius past the box, and an end snapped to its rim lies about there,
    // so two radii and a little more are tested: 1.1 m for a radius of 0.5.
    const float grow = 2 * settings_.agentRadius + 0.1f;
    for (const Obstacle& o : obstacles_)
        if (o.live && (insideBox(o.box, l.start, grow) || insideBox(o.box, l.end, grow))) return true;
    return false;
}

// A link's flag follows its switch and the obstacles over its ends, whichever tile those are in.
void NavMesh::refreshLinkFlags() {
    dtNavMesh* mesh = impl_->mesh;
    if (!mesh) return;
    forEachTile(mesh, [&](const dtMeshTile& t) {
        // A polygon's reference is its tile's base combined with its number in the tile.
        dtPolyRef base = mesh->getPolyRefBase(&t);
        for (int k = 0; k < t.header->offMeshConCount; ++k) {
            const dtOffMeshConnection& con = t.offMeshCons[k];
            // The user id is the link's index in links_, as set by buildTile, so the order of that
            // list must not change while the mesh stands.
            if (con.userId >= links_.size()) continue;
            const NavLinkDesc& l = links_[con.userId];
            mesh->setPolyFlags(base | con.poly, l.activated && !linkBlocked(l) ? areaFlag(l.area) : 0);
        }
    });
}

// Returns the link's index, or -1 when it is refused. The caller must run rebuildChangedTiles
// afterwards, as the connection is made when the start tile is built.
int NavMesh::addLink(const NavLinkDesc& link) {
    if (!isFinite(link.start) || !isFinite(link.end) || link.area < 0 || link.area >= kNavAreaCount) {
        logError("nav", "navigation link refused: an end is not finite or its area is out of 0-15");
        return -1;
    }
    if (!impl_->mesh) {
        logError("nav", "navigation link refused: there is no mesh to link");
        return -1;
    }
    // The copy is snapped and stored, so later tests against obstacles use the points on the mesh
    // and not the ones passed in.
    NavLinkDesc l = link;
    if (!snapToMesh(l.start) || !snapToMesh(l.end)) {
        logError("nav", str("navigation link left out: its ", snapToMesh(l.start) ? "end" : "start", " (",
                            l.end.x, ", ", l.end.y, ", ", l.end.z, ") is not near the mesh"));
        return -1;
    }
    // Detour joins a link's far end only within the tile of its start or the tiles beside it.
    int sx, sy, ex, ey, unused0, unused1;
    // A range of one point without growth gives the tile it lies in. Ends in tiles 0 and 1 are
    // accepted, 0 and 2 refused; diagonal neighbours are accepted too.
    tileRange(l.start, l.start, 0, sx, sy, unused0, unused1);
    tileRange(l.end, l.end, 0, ex, ey, unused0, unused1);
    if (std::abs(sx - ex) > 1 || std::abs(sy - ey) > 1) {
        logError("nav", "navigation link left out: its ends are more than a tile apart");
        return -1;
    }
    links_.push_back(l);
    impl_->changed.insert({sx, sy});
    return static_cast<int>(links_.size()) - 1;
}

void NavMesh::setLinkActivated(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(links_.size())) return;
    // Opening does not override an obstacle: the refresh keeps the link closed while one of its
    // ends is blocked. No tile is rebuilt.
    links_[static_cast<size_t>(index)].activated = on;
    refreshLinkFlags();
}

// ---------------------------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------------------------

void NavMesh::setAreaCost(int area, float cost) {
    // Detour estimates the distance still to go at about 1 per metre. Costs below 1 would make
    // that estimate too high, and searches could miss the cheapest way.
    if (area < 0 || area >= kNavAreaCount || !std::isfinite(cost) || cost < 1) {
        logError("nav", str("area cost refused: area ", area, " cost ", cost, " (areas 0-15, costs 1 or more)"));
        return;
    }
    areaCost_[static_cast<size_t>(area)] = cost;
}

float NavMesh::areaCost(int area) const {
    // 0 marks an area that does not exist, as a stored cost is at least 1.
    return area >= 0 && area < kNavAreaCount ? areaCost_[static_cast<size_t>(area)] : 0.f;
}

void NavMesh::fillFilter(dtQueryFilter& f, uint32_t areaMask) const {
    for (int a = 0; a < kNavAreaCount; ++a) f.setAreaCost(a, areaCost_[static_cast<size_t>(a)]);
    // The mask is cut to the known areas, and not walkable is taken out even when the caller's
    // mask has it.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & kNavAllAreas & ~(1u << kNavNotWalkable)));
    f.setExcludeFlags(0);
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

dtNavMesh* NavMesh::detourMesh() const { return impl_->mesh; }
dtNavMeshQuery* NavMesh::detourQuery() const { return impl_->query; }

NavStatus NavMesh::samplePosition(Vec3 source, float maxDistance, NavHit& hit, uint32_t areaMask) const {
    // Reset first, so a caller that ignores the status sees an empty hit and not the result of an
    // earlier call.
    hit = NavHit{};
    if (!isFinite(source) || !std::isfinite(maxDistance) || maxDistance <= 0) return NavStatus::BadArgument;
    if (!impl_->query) return NavStatus::NoMesh;
    dtQueryFilter filter;
    fillFilter(filter, areaMask);
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->query->findNearestPoly(&source.x, ext, &filter, &ref, nearest);
    if (!ref) return NavStatus::NotFound;
    Vec3 p(nearest[0], nearest[1], nearest[2]);
    float d = distance(p, source);
    // Detour searches a box, whose corners lie further away than maxDistance. With 2 m, a point
    // 1.9 m off along both x and z is inside the box but 2.69 m away, and is refused.
    if (d > maxDistance) return NavStatus::NotFound;
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit.position = p;
    hit.distance = d;
    hit.area = area;
    return NavStatus::Ok;
}

// Finds a corridor of polygons first and then pulls a straight line through it to get the corners.
// The result is Partial, with corners, when the end cannot be reached.
NavStatus NavMesh::calculatePath(Vec3 from, Vec3 to, NavPath& path, uint32_t areaMask) const {
    path.corners.clear();
    if (!isFinite(from) || !isFinite(to)) return NavStatus::BadArgument;
    dtNavMeshQuery* q = impl_->query;
    if (!q) return NavStatus::NoMesh;
    dtQueryFilter filter;
    fillFilter(filter, areaMask);
    Vec3 ext = queryExtents();
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    q->findNearestPoly(&from.x, &ext.x, &filter, &startRef, start);
    q->findNearestPoly(&to.x, &ext.x, &filter, &endRef, end);
    // Also NotFound when there is mesh nearby but its areas are outside the mask.
    if (!startRef || !endRef) return NavStatus::NotFound;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = q->findPath(startRef, endRef, start, end, &filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return NavStatus::NotFound;
    bool partial = polys[npolys - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    // The way stops short of the goal, so the end moves to the point of the last polygon nearest
    // to it. Otherwise the last corner would lie outside the corridor.
    if (polys[npolys - 1] != endRef) q->closestPointOnPoly(polys[npolys - 1], end, end, nullptr);
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    q->findStraightPath(start, end, polys, npolys, corners, nullptr, nullptr, &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return partial ? NavStatus::Partial : NavStatus::Ok;
}

NavStatus NavMesh::raycast(Vec3 from, Vec3 to, NavHit& hit, uint32_t areaMask) const {
    hit = NavHit{};
    if (!isFinite(from) || !isFinite(to)) return NavStatus::BadArgument;
    dtNavMeshQuery* q = impl_->query;
    if (!q) return NavStatus::NoMesh;
    dtQueryFilter filter;
    fillFilter(filter, areaMask);
    Vec3 ext = queryExtents();
    dtPolyRef startRef = 0;
    float start[3];
    q->findNearestPoly(&from.x, &ext.x, &filter, &startRef, start);
    if (!startRef) return NavStatus::NotFound;
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(q->raycast(startRef, start, &to.x, &filter, &t, normal, polys, &npolys, kMaxPathPolys)))
        return NavStatus::NotFound;
    Vec3 s(start[0], start[1], start[2]);
    // Detour sets t to a huge value when the ray gets to its end, so a t up to 1 is a wall met on
    // the way: 0.25 on a 10 m ray means after 2.5 m.
    hit.hit = t <= 1.f;
    Vec3 p = hit.hit ? s + (to - s) * t : to;
    // The ray walks in the plane; the stopping point takes the height of the polygon it ends on.
    if (npolys > 0) {
        float h = p.y;
        // When the height lookup fails, the height from the line is kept.
        if (dtStatusSucceed(q->getPolyHeight(polys[npolys - 1], &p.x, &h))) p.y = h;
        unsigned char area = 0;
        impl_->mesh->getPolyArea(polys[npolys - 1], &area);
        hit.area = area;
    }
    hit.position = p;
    hit.normal = Vec3(normal[0], normal[1], normal[2]);
    // Measured from the start point on the mesh, not from the point the caller passed in.
    hit.distance = distance(s, p);
    return NavStatus::Ok;
}

}  // namespace fl
