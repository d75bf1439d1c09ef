#include "engine/render/static_batches.h"

// Sections: who may join · following who stands still · merging a cell.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_components.h"

namespace fl {

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t bitsOf(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t keyOf(const MeshRenderer& r) {
    const EntityId id = r.id();
    return (uint64_t(id.index) << 32) | id.generation;
}

// ---- Who may join ----

// Everything the draw of a renderer depends on besides its pose.
uint64_t lookOf(const MeshRenderer& r) {
    uint64_t h = reinterpret_cast<uintptr_t>(r.drawnMesh().get());
    for (int i = 0; i < 4; ++i) h = mix(h, bitsOf(r.color[i]));
    for (int i = 0; i < 3; ++i) h = mix(h, bitsOf(r.emission[i]));
    h = mix(h, bitsOf(r.roughness));
    h = mix(h, bitsOf(r.metalness));
    h = mix(h, bitsOf(r.patternScale));
    h = mix(h, uint64_t(r.pattern));
    h = mix(h, uint64_t(r.sharedMesh ? 1 : 0));
    return mix(h, uint64_t(uint32_t(r.gameObject().layer())));
}

float largestScale(const Transform& t) {
    const Vec3 s = glm::abs(t.lossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}

}  // namespace

bool StaticBatches::mayJoin(const MeshRenderer& r, int maxTriangles) {
    if (r.transparent()) return false;
    if (r.emission != Vec3(0.f)) return false;  // glow stays a uniform of its own draw
    for (int i = 0; i < 3; ++i)
        if (!(r.color[i] >= 0.f && r.color[i] <= 1.f)) return false;  // the vertex paint holds only up to white
    const std::shared_ptr<const Mesh>& mesh = r.drawnMesh();
    if (mesh->triangleCount() > maxTriangles) return false;
    const float radius = mesh->radius() * largestScale(r.transform());
    return std::isfinite(radius) && radius <= StaticBatches::kMaxRadius;
}

namespace {

uint64_t cellOf(const MeshRenderer& r) {
    const Vec3 p = r.transform().position();
    const auto cx = int32_t(std::floor(p.x / StaticBatches::kCell)), cz = int32_t(std::floor(p.z / StaticBatches::kCell));
    return mix(mix(uint64_t(uint32_t(r.gameObject().layer())), uint64_t(uint32_t(cx))), uint64_t(uint32_t(cz)));
}

// ---- Merging a cell ----

StaticBatches::Batch merge(const std::vector<MeshRenderer*>& members) {
    std::vector<MeshVertex> verts;
    std::vector<uint32_t> idx;
    for (const MeshRenderer* r : members) appendInWorld(*r, *r->drawnMesh(), verts, idx);
    StaticBatches::Batch b;
    if (verts.empty()) return b;
    b.mesh = centredMesh("static batch", std::move(verts), std::move(idx), b.centre, b.radius);
    b.layer = members.front()->gameObject().layer();
    return b;
}

}  // namespace

// ---- Merging ----

void appendInWorld(const MeshRenderer& r, const Mesh& mesh, std::vector<MeshVertex>& verts, std::vector<uint32_t>& idx) {
    const Mat4 model = r.transform().localToWorldMatrix();
    const glm::mat3 basis(model);
    const float det = glm::determinant(basis);
    if (std::fabs(det) < 1e-12f) return;  // flattened to nothing: not drawn either
    const glm::mat3 normalMat = glm::transpose(glm::inverse(basis));
    const Vec3 scale(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
    const bool primitive = !r.sharedMesh;
    const float patternScale = std::isfinite(r.patternScale) && r.patternScale > 0 ? r.patternScale : 1.f;
    const std::array<uint8_t, 4> material =
        materialBytes(std::clamp(r.roughness, 0.f, 1.f), std::clamp(r.metalness, 0.f, 1.f), r.pattern, 0.f);
    const Vec3 tint = glm::clamp(Vec3(r.color), Vec3(0.f), Vec3(1.f));
    const bool tinted = tint != Vec3(1.f);
    const auto base = uint32_t(verts.size());
    // Room for this part without giving up the vector's doubling: reserving exactly what each part
    // adds would copy everything merged so far once for every part.
    if (verts.capacity() < verts.size() + mesh.vertices().size())
        verts.reserve(std::max(verts.size() + mesh.vertices().size(), verts.capacity() * 2));
    if (idx.capacity() < idx.size() + mesh.indices().size()) idx.reserve(std::max(idx.size() + mesh.indices().size(), idx.capacity() * 2));
    const bool ownMaterial = !mesh.vertexMaterials();
    for (const MeshVertex& v : mesh.vertices()) {
        // Copied into place and changed there: a vertex put together on the stack byte by byte
        // and then copied stalls on reading back what it has just written.
        MeshVertex& o = verts.emplace_back(v);
        o.position = Vec3(model * Vec4(v.position, 1.f));
        o.normal = glm::normalize(normalMat * v.normal);
        Vec2 uv = v.uv;
        if (primitive) {
            // Unit primitives lay their pattern by position, on the plane their face turns to.
            const Vec3 p = v.position * scale, a = glm::abs(v.normal);
            uv = a.x >= a.y && a.x >= a.z ? Vec2(p.z, p.y) : (a.y >= a.z ? Vec2(p.x, p.z) : Vec2(p.x, p.y));
        }
        o.uv = uv * patternScale;
        // Rounded to nearest (the values are never negative).
        if (tinted)
            for (int i = 0; i < 3; ++i) o.color[size_t(i)] = uint8_t(float(v.color[size_t(i)]) * tint[i] + 0.5f);
        if (ownMaterial) o.material[0] = material[0], o.material[1] = material[1], o.material[2] = material[2];
    }
    const std::vector<uint32_t>& tris = mesh.indices();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // A mirroring scale turned the winding inside out; the merged mesh is drawn unmirrored.
        idx.push_back(base + tris[t]);
        idx.push_back(base + tris[det < 0 ? t + 2 : t + 1]);
        idx.push_back(base + tris[det < 0 ? t + 1 : t + 2]);
    }
}

std::shared_ptr<const Mesh> centredMesh(std::string name, std::vector<MeshVertex> verts, std::vector<uint32_t> idx, Vec3& centre,
                                        float& radius) {
    if (verts.empty()) return nullptr;
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : verts) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    centre = (lo + hi) * 0.5f;
    radius = glm::length(hi - lo) * 0.5f;
    for (MeshVertex& v : verts) v.position -= centre;
    return Mesh::create(std::move(name), std::move(verts), std::move(idx), true);
}

// ---- Following who stands still ----

void StaticBatches::update(const std::vector<MeshRenderer*>& renderers) {
    ++updates_;
    struct Member {
        MeshRenderer* renderer;
        uint64_t id, hash;
    };
    std::unordered_map<uint64_t, std::vector<Member>> now;
    for (MeshRenderer* r : renderers) {
        const uint64_t id = keyOf(*r), version = r->transform().version(), look = lookOf(*r);
        Track& t = tracks_[id];
        if (t.seen == 0 || t.version != version || t.look != look) {
            t.version = version, t.look = look, t.still = 0;
        } else if (t.still < kSettleFrames) {
            ++t.still;
        }
        t.seen = updates_;
        if (t.still < kSettleFrames || !mayJoin(*r)) continue;
        now[cellOf(*r)].push_back({r, id, mix(mix(id, version), look)});
    }
    for (auto it = tracks_.begin(); it != tracks_.end();) it = it->second.seen == updates_ ? std::next(it) : tracks_.erase(it);

    bool changed = false;
    for (auto& [key, members] : now) {
        uint64_t signature = 0;  // the same members in any order sign alike
        for (const Member& m : members) signature += m.hash * 0x100000001B3ull + (m.hash >> 29);
        Cell& c = cells_[key];
        if (c.members == members.size() && c.signature == signature) continue;
        c.signature = signature;
        c.members = members.size();
        c.ids.clear();
        c.batch = Batch{};
        if (members.size() >= size_t(kMinMembers)) {
            std::vector<MeshRenderer*> list;
            for (const Member& m : members) list.push_back(m.renderer), c.ids.push_back(m.id);
            c.batch = merge(list);
            ++merges_;
            if (!c.batch.mesh) c.ids.clear();  // refused: the members draw on their own
        }
        changed = true;
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (now.count(it->first)) {
            ++it;
        } else {
            it = cells_.erase(it);
            changed = true;
        }
    }
    if (!changed) return;
    batches_.clear();
    batched_.clear();
    for (const auto& [key, c] : cells_) {
        if (!c.batch.mesh) continue;
        batches_.push_back(c.batch);
        batched_.insert(c.ids.begin(), c.ids.end());
    }
}

bool StaticBatches::batched(const MeshRenderer& r) const { return batched_.count(keyOf(r)) != 0; }

}  // namespace fl
