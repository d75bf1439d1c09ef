/*
 * Builds the match's panels under one canvas, then hands them to the objects that will show and
 * fill them. Each block makes a hidden panel, fills its card and keeps references to the parts
 * that are needed later. A button stores a target object, a component name and an operation name,
 * so Pause, Resume, Restart, Home and Next are reached as text and must keep the spelling used
 * here. The hand-over comes last because it takes the addresses of what the blocks made.
 */
#include "content/match/match_ui.h"

#include <string>

#include "content/hud/game_hud.h"
#include "content/match/screen_parts.h"
#include "content/match/ui_motion.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ads/Banner.h"
#include "game/core/ButtonSound.h"
#include "game/hud/InGameProperties.h"
#include "game/match/BombDiffuse.h"
#include "game/match/GameManager.h"
#include "game/match/LevelsController.h"

namespace content {

using namespace fl;
using namespace screen;

MatchUi buildMatchUi(World& w, GameManager& manager, LevelsController& levels, const GameHud& hud) {
    MatchUi ui;
    GameObject& m = manager.gameObject();
    GameObject& canvas = w.createObject("GameUI");
    canvas.addComponent<Canvas>().sortOrder = 20;  // over the HUD
    ui.canvas = &canvas;

    // ---- 0: the gameplay HUD is the HUD's own; its pause button pauses the match ----
    if (hud.pause) hud.pause->onClick.addOperation(m, "GameManager", "Pause");
    // The bomb's defusing progress, shown by the bomb while the player stands in its zone.
    GameObject& bomb = uiObject(w, canvas, "BombSlider", Vec2(0.5f, 1.f), Vec2(420, 26), Vec2(0, -150));
    Slider& bombBar = bomb.addComponent<Slider>();
    // The bar only displays progress: the pointer cannot move it, and its plate and caption let
    // clicks through to whatever lies behind.
    bombBar.interactable = false;
    // One unit per defusing step, so the value can be a plain step count and the bar is full at
    // kStepsToDefuse.
    bombBar.setRange(0.f, static_cast<float>(BombDiffuse::kStepsToDefuse));
    plate(w, bomb, Vec4(0.05f, 0.06f, 0.08f, 0.7f), false);
    label(w, bomb, "Caption", "DEFUSING", Vec2(0.5f, 0.f), Vec2(200, 30), Vec2(0, -18), 20, kAccent);
    bomb.setActive(false);
    ui.bombSlider = &bombBar;

    // ---- 1: pause ----
    GameObject* card = nullptr;
    // modal points card at the card it has just made. The same variable serves the pause, complete
    // and fail panels in turn, so a panel's contents must be added before the next modal call.
    GameObject& paused = modal(w, canvas, "PausePanel", "PAUSED", Vec2(560, 380), kText, card);
    button(w, *card, "Resume", "RESUME", Vec2(0, -40), m, "GameManager", "Resume", kAccent);
    button(w, *card, "Restart", "RESTART", Vec2(0, 40), m, "GameManager", "Restart");
    button(w, *card, "Home", "HOME", Vec2(0, 120), m, "GameManager", "Home");

    // ---- 2: level complete ----
    GameObject& complete = modal(w, canvas, "CompletePanel", "MISSION COMPLETE", Vec2(660, 520), kAccent, card);
    label(w, *card, "RewardCaption", "REWARD", Vec2(0.5f, 0.f), Vec2(300, 30), Vec2(0, 120), 22, kMuted);
    Text& completeReward = label(w, *card, "RewardText", "", Vec2(0.5f, 0.f), Vec2(300, 50), Vec2(0, 160), 40, kText);
    GameObject& next = button(w, *card, "Next", "NEXT LEVEL", Vec2(0, 10), m, "GameManager", "Next", kAccent);
    // These two share a row below the main button: 250 wide and centred 140 to either side, they
    // leave a gap of 30.
    button(w, *card, "Restart", "RESTART", Vec2(-140, 100), m, "GameManager", "Restart", kButton, Vec2(250, 64));
    button(w, *card, "Home", "HOME", Vec2(140, 100), m, "GameManager", "Home", kButton, Vec2(250, 64));
    // Doubling the reward takes a rewarded advert.
    GameObject& doubled = uiObject(w, *card, "DoubleReward", Vec2(0.5f, 1.f), Vec2(400, 56), Vec2(0, -50));
    plate(w, doubled, Vec4(0.18f, 0.55f, 0.25f, 1.f));
    // Caption and amount divide the 400-wide button without overlapping: the caption, centred 130
    // from the left, covers 10 to 250, and the amount, centred 80 from the right, covers 250 to
    // 390.
    label(w, doubled, "Caption", "DOUBLE REWARD", Vec2(0.f, 0.5f), Vec2(240, 40), Vec2(130, 0), 22);
    Text& doubleCash = label(w, doubled, "DoubleCash", "", Vec2(1.f, 0.5f), Vec2(140, 40), Vec2(-80, 0), 26, kText);
    // The operation belongs to InGameProperties, so the target is the HUD's root rather than the
    // manager. The manager's object fills in only when there is no root, because the call needs an
    // object.
    doubled.addComponent<Button>().onClick.addOperation(hud.root ? *hud.root : m, "InGameProperties", "GetDoubleCash");
    // The result panels show both banners; the loading panel the medium rectangle alone.
    complete.addComponent<GameBanner>();

    // ---- 3: level failed ----
    GameObject& failed = modal(w, canvas, "FailPanel", "MISSION FAILED", Vec2(620, 420), Vec4(0.92f, 0.3f, 0.25f, 1.f), card);
    label(w, *card, "RewardCaption", "REWARD", Vec2(0.5f, 0.f), Vec2(300, 30), Vec2(0, 120), 22, kMuted);
    Text& failReward = label(w, *card, "RewardText", "", Vec2(0.5f, 0.f), Vec2(300, 50), Vec2(0, 160), 40, kText);
    button(w, *card, "Restart", "TRY AGAIN", Vec2(0, 40), m, "GameManager", "Restart", kAccent);
    button(w, *card, "Home", "HOME", Vec2(0, 120), m, "GameManager", "Home");
    failed.addComponent<GameBanner>();

    // ---- 4: loading ----
    GameObject& loading = fullScreen(w, canvas, "LoadingPanel");
    loading.addComponent<RawImage>().color = Vec4(0.04f, 0.05f, 0.07f, 1.f);
    label(w, loading, "Text", "LOADING", Vec2(0.5f, 0.5f), Vec2(600, 80), Vec2(0, -30), 48, kText);
    GameObject& barBack = uiObject(w, loading, "BarBack", Vec2(0.5f, 0.5f), Vec2(520, 14), Vec2(0, 40));
    plate(w, barBack, Vec4(0.2f, 0.22f, 0.26f, 1.f), false);
    GameObject& bar = fullScreen(w, barBack, "Bar");
    // The image must sit on Bar itself, since FillOverTime looks for an Image on its own object.
    // Halfway through kLoadingSeconds it sets the fill to 0.5.
    Image& fill = plate(w, bar, kAccent, false);
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    bar.addComponent<FillOverTime>().seconds = GameManager::kLoadingSeconds;
    loading.addComponent<LoadingBanner>();
    // Showing the panel again enables the bar's FillOverTime, which starts the fill over from 0.
    loading.setActive(false);

    // The end-of-level effects, over every panel.
    GameObject& win = effect(w, canvas, "WinEffect", "VICTORY", Vec4(0.95f, 0.7f, 0.2f, 0.28f), Vec4(1.f, 0.86f, 0.4f, 1.f));
    GameObject& defeat = effect(w, canvas, "DefeatEffect", "DEFEATED", Vec4(0.6f, 0.f, 0.f, 0.45f), Vec4(1.f, 0.35f, 0.3f, 1.f));

    // The position in this list is the panel number in the section headings above: 0 gameplay, 1
    // pause, 2 complete, 3 failed, 4 loading. Keep the order when adding a panel.
    manager.Reference = {hud.gameplay, &paused, &complete, &failed, &loading};
    manager.nextState = &next;
    manager.levelNumber = hud.levelNumber;
    manager.totalKill = hud.totalKill;
    manager.gameProperties = hud.root;
    manager.winEffect = &win;
    manager.defeatEffect = &defeat;
    levels.doubleRewarded = &doubled;
    levels.doubleCash = &doubleCash;
    // The level's reward is shown on both result panels.
    if (hud.properties) hud.properties->killReward = {&completeReward, &failReward};
    ui.completeReward = &completeReward;
    ui.doubleReward = &doubled;
    ui.doubleCash = &doubleCash;
    return ui;
}

}  // namespace content
