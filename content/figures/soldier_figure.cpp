/*
 * Turns a root object into an armed soldier: health goes on first, then the body, the rifle and an
 * outline that starts switched off, and last a damage record on each tagged bone, pointing back at
 * that health.
 */
#include "content/figures/soldier_figure.h"

#include "engine/core/world.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"

namespace content {

float hitBoxMultiplier(fl::HumanBone bone) {
    using H = fl::HumanBone;
    // A shot of 40 costs 100 on the head, 40 on hips or spine and 30 on any other bone.
    switch (bone) {
        case H::Head: return 2.5f;
        case H::Hips:
        case H::Spine: return 1.f;
        default: return 0.75f;
    }
}

SoldierFigure buildSoldierFigure(fl::World& w, fl::GameObject& root, Team team, int enemyType) {
    SoldierFigure s;
    s.health = &root.addComponent<SoldierHealth>();
    s.figure = buildHumanoid(w, root, soldierLook(team, enemyType));
    s.muzzle = &giveRifle(w, s.figure);
    Outline& outline = s.figure.body->addComponent<Outline>();
    for (fl::GameObject* o : s.figure.looks)
        if (auto* r = o->getComponent<fl::MeshRenderer>()) outline.renderers.emplace_back(r);
    outline.setEnabled(false);
    s.health->meshRenderer = s.figure.body;
    // The index into bones is the bone's role, hence the cast below; null and untagged entries get
    // no record.
    for (size_t i = 0; i < s.figure.bones.size(); ++i) {
        fl::GameObject* bone = s.figure.bones[i];
        if (!bone || bone->tag != "HitBox") continue;
        SoldierHitBox& box = bone->addComponent<SoldierHitBox>();
        box.health = s.health;
        box.multiplier = hitBoxMultiplier(static_cast<fl::HumanBone>(i));
    }
    return s;
}

}  // namespace content
