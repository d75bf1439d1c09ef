#pragma once
// The in-game HUD of every gameplay scene, built by one call once the player and its weapon rig
// exist: the canvas "HUD" with InGameProperties, and under it the play widgets (health, ammunition
// and grenades, crosshair with hit marker and reload indicator, level and kill count, head and body
// shot counts, pause and settings buttons, hit arrow, claw-mark tint, kill banner, hit badge and
// mission line), the in-game settings panel and the fade that opens the level. It wires the
// player's health readout and setting sliders, the look's sensitivity slider and the arsenal's aim
// marker and grenade count.

#include <string>

namespace fl {
class Button;
class GameObject;
class Image;
class RawImage;
class Slider;
class Text;
class World;
}  // namespace fl
class InGameProperties;

namespace content {

struct HudOptions {
    std::string mission;        // typed out under the level line at the start; empty: none
    bool pauseButton = true;    // a match flow is there to pause
};

struct GameHud {
    fl::GameObject* root = nullptr;      // the canvas, with InGameProperties; always active
    InGameProperties* properties = nullptr;
    fl::GameObject* gameplay = nullptr;  // everything shown during play (a match's first panel)
    fl::GameObject* settings = nullptr;  // the in-game settings panel (hidden)
    fl::Text* levelNumber = nullptr;     // the level number, written by the match flow
    fl::Text* totalKill = nullptr;       // the level's enemy count, written by the match flow
    fl::Button* pause = nullptr;         // wired to the match flow's pause by the scene
    fl::Text* health = nullptr;
    fl::Image* healthBar = nullptr;
    fl::Slider* speedBar = nullptr;
    fl::Text* speedLabel = nullptr;
    fl::Slider* sensBar = nullptr;
    fl::Text* sensLabel = nullptr;
};

// Builds the HUD and wires it to `player` (the object with playercontroller, playerrotate and
// weaponselector). Call inside the scene builder, after the player and its weapon rig.
GameHud buildGameHud(fl::World& world, fl::GameObject& player, const HudOptions& options = {});

// The claw mark ("ZombieHandSign") and the cash label ("CashPopup") the HUD creates as it goes.
void registerHudTemplates(fl::World& world);

}  // namespace content
