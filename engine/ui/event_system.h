#pragma once
// Pointer events and the event system: routes the input layer's pointers to UI objects, keeps the
// current selection, and lists the UI in draw order for the client and for hit tests.
//
// Draw order: root canvases by ascending sortOrder (ties in creation order); within a canvas,
// parents before children and earlier siblings before later ones. The last graphic drawn is on top.
//
// Hit test: from the top of the draw order down, the first raycast-target graphic whose quad holds
// the point decides. Skipped on the way: inactive objects, disabled graphics or canvases, graphics
// that are not raycast targets, subtrees of a canvas group with blocksRaycasts false, and graphics
// whose handler refuses the pointer (a non-interactable selectable, or one under a canvas group
// with interactable false). The handler is the nearest object from the graphic's object upward
// that carries an enabled PointerHandler; a graphic with no handler above it blocks the pointer
// and the event goes nowhere.
//
// Per pointer: pointer down goes to the handler under it and selects it if it is a selectable (or
// clears the selection); while held, movement sends drags to that object; on release it gets
// pointer up, and a click as well when the pointer is released over the same object.
//
// Keyboard and gamepad navigation, while the cursor is not locked and no input field takes typing:
// the input layer's UiUp, UiDown, UiLeft and UiRight (arrow keys, d-pad) and its UiHorizontal and
// UiVertical axes (left stick, past half way) move the selection to the nearest reachable
// selectable in that direction; Submit (Return, pad A) clicks the selection as `click` does. A held
// direction repeats after 0.4 s, then every 0.12 s of real time. A selectable is reachable when a
// pointer at the centre of its rectangle would reach it, so covered and hidden controls are skipped.
// With nothing reachable selected, the first step selects the reachable control nearest the top
// left. A selected slider takes left and right as steps of a tenth of its range.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_source.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/component.h"

namespace fl {

class Graphic;
class Input;

struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.f};       // screen pixels
    Vec2 delta{0.f};          // movement since the previous frame
    Vec2 pressPosition{0.f};  // where the pointer went down
    Handle<GameObject> pressTarget;  // the object that received pointer down
};

// Base of every component that reacts to the pointer (buttons, sliders, touch controls, click
// sounds). All handlers on the target object receive each event, in component order.
class PointerHandler : public Component {
public:
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    // Whether the pointer may reach this handler now. By default: active, enabled, and every
    // canvas group above allows interaction.
    virtual bool acceptsPointer() const;
};

// One graphic as the client should draw it.
struct DrawItem {
    Graphic* graphic = nullptr;
    UiQuad quad;
    float alpha = 1.f;  // colour alpha × cross-fade × canvas groups
    int canvasSortOrder = 0;
};

class EventSystem : public Service {
public:
    void frameStart(World& world) override;
    void beforeSceneLoad(World& world) override;

    // The screen the UI is laid out on (the client sets the window size; headless 1280 × 720).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size);

    // The selected UI object, or null (also once it has been destroyed).
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Selects an object (null clears). The old selection's selectables get onDeselect, the new
    // one's onSelect.
    void setSelectedGameObject(GameObject* object);

    // Every visible graphic of the world in draw order (bottom first).
    std::vector<DrawItem> drawList(World& world) const;
    // The object that a pointer at that screen point would reach, or null (nothing, or blocked).
    GameObject* raycast(World& world, Vec2 screenPoint) const;

    // Whether the selection was last set by keyboard or gamepad navigation (the client then draws
    // a focus frame around it); a pointer press or a set from code clears it.
    bool navigationHighlight() const { return navHighlight_ && selected_.get(); }
    // Every object a pointer would reach at the centre of its selectable, in creation order.
    std::vector<GameObject*> reachableSelectables(World& world) const;
    // One navigation step in a screen direction (+y down), as a key press would make it. Returns
    // whether the selection (or a selected slider's value) changed.
    bool navigate(World& world, Vec2 direction);

    // Clicks an object as a pointer would: down, up and click on its handlers, and the selection,
    // without a hit test (scripts do not depend on layout). Returns "" or one error line when the
    // object is inactive or nothing on it takes pointer clicks.
    std::string click(GameObject& object);

private:
    struct Press {
        int pointerId;
        Vec2 pressPosition, lastPosition;
        Handle<GameObject> target;
    };
    // The object to receive a pointer aimed at `o`: o or an ancestor with an accepting handler.
    static GameObject* handlerObject(GameObject& o, bool& refused);
    void send(GameObject& target, std::string_view callback, const std::function<void(PointerHandler&)>& fn);
    void pointerDown(World& world, const PointerState& p);
    void pointerUp(World& world, Press& press, Vec2 position);
    void navigation(World& world, const Input& input);
    bool reachable(World& world, GameObject& o) const;

    Vec2 screenSize_{1280.f, 720.f};
    Handle<GameObject> selected_;
    std::vector<Press> presses_;
    bool navHighlight_ = false;
    Vec2 navDirection_{0.f};  // the direction held last frame
    float navRepeatIn_ = 0.f;  // real seconds until a held direction steps again
};

}  // namespace fl
