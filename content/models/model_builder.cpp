/*
 * Turns parametric shapes into painted triangles and merges them into a single mesh. Boxes and
 * extrusions lay out their own faces, while cylinders, capsules and spheres draw a profile of
 * (radius, height) points and leave the surface to lathe. A finished part goes through emit, which
 * stamps the paint set last and appends it under the place's matrix, so paint has to be set before
 * the shape. In a light build the shapes drop bevels and sides and record the largest deviation,
 * which buildWithLighter passes on with the lighter mesh. ModelLibrary then shares results by
 * name.
 */
#include "content/models/model_builder.h"

// Sections: paint and place · boxes · lathes (cylinders, capsules, spheres) · extrusions ·
// triangulation · library.

#include <algorithm>
#include <cmath>

namespace content::model {

using namespace fl;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kSmoothCos = 0.8191520f;  // cos 35°: bends gentler than this are shaded smooth

// Index a must match component a of a Vec3: box puts a face at s * h[a] and uses axis(a) * s as
// its normal.
Vec3 axis(int a) { return a == 0 ? kRight : a == 1 ? kUp : kForward; }

// The shared normal of a bend between two edge normals, or each its own when the bend is sharp.
Vec2 bendNormal(Vec2 a, Vec2 b, bool& smooth) {
    // `a` is the caller's own edge, so at a sharp bend both sides keep their own normal. A 30°
    // bend has cosine 0.866 and is averaged; a 45° one has 0.707 and returns `a`.
    smooth = glm::dot(a, b) > kSmoothCos;
    Vec2 m = a + b;
    return smooth && glm::dot(m, m) > 1e-12f ? glm::normalize(m) : a;
}

// Shoelace sum: positive for counter-clockwise points, negative for clockwise. The square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives 1. An empty list gives 0.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

// ---- Paint and place ----

Paint Paint::of(const SurfaceLook& look) {
    // Emission is not set from the look and stays 0; chain glowing() for a part that should shine.
    Paint p;
    p.color = look.color;
    p.roughness = look.roughness;
    p.metalness = look.metalness;
    p.pattern = look.pattern;
    return p;
}

Paint Paint::tint(Vec4 c) const {
    Paint p = *this;
    p.color = c;
    return p;
}

Paint Paint::glowing(float strength) const {
    Paint p = *this;
    p.emission = strength;
    return p;
}

Mat4 Place::matrix() const {
    // The rightmost factor acts first, so the scale stretches the part along its own axes and a
    // turned part does not shear.
    Mat4 m = glm::translate(Mat4(1.f), position) * glm::mat4_cast(quatFromEuler(euler));
    return glm::scale(m, scale);
}

void ModelBuilder::emit(MeshBuilder& part, const Place& at) {
    // One paint overwrites the whole part, so a shape in several colours has to be made of several
    // calls.
    const auto color = colorBytes(paint_.color);
    const auto material = materialBytes(paint_.roughness, paint_.metalness, paint_.pattern, paint_.emission);
    for (MeshVertex& v : part.vertices()) {
        v.color = color;
        v.material = material;
    }
    mesh_.append(part, at.matrix());
}

ModelBuilder& ModelBuilder::add(const ModelBuilder& other, const Place& at) {
    mesh_.append(other.mesh_, at.matrix());
    // A detail missing from the other model grows with its placement: 0.02 m left out at scale (1,
    // 2, -3) counts as 0.06 m.
    const Vec3 s = glm::abs(at.scale);
    leaveOut(other.leftOut_ * std::max(s.x, std::max(s.y, s.z)));
    return *this;
}

std::shared_ptr<const Mesh> ModelBuilder::build() const { return mesh_.build(name_, true); }

// ---- Boxes ----

ModelBuilder& ModelBuilder::box(Vec3 size, float bevel, const Place& at) {
    size = glm::max(size, Vec3(1e-4f));
    const Vec3 h = size * 0.5f;
    // The cap of 0.45 leaves a flat face of at least a tenth of the side: with a smallest side of
    // 0.1 m, a bevel of 0.06 becomes 0.045 and `in` is 0.005 there.
    float b = std::clamp(std::isfinite(bevel) ? bevel : 0.f, 0.f, 0.45f * std::min({size.x, size.y, size.z}));
    if (!full() && b > 0) leaveOut(b), b = 0;
    const Vec3 in = h - Vec3(b);  // the flat part of each face reaches this far from the centre
    MeshBuilder m;
    // Six faces, each spanning the flat part of the two other axes.
    for (int a = 0; a < 3; ++a)
        for (float s : {1.f, -1.f}) {
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            Vec3 n = axis(a) * s;
            auto corner = [&](float su, float sv) {
                Vec3 p(0.f);
                // A face lies at the full half size along its own axis but stops at `in` on the
                // two others, which leaves the gap that chamfers and corners fill.
                p[a] = s * h[a], p[u] = su * in[u], p[v] = sv * in[v];
                return m.vertex(p, n, Vec2(p[u], p[v]));
            };
            m.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
        }
    if (b > 0) {
        // Twelve chamfers, each between two faces and along the third axis.
        for (int a = 0; a < 3; ++a)
            for (int c = a + 1; c < 3; ++c) {
                // The three axis indices sum to 3, so this is the remaining one: a = 0 and c = 2
                // give d = 1.
                const int d = 3 - a - c;
                for (float sa : {1.f, -1.f})
                    for (float sc : {1.f, -1.f}) {
                        // Both faces give up the same b, so the chamfer slopes at 45° and one
                        // normal fits its four corners.
                        Vec3 n = glm::normalize(axis(a) * sa + axis(c) * sc);
                        auto point = [&](bool onA, float sd) {
                            Vec3 p(0.f);
                            // The onA edge coincides with the border of face a and the other with
                            // that of face c, so no crack opens between them.
                            p[a] = sa * (onA ? h[a] : in[a]);
                            p[c] = sc * (onA ? in[c] : h[c]);
                            p[d] = sd * in[d];
                            return m.vertex(p, n, Vec2(p[d], onA ? 0.f : b));
                        };
                        m.quad(point(true, -1), point(true, 1), point(false, 1), point(false, -1));
                    }
            }
        // Eight corners.
        for (float sx : {1.f, -1.f})
            for (float sy : {1.f, -1.f})
                for (float sz : {1.f, -1.f}) {
                    Vec3 s(sx, sy, sz);
                    Vec3 n = glm::normalize(s);
                    // Each vertex is a corner of one face's flat part, so the triangle closes the
                    // hole where three chamfers meet.
                    uint32_t i0 = m.vertex(s * Vec3(h.x, in.y, in.z), n, Vec2(0, 0));
                    uint32_t i1 = m.vertex(s * Vec3(in.x, h.y, in.z), n, Vec2(b, 0));
                    uint32_t i2 = m.vertex(s * Vec3(in.x, in.y, h.z), n, Vec2(0, b));
                    m.triangle(i0, i1, i2);
                }
    }
    emit(m, at);
    return *this;
}

// ---- Lathes ----

ModelBuilder& ModelBuilder::lathe(const std::vector<Vec2>& profile, int sides, const Place& at) {
    if (profile.size() < 2) return *this;
    float widest = 0;
    for (Vec2 p : profile) widest = std::max(widest, std::fabs(p.x));
    sides = sidesFor(std::clamp(sides, 3, 256), widest);
    const size_t n = profile.size();
    // The outward normal of each profile segment, in the (radius, height) plane.
    std::vector<Vec2> segNormal(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        Vec2 d = profile[k + 1] - profile[k];
        float len = glm::length(d);
        // The normal lies to the right of the direction of travel: a wall going up, d = (0, 1),
        // gives (1, 0), away from the axis. That is why profiles run bottom to top. A zero-length
        // segment gets a fixed normal instead of a division by zero, and is skipped when the quads
        // are made.
        segNormal[k] = len > 1e-7f ? Vec2(d.y, -d.x) / len : Vec2(1, 0);
    }
    float rSum = 0;
    for (Vec2 p : profile) rSum += std::fabs(p.x);
    const float around = rSum / float(n);  // metres per radian of the uv, a typical radius
    MeshBuilder m;
    float along = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
        const float len = glm::length(profile[k + 1] - profile[k]);
        if (len < 1e-7f) continue;
        bool smooth = false;
        // Segments do not share vertices, so the ring at a sharp bend can carry two normals. The
        // first and last segments lack a neighbour on one side and use their own normal there.
        Vec2 n0 = k > 0 ? bendNormal(segNormal[k], segNormal[k - 1], smooth) : segNormal[k];
        Vec2 n1 = k + 2 < n ? bendNormal(segNormal[k], segNormal[k + 1], smooth) : segNormal[k];
        std::vector<uint32_t> lo, hi;
        // One more column than sides: the last lies on the first in space but has the u of a full
        // turn, so the pattern does not run backwards across the seam.
        for (int j = 0; j <= sides; ++j) {
            float th = 2.f * kPi * float(j) / float(sides);
            float c = std::cos(th), s = std::sin(th);
            auto at3 = [&](Vec2 p) { return Vec3(p.x * c, p.y, p.x * s); };
            auto nrm = [&](Vec2 q) { return glm::normalize(Vec3(q.x * c, q.y, q.x * s)); };
            lo.push_back(m.vertex(at3(profile[k]), nrm(n0), Vec2(th * around, along)));
            hi.push_back(m.vertex(at3(profile[k + 1]), nrm(n1), Vec2(th * around, along + len)));
        }
        for (int j = 0; j < sides; ++j) m.quad(lo[j], lo[j + 1], hi[j + 1], hi[j]);
        along += len;
    }
    emit(m, at);
    return *this;
}

// A light build halves the sides, down to 6: 16 becomes 8, 10 becomes 6. The middle of a polygon's
// edge lies at radius * cos(pi / sides), so going from 16 to 8 at a radius of 0.3 notes 0.3 *
// (0.981 - 0.924), about 0.017 m.
int ModelBuilder::sidesFor(int sides, float radius) {
    if (full() || sides <= 6) return sides;
    const int fewer = std::max(6, sides / 2);
    // The light polygon's edges sink further into the round part than the full one's.
    leaveOut(std::fabs(radius) * (std::cos(kPi / float(sides)) - std::cos(kPi / float(fewer))));
    return fewer;
}

ModelBuilder& ModelBuilder::cylinder(float radius, float height, int sides, float bevel, const Place& at) {
    const float r = std::max(radius, 1e-4f), h = std::max(height, 1e-4f) * 0.5f;
    float b = std::clamp(std::isfinite(bevel) ? bevel : 0.f, 0.f, 0.45f * std::min(r, h * 2.f));
    if (!full() && b > 0) leaveOut(b), b = 0;
    std::vector<Vec2> p;
    // Both profiles start and end on the axis, so lathe closes the ends. The 45° chamfers exceed
    // its smoothing limit and stay crisp.
    if (b > 0) p = {{0, -h}, {r - b, -h}, {r, -h + b}, {r, h - b}, {r - b, h}, {0, h}};
    else p = {{0, -h}, {r, -h}, {r, h}, {0, h}};
    return lathe(p, sides, at);
}

namespace {
// A quarter or half circle of the profile: from angle a0 to a1 (0 is the equator), centred at height y.
void arc(std::vector<Vec2>& p, float r, float y, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(steps);
        p.emplace_back(r * std::cos(a), y + r * std::sin(a));
    }
}
}  // namespace

ModelBuilder& ModelBuilder::capsule(float radius, float height, int sides, const Place& at) {
    const float r = std::max(radius, 1e-4f);
    // Half of the straight part: radius 0.018 and height 0.3 give 0.132. A height under two radii
    // gives 0, and the capsule becomes a sphere.
    const float straight = std::max(0.f, height * 0.5f - r);
    std::vector<Vec2> p;
    // The reduced count is used for the arc steps alone. lathe gets the original and reduces it
    // itself; handing on the reduced one would shrink 24 to 12 and then to 6.
    const int steps = std::max(3, sidesFor(sides, r) / 3);
    arc(p, r, -straight, -kPi * 0.5f, 0.f, steps);
    // The straight wall is the segment joining the two arcs; when `straight` is 0 they meet in a
    // repeated point, which lathe skips.
    arc(p, r, straight, 0.f, kPi * 0.5f, steps);
    return lathe(p, sides, at);
}

ModelBuilder& ModelBuilder::sphere(float radius, int sides, const Place& at) {
    std::vector<Vec2> p;
    // Goes from pole to pole in half as many steps as sides. Twelve sides give 6 steps of 30°,
    // which lathe shades smooth; eight give 4 steps of 45°, which stay faceted.
    arc(p, std::max(radius, 1e-4f), 0.f, -kPi * 0.5f, kPi * 0.5f, std::max(4, sidesFor(sides, radius) / 2));
    return lathe(p, sides, at);
}

// ---- Extrusions ----

ModelBuilder& ModelBuilder::extrusion(const std::vector<Vec2>& outlineIn, float depth, float bevel, const Place& at) {
    std::vector<Vec2> outline;
    // Repeats of the previous point are dropped because a zero-length edge could not be normalized
    // below.
    for (Vec2 p : outlineIn)
        if (std::isfinite(p.x + p.y) && (outline.empty() || glm::distance(outline.back(), p) > 1e-6f)) outline.push_back(p);
    if (outline.size() > 1 && glm::distance(outline.front(), outline.back()) < 1e-6f) outline.pop_back();
    if (outline.size() < 3 || std::fabs(signedArea(outline)) < 1e-10f) return *this;
    // Edge normals and the inset rely on this order; with clockwise points both would go the wrong
    // way.
    if (signedArea(outline) < 0) std::reverse(outline.begin(), outline.end());  // counter-clockwise from here
    const size_t n = outline.size();
    const float half = std::max(depth, 1e-4f) * 0.5f;

    // The outward normal of each edge i (from point i to point i + 1).
    std::vector<Vec2> edgeNormal(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = glm::normalize(outline[(i + 1) % n] - outline[i]);
        edgeNormal[i] = Vec2(d.y, -d.x);
    }
    float b = std::clamp(std::isfinite(bevel) ? bevel : 0.f, 0.f, half * 0.9f);
    if (!full() && b > 0) leaveOut(b), b = 0;
    // The cap's outline, pulled in by the bevel along each corner's mitre.
    std::vector<Vec2> inset = outline;
    if (b > 0) {
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = edgeNormal[(i + n - 1) % n], c = edgeNormal[i];
            Vec2 m = a + c;
            // Edges that double back have opposite normals and no mitre direction, so the point
            // stays where it is.
            if (glm::dot(m, m) < 1e-8f) continue;
            m = glm::normalize(m);
            // A corner has to move further than b for its edges to move by b: at a right angle the
            // dot product is 0.707, so it shifts 1.414 * b along the diagonal. The cap of 3 keeps
            // sharp spikes from shooting across the outline.
            float stretch = std::min(1.f / std::max(glm::dot(m, c), 0.2f), 3.f);
            inset[i] = outline[i] - m * b * stretch;
        }
        // b drops to 0 along with the inset, so that the sides reach the caps and no chamfers are
        // made.
        if (signedArea(inset) <= 1e-10f) inset = outline, b = 0;  // too thin to bevel
    }
    // `inset` keeps the outline's point count and order, so one triangulation serves both caps and
    // a chamfer can pair inset[i] with outline[i].
    const std::vector<uint32_t> capTris = triangulate(inset);
    MeshBuilder m;
    // The two caps.
    for (float s : {1.f, -1.f}) {
        std::vector<uint32_t> idx;
        for (Vec2 p : inset) idx.push_back(m.vertex(Vec3(p, s * half), Vec3(0, 0, s), p));
        for (size_t t = 0; t + 2 < capTris.size(); t += 3) m.triangle(idx[capTris[t]], idx[capTris[t + 1]], idx[capTris[t + 2]]);
    }
    // The sides, smooth across gentle bends, and the chamfers from the sides to the caps.
    const float sideHalf = half - b;
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        bool smooth = false;
        Vec2 n0 = bendNormal(edgeNormal[i], edgeNormal[(i + n - 1) % n], smooth);
        Vec2 n1 = bendNormal(edgeNormal[i], edgeNormal[j], smooth);
        const float len = glm::distance(outline[i], outline[j]);
        auto side = [&](size_t k, Vec2 nrm, float z, float u) { return m.vertex(Vec3(outline[k], z), Vec3(nrm, 0), Vec2(u, z)); };
        m.quad(side(i, n0, -sideHalf, along), side(j, n1, -sideHalf, along + len), side(j, n1, sideHalf, along + len),
               side(i, n0, sideHalf, along));
        if (b > 0) {
            for (float s : {1.f, -1.f}) {
                auto cham = [&](Vec2 p, Vec2 nrm, float z, float u) {
                    return m.vertex(Vec3(p, z), glm::normalize(Vec3(nrm, s)), Vec2(u, z));
                };
                m.quad(cham(outline[i], n0, s * sideHalf, along), cham(outline[j], n1, s * sideHalf, along + len),
                       cham(inset[j], n1, s * half, along + len), cham(inset[i], n0, s * half, along));
            }
        }
        along += len;
    }
    emit(m, at);
    return *this;
}

// ---- Triangulation ----

std::vector<uint32_t> triangulate(const std::vector<Vec2>& outline) {
    std::vector<uint32_t> out;
    const size_t n = outline.size();
    if (n < 3) return out;
    std::vector<uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint32_t>(i);
    // The indices are reversed, not the points, so the result still refers to the caller's order.
    if (signedArea(outline) < 0) std::reverse(ring.begin(), ring.end());
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        // With >= a point on the border counts as inside, so an ear that touches another corner is
        // not cut.
        return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
    };
    // Ear clipping: cut off a convex corner whose triangle holds no other point, until three remain.
    size_t guard = n * n + 8;
    while (ring.size() > 3 && guard-- > 0) {
        bool cut = false;
        for (size_t k = 0; k < ring.size(); ++k) {
            const uint32_t ia = ring[(k + ring.size() - 1) % ring.size()], ib = ring[k], ic = ring[(k + 1) % ring.size()];
            const Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (cross2(b - a, c - b) <= 1e-12f) continue;  // a reflex or flat corner is no ear
            bool empty = true;
            for (uint32_t q : ring) {
                if (q == ia || q == ib || q == ic) continue;
                if (inside(outline[q], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            cut = true;
            break;
        }
        if (!cut) break;  // not a simple polygon: keep what was cut
    }
    // The last three points are the final triangle, so a simple outline of n points gives n - 2.
    // After an early break more than three remain and stay uncovered.
    if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

// ---- Library ----

std::shared_ptr<const Mesh> ModelLibrary::get(const std::string& name, const Build& build) {
    auto it = meshes_.find(name);
    // A known name returns the stored mesh without calling `build`, so the name has to carry
    // whatever changes the model.
    if (it != meshes_.end()) return it->second;
    std::shared_ptr<const Mesh> mesh = build();
    // A null result is not stored, so the next request builds again.
    if (mesh) meshes_.emplace(name, mesh);
    return mesh;
}

std::shared_ptr<const Mesh> cached(World& world, const std::string& name, const ModelLibrary::Build& build) {
    // Without a library the mesh is built anew for this caller and not shared.
    if (ModelLibrary* lib = world.service<ModelLibrary>()) return lib->get(name, build);
    return build();
}

std::shared_ptr<const Mesh> buildWithLighter(const BuildModel& build) {
    std::shared_ptr<const Mesh> full = build(Detail::Full).build();
    const ModelBuilder light = build(Detail::Light);
    // Next to 1000 full triangles a light build of 800 is kept and one of 801 is not. A null full
    // mesh is returned as it is.
    if (!full || light.triangleCount() * 5 > full->triangleCount() * 4) return full;
    return Mesh::withLighter(full, light.build(), light.leftOut());
}

std::shared_ptr<const Mesh> cachedWithLighter(World& world, const std::string& name, const BuildModel& build) {
    // Capturing by reference works because the function runs, if at all, before `cached` returns,
    // and just the mesh is stored.
    return cached(world, name, [&build] { return buildWithLighter(build); });
}

}  // namespace content::model
