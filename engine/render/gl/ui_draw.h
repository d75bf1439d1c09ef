#pragma once
// Draws the UI model (engine/ui) into a Dear ImGui draw list: images (plain, or filled
// horizontally, vertically or radially), raw images, texts with their alignment, sliders' values
// and input fields' text and caret, each with the draw list's alpha (colour × cross-fade × canvas
// groups), in the event system's draw order.
//
// Sprites and textures are drawn as plain rectangles of their colour: the game ships no image assets.

struct ImDrawList;
struct ImFont;

namespace fl {

class World;
class EventSystem;

struct UiFonts {
    ImFont* small = nullptr;  // texts up to 24 canvas pixels on screen
    ImFont* large = nullptr;  // bigger texts (scaled from this one stays sharp)
};

// Returns the number of graphics drawn.
int drawUi(World& world, const EventSystem& events, ImDrawList& list, const UiFonts& fonts, double timeSeconds);

}  // namespace fl
