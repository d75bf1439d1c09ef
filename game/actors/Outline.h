#pragma once
// The aim highlight of an enemy soldier: sits on the object that stands for the soldier's looks
// and, while enabled, lights every mesh of the soldier in its colour (an emission added on top of
// each mesh's own, taken off again when it is switched off). Weapons switch it on while the
// crosshair rests on the soldier.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/render_components.h"

class Outline : public fl::Behaviour<Outline> {
public:
    fl::Vec3 color{1.f, 0.2f, 0.2f};
    float width = 2.f;
    float strength = 0.35f;  // how much of the colour the meshes take on
    // The soldier's meshes; empty: the meshes on this object and below it.
    std::vector<fl::Handle<fl::MeshRenderer>> renderers;

    void onEnable() override;
    void onDisable() override;

    static void reflect(fl::Reflector<Outline>& r) {
        r.field("color", &Outline::color).field("width", &Outline::width).field("strength", &Outline::strength);
    }

private:
    std::vector<fl::MeshRenderer*> targets() const;
    fl::Vec3 applied_{0.f};  // the emission added while on, taken off exactly on the way out
};
