#pragma once
// How content gives an object a visible shape: a child named "Look" scaled to the size, so the
// object itself stays unscaled and its colliders keep the sizes they are given.

#include "engine/core/world.h"
#include "engine/render/render_components.h"

namespace content {

inline fl::MeshRenderer& addLook(fl::World& w, fl::GameObject& parent, fl::PrimitiveMesh mesh, fl::Vec3 size,
                                 fl::Vec4 color, fl::Vec3 local = fl::Vec3(0.f)) {
    fl::GameObject& o = w.createObject("Look", &parent.transform());
    o.transform().setLocalPosition(local);
    o.transform().setLocalScale(size);
    o.setLayer(parent.layer());
    fl::MeshRenderer& m = o.addComponent<fl::MeshRenderer>();
    m.mesh = mesh;
    m.color = color;
    return m;
}

// The same, drawn as one kind of surface.
inline fl::MeshRenderer& addLook(fl::World& w, fl::GameObject& parent, fl::PrimitiveMesh mesh, fl::Vec3 size,
                                 const fl::SurfaceLook& look, fl::Vec3 local = fl::Vec3(0.f)) {
    fl::MeshRenderer& m = addLook(w, parent, mesh, size, look.color, local);
    m.setLook(look);
    return m;
}

}  // namespace content
