/*
 * Draws a zombie's health as two boxes whose fill follows a timed slide. startSlide records the
 * ends of the slide and shows the boxes, update moves value between them, and layout turns value
 * into width and position. The boxes come from awake, which has to run first.
 */
#include "game/enemies/ZombieHealthBar.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/render_components.h"

using namespace fl;

void ZombieHealthBar::awake() {
    auto part = [&](const char* name, Vec4 color) {
        GameObject& o = world().createObject(name, &transform());
        o.setLayer(gameObject().layer());
        MeshRenderer& m = o.addComponent<MeshRenderer>();
        m.mesh = PrimitiveMesh::Box;
        m.color = color;
        m.emission = Vec3(color) * 0.4f;
        return Handle<GameObject>(&o);
    };
    back_ = part("Back", Vec4(0.08f, 0.05f, 0.05f, 1.f));
    fill_ = part("Fill", Vec4(0.8f, 0.08f, 0.05f, 1.f));
    // Starts full: a value set beforehand is overwritten by maxValue.
    from_ = to_ = value = maxValue;
    for (auto& h : {back_, fill_}) h->setActive(false);
    layout();
}

void ZombieHealthBar::startSlide(float health, float max) {
    maxValue = std::max(max, 1.f);
    // Starts from the value now shown, so a second hit during a slide goes on without a jump.
    from_ = value;
    to_ = health;
    elapsed_ = 0;
    shown_ = true;
    for (auto& h : {back_, fill_})
        if (GameObject* o = h.get()) o->setActive(true);
}

void ZombieHealthBar::layout() {
    float share = std::clamp(value / std::max(maxValue, 1.f), 0.f, 1.f);
    if (GameObject* b = back_.get()) b->transform().setLocalScale(Vec3(size.x, size.y, 0.02f));
    if (GameObject* f = fill_.get()) {
        f->transform().setLocalScale(Vec3(std::max(size.x * share, 0.001f), size.y * 0.7f, 0.03f));
        // Shifts the shrunken fill so its left edge stays put: at width 0.8 and share 0.5 it is
        // 0.4 wide, centred at -0.2, with its edge still at -0.4.
        f->transform().setLocalPosition(Vec3(-size.x * (1 - share) * 0.5f, 0, -0.01f));
    }
}

void ZombieHealthBar::update() {
    if (!shown_) return;
    elapsed_ += time().deltaTime();
    value = lerpDuration > 0 ? fl::lerp(from_, to_, elapsed_ / lerpDuration) : to_;
    layout();
    if (GameObject* cam = world().findWithTag("MainCamera")) {
        Vec3 d = transform().position() - cam->transform().position();
        if (glm::length(d) > 1e-3f) transform().setRotation(lookRotation(d));
    }
    if (to_ <= 0 && elapsed_ >= lerpDuration) world().destroy(gameObject());
}
