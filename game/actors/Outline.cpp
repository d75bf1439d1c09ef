/*
 * Adds color times strength to each target's emission on enable and subtracts the stored amount on
 * disable, so changing color or strength in between leaves no residue.
 */
#include "game/actors/Outline.h"

std::vector<fl::MeshRenderer*> Outline::targets() const {
    std::vector<fl::MeshRenderer*> out;
    if (renderers.empty()) return gameObject().getComponentsInChildren<fl::MeshRenderer>();
    for (const auto& h : renderers)
        if (fl::MeshRenderer* r = h.get()) out.push_back(r);
    return out;
}

void Outline::onEnable() {
    applied_ = color * strength;
    for (fl::MeshRenderer* r : targets()) r->emission += applied_;
}

void Outline::onDisable() {
    for (fl::MeshRenderer* r : targets()) r->emission = glm::max(r->emission - applied_, fl::Vec3(0.f));
    applied_ = fl::Vec3(0.f);
}
