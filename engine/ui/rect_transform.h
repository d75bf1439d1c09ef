#pragma once
// UI layout: canvases, rectangle transforms and canvas groups.
//
// Screen space is window pixels with the origin at the top left and +y down. Canvas units are
// screen pixels divided by the canvas's scale factor. Anchors and pivots are fractions of the
// parent rectangle with (0, 0) at its top left; anchoredPosition moves the pivot away from the
// anchor reference point (+y down), in canvas units.
//
// A UI object without a RectTransform fills its parent's rectangle. Rotation (degrees, clockwise
// on screen) and scale act about the pivot and pass on to children.

#include <array>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/component.h"

namespace fl {

class World;

struct Rect {
    Vec2 min{0.f}, max{0.f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Four screen-space corners: top left, top right, bottom right, bottom left of the unrotated rect.
struct UiQuad {
    std::array<Vec2, 4> corners{};
    bool contains(Vec2 p) const;  // edges count as inside; a degenerate quad contains nothing
    Rect bounds() const;
    Vec2 center() const;
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree. Canvases draw in ascending sortOrder (ties: creation order); a canvas
// nested inside another is laid out as a plain rectangle of its parent and drawn with it.
class Canvas : public Behaviour<Canvas> {
public:
    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height, between: log blend
    float constantScaleFactor = 1.f;  // ConstantPixelSize only

    // Canvas units to screen pixels for a screen of that size; a non-positive reference or screen
    // size falls back to 1.
    float scaleFactor(Vec2 screenSize) const;
    // The canvas's own size in canvas units.
    Vec2 canvasSize(Vec2 screenSize) const { return screenSize / scaleFactor(screenSize); }
    bool isRootCanvas() const;

    static void reflect(Reflector<Canvas>& r);
};

class RectTransform : public Behaviour<RectTransform> {
public:
    Vec2 anchorMin{0.5f}, anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f, 100.f};
    float rotation = 0.f;  // degrees about the pivot
    Vec2 scale{1.f};

    // Anchors at the parent's corners with no size delta: fills the parent.
    void stretchToParent();
    // Anchors and pivot at one point of the parent, with a fixed size and offset.
    void place(Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0.f), Vec2 pivotPoint = Vec2(0.5f));

    // The rectangle in the parent's space, relative to this object's pivot, for a parent of the
    // given size (canvas units).
    Rect localRect(Vec2 parentSize) const;
    // Where this rectangle lies on a screen of that size, through every parent up to the canvas.
    // An object with no canvas above it gives a zero quad.
    UiQuad screenQuad(Vec2 screenSize) const;

    static void reflect(Reflector<RectTransform>& r);
};

// Fades and gates a whole subtree: alpha multiplies down the tree; interactable false disables
// every selectable below; blocksRaycasts false lets the pointer pass through the subtree.
// ignoreParentGroups stops the walk at this group. A disabled group component counts as absent.
class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on this object and above allow for it.
    static float effectiveAlpha(const GameObject& o);
    static bool allowsInteraction(const GameObject& o);
    static bool allowsRaycasts(const GameObject& o);

    static void reflect(Reflector<CanvasGroup>& r);
};

// The canvas an object belongs to: its nearest root canvas, or null.
Canvas* canvasOf(const GameObject& o);
// The screen quad of any UI object (a RectTransform's, or its parent's rectangle when it has none).
UiQuad screenQuadOf(const GameObject& o, Vec2 screenSize);

}  // namespace fl
