#include "engine/render/light_bake.h"

// Sections: the light at a point · splitting · the bake.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace fl {

// ---- The light at a point ----

Vec3 localLightAt(const LocalLightData& light, Vec3 point, Vec3 normal) {
    // The same sums as the lit shader's loop over nearby lights.
    const Vec3 d = light.position - point;
    const float inv = 1.f / std::sqrt(std::max(glm::dot(d, d), 1e-8f));
    const float ndl = std::max(glm::dot(normal, d) * inv, 0.f);
    const float x = std::clamp(1.f - 1.f / (light.range * inv), 0.f, 1.f);
    float fall = x * x * ndl;
    if (light.cosOuter > -1.5f) {
        const float span = light.cosInner - light.cosOuter;
        const float t = span > 0 ? std::clamp((-glm::dot(d, light.direction) * inv - light.cosOuter) / span, 0.f, 1.f) : 1.f;
        fall *= t * t * (3.f - 2.f * t);
    }
    return light.color * fall;
}

namespace {

// ---- Splitting ----

// An edge by where its ends lie (to a tenth of a millimetre), the same for both faces beside it.
struct EdgeKey {
    std::array<int32_t, 6> q;
    bool operator==(const EdgeKey&) const = default;
};
struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : k.q) h = (h ^ uint32_t(v)) * 1099511628211ull;
        return size_t(h);
    }
};

std::array<int32_t, 3> quantize(Vec3 p) {
    auto q = [](float v) { return int32_t(std::lround(std::clamp(v, -2e5f, 2e5f) * 1e4f)); };
    return {q(p.x), q(p.y), q(p.z)};
}

EdgeKey edgeKey(Vec3 a, Vec3 b) {
    std::array<int32_t, 3> qa = quantize(a), qb = quantize(b);
    if (qb < qa) std::swap(qa, qb);
    return {{qa[0], qa[1], qa[2], qb[0], qb[1], qb[2]}};
}

struct Baker {
    const Mat4& model;
    glm::mat3 normalMat;
    std::span<const LocalLightData> lights;  // every lamp the splitting follows, the dimmed one last
    const LocalLightData* dimmed;
    const LightBakeSettings& settings;
    float tolerance = 0;
    BakedMesh& out;
    std::vector<Vec3> world, worldNormal;

    Vec3 lightAt(Vec3 p, Vec3 n) const {
        Vec3 sum(0.f);
        for (const LocalLightData& l : lights) sum += localLightAt(l, p, n);
        return sum;
    }
    // The light of the lamps that keep their brightness; the dimmed one's, per unit of colour.
    void store(Vec3 p, Vec3 n) {
        Vec3 kept(0.f);
        for (size_t i = 0; i + (dimmed ? 1 : 0) < lights.size(); ++i) kept += localLightAt(lights[i], p, n);
        out.light.push_back(kept);
        if (dimmed) {
            LocalLightData unit = *dimmed;
            unit.color = Vec3(1.f);
            out.dimmed.push_back(localLightAt(unit, p, n).r);
        }
    }
    // The light blending works from at vertex i: all of it, the dimmed lamp at its present colour.
    Vec3 total(uint32_t i) const { return dimmed ? out.light[i] + dimmed->color * out.dimmed[i] : out.light[i]; }

    uint32_t addVertex(const MeshVertex& v) {
        out.vertices.push_back(v);
        world.push_back(Vec3(model * Vec4(v.position, 1.f)));
        const Vec3 n = normalMat * v.normal;
        const float len = glm::length(n);
        worldNormal.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
        store(world.back(), worldNormal.back());
        return uint32_t(out.vertices.size() - 1);
    }

    // Whether blending the corners' light across the triangle misses what the lamps throw there.
    bool wantsSplit(uint32_t a, uint32_t b, uint32_t c) const {
        const Vec3 pa = world[a], pb = world[b], pc = world[c];
        const float longest = std::max({glm::distance(pa, pb), glm::distance(pb, pc), glm::distance(pc, pa)});
        if (longest <= settings.minEdge) return false;
        const Vec3 centre = (pa + pb + pc) / 3.f;
        const float radius = std::max({glm::distance(centre, pa), glm::distance(centre, pb), glm::distance(centre, pc)});
        const Vec3 face = glm::cross(pb - pa, pc - pa);
        bool reached = false, coarse = false;
        for (const LocalLightData& l : lights) {
            if (glm::distance(l.position, centre) - radius >= l.range) continue;
            reached = true;
            // A triangle big beside the lamp's reach may hold its whole pool between the points
            // looked at below: split it regardless, unless the lamp is behind it (within rounding
            // of curved parts).
            const bool facing = glm::dot(face, l.position - centre) > 0 || glm::dot(worldNormal[a], l.position - pa) > 0;
            coarse = coarse || (facing && longest > std::max(settings.maxEdge, l.range * settings.maxEdgeOfReach));
        }
        if (!reached) return false;
        if (coarse) return true;
        const Vec3 la = total(a), lb = total(b), lc = total(c);
        const Vec3 na = worldNormal[a], nb = worldNormal[b], nc = worldNormal[c];
        auto misses = [&](Vec3 p, Vec3 n, Vec3 blended) {
            const float len = glm::length(n);
            const Vec3 e = glm::abs(lightAt(p, len > 1e-12f ? n / len : na) - blended);
            return std::max(e.x, std::max(e.y, e.z)) > tolerance;
        };
        return misses((pa + pb) * 0.5f, na + nb, (la + lb) * 0.5f) || misses((pb + pc) * 0.5f, nb + nc, (lb + lc) * 0.5f) ||
               misses((pc + pa) * 0.5f, nc + na, (lc + la) * 0.5f) || misses(centre, na + nb + nc, (la + lb + lc) / 3.f);
    }

    // The vertex halfway along a → b, made once for each pair of this mesh's vertices.
    uint32_t midpoint(uint32_t a, uint32_t b, std::unordered_map<uint64_t, uint32_t>& made) {
        const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
        if (auto it = made.find(key); it != made.end()) return it->second;
        const MeshVertex va = out.vertices[a], vb = out.vertices[b];
        MeshVertex m = va;
        m.position = (va.position + vb.position) * 0.5f;  // the same bits from either end
        const Vec3 n = va.normal + vb.normal;
        m.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : va.normal;
        m.uv = (va.uv + vb.uv) * 0.5f;
        for (size_t i = 0; i < 4; ++i) m.color[i] = uint8_t((int(va.color[i]) + int(vb.color[i]) + 1) / 2);
        const uint32_t index = addVertex(m);
        made.emplace(key, index);
        return index;
    }
};

}  // namespace

// ---- The bake ----

BakedMesh bakeLocalLights(const Mesh& mesh, const Mat4& model, std::span<const LocalLightData> lights, const LocalLightData* dimmed,
                          const LightBakeSettings& settings) {
    BakedMesh out;
    const glm::mat3 basis(model);
    if (mesh.vertices().empty() || std::fabs(glm::determinant(basis)) < 1e-12f) return out;
    std::vector<LocalLightData> all(lights.begin(), lights.end());
    if (dimmed) all.push_back(*dimmed);
    float peak = 0;
    for (const LocalLightData& l : all) peak = std::max(peak, std::max(l.color.r, std::max(l.color.g, l.color.b)));
    Baker baker{model, glm::transpose(glm::inverse(basis)), all, dimmed, settings, settings.tolerance * peak, out, {}, {}};
    out.vertices.reserve(mesh.vertices().size());
    for (const MeshVertex& v : mesh.vertices()) baker.addVertex(v);

    struct Tri {
        std::array<uint32_t, 3> v;
        bool done;  // blending already serves it
    };
    std::vector<Tri> tris;
    const std::vector<uint32_t>& idx = mesh.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) tris.push_back({{idx[i], idx[i + 1], idx[i + 2]}, false});

    std::unordered_set<EdgeKey, EdgeKeyHash> marked;
    std::unordered_map<uint64_t, uint32_t> made;
    std::vector<Tri> next;
    const size_t limit = size_t(std::max(settings.maxTriangles, 0));
    for (int round = 0; round < 40 && peak > 0; ++round) {
        // Each triangle that wants it marks its longest edge; the faces on either side of a
        // marked edge both split it.
        marked.clear();
        for (Tri& t : tris) {
            if (t.done) continue;
            if (tris.size() + 2 * marked.size() >= limit) break;
            if (!baker.wantsSplit(t.v[0], t.v[1], t.v[2])) {
                t.done = true;
                continue;
            }
            int longest = 0;
            float best = -1;
            for (int e = 0; e < 3; ++e) {
                const float len = glm::distance(baker.world[t.v[size_t(e)]], baker.world[t.v[size_t((e + 1) % 3)]]);
                if (len > best) best = len, longest = e;
            }
            const MeshVertex &a = out.vertices[t.v[size_t(longest)]], &b = out.vertices[t.v[size_t((longest + 1) % 3)]];
            marked.insert(edgeKey(a.position, b.position));
        }
        if (marked.empty()) break;
        next.clear();
        for (const Tri& t : tris) {
            // Turned so that the split edges come first: a-b, then b-c, then c-a.
            std::array<bool, 3> split;
            int count = 0;
            for (int e = 0; e < 3; ++e) {
                split[size_t(e)] = marked.count(edgeKey(out.vertices[t.v[size_t(e)]].position,
                                                        out.vertices[t.v[size_t((e + 1) % 3)]].position)) > 0;
                count += split[size_t(e)];
            }
            if (count == 0) {
                next.push_back(t);
                continue;
            }
            int turn = 0;
            if (count == 1) {
                while (!split[size_t(turn)]) ++turn;
            } else if (count == 2) {
                while (!(split[size_t(turn)] && split[size_t((turn + 1) % 3)])) ++turn;
            }
            const uint32_t a = t.v[size_t(turn)], b = t.v[size_t((turn + 1) % 3)], c = t.v[size_t((turn + 2) % 3)];
            const uint32_t ab = baker.midpoint(a, b, made);
            if (count == 1) {
                next.push_back({{a, ab, c}, false});
                next.push_back({{ab, b, c}, false});
            } else if (count == 2) {
                const uint32_t bc = baker.midpoint(b, c, made);
                next.push_back({{ab, b, bc}, false});
                next.push_back({{a, ab, bc}, false});
                next.push_back({{a, bc, c}, false});
            } else {
                const uint32_t bc = baker.midpoint(b, c, made), ca = baker.midpoint(c, a, made);
                next.push_back({{a, ab, ca}, false});
                next.push_back({{ab, b, bc}, false});
                next.push_back({{ca, bc, c}, false});
                next.push_back({{ab, bc, ca}, false});
            }
        }
        tris.swap(next);
    }
    out.indices.reserve(tris.size() * 3);
    for (const Tri& t : tris) out.indices.insert(out.indices.end(), t.v.begin(), t.v.end());
    return out;
}

}  // namespace fl
