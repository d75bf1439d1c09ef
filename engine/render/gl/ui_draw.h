#pragma once
// Draws the UI model (engine/ui) into a Dear ImGui draw list, in the event system's draw order and
// with each item's alpha (colour × cross-fade × canvas groups), in one theme:
//   images      rounded panels in their colour (thin bars and full-screen covers stay square),
//               plain or filled horizontally, vertically or radially
//   buttons     raised, lighter under the pointer, darker pressed, faded when not interactable
//   sliders     a rounded track filled in the accent colour to the value, with a knob to drag
//               (a non-interactable slider is a bar gauge)
//   toggles     a switch: a pill with its knob to the right and the accent colour when on
//   input fields a rounded field with its text and a blinking caret while typing
//   texts       one font family in three sizes (small, medium, large), with a soft shadow
// Sprites and textures are drawn in their colour: the game ships no image assets.

#include "engine/core/math.h"

struct ImDrawList;
struct ImFont;

namespace fl {

class World;
class EventSystem;

// One typeface in three sizes; a text takes the smallest that is not smaller than it and is
// scaled down from it, which keeps it sharp.
struct UiFonts {
    ImFont* small = nullptr;   // made at kSmallPixels
    ImFont* medium = nullptr;  // kMediumPixels
    ImFont* large = nullptr;   // kLargePixels
    static constexpr float kSmallPixels = 18, kMediumPixels = 30, kLargePixels = 56;
};

// Where the mouse pointer is, for the buttons' hover and press looks (absent while the cursor is locked).
struct UiPointer {
    bool present = false;
    bool down = false;
    Vec2 position{0.f};
};

// Returns the number of graphics drawn.
int drawUi(World& world, const EventSystem& events, ImDrawList& list, const UiFonts& fonts, double timeSeconds,
           const UiPointer& pointer = {});

}  // namespace fl
