/*
 * Creates the pieces that match screens are assembled from, each already parented, sized and
 * coloured. uiObject and fullScreen place an object; label and plate put a graphic on one; button,
 * modal and effect combine these into larger parts. The returned references let the caller adjust
 * or wire a part further. Which graphics take the pointer is decided here, and that settles what
 * can be clicked.
 */
#include "content/match/screen_parts.h"

#include "content/match/ui_motion.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/ButtonSound.h"

namespace content::screen {

using namespace fl;

// The anchor is a fraction of the parent with y running downwards, and the offset moves the box's
// centre from that point. Anchor (0.5, 1) with offset (0, -50) centres the box 50 above the
// parent's bottom edge.
GameObject& uiObject(World& w, GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().place(anchor, size, offset);
    return o;
}

GameObject& fullScreen(World& w, GameObject& parent, const char* name) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().stretchToParent();
    return o;
}

Text& label(World& w, GameObject& parent, const char* name, const std::string& text, Vec2 anchor, Vec2 size,
            Vec2 offset, int fontSize, Vec4 color, TextAnchor align) {
    Text& t = uiObject(w, parent, name, anchor, size, offset).addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    // Text never takes the pointer, so a label lying on a button does not swallow the click meant
    // for it.
    t.raycastTarget = false;
    return t;
}

Image& plate(World& w, GameObject& o, Vec4 color, bool blocksPointer) {
    Image& i = o.addComponent<Image>();
    i.color = color;
    i.raycastTarget = blocksPointer;
    return i;
}

GameObject& button(World& w, GameObject& parent, const char* name, const char* text, Vec2 offset, GameObject& target,
                   const char* component, const char* operation, Vec4 color, Vec2 size) {
    GameObject& o = uiObject(w, parent, name, Vec2(0.5f, 0.5f), size, offset);
    // The plate keeps its default of taking the pointer: it is the surface that receives the
    // button's clicks, as the text above it ignores them.
    plate(w, o, color);
    GameObject& l = fullScreen(w, o, "Text");
    Text& t = l.addComponent<Text>();
    t.text = text;
    t.fontSize = 26;
    t.color = kText;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    o.addComponent<Button>().onClick.addOperation(target, component, operation);
    o.addComponent<ButtonSound>().Type = AudioType::UI_Click;
    return o;
}

GameObject& modal(World& w, GameObject& canvas, const char* name, const char* title, Vec2 cardSize, Vec4 titleColor,
                  GameObject*& card) {
    GameObject& panel = fullScreen(w, canvas, name);
    RawImage& dim = panel.addComponent<RawImage>();
    dim.color = kDim;  // takes the pointer, so nothing behind the panel is clicked
    // The card is a child of the dimmed panel, so showing or hiding the panel carries the card and
    // everything on it.
    card = &uiObject(w, panel, "Card", Vec2(0.5f, 0.5f), cardSize, Vec2(0.f));
    plate(w, *card, kPanel);
    // The title leaves 20 free at each side: a card 560 wide gets a title box of 520.
    label(w, *card, "Title", title, Vec2(0.5f, 0.f), Vec2(cardSize.x - 40, 70), Vec2(0, 56), 46, titleColor);
    panel.setActive(false);
    return panel;
}

GameObject& effect(World& w, GameObject& canvas, const char* name, const char* text, Vec4 tint, Vec4 textColor) {
    GameObject& o = fullScreen(w, canvas, name);
    RawImage& wash = o.addComponent<RawImage>();
    wash.color = tint;
    // Neither the tint nor the banner takes the pointer, so buttons under the effect still work
    // while it is showing.
    wash.raycastTarget = false;
    label(w, o, "Banner", text, Vec2(0.5f, 0.5f), Vec2(900, 120), Vec2(0, -20), 84, textColor);
    // The fade gathers the graphics under this object whenever it is enabled, so the tint and the
    // banner appear together.
    o.addComponent<FadeInOnShow>();
    o.setActive(false);
    return o;
}

}  // namespace content::screen
