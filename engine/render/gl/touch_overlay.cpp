/*
 * Builds the touch controls as a tree of UI objects under one canvas: a look area, a stick with
 * its knob, and buttons made by touchButton. Positions are offsets from a corner of the canvas
 * with y running down, so the controls at the bottom have negative y. The caller gets the root,
 * whose active flag is set once the whole tree stands.
 */
#include "engine/render/gl/touch_overlay.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"

namespace fl {

namespace {

GameObject& touchButton(World& w, GameObject& parent, const char* label, const char* input, Vec2 offset, float size) {
    GameObject& o = w.createObject(std::string(label) + "Button", &parent.transform());
    o.addComponent<RectTransform>().place(Vec2(1.f, 1.f), Vec2(size), offset);
    o.addComponent<Image>().color = Vec4(1.f, 1.f, 1.f, 0.18f);
    // The input name need not match the label: the button reading Grenade drives ThrowGrenade, and
    // Fire drives Fire1.
    o.addComponent<TouchButton>().button = input;
    GameObject& text = w.createObject("Label", &o.transform());
    text.addComponent<RectTransform>().stretchToParent();
    Text& t = text.addComponent<Text>();
    t.text = label;
    t.fontSize = 18;
    t.alignment = TextAnchor::MiddleCenter;
    // The label covers the whole button, so it must not take the touch in place of the object that
    // carries TouchButton.
    t.raycastTarget = false;
    return o;
}

}  // namespace

GameObject& buildTouchControls(World& w, bool visible) {
    World::ConstructionScope scope(w);
    GameObject& root = w.createObject("TouchControls");
    root.setSurvivesSceneLoad(true);
    root.addComponent<Canvas>().sortOrder = -10;

    GameObject& look = w.createObject("LookArea", &root.transform());
    RectTransform& lr = look.addComponent<RectTransform>();
    lr.anchorMin = Vec2(0.5f, 0.f);
    lr.anchorMax = Vec2(1.f, 1.f);
    lr.sizeDelta = Vec2(0.f);
    look.addComponent<Image>().color = Vec4(1.f, 1.f, 1.f, 0.f);  // invisible, but it takes the drag
    look.addComponent<TouchLookArea>();

    GameObject& stick = w.createObject("MoveStick", &root.transform());
    stick.addComponent<RectTransform>().place(Vec2(0.f, 1.f), Vec2(220.f), Vec2(170.f, -170.f));
    stick.addComponent<Image>().color = Vec4(1.f, 1.f, 1.f, 0.14f);
    GameObject& knob = w.createObject("Knob", &stick.transform());
    RectTransform& kr = knob.addComponent<RectTransform>();
    kr.place(Vec2(0.5f), Vec2(90.f));
    Image& ki = knob.addComponent<Image>();
    ki.color = Vec4(1.f, 1.f, 1.f, 0.35f);
    // The drag belongs to the stick, which holds the TouchJoystick, not to the knob lying over it.
    ki.raycastTarget = false;
    TouchJoystick& joy = stick.addComponent<TouchJoystick>();
    joy.radius = 90.f;
    // A plain pointer: the knob's rect has to live as long as the joystick uses it.
    joy.knob = &kr;

    touchButton(w, root, "Fire", "Fire1", Vec2(-140.f, -150.f), 150.f);
    touchButton(w, root, "Aim", "Aim", Vec2(-300.f, -110.f), 100.f);
    touchButton(w, root, "Jump", "Jump", Vec2(-140.f, -320.f), 100.f);
    touchButton(w, root, "Reload", "Reload", Vec2(-280.f, -250.f), 90.f);
    touchButton(w, root, "Crouch", "Crouch", Vec2(-420.f, -90.f), 90.f);
    touchButton(w, root, "Grenade", "ThrowGrenade", Vec2(-60.f, -440.f), 80.f);
    root.setActive(visible);
    return root;
}

}  // namespace fl
