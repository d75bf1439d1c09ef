#pragma once
// The level ladder: a paged grid of numbered level buttons on a menu screen (page m numbers its
// buttons from 10 × m + 1), page buttons, and a level usable only while "Level" + its number
// exists. Choosing a level stores it and the page and opens the Shipment scene through the menu's
// loading panel.
//
// Level 1 is always unlocked; ladder level n + 1 unlocks once the Shipment campaign has n levels
// completed in order ("Unlock"), so the ladder follows the campaign. A chosen level is also written
// as the campaign's Shipment level, so the scene plays the level the player picked.
//
// Sections: fields · the accessor · paging · choosing · lifecycle.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class InfiniteLevelManager : public fl::Behaviour<InfiniteLevelManager> {
public:
    static constexpr int kStride = 10;  // levels per page in the numbering

    // ---- fields (set in the scene) ----
    int currentMultiplier = 0;
    // The buttons of a page; each has a text child with its number, an image, a button, and the
    // children 0 (current-level marker) and 1 (unlocked decoration). Its name is its level number.
    std::vector<fl::Handle<fl::GameObject>> levelObjects;
    std::string lockSprite, unlockSprite;
    fl::Vec4 lockColor{0.25f, 0.26f, 0.28f, 1.f}, unlockColor{0.24f, 0.52f, 0.86f, 1.f};
    int CurrentSelectedLevel = 0;
    fl::Handle<fl::Button> PreviousState, NextState;
    int MaxLevels = 0;  // the highest page index
    std::vector<fl::Handle<fl::Image>> Dots;
    fl::Vec4 DotsColor{1.f};

    // ---- the accessor ----
    static InfiniteLevelManager* Instance(fl::World& world);

    // ---- paging ----
    void InitLevelContainer();
    void LevelStatus();
    void Next();
    void Previous();

    // ---- choosing ----
    // The pressed button's name is the level number.
    void OnClick();
    void SaveAndGo();

    // ---- lifecycle ----
    void awake() override;

    static void reflect(fl::Reflector<InfiniteLevelManager>& r);

private:
    void numberButtons();
    void setInteractable(const fl::Handle<fl::Button>& b, bool on);
};
