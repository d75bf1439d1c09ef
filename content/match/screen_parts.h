#pragma once
// The parts the match screens are made of (the campaign's panels in match_ui, team deathmatch's in
// tdm_ui): one palette, boxes placed on their parent, labels, plates, buttons wired to a named
// operation, dimmed modal cards and full-screen effects.

#include <string>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

namespace content::screen {

// Dark slate panels, a warm accent for the main action.
inline constexpr fl::Vec4 kDim{0.02f, 0.03f, 0.05f, 0.72f};
inline constexpr fl::Vec4 kPanel{0.09f, 0.11f, 0.14f, 0.94f};
inline constexpr fl::Vec4 kButton{0.22f, 0.26f, 0.31f, 1.f};
inline constexpr fl::Vec4 kAccent{0.93f, 0.55f, 0.13f, 1.f};
inline constexpr fl::Vec4 kText{0.95f, 0.95f, 0.92f, 1.f};
inline constexpr fl::Vec4 kMuted{0.70f, 0.73f, 0.76f, 1.f};

fl::GameObject& uiObject(fl::World& w, fl::GameObject& parent, const char* name, fl::Vec2 anchor, fl::Vec2 size,
                         fl::Vec2 offset);
fl::GameObject& fullScreen(fl::World& w, fl::GameObject& parent, const char* name);
fl::Text& label(fl::World& w, fl::GameObject& parent, const char* name, const std::string& text, fl::Vec2 anchor,
                fl::Vec2 size, fl::Vec2 offset, int fontSize, fl::Vec4 color = kText,
                fl::TextAnchor align = fl::TextAnchor::MiddleCenter);
fl::Image& plate(fl::World& w, fl::GameObject& o, fl::Vec4 color, bool blocksPointer = true);
// A labelled button that runs `operation` of the `component` on `target`, with the click sound.
fl::GameObject& button(fl::World& w, fl::GameObject& parent, const char* name, const char* text, fl::Vec2 offset,
                       fl::GameObject& target, const char* component, const char* operation, fl::Vec4 color = kButton,
                       fl::Vec2 size = fl::Vec2(260, 64));
// A dimmed full-screen panel (it takes the pointer) with a central card and its title; hidden.
fl::GameObject& modal(fl::World& w, fl::GameObject& canvas, const char* name, const char* title, fl::Vec2 cardSize,
                      fl::Vec4 titleColor, fl::GameObject*& card);
// A full-screen tint with a big banner that fades in each time it is shown; hidden.
fl::GameObject& effect(fl::World& w, fl::GameObject& canvas, const char* name, const char* text, fl::Vec4 tint,
                       fl::Vec4 textColor);

}  // namespace content::screen
