#pragma once
// The screens of a match, on one canvas "GameUI": the gameplay HUD (panel 0, named "HUD": health,
// level number, enemy count, pause button, the bomb's defusing bar), the pause panel with the
// settings sliders, the complete and fail panels, the loading panel, and the full-screen victory
// and defeat effects. Every button is wired to the GameManager on `manager`.

#include "content/scenes/player_rig.h"

namespace fl {
class World;
class GameObject;
class Text;
class Slider;
}  // namespace fl

class GameManager;
class LevelsController;

namespace content {

struct MatchUi {
    fl::GameObject* canvas = nullptr;
    PlayerHud player;
    fl::Slider* bombSlider = nullptr;
    fl::GameObject* doubleRewarded = nullptr;
    fl::Text* doubleCash = nullptr;
};

// Builds the screens and fills the manager's panel fields (Reference, nextState, texts, effects)
// and the controller's double-reward button and text.
MatchUi buildMatchUi(fl::World& world, GameManager& manager, LevelsController& levels);

}  // namespace content
