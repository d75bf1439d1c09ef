#pragma once
// The screens of a match beside the in-game HUD (content/hud, which is panel 0): on one canvas
// "GameUI" over it, the pause panel, the complete and fail panels with the level's reward, the
// loading panel, the full-screen victory and defeat effects and the bomb's defusing bar. Every
// button is wired to the GameManager; the HUD's pause button too.

namespace fl {
class World;
class GameObject;
class Text;
class Slider;
}  // namespace fl

class GameManager;
class LevelsController;

namespace content {

struct GameHud;

struct MatchUi {
    fl::GameObject* canvas = nullptr;
    fl::Slider* bombSlider = nullptr;
    fl::Text* completeReward = nullptr;  // the reward on the complete panel
    fl::GameObject* doubleReward = nullptr;  // the complete panel's double-reward button (hidden)
    fl::Text* doubleCash = nullptr;          // the doubled reward shown on it
};

// Builds the screens and fills the manager's panels (Reference), nextState, texts and effects,
// the controller's double-reward button and text, and the HUD's two reward texts.
MatchUi buildMatchUi(fl::World& world, GameManager& manager, LevelsController& levels, const GameHud& hud);

}  // namespace content
