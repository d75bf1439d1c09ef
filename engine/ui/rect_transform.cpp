/*
 * Works out where UI objects lie on the screen and what the canvases and groups above them
 * contribute. layoutOf recurses up to the root canvas and builds each level's map and local
 * rectangle on the way back down; screenQuadOf turns the result into four corners. Nothing is
 * cached, so a query walks the parents again and sees the current field values. The CanvasGroup
 * queries share one upward walk, walkGroups, which the visitor or a group's ignoreParentGroups can
 * end early.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace fl {
namespace {

struct Affine {
    glm::mat2 m{1.f};
    Vec2 t{0.f};
    Vec2 apply(Vec2 p) const { return m * p + t; }
    // Composes two maps with inner applied first: m * (inner.m * p + inner.t) + t.
    Affine then(const Affine& inner) const { return Affine{m * inner.m, m * inner.t + t}; }
};

struct Layout {
    Affine toScreen;
    Rect rect;  // local rectangle, relative to the object's pivot
};

bool rootCanvasOn(const GameObject& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return c && c->isRootCanvas();
}

// Returns false and leaves out untouched when the parents end without a root canvas. On success
// out.toScreen takes points in the space of out.rect to screen pixels.
bool layoutOf(const GameObject& o, Vec2 screen, Layout& out) {
    if (rootCanvasOn(o)) {
        const Canvas& c = *o.getComponent<Canvas>();
        float f = c.scaleFactor(screen);
        // The root canvas starts at the screen's top left, so its map is a plain scale. A
        // RectTransform on the same object is not consulted.
        out.toScreen = Affine{glm::mat2(f), Vec2(0.f)};
        out.rect = Rect{Vec2(0.f), c.canvasSize(screen)};
        return true;
    }
    const Transform* parent = o.transform().parent();
    if (!parent) return false;
    Layout p;
    if (!layoutOf(parent->gameObject(), screen, p)) return false;
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (!rt) {
        out = p;
        return true;
    }
    Vec2 parentSize = p.rect.size();
    Vec2 anchorPoint = glm::mix(rt->anchorMin, rt->anchorMax, rt->pivot);
    // The parent's coordinates start at its own pivot, hence p.rect.min: a parent 200 wide with
    // pivot 0.5 runs from -100 to 100, so an anchor point of 0.5 lands on 0.
    Vec2 pivotPos = p.rect.min + anchorPoint * parentSize + rt->anchoredPosition;
    float rad = glm::radians(rt->rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    // Column-major: rotating +x toward +y turns clockwise on a y-down screen.
    glm::mat2 rot(cs, sn, -sn, cs);
    glm::mat2 scl(rt->scale.x, 0.f, 0.f, rt->scale.y);
    // Points are scaled, then rotated, both about the pivot as origin, and only then moved to the
    // pivot's place in the parent.
    out.toScreen = p.toScreen.then(Affine{rot * scl, pivotPos});
    out.rect = rt->localRect(parentSize);
    return true;
}

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

bool UiQuad::contains(Vec2 p) const {
    float area = 0;
    // The cross products add up to twice the signed area. Its sign tells the winding, which a
    // negative scale on one axis flips.
    for (int i = 0; i < 4; ++i) area += cross(corners[i], corners[(i + 1) % 4]);
    if (std::fabs(area) < 1e-6f || !std::isfinite(area)) return false;
    // Inside a convex quad the point lies on the same side of every edge (either winding).
    const float sign = area > 0 ? 1.f : -1.f;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        if (cross(b - a, p - a) * sign < -1e-4f) return false;
    }
    return true;
}

Rect UiQuad::bounds() const {
    Rect r{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        r.min = glm::min(r.min, c);
        r.max = glm::max(r.max, c);
    }
    return r;
}

Vec2 UiQuad::center() const { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }

float Canvas::scaleFactor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return std::isfinite(constantScaleFactor) && constantScaleFactor > 0 ? constantScaleFactor : 1.f;
    if (!(screen.x > 0 && screen.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.f;
    // Blend width and height matching in log space, so halving one and doubling the other cancel.
    float m = clamp01(matchWidthOrHeight);
    // A 2560x720 screen against a 1280x720 reference gives lw = 1 and lh = 0; with m = 0.5 the
    // factor is 2^0.5, about 1.41.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float f = std::exp2(lw + (lh - lw) * m);
    return std::isfinite(f) && f > 0 ? f : 1.f;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("sortOrder", &Canvas::sortOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("constantScaleFactor", &Canvas::constantScaleFactor);
}

void RectTransform::stretchToParent() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    sizeDelta = Vec2(0.f);
    anchoredPosition = Vec2(0.f);
}

void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
    pivot = pivotPoint;
}

Rect RectTransform::localRect(Vec2 parentSize) const {
    // Anchors 0.25 and 0.75 in a parent 400 wide with a sizeDelta of 20 give 200 + 20 = 220. Equal
    // anchors leave sizeDelta alone as the size. With pivot 0.5 the rectangle then runs from -110
    // to 110.
    Vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    Vec2 min = -pivot * size;
    return Rect{min, min + size};
}

UiQuad RectTransform::screenQuad(Vec2 screen) const { return screenQuadOf(gameObject(), screen); }

UiQuad screenQuadOf(const GameObject& o, Vec2 screen) {
    Layout l;
    UiQuad q;
    if (!layoutOf(o, screen, l)) return q;
    q.corners = {l.toScreen.apply(l.rect.min), l.toScreen.apply(Vec2(l.rect.max.x, l.rect.min.y)),
                 l.toScreen.apply(l.rect.max), l.toScreen.apply(Vec2(l.rect.min.x, l.rect.max.y))};
    return q;
}

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("rotation", &RectTransform::rotation)
        .field("scale", &RectTransform::scale);
}

namespace {
// Visits the enabled groups from the object itself upward until visit returns false.
// ignoreParentGroups is tested after the visit, so the group that sets it still counts.
template <class F>
void walkGroups(const GameObject& o, F&& visit) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().getComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!visit(*g)) return;
        if (g->ignoreParentGroups) return;
    }
}
}  // namespace

float CanvasGroup::effectiveAlpha(const GameObject& o) {
    float a = 1.f;
    walkGroups(o, [&](const CanvasGroup& g) {
        a *= clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::allowsInteraction(const GameObject& o) {
    bool ok = true;
    // The assigned value doubles as the signal to go on: the first group that forbids interaction
    // sets the result and ends the walk.
    walkGroups(o, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::allowsRaycasts(const GameObject& o) {
    bool ok = true;
    walkGroups(o, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

void CanvasGroup::reflect(Reflector<CanvasGroup>& r) {
    r.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

Canvas* canvasOf(const GameObject& o) {
    Canvas* found = nullptr;
    // Each canvas met on the way up replaces the previous one, so the topmost wins; with none
    // above it, that one is the root.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace fl
