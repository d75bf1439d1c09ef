/*
 * Keeps a node's world pose as a cache over its local pose and its parent chain. Setters write the
 * local pose and mark the subtree dirty; readers go through localToWorldMatrix, which rebuilds a
 * dirty node after its parent and so recurses up to the first clean ancestor. World-space setters
 * convert into the parent's space and then use the local setters. A version counter beside the
 * dirty flag lets an outside reader notice a change without comparing poses.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace fl {

// The whole subtree's world pose changes, so every version below moves too. A child that is still
// dirty and whose subtree nobody has asked a version of since it was marked needs no new mark: its
// whole subtree is dirty already (a clean node has clean ancestors), and no reader can have seen a
// version there that it would now have to tell apart.
void Transform::markDirty() {
    ++version_;
    dirty_ = true;
    versionRead_ = false;
    for (Transform* c : children_)
        if (!c->dirty_ || c->versionRead_) c->markDirty();
}

// Records the reading here and on the ancestors, because a later change above reaches this node
// only if markDirty finds it clean or read. The climb stops at the first node already flagged: its
// ancestors are flagged as well.
uint64_t Transform::version() const {
    for (const Transform* t = this; t && !t->versionRead_; t = t->parent_) t->versionRead_ = true;
    return version_;
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Translation * rotation * scale, written out: the rotation's axes scaled, the position
        // as the last column (no matrix products).
        Mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPosition_, 1.f);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            // The rotation is kept apart from the matrix, whose axes carry scale. Normalising
            // keeps rounding from building up along a deep chain.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

void Transform::setPosition(Vec3 p) {
    // The parent's inverse takes out its scale too: under an unrotated parent at x = 10 with scale
    // 2, world x = 14 becomes local x = 2.
    if (parent_) p = parent_->inverseTransformPoint(p);
    setLocalPosition(p);
}

Quat Transform::rotation() const {
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::setRotation(Quat q) {
    if (parent_) q = glm::inverse(parent_->rotation()) * q;
    setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    // One change for both (the subtree is marked once).
    if (parent_) {
        p = parent_->inverseTransformPoint(p);
        q = glm::inverse(parent_->rotation()) * q;
    }
    setLocalPositionAndRotation(p, q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    // A plain product per axis that leaves out the rotations between levels, so below a rotated,
    // unevenly scaled parent it is an approximation.
    for (Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vec3 Transform::transformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.f)); }

void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = quatFromEuler(eulerDegrees);
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    if (glm::length(d) > 1e-7f) setRotation(lookRotation(d, up));
}

bool Transform::isChildOf(const Transform& other) const {
    // The walk begins at this node, so a transform counts as its own child; setParent relies on
    // that to refuse parenting a node to itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) {
        logError("core", str("refused to parent '", owner_->name, "' under its own descendant '",
                             parent->owner_->name, "'"));
        return;
    }
    // Read before the links change: afterwards the same calls would answer with the pose under the
    // new parent.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markDirty();
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        // Divides the new parent's scale out, so world scale 6 under a parent of 2 becomes local
        // 3. A zero axis cannot be divided out and takes the old world scale as it is.
        setLocalScale(Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
    }
    owner_->parentChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

std::pair<std::string_view, int> splitNameIndex(std::string_view segment) {
    size_t hash = segment.rfind('#');
    if (hash == std::string_view::npos || hash + 1 >= segment.size()) return {segment, 1};
    int k = 0;
    for (char ch : segment.substr(hash + 1)) {
        // The limit is tested before the next digit goes in, so k stays far below overflow; a
        // longer number makes the whole segment a plain name.
        if (ch < '0' || ch > '9' || k > 100000) return {segment, 1};
        k = k * 10 + (ch - '0');
    }
    return {segment.substr(0, hash), k};
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) {
            auto [name, k] = splitNameIndex(part);
            // Zero switches the search below off, for a plain name and for "#1" alike. For "Arm#2"
            // over Arm, Leg, Arm it counts 2, 1, 0 and takes the third child.
            int left = k > 1 ? k : 0;
            for (Transform* c : t->children_)
                if (left > 0 && !c->owner_->destroyRequested() && c->owner_->name == name && --left == 0) {
                    next = c;
                    break;
                }
        }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts in the list without this node: moving A to 2 in A, B, C leaves B, C and
    // gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

}  // namespace fl
