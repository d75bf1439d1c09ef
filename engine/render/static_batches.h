#pragma once
// Static batching: the small solid meshes that stand still, merged per layer and per cell of the
// ground into one mesh each, so the renderer issues one draw for a cell instead of one for every
// crate, kerb and post in it (each draw costs the software renderer as much as some fifty
// triangles). The merged meshes are in world space and carry each member's paint and pattern in
// their vertices.
//
// Whoever draws keeps one from frame to frame (buildRenderFrame takes it). A renderer joins once
// its pose and look have held for kSettleFrames; a cell is merged again when a member moves,
// changes its look, is disabled or goes, and the mover draws on its own until it settles again.
// Transparent or glowing things, colours brighter than white, and meshes too big or too detailed
// to gain (those keep their lighter copies far away) draw on their own.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace fl {

class MeshRenderer;

class StaticBatches {
public:
    static constexpr float kCell = 16.f;          // metres on a side, in X and Z
    static constexpr int kSettleFrames = 30;
    static constexpr int kMaxTriangles = 300;     // per member mesh
    static constexpr float kMaxRadius = 6.f;      // metres, per member
    static constexpr int kMinMembers = 2;

    struct Batch {
        std::shared_ptr<const Mesh> mesh;  // world space, its own paint
        int layer = 0;
        Vec3 centre{0.f};                  // of its bounding sphere
        float radius = 0;
    };

    // Takes this frame's enabled renderers: follows who stands still and merges the cells that
    // changed. Afterwards `batched` tells which of them a batch draws.
    void update(const std::vector<MeshRenderer*>& renderers);
    bool batched(const MeshRenderer& r) const;
    const std::vector<Batch>& batches() const { return batches_; }
    // Cells merged since this was made: each costs a rebuild, so tests watch it.
    int merges() const { return merges_; }
    // Whether a renderer may be drawn merged at all: solid, not glowing, painted no brighter than
    // white, small, and with a mesh of at most `maxTriangles`.
    static bool mayJoin(const MeshRenderer& r, int maxTriangles = kMaxTriangles);

private:
    struct Track {
        uint64_t version = 0, look = 0;
        int still = 0;          // frames the pose and look have held
        uint64_t seen = 0;      // the update that last saw it
    };
    struct Cell {
        uint64_t signature = 0;  // of its members' ids, poses and looks
        size_t members = 0;
        Batch batch;             // no mesh when too few members to merge
        std::vector<uint64_t> ids;  // the members its mesh draws
    };

    std::unordered_map<uint64_t, Track> tracks_;
    std::unordered_map<uint64_t, Cell> cells_;
    std::unordered_set<uint64_t> batched_;
    std::vector<Batch> batches_;
    uint64_t updates_ = 0;
    int merges_ = 0;
};

// Models of many small parts that move (a soldier's limbs, the weapon in the hand) are merged
// anew every frame: the parts under one root of the hierarchy, at least this many, within this
// radius, into one mesh drawn in one call (MeshDraw::streamed).
inline constexpr int kMovingGroupMinParts = 3;
inline constexpr float kMovingGroupMaxRadius = 3.f;
inline constexpr int kMovingGroupMaxPartTriangles = 1500;  // a part's full mesh; far ones merge their lighter copies

// The renderer's mesh (`mesh`: its drawn mesh or a copy of it for the distance) appended in world
// space, each vertex carrying the renderer's colour, roughness, metalness and pattern and the
// pattern's uv laid as the renderer would lay it, so the merged mesh draws with white paint and
// vertex materials exactly as the renderer drew on its own.
void appendInWorld(const MeshRenderer& r, const Mesh& mesh, std::vector<MeshVertex>& verts, std::vector<uint32_t>& idx);
// The vertices moved to be about the centre of their bounds (`centre`, `radius`) as a mesh with
// vertex materials; null when there are none.
std::shared_ptr<const Mesh> centredMesh(std::string name, std::vector<MeshVertex> verts, std::vector<uint32_t> idx, Vec3& centre,
                                        float& radius);

}  // namespace fl
