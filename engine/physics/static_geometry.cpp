// The static solids of the physics world as triangles, for baking tools (navigation meshes).

#include <cmath>

#include "engine/physics/physics_internal.h"

namespace fl {

using namespace physics_detail;

namespace {

// Appends one quad a-b-c-d (its normal cross(b - a, c - a) outward) as two triangles.
void quad(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    idx.insert(idx.end(), {a, b, c, a, c, d});
}

void boxTriangles(const btBoxShape& box, const btTransform& pose, std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
    btVector3 h = box.getHalfExtentsWithMargin();
    for (int i = 0; i < 8; ++i) {
        btVector3 local((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(), (i & 4) ? h.z() : -h.z());
        v.push_back(toFl(pose * local));
    }
    // Corners by bits: 1 = +x, 2 = +y, 4 = +z.
    quad(idx, 2, 6, 7, 3);  // top (+y)
    quad(idx, 0, 1, 5, 4);  // bottom (-y)
    quad(idx, 1, 3, 7, 5);  // +x
    quad(idx, 0, 4, 6, 2);  // -x
    quad(idx, 4, 5, 7, 6);  // +z
    quad(idx, 0, 2, 3, 1);  // -z
}

// A capsule (or a sphere, with no cylinder) about the local axis `axis` as rings of a latitude grid.
void roundTriangles(float radius, float halfCylinder, int axis, const btTransform& pose, std::vector<Vec3>& v,
                    std::vector<uint32_t>& idx) {
    constexpr int kSlices = 12, kStacks = 8;  // stacks per full sphere; even, so the equator is a ring
    auto place = [&](float along, float ca, float sa) {
        btVector3 p;
        p[axis] = along;
        p[(axis + 1) % 3] = ca;
        p[(axis + 2) % 3] = sa;
        v.push_back(toFl(pose * p));
    };
    // Rings from the -axis pole to the +axis pole; the cylinder splits the equator in two rings.
    std::vector<std::pair<float, float>> rings;  // (offset along the axis, ring radius)
    for (int k = 0; k <= kStacks; ++k) {
        float phi = -static_cast<float>(M_PI) / 2 + static_cast<float>(M_PI) * k / kStacks;
        float along = radius * std::sin(phi), r = radius * std::cos(phi);
        if (k <= kStacks / 2) rings.emplace_back(along - halfCylinder, r);
        if (k >= kStacks / 2) rings.emplace_back(along + halfCylinder, r);
    }
    uint32_t base = static_cast<uint32_t>(v.size());
    for (auto [along, r] : rings)
        for (int s = 0; s < kSlices; ++s) {
            float a = 2 * static_cast<float>(M_PI) * s / kSlices;
            place(along, r * std::cos(a), r * std::sin(a));
        }
    // The axis frame (axis, axis+1, axis+2) is a rotation of (y, z, x) for every axis, so one
    // winding serves all three.
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (int s = 0; s < kSlices; ++s) {
            uint32_t a = base + static_cast<uint32_t>(k * kSlices + s);
            uint32_t b = base + static_cast<uint32_t>(k * kSlices + (s + 1) % kSlices);
            quad(idx, a, b, b + kSlices, a + kSlices);
        }
}

}  // namespace

void PhysicsWorld::forEachStaticSolid(LayerMask mask, const StaticShapeVisitor& visit) {
    syncTransforms();
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    for (const auto& sp : colliders_) {
        const ColliderSlot& s = *sp;
        if (!s.inUse || !s.object || s.trigger || !(mask & (1u << s.layer))) continue;
        const Collider* c = s.handle.get();
        if (!c || c->isController_) continue;
        v.clear();
        idx.clear();
        const btTransform& pose = s.object->getWorldTransform();
        const btCollisionShape* shape = s.shape.get();
        if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
            boxTriangles(*box, pose, v, idx);
        } else if (auto* sphere = dynamic_cast<const btSphereShape*>(shape)) {
            roundTriangles(sphere->getRadius(), 0, 1, pose, v, idx);
        } else if (auto* cap = dynamic_cast<const btCapsuleShape*>(shape)) {
            roundTriangles(cap->getRadius(), cap->getHalfHeight(), cap->getUpAxis(), pose, v, idx);
        } else if (s.mesh) {
            const unsigned char* verts = nullptr;
            const unsigned char* tris = nullptr;
            int nv = 0, nt = 0, vstride = 0, tstride = 0;
            PHY_ScalarType vtype, ttype;
            s.mesh->getLockedReadOnlyVertexIndexBase(&verts, nv, vtype, vstride, &tris, tstride, nt, ttype);
            for (int i = 0; i < nv; ++i) {
                const btScalar* p = reinterpret_cast<const btScalar*>(verts + i * vstride);
                v.push_back(toFl(pose * btVector3(p[0], p[1], p[2])));
            }
            for (int t = 0; t < nt; ++t) {
                const unsigned int* k = reinterpret_cast<const unsigned int*>(tris + t * tstride);
                idx.insert(idx.end(), {k[0], k[1], k[2]});
            }
            s.mesh->unLockReadOnlyVertexBase(0);
        }
        if (!idx.empty()) visit(*c, v, idx);
    }
}

}  // namespace fl
