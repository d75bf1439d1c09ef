#pragma once
// The transform of a game object: local pose relative to its parent, world pose on demand, and the
// parent/child links. The world pose is cached and recomputed after any change above it.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace fl {

class GameObject;

// "Name#3" → ("Name", 3); a segment without a numeric suffix → (segment, 1).
std::pair<std::string_view, int> splitNameIndex(std::string_view segment);

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    // Both at once: one change of the world pose below.
    void setLocalPositionAndRotation(Vec3 p, Quat q);
    // Batched posing (an animator writing a skeleton): sets the local pose without telling the
    // subtree, and the caller then calls markChanged() once on a node at or above every node it set,
    // before anything reads a world pose or a version. Each node below is then marked once, however
    // many of them were set.
    void setLocalPoseDeferred(Vec3 p, Quat q) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    void markChanged() { markDirty(); }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    void setForward(Vec3 f) { setRotation(lookRotation(f)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void lookAt(Vec3 target, Vec3 up = kUp);

    // Parenting. With worldPositionStays the world pose is kept, else the local pose is.
    // Setting a parent that would make a cycle is refused with a log line.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a path of names, "Arm/Hand". A name no child has exactly may carry a
    // "#k" suffix (k ≥ 2): the k-th child of that name, as GameObject::uniquePath writes it.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    // Changes with every change of the world pose; physics uses it to sync moved colliders cheaply.
    uint64_t version() const;

private:
    friend class GameObject;
    friend class World;
    void markDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.f};
    mutable Mat4 world_{1.f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
    // Someone asked this node's version, or one below it, since it was last marked (see markDirty).
    mutable bool versionRead_ = false;
};

}  // namespace fl
