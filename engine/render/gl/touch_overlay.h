#pragma once
// The on-screen touch controls of the desktop client: a move stick at the bottom left, a look pad
// over the right half, and buttons (Fire, Aim, Jump, Reload, Crouch, Grenade) at the bottom right,
// built from the UI's touch controls so they feed the input layer's touch source. The canvas
// survives scene loads and draws below the game's own UI, so HUD buttons stay clickable.

namespace fl {

class World;
class GameObject;

// Builds the controls (inactive unless `visible`) and returns their root, "TouchControls".
GameObject& buildTouchControls(World& world, bool visible);

}  // namespace fl
