// The screens of a team deathmatch: the scoreboard over the play view, the victory and defeat
// panels, the double-reward button they share, and the overlay while the player waits to respawn.

#include <string>

#include "content/hud/game_hud.h"
#include "content/match/screen_parts.h"
#include "content/match/team_deathmatch.h"
#include "content/match/ui_motion.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/ButtonSound.h"
#include "game/hud/BannerClearance.h"
#include "game/match/TeamDeathManager.h"
#include "game/match/TeamDeathRules.h"

namespace content {

using namespace fl;
using namespace screen;

namespace {

constexpr Vec4 kFriendlyBlue{0.35f, 0.62f, 1.f, 1.f};
constexpr Vec4 kEnemyRed{1.f, 0.38f, 0.3f, 1.f};
constexpr Vec4 kBacking{0.03f, 0.04f, 0.06f, 0.62f};

// "YOUR TEAM  n : m  ENEMY" on a result card, at `top` below its top edge.
void scoreRow(World& w, GameObject& card, float top, TeamDeathManager& m) {
    label(w, card, "FriendlyName", "YOUR TEAM", Vec2(0.5f, 0.f), Vec2(200, 40), Vec2(-190, top), 24, kFriendlyBlue,
          TextAnchor::MiddleRight);
    m.playerStats.emplace_back(&label(w, card, "FriendlyScore", "0", Vec2(0.5f, 0.f), Vec2(90, 60), Vec2(-50, top), 48,
                                      kText, TextAnchor::MiddleRight));
    label(w, card, "Colon", ":", Vec2(0.5f, 0.f), Vec2(20, 60), Vec2(0, top), 44, kMuted);
    m.enemyStats.emplace_back(&label(w, card, "EnemyScore", "0", Vec2(0.5f, 0.f), Vec2(90, 60), Vec2(50, top), 48, kText,
                                     TextAnchor::MiddleLeft));
    label(w, card, "EnemyName", "ENEMY", Vec2(0.5f, 0.f), Vec2(200, 40), Vec2(190, top), 24, kEnemyRed, TextAnchor::MiddleLeft);
}

// A result panel: its title, the scores, the reward and the way on.
GameObject& resultPanel(World& w, GameObject& canvas, const char* name, const char* title, Vec4 titleColor,
                        TeamDeathManager& m) {
    GameObject* card = nullptr;
    GameObject& panel = modal(w, canvas, name, title, Vec2(660, 520), titleColor, card);
    scoreRow(w, *card, 130, m);
    label(w, *card, "RewardCaption", "REWARD", Vec2(0.5f, 0.f), Vec2(300, 30), Vec2(0, 196), 22, kMuted);
    m.matchReward.emplace_back(&label(w, *card, "RewardText", "", Vec2(0.5f, 0.f), Vec2(300, 50), Vec2(0, 234), 40, kText));
    GameObject& manager = m.gameObject();
    button(w, *card, "Continue", "PLAY AGAIN", Vec2(-140, 70), manager, "TeamDeathManager", "Continue", kAccent, Vec2(250, 64));
    button(w, *card, "LeftMatch", "MENU", Vec2(140, 70), manager, "TeamDeathManager", "LeftMatch", kButton, Vec2(250, 64));
    return panel;
}

}  // namespace

TdmUi buildTdmUi(World& w, TeamDeathManager& m, const GameHud& hud) {
    TdmUi ui;
    GameObject& manager = m.gameObject();

    // ---- the scoreboard, where the campaign shows its level line (offsets place centres) ----
    GameObject* play = hud.gameplay;
    GameObject& board = play ? uiObject(w, *play, "TdmScoreboard", Vec2(0.5f, 0), Vec2(420, 88), Vec2(0, 60))
                             : w.createObject("TdmScoreboard");
    ui.scoreboard = &board;
    board.addComponent<BannerClearance>().blockTop = 16;  // a top banner never hides the score or the clock
    for (auto [name, x, colour, caption] : {std::tuple{"Friendly", -140.f, kFriendlyBlue, "YOUR TEAM"},
                                            std::tuple{"Enemy", 140.f, kEnemyRed, "ENEMY"}}) {
        GameObject& side = uiObject(w, board, name, Vec2(0.5f, 0), Vec2(140, 88), Vec2(x, 44));
        plate(w, side, kBacking, false);
        label(w, side, "Caption", caption, Vec2(0.5f, 0), Vec2(140, 20), Vec2(0, 18), 14, colour);
        Text& score = label(w, side, "Score", "0", Vec2(0.5f, 0), Vec2(140, 50), Vec2(0, 53), 40, kText);
        (x < 0 ? m.playerStats : m.enemyStats).emplace_back(&score);
    }
    GameObject& clockBox = uiObject(w, board, "Clock", Vec2(0.5f, 0), Vec2(132, 88), Vec2(0, 44));
    plate(w, clockBox, Vec4(0.f, 0.f, 0.f, 0.72f), false);
    ui.clock = &label(w, clockBox, "Time", tdm::clockText(tdm::kMatchSeconds), Vec2(0.5f, 0), Vec2(132, 46), Vec2(0, 33), 36,
                      kText);
    label(w, clockBox, "Limit", "FIRST TO " + std::to_string(tdm::kPlayerTeamKillLimit), Vec2(0.5f, 0), Vec2(132, 20),
          Vec2(0, 68), 13, kMuted);

    // ---- the result panels and the button they share, on a canvas of their own over the HUD ----
    GameObject& canvas = w.createObject("TdmUI");
    canvas.addComponent<Canvas>().sortOrder = 19;  // under the match's own screens and effects
    GameObject& victory = resultPanel(w, canvas, "VictoryPanel", "VICTORY", Vec4(1.f, 0.86f, 0.4f, 1.f), m);
    GameObject& defeat = resultPanel(w, canvas, "DefeatPanel", "DEFEAT", Vec4(0.92f, 0.3f, 0.25f, 1.f), m);
    m.reference = {&victory, &defeat};

    // Bottom of either card: doubling the reward takes a rewarded advert.
    GameObject& doubled = uiObject(w, canvas, "DoubleReward", Vec2(0.5f, 0.5f), Vec2(400, 56), Vec2(0, 200));
    plate(w, doubled, Vec4(0.18f, 0.55f, 0.25f, 1.f));
    label(w, doubled, "Caption", "DOUBLE REWARD", Vec2(0.f, 0.5f), Vec2(240, 40), Vec2(130, 0), 22);
    Text& doubleCash = label(w, doubled, "DoubleCash", "", Vec2(1.f, 0.5f), Vec2(140, 40), Vec2(-80, 0), 26, kText);
    doubled.addComponent<Button>().onClick.addOperation(manager, "TeamDeathManager", "RewardedVideo");
    doubled.addComponent<ButtonSound>().Type = AudioType::UI_Click;
    doubled.setActive(false);
    ShownWithPanels& shared = canvas.addComponent<ShownWithPanels>();
    shared.panels = {&victory, &defeat};
    shared.target = &doubled;
    m.doubleReward = &doubled;
    m.doubleRewardText = &doubleCash;

    // ---- waiting to respawn ----
    GameObject& respawn = fullScreen(w, canvas, "PlayerRespawn");
    RawImage& wash = respawn.addComponent<RawImage>();
    wash.color = Vec4(0.45f, 0.f, 0.f, 0.38f);
    wash.raycastTarget = false;
    label(w, respawn, "Banner", "YOU WERE KILLED", Vec2(0.5f, 0.5f), Vec2(900, 90), Vec2(0, -60), 60, kEnemyRed);
    label(w, respawn, "Caption", "RESPAWNING", Vec2(0.5f, 0.5f), Vec2(400, 30), Vec2(0, 6), 22, kText);
    GameObject& barBack = uiObject(w, respawn, "BarBack", Vec2(0.5f, 0.5f), Vec2(360, 10), Vec2(0, 36));
    plate(w, barBack, Vec4(0.1f, 0.1f, 0.12f, 0.8f), false);
    GameObject& bar = fullScreen(w, barBack, "Bar");
    Image& fill = plate(w, bar, kText, false);
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    bar.addComponent<FillOverTime>().seconds = tdm::kPlayerRespawnDelay;
    respawn.setActive(false);
    m.playerRespawn = &respawn;
    return ui;
}

}  // namespace content
