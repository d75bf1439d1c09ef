#pragma once
// Game objects: a name, a tag, a layer (0-31), an active flag, a transform and components.
// Objects are made and destroyed through the World; destruction takes effect at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

namespace fl {

class GameObject : public Entity {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void setLayer(int layer);  // outside 0-31 is refused with a log line
    bool compareTag(std::string_view t) const { return tag == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Kept when another scene loads (roots only: a child goes with its root).
    bool survivesSceneLoad() const { return survivesLoad_; }
    void setSurvivesSceneLoad(bool keep) { survivesLoad_ = keep; }
    // Keeps running while the world is suspended (World::setSuspended): what covers the suspended
    // game, such as a full-screen ad and its buttons. Set on a root, it holds for everything under it.
    bool runsWhileSuspended() const;
    void setRunsWhileSuspended(bool on) { runsWhileSuspended_ = on; }
    bool destroyRequested() const { return destroyRequested_; }
    // Rises with each object the world creates: the order of World::objects().
    uint64_t creationOrder() const { return creationOrder_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Searches this object, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T>
    T* getComponentInParent() const;
    // By class name, for the console and the scene tables.
    Component* getComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Moves on whenever a component joins the object, so callers may keep (by handle) what they
    // found among the components until it changes.
    uint64_t componentsVersion() const { return componentsVersion_; }

    // Name-addressed messages: every component of the object that has an operation of that name runs
    // it with the optional argument. No receiver is required. Inactive objects receive nothing.
    void sendMessage(std::string_view op, const Value& arg = {});
    // This object, then each parent up to the root.
    void sendMessageUpwards(std::string_view op, const Value& arg = {});
    // This object and all its descendants.
    void broadcastMessage(std::string_view op, const Value& arg = {});

    // "Root/Child/Name": names from the root down.
    std::string path() const;
    // A path that names this object alone: a name shared with earlier siblings (or, for a root,
    // earlier roots) gets "#2", "#3", ... by order ("EnemyA(Clone)#2/mixamorig:Hips"). The first of a
    // name keeps it plain. World::findByPath and Transform::find read these suffixes back.
    std::string uniquePath() const;

private:
    friend class World;
    friend class Transform;
    GameObject();
    void parentChanged();
    void addComponentInternal(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    uint64_t creationOrder_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoad_ = false;
    bool runsWhileSuspended_ = false;
    bool destroyRequested_ = false;
    bool creationDone_ = false;
    uint64_t componentsVersion_ = 0;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from fl::Behaviour<T>");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    addComponentInternal(std::move(c));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->destroyRequested_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyRequested_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->destroyRequested_)
            if (auto* p = dynamic_cast<T*>(c.get())) {
                out.push_back(p);
                if (firstOnly) return;
            }
    for (Transform* child : transform_.children()) {
        child->gameObject().collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* p = t->gameObject().getComponent<T>()) return p;
    return nullptr;
}

}  // namespace fl
