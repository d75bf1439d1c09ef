/*
 * Turns each frame's pointers and navigation input into callbacks on UI objects and keeps the
 * current selection. frameStart matches the input's pointers against presses_, sends down, drag,
 * up and click through send, and then runs navigation. Drawing and hit testing share the list that
 * collectAll builds; raycast walks it backwards and lets handlerObject find the receiver.
 * Navigation relies on the same raycast to tell which controls can be reached, and Submit ends in
 * click. The selection and the press targets are held as handles because a callback may destroy
 * the objects behind them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace fl {

bool PointerHandler::acceptsPointer() const {
    return isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

namespace {

// The flag travels beside the draw data because a graphic that ignores the pointer must still be
// drawn.
struct Item {
    DrawItem draw;
    bool raycastable;
};

// raycasts is passed by value, so a group that turns it off affects its own subtree only, and no
// group further down can turn it on again. A nested canvas keeps the root's sortOrder and only
// matters here when it is disabled, which drops its whole subtree.
void collect(GameObject& o, Vec2 screen, int sortOrder, bool raycasts, std::vector<Item>& out) {
    if (!o.activeInHierarchy()) return;
    if (const Canvas* nested = o.getComponent<Canvas>(); nested && !nested->enabled()) return;
    if (const CanvasGroup* g = o.getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) raycasts = false;
    const std::vector<Graphic*> graphics = o.getComponents<Graphic>();
    if (!graphics.empty()) {
        UiQuad quad = screenQuadOf(o, screen);
        for (Graphic* g : graphics)
            if (g->enabled()) out.push_back(Item{DrawItem{g, quad, g->drawAlpha(), sortOrder}, raycasts && g->raycastTarget});
    }
    for (Transform* child : o.transform().children()) collect(child->gameObject(), screen, sortOrder, raycasts, out);
}

std::vector<Item> collectAll(World& world, Vec2 screen) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) canvases.push_back(c);
    // The sort must be stable, or canvases with equal sortOrder could change places between
    // drawing and hit testing.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Item> items;
    for (Canvas* c : canvases) collect(c->gameObject(), screen, c->sortOrder, true, items);
    return items;
}

}  // namespace

std::vector<DrawItem> EventSystem::drawList(World& world) const {
    std::vector<DrawItem> out;
    for (Item& i : collectAll(world, screenSize_)) out.push_back(i.draw);
    return out;
}

// There are three outcomes: an object that takes the pointer; null with refused set, where raycast
// looks further down; and null without it, where the graphic blocks.
GameObject* EventSystem::handlerObject(GameObject& o, bool& refused) {
    refused = false;
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        bool any = false;
        for (PointerHandler* h : g.getComponents<PointerHandler>()) {
            // A disabled handler counts as absent, so an object with only disabled ones passes the
            // search on to its parent.
            if (!h->isActiveAndEnabled()) continue;
            any = true;
            // One refusal decides for the whole object: with two enabled handlers of which one
            // refuses, neither gets the event.
            if (!h->acceptsPointer()) {
                refused = true;
                return nullptr;
            }
        }
        if (any) return &g;
        // The root canvas's own handlers have been tried by now; those above it are never
        // considered.
        if (const Canvas* c = g.getComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

GameObject* EventSystem::raycast(World& world, Vec2 point) const {
    std::vector<Item> items = collectAll(world, screenSize_);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->raycastable || !it->draw.quad.contains(point)) continue;
        bool refused = false;
        GameObject* target = handlerObject(it->draw.graphic->gameObject(), refused);
        if (refused) continue;  // a control that takes no input lets the pointer through
        return target;          // null: a plain graphic that blocks the pointer
    }
    return nullptr;
}

// A refused size, such as 0 x 720, leaves the old one in place, so layout and hit tests always
// work with a finite, non-empty screen.
void EventSystem::setScreenSize(Vec2 size) {
    if (std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0) screenSize_ = size;
    else logError("ui", str("refused screen size ", size.x, " x ", size.y));
}

void EventSystem::setSelectedGameObject(GameObject* object) {
    // Cleared even when the selection stays the same. navigate and Submit therefore set the flag
    // after the call that selects.
    navHighlight_ = false;
    GameObject* old = selected_.get();
    if (old == object) return;
    // Stored before the callbacks, so onDeselect already sees the new selection.
    selected_ = object;
    if (old)
        for (Selectable* s : old->getComponents<Selectable>()) guarded(*s, "onDeselect", [s] { s->onDeselect(); });
    // onDeselect may have selected something else or destroyed the object; onSelect is then
    // skipped.
    if (object && selected_.get() == object)
        for (Selectable* s : object->getComponents<Selectable>()) guarded(*s, "onSelect", [s] { s->onSelect(); });
}

void EventSystem::send(GameObject& target, std::string_view callback, const std::function<void(PointerHandler&)>& fn) {
    Handle<GameObject> keep(&target);
    for (PointerHandler* h : target.getComponents<PointerHandler>()) {
        // Asked before each handler, because the one before it may have destroyed the target or
        // requested its destruction. The enabled test below is repeated for the same reason: a
        // handler can switch off a later one.
        if (!keep || target.destroyRequested()) return;
        if (h->isActiveAndEnabled()) guarded(*h, callback, [&] { fn(*h); });
    }
}

void EventSystem::pointerDown(World& world, const PointerState& p) {
    GameObject* target = raycast(world, p.position);
    // Recorded even without a target. Otherwise a pointer held over empty space would count as a
    // new press every frame and could press whatever moved under it.
    presses_.push_back(Press{p.id, p.position, p.position, target});
    setSelectedGameObject(target && target->getComponent<Selectable>() ? target : nullptr);
    if (!target) return;
    PointerEvent e{p.id, p.position, Vec2(0.f), p.position, target};
    send(*target, "onPointerDown", [&](PointerHandler& h) { h.onPointerDown(e); });
}

void EventSystem::pointerUp(World& world, Press& press, Vec2 position) {
    GameObject* target = press.target.get();
    if (!target) return;
    PointerEvent e{press.pointerId, position, position - press.lastPosition, press.pressPosition, press.target};
    send(*target, "onPointerUp", [&](PointerHandler& h) { h.onPointerUp(e); });
    // A click needs the release over the object that took the press, and that object still taking input.
    if (press.target.get() && raycast(world, position) == target)
        send(*target, "onPointerClick", [&](PointerHandler& h) { h.onPointerClick(e); });
}

void EventSystem::frameStart(World& world) {
    Input* input = world.service<Input>();
    if (!input) return;
    const std::vector<PointerState> pointers = input->pointers();
    for (const PointerState& p : pointers) {
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& q) { return q.pointerId == p.id; });
        if (it == presses_.end()) {
            // A pointer that is neither pressed nor known is merely hovering and sends nothing.
            if (p.down) pointerDown(world, p);
        } else if (p.down) {
            if (p.position != it->lastPosition) {
                if (GameObject* t = it->target.get()) {
                    PointerEvent e{p.id, p.position, p.position - it->lastPosition, it->pressPosition, it->target};
                    send(*t, "onDrag", [&](PointerHandler& h) { h.onDrag(e); });
                }
                // find again: handlers cannot touch presses_, but keep the iterator honest
                it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& q) { return q.pointerId == p.id; });
                if (it != presses_.end()) it->lastPosition = p.position;
            }
        } else {
            // Copied and erased first, so pointerUp does not work on a reference into presses_ and
            // the pointer is already forgotten when the handlers run.
            Press press = *it;
            presses_.erase(it);
            pointerUp(world, press, p.position);
        }
    }
    // Pointers that vanished (a finger lifted off the window) are released where they were last seen.
    for (size_t i = 0; i < presses_.size();) {
        int id = presses_[i].pointerId;
        bool seen = std::any_of(pointers.begin(), pointers.end(), [&](const PointerState& p) { return p.id == id; });
        if (seen) {
            ++i;
            continue;
        }
        Press press = presses_[i];
        // i stays put after an erase, since the next press has moved into its place.
        presses_.erase(presses_.begin() + static_cast<long>(i));
        pointerUp(world, press, press.lastPosition);
    }
    // Comes after the pointers, so a key in the same frame acts on the selection a press has just
    // made.
    navigation(world, *input);
}

// ---- Keyboard and gamepad navigation ----

bool EventSystem::reachable(World& world, GameObject& o) const {
    if (!o.activeInHierarchy()) return false;
    bool any = false;
    // One interactable selectable on the object is enough.
    for (Selectable* s : o.getComponents<Selectable>()) any = any || s->isInteractable();
    if (!any) return false;
    const Vec2 c = screenQuadOf(o, screenSize_).center();
    if (c.x < 0 || c.y < 0 || c.x > screenSize_.x || c.y > screenSize_.y) return false;
    // raycast returns the object with the handler, not the graphic that was hit, so a label on top
    // of its button's centre still counts as the button.
    return raycast(world, c) == &o;
}

std::vector<GameObject*> EventSystem::reachableSelectables(World& world) const {
    std::vector<GameObject*> out;
    for (Selectable* s : world.findObjectsOfType<Selectable>()) {
        GameObject& o = s->gameObject();
        // Most of the cost is in reachable, whose hit test builds the full UI list again, so
        // duplicates are ruled out first. An object with two selectables is listed once.
        if (std::find(out.begin(), out.end(), &o) == out.end() && reachable(world, o)) out.push_back(&o);
    }
    return out;
}

bool EventSystem::navigate(World& world, Vec2 direction) {
    if (direction == Vec2(0.f)) return false;
    GameObject* current = selected_.get();
    // A selection that is covered, hidden or disabled is no starting point; the step then begins
    // afresh from the top left.
    if (current && !reachable(world, *current)) current = nullptr;
    if (current && direction.y == 0)
        if (Slider* slider = current->getComponent<Slider>(); slider && slider->isInteractable()) {
            float before = slider->value();
            slider->setNormalizedValue(slider->normalizedValue() + 0.1f * direction.x);
            // Sideways steps stay with the slider even when its value does not change: the result
            // is then false and the selection does not move on.
            return slider->value() != before;
        }
    const std::vector<GameObject*> candidates = reachableSelectables(world);
    GameObject* best = nullptr;
    float bestCost = 0;
    if (!current) {
        // Nothing to step from: the control nearest the top left, rows before columns.
        for (GameObject* o : candidates) {
            Vec2 c = screenQuadOf(*o, screenSize_).center();
            // Height weighs four times as much as width: a control at (600, 100) costs 1000 and
            // beats one at (100, 300) with 1300, but one at (100, 200) with 900 beats both.
            float cost = c.y * 4.f + c.x;
            if (!best || cost < bestCost) best = o, bestCost = cost;
        }
    } else {
        const Vec2 from = screenQuadOf(*current, screenSize_).center();
        const Vec2 dir = glm::normalize(direction);
        for (GameObject* o : candidates) {
            if (o == current) continue;
            Vec2 v = screenQuadOf(*o, screenSize_).center() - from;
            float along = glm::dot(v, dir);
            if (along < 1.f) continue;  // not in that direction
            float across = std::fabs(v.x * dir.y - v.y * dir.x);
            // Stepping right from (100, 100), a control at (300, 100) costs 200. One at (200, 180)
            // is 100 along and 80 across, costs 260 and loses.
            float cost = along + 2.f * across;  // straight ahead beats a nearer one off to the side
            if (!best || cost < bestCost) best = o, bestCost = cost;
        }
    }
    if (!best) return false;
    setSelectedGameObject(best);
    navHighlight_ = true;
    return true;
}

void EventSystem::navigation(World& world, const Input& input) {
    // Names the input setup does not define count as not held, and as 0 for an axis.
    auto held = [&](std::string_view name) { return input.indexOf(name) >= 0 && input.getButton(name); };
    auto axis = [&](std::string_view name) { return input.indexOf(name) >= 0 ? input.getAxisRaw(name) : 0.f; };
    GameObject* current = selected_.get();
    const InputField* field = current ? current->getComponent<InputField>() : nullptr;
    // The game's locked cursor does not count while the world is suspended: what covers it (a
    // full-screen ad) takes the keys.
    if ((input.cursorLockState() == CursorLockMode::Locked && !world.suspended()) || (field && field->isFocused())) {
        // Forgetting the direction makes one that is still held afterwards count as new, so it
        // steps at once. The return also keeps Submit from clicking while a field takes typing.
        navDirection_ = Vec2(0.f);
        return;
    }
    Vec2 dir(0.f);
    // Only one direction counts at a time, buttons before axes, so there are no diagonal steps.
    if (held("UiUp")) dir = Vec2(0, -1);
    else if (held("UiDown")) dir = Vec2(0, 1);
    else if (held("UiLeft")) dir = Vec2(-1, 0);
    else if (held("UiRight")) dir = Vec2(1, 0);
    else {
        const float x = axis("UiHorizontal"), y = axis("UiVertical");
        // The stronger axis wins and a tie goes sideways: (0.6, 0.6) steps right, while (0.7,
        // -0.9) steps down.
        if (std::fabs(x) >= 0.5f && std::fabs(x) >= std::fabs(y)) dir = Vec2(x > 0 ? 1 : -1, 0);
        else if (std::fabs(y) >= 0.5f) dir = Vec2(0, y > 0 ? -1 : 1);  // the stick's up is the screen's -y
    }
    // Letting go lands here too; navigate ignores the zero direction.
    if (dir != navDirection_) {
        navDirection_ = dir;
        navRepeatIn_ = 0.4f;
        navigate(world, dir);
    } else if (dir != Vec2(0.f)) {
        navRepeatIn_ -= world.time().unscaledDeltaTime();
        if (navRepeatIn_ <= 0) {
            // Set afresh instead of added to, so a long frame causes one step and the overrun is
            // not carried into the next wait.
            navRepeatIn_ = 0.12f;
            navigate(world, dir);
        }
    }
    if (input.indexOf("Submit") >= 0 && input.getButtonDown("Submit"))
        if (GameObject* s = selected_.get(); s && reachable(world, *s)) {
            const bool highlight = navHighlight_;
            click(*s);
            // click clears the highlight when it selects. It comes back only if the handlers left
            // the selection on the same object.
            navHighlight_ = highlight && selected_.get() == s;
        }
}

// Nothing is sent to the old objects, neither onPointerUp nor onDeselect. A pointer still held
// after the load is taken as a new press.
void EventSystem::beforeSceneLoad(World&) {
    presses_.clear();
    selected_.reset();
}

std::string EventSystem::click(GameObject& object) {
    if (!object.activeInHierarchy()) return str(object.path(), " is inactive");
    // raycast would skip such an object, but handlerObject does not look at blocksRaycasts, so it
    // is checked here.
    if (!CanvasGroup::allowsRaycasts(object)) return str(object.path(), " is under a canvas group that blocks the pointer");
    bool refused = false;
    GameObject* target = handlerObject(object, refused);
    if (refused) return str(object.path(), " is not interactable");
    if (!target) return str(object.path(), " has nothing that takes a click");
    // The centre of the object named by the caller, which can be a child of the target: clicking a
    // label reports the label's centre to its button.
    Vec2 at = screenQuadOf(object, screenSize_).center();
    setSelectedGameObject(target->getComponent<Selectable>() ? target : nullptr);
    // No entry goes into presses_, so frameStart neither drags nor releases this click.
    PointerEvent e{0, at, Vec2(0.f), at, target};
    send(*target, "onPointerDown", [&](PointerHandler& h) { h.onPointerDown(e); });
    send(*target, "onPointerUp", [&](PointerHandler& h) { h.onPointerUp(e); });
    send(*target, "onPointerClick", [&](PointerHandler& h) { h.onPointerClick(e); });
    return "";
}

}  // namespace fl
