/*
 * Builds the in-game HUD as a tree of UI objects and wires it to the player. buildGameHud makes
 * the root and its InGameProperties, then lays down the layers from back to front; each build
 * function creates its widgets and leaves pointers to them in GameHud, InGameProperties or the
 * player's components, through which they are reached later. The settings panel has to exist
 * before the corner buttons, since one of them opens it. Player components that are absent simply
 * leave their wiring out. registerHudTemplates supplies the two templates that InGameProperties
 * refers to by name.
 */
#include "content/hud/game_hud.h"

// Sections: palette and widget helpers · the play widgets (health, level line, ammunition,
// buttons, crosshair, hit feedback) · the settings panel · the builder · templates.

#include <optional>

#include "content/hud/hud_widgets.h"
#include "content/weapons/weapon_content.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/GameSounds.h"
#include "game/core/PrefKeys.h"
#include "game/hud/BannerClearance.h"
#include "game/hud/AmmoCounter.h"
#include "game/hud/FloatingText.h"
#include "game/hud/InGameProperties.h"
#include "game/hud/TypeWriterEffect.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

namespace content {
namespace {

using namespace fl;

// ---- Palette and widget helpers ----

constexpr Vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr Vec4 kDim{0.78f, 0.8f, 0.84f, 1.f};
// The alpha of 0.5 lets the game show through behind the readouts.
constexpr Vec4 kBacking{0.02f, 0.03f, 0.05f, 0.5f};
constexpr Vec4 kAccent{1.f, 0.66f, 0.18f, 1.f};
// Shared by the medical cross, the crosshair's enemy colour, the hit marker and the hit arrow, so
// a change here recolours them all.
constexpr Vec4 kDanger{0.95f, 0.16f, 0.1f, 1.f};
constexpr Vec4 kButton{0.12f, 0.14f, 0.18f, 0.85f};

// An object of the UI at `offset` from `anchor` of its parent, its own pivot at the same point
// unless told otherwise (so an element anchored at a corner grows away from that corner).
GameObject& node(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
                 std::optional<Vec2> pivot = std::nullopt) {
    GameObject& o = w.createObject(name, &parent.transform());
    // Y grows downward from the parent's top left. With anchor (1, 1) and offset (-24, -24), for
    // instance, the ammunition panel has its bottom right corner 24 units inside the screen's, and
    // its 250 by 92 units extend up and left from there.
    o.addComponent<RectTransform>().place(anchor, size, offset, pivot.value_or(anchor));
    return o;
}

// A plain rectangle that never takes the pointer.
Image& rect(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset, Vec4 color,
            std::optional<Vec2> pivot = std::nullopt, float rotation = 0) {
    GameObject& o = node(w, parent, name, anchor, size, offset, pivot);
    o.getComponent<RectTransform>()->rotation = rotation;
    Image& img = o.addComponent<Image>();
    img.color = color;
    // Strokes are also laid over buttons as icons; if they took the pointer, a press on the icon
    // would land on the stroke instead of the button's backing.
    img.raycastTarget = false;
    return img;
}

// Text in a box of its own size and place. Callers keep the address of the returned Text when the
// value changes during play, and ignore it for fixed captions.
Text& label(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
            const std::string& text, int fontSize, TextAnchor align = TextAnchor::MiddleCenter, Vec4 color = kWhite,
            std::optional<Vec2> pivot = std::nullopt) {
    GameObject& o = node(w, parent, name, anchor, size, offset, pivot);
    Text& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    t.raycastTarget = false;
    return t;
}

// Text stretched over its whole parent, so a centred caption stays centred whatever the parent's
// size. It leaves the pointer to the backing beneath it.
Text& fill(World& w, GameObject& parent, const std::string& name, const std::string& text, int fontSize,
           TextAnchor align = TextAnchor::MiddleCenter, Vec4 color = kWhite) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().stretchToParent();
    Text& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    t.raycastTarget = false;
    return t;
}

// A button: a backing that takes the pointer, with an optional highlight (shown to mark the
// current choice) under its caption.
struct ButtonParts {
    Button* button;
    // Null unless the button was made with withHighlight.
    GameObject* highlight;
};

ButtonParts button(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
                   const std::string& caption, bool withHighlight = false, int fontSize = 18) {
    GameObject& o = node(w, parent, name, anchor, size, offset);
    o.addComponent<Image>().color = kButton;
    Button& b = o.addComponent<Button>();
    GameObject* highlight = nullptr;
    if (withHighlight) {
        // Created before the caption so that the caption draws on top of it. It is left active
        // here; showing the right one of a group is up to whoever receives the pointer.
        GameObject& h = w.createObject("Selected", &o.transform());
        h.addComponent<RectTransform>().stretchToParent();
        Image& img = h.addComponent<Image>();
        img.color = Vec4(kAccent.r, kAccent.g, kAccent.b, 0.9f);
        img.raycastTarget = false;
        highlight = &h;
    }
    // Icon buttons pass an empty caption and add their own strokes to the button afterwards.
    if (!caption.empty()) fill(w, o, "Label", caption, fontSize);
    return {&b, highlight};
}

void onClickShow(Button& b, GameObject& panel, bool shown) {
    // The listener can outlive the panel, so it holds a handle and looks the panel up at each
    // click; once the panel is gone the click does nothing. Capturing the reference instead would
    // leave it dangling.
    Handle<GameObject> target(&panel);
    b.onClick.addListener([target, shown] {
        if (GameObject* p = target.get()) p->setActive(shown);
    });
}

// ---- The play widgets ----

void buildHealth(World& w, GameObject& play, GameHud& hud) {
    GameObject& panel = node(w, play, "HealthPanel", Vec2(0, 0), Vec2(300, 62), Vec2(16, 16));
    panel.addComponent<Image>().color = kBacking;
    panel.getComponent<Image>()->raycastTarget = false;
    // A medical cross beside the number.
    rect(w, panel, "CrossV", Vec2(0, 0.5f), Vec2(9, 28), Vec2(30, 0), kDanger, Vec2(0.5f));
    // Shares the upright's centre, 30 units in from the panel's left edge, so the two bars cross
    // in the middle.
    rect(w, panel, "CrossH", Vec2(0, 0.5f), Vec2(28, 9), Vec2(30, 0), kDanger, Vec2(0.5f));
    // The number is only a starting text; the label is handed to the player's controller at the
    // end of buildGameHud.
    hud.health = &label(w, panel, "HealthText", Vec2(0, 0), Vec2(160, 30), Vec2(58, 4), "1000", 26, TextAnchor::MiddleLeft);
    rect(w, panel, "HealthBarBack", Vec2(0, 0), Vec2(224, 12), Vec2(58, 40), Vec4(0.f, 0.f, 0.f, 0.6f));
    hud.healthBar = &rect(w, panel, "HealthBar", Vec2(0, 0), Vec2(224, 12), Vec2(58, 40), Vec4(0.25f, 0.85f, 0.35f, 1.f));
    // A filled image is cut off by its fill amount while its rectangle keeps its size, so the dark
    // back of the same place and size shows through where health is lost.
    hud.healthBar->type = ImageType::Filled;
    hud.healthBar->fillMethod = FillMethod::Horizontal;
    panel.addComponent<HealthBarColour>().bar = hud.healthBar;
}

// Where the level line starts, canvas units from the top; the mission band sits under it.
constexpr float kLevelLineTop = 16;

// LEVEL n · KILLS k / total, with the head and body shot counts below.
void buildLevelLine(World& w, GameObject& play, GameHud& hud, InGameProperties& p) {
    GameObject& panel = node(w, play, "LevelPanel", Vec2(0.5f, 0), Vec2(380, 88), Vec2(0, kLevelLineTop));
    panel.addComponent<BannerClearance>().blockTop = kLevelLineTop;  // a top banner never hides the level line
    panel.addComponent<Image>().color = kBacking;
    panel.getComponent<Image>()->raycastTarget = false;
    label(w, panel, "LevelLabel", Vec2(0, 0), Vec2(150, 20), Vec2(20, 6), "LEVEL", 14, TextAnchor::MiddleLeft, kDim);
    // The dash stands until a level number is written through the hud's pointer; the kill total
    // below works the same way.
    hud.levelNumber = &label(w, panel, "LevelNumber", Vec2(0, 0), Vec2(150, 30), Vec2(20, 24), "-", 26,
                             TextAnchor::MiddleLeft);
    label(w, panel, "KillsLabel", Vec2(1, 0), Vec2(170, 20), Vec2(-20, 6), "KILLS", 14, TextAnchor::MiddleRight, kDim);
    // Measured from the panel's right edge, the count spans 156 to 96, the slash 94 to 74 and the
    // total 74 to 20. The count is right-aligned and the total left-aligned, so both grow away
    // from the slash and it never has to move.
    Text& kills = label(w, panel, "CurrentKill", Vec2(1, 0), Vec2(60, 30), Vec2(-96, 24), "0", 26, TextAnchor::MiddleRight);
    label(w, panel, "KillsOf", Vec2(1, 0), Vec2(20, 30), Vec2(-74, 24), "/", 22, TextAnchor::MiddleCenter, kDim);
    hud.totalKill = &label(w, panel, "TotalKill", Vec2(1, 0), Vec2(54, 30), Vec2(-20, 24), "-", 26, TextAnchor::MiddleLeft);
    p.currentKill = &kills;

    // The row runs from 60 to 82 units down, inside the panel's height of 88; moving it lower
    // needs a taller panel.
    GameObject& shots = node(w, panel, "ShotCounts", Vec2(0.5f, 0), Vec2(380, 22), Vec2(0, 60));
    label(w, shots, "HeadShotLabel", Vec2(0, 0.5f), Vec2(120, 22), Vec2(20, 0), "HEADSHOTS", 14, TextAnchor::MiddleLeft, kDim);
    // InGameProperties keeps a list of these labels, so this adds one and leaves earlier entries
    // in place.
    p.headShot.push_back(&label(w, shots, "HeadShotCount", Vec2(0, 0.5f), Vec2(50, 22), Vec2(120, 0), "0", 16,
                                TextAnchor::MiddleLeft, kAccent));
    label(w, shots, "BodyShotLabel", Vec2(1, 0.5f), Vec2(120, 22), Vec2(-70, 0), "BODY SHOTS", 14, TextAnchor::MiddleRight, kDim);
    p.bodyShot.push_back(&label(w, shots, "BodyShotCount", Vec2(1, 0.5f), Vec2(50, 22), Vec2(-20, 0), "0", 16,
                                TextAnchor::MiddleRight, kAccent));
}

// arsenal is null when the player has no weaponselector. The panel is still built, but the grenade
// label is not linked and the counter gets a null arsenal.
void buildAmmo(World& w, GameObject& play, weaponselector* arsenal) {
    // The height of 92 holds the 56 of the rounds box at the top and the 32 of the grenade box at
    // the bottom, with a gap of 4 between them.
    GameObject& panel = node(w, play, "AmmoPanel", Vec2(1, 1), Vec2(250, 92), Vec2(-24, -24));
    GameObject& readout = node(w, panel, "Rounds", Vec2(0, 0), Vec2(250, 56), Vec2(0, 0));
    readout.addComponent<Image>().color = kBacking;
    readout.getComponent<Image>()->raycastTarget = false;
    // Ends 110 units from the right edge, while the reserve text begins at 12 + 96 = 108, so the
    // two read as one figure such as 30 / 90 with 2 units between them.
    Text& clip = label(w, readout, "Clip", Vec2(1, 0.5f), Vec2(110, 50), Vec2(-110, 0), "0", 40, TextAnchor::MiddleRight);
    Text& reserve = label(w, readout, "Reserve", Vec2(1, 0.5f), Vec2(96, 30), Vec2(-12, 4), "/ 0", 20,
                          TextAnchor::MiddleLeft, kDim);
    label(w, readout, "RoundsLabel", Vec2(0, 0.5f), Vec2(80, 20), Vec2(14, 0), "AMMO", 14, TextAnchor::MiddleLeft, kDim);

    GameObject& grenades = node(w, panel, "Grenades", Vec2(1, 1), Vec2(120, 32), Vec2(0, 0));
    grenades.addComponent<Image>().color = kBacking;
    grenades.getComponent<Image>()->raycastTarget = false;
    // A grenade: a rounded body and its lever.
    rect(w, grenades, "GrenadeBody", Vec2(0, 0.5f), Vec2(16, 20), Vec2(22, 2), Vec4(0.42f, 0.55f, 0.28f, 1.f), Vec2(0.5f));
    rect(w, grenades, "GrenadeLever", Vec2(0, 0.5f), Vec2(10, 4), Vec2(25, -10), kDim, Vec2(0.5f), 20);
    Text& count = label(w, grenades, "GrenadeText", Vec2(1, 0.5f), Vec2(70, 30), Vec2(-12, 0), "10", 22, TextAnchor::MiddleRight);

    if (arsenal) arsenal->grenadetext = &count;
    AmmoCounter& counter = play.addComponent<AmmoCounter>();
    counter.arsenal = arsenal;
    counter.clip = &clip;
    counter.reserve = &reserve;
    // Only the rounds box is handed over, so whatever the counter does with it leaves the grenade
    // box alone.
    counter.readout = &readout;
    play.addComponent<HudLayout>().ammoPanel = panel.getComponent<RectTransform>();
}

// With a pause button, that one takes 16 to 72 units from the right edge and the settings button
// starts at 82, a gap of 10. Without it the settings button moves into the corner and hud.pause is
// left unset.
void buildCornerButtons(World& w, GameObject& play, GameHud& hud, GameObject& settings, bool withPause) {
    // Settings: three lines.
    ButtonParts open = button(w, play, "SettingsButton", Vec2(1, 0), Vec2(56, 56), Vec2(withPause ? -82 : -16, 16), "");
    // The offsets come out as -9, 0 and 9, which centres the three lines on the button.
    for (int i = 0; i < 3; ++i)
        rect(w, open.button->gameObject(), "Line", Vec2(0.5f), Vec2(28, 4), Vec2(0, -9.f + 9.f * i), kWhite, Vec2(0.5f));
    onClickShow(*open.button, settings, true);
    if (!withPause) return;
    // Pause: two bars.
    ButtonParts pause = button(w, play, "PauseButton", Vec2(1, 0), Vec2(56, 56), Vec2(-16, 16), "");
    for (float x : {-7.f, 7.f}) rect(w, pause.button->gameObject(), "Bar", Vec2(0.5f), Vec2(8, 26), Vec2(x, 0), kWhite, Vec2(0.5f));
    // No click action is attached here; the caller gets the button through the hud and decides
    // what pausing does.
    hud.pause = pause.button;
}

void buildCrosshair(World& w, GameObject& play, InGameProperties& p, weaponselector* arsenal) {
    // The object has no size and sits at the screen centre, so every offset below it is measured
    // from the point of aim.
    GameObject& aim = node(w, play, "AIM", Vec2(0.5f), Vec2(0, 0), Vec2(0, 0));
    CrosshairSpread& spread = aim.addComponent<CrosshairSpread>();
    // Arms 0 and 2 are upright, 1 and 3 lie flat. Edges and arms share this index, so the order
    // must stay the same in both loops. Each edge is 2 units larger, 5 by 14 under a 3 by 12 arm,
    // which leaves a border of 1 all round. All are created at the centre; CrosshairSpread holds
    // the pointers to move them.
    const Vec2 sizes[4] = {{3, 12}, {12, 3}, {3, 12}, {12, 3}};
    // A dark edge under each arm keeps the crosshair readable over snow and sky.
    for (int i = 0; i < 4; ++i)
        spread.shadows[static_cast<size_t>(i)] = rect(w, aim, "Edge" + std::to_string(i), Vec2(0.5f), sizes[i] + Vec2(2.f),
                                                      Vec2(0.f), Vec4(0.f, 0.f, 0.f, 0.55f), Vec2(0.5f))
                                                     .gameObject()
                                                     .getComponent<RectTransform>();
    // A separate loop, so that all the edges are created before the first arm and none of them
    // draws over an arm.
    for (int i = 0; i < 4; ++i) {
        Image& arm = rect(w, aim, "Arm" + std::to_string(i), Vec2(0.5f), sizes[i], Vec2(0.f), kWhite, Vec2(0.5f));
        spread.arms[static_cast<size_t>(i)] = arm.gameObject().getComponent<RectTransform>();
        // Only the arms join this list, so the dark edges stay out of anything done to the
        // crosshair's images through it.
        p.crossHair.push_back(&arm);
    }
    p.normelColor = kWhite;
    p.enemyPointColor = kDanger;
    p.crossHairPointer = &rect(w, aim, "Pointer", Vec2(0.5f), Vec2(3, 3), Vec2(0.f), kWhite, Vec2(0.5f)).gameObject();
    p.crossHairAnimator = &aim.addComponent<Animator>(crosshairController());

    // The hit marker: four short strokes on the diagonals.
    GameObject& marker = node(w, aim, "HitMarker", Vec2(0.5f), Vec2(0, 0), Vec2(0.f));
    for (int i = 0; i < 4; ++i) {
        // Walks the four corners: 0 is (-1, -1), 1 is (1, -1), 2 is (-1, 1) and 3 is (1, 1). Where
        // the signs agree, as in 0 and 3, the product is positive and the stroke turns 45 degrees,
        // otherwise -45, so opposite strokes lie on the same diagonal, each 13 units out on both
        // axes.
        const Vec2 d(i % 2 == 0 ? -1.f : 1.f, i < 2 ? -1.f : 1.f);
        rect(w, marker, "Stroke", Vec2(0.5f), Vec2(10, 3), d * 13.f, kDanger, Vec2(0.5f), d.x * d.y > 0 ? 45.f : -45.f);
    }
    // Hidden only once its strokes are in place; InGameProperties keeps the pointer for showing it
    // later.
    marker.setActive(false);
    p.hitMarker = &marker;
    if (arsenal) arsenal->AIM = &aim;

    GameObject& reload = node(w, play, "ReloadIndicator", Vec2(0.5f), Vec2(200, 34), Vec2(0, 64), Vec2(0.5f));
    fill(w, reload, "Text", "RELOADING", 18, TextAnchor::MiddleCenter, kAccent);
    rect(w, reload, "Underline", Vec2(0.5f, 1), Vec2(120, 2), Vec2(0, 0), kAccent, Vec2(0.5f, 1));
    reload.setActive(false);
    p.reloadTime = &reload;
}

void buildHitFeedback(World& w, GameObject& play, InGameProperties& p) {
    // The arrow: turned about the screen centre, a double chevron well outside the crosshair.
    GameObject& indicator = node(w, play, "HitArrow", Vec2(0.5f), Vec2(0, 0), Vec2(0.f));
    // Both chevrons hang off a parent without size at the screen centre, so turning the parent
    // carries them round at a fixed distance. Unturned they sit above the centre, since negative y
    // is up: the strokes are centred at -182 and -198, the farther pair fainter.
    for (int k = 0; k < 2; ++k) {
        const float y = -190.f - 16.f * static_cast<float>(k);
        const float alpha = k == 0 ? 0.95f : 0.6f;
        const Vec4 c(kDanger.r, kDanger.g, kDanger.b, alpha);
        rect(w, indicator, "ChevronLeft", Vec2(0.5f), Vec2(34, 7), Vec2(-13, y + 8), c, Vec2(0.5f), -32);
        rect(w, indicator, "ChevronRight", Vec2(0.5f), Vec2(34, 7), Vec2(13, y + 8), c, Vec2(0.5f), 32);
    }
    p.indicator = indicator.getComponent<RectTransform>();

    // The kill banner of zombie mode.
    GameObject& banner = node(w, play, "KillBanner", Vec2(0.5f, 0), Vec2(260, 46), Vec2(0, 150));
    banner.addComponent<BannerClearance>().blockTop = kLevelLineTop;  // stays under the level line
    banner.addComponent<Image>().color = Vec4(0.5f, 0.02f, 0.02f, 0.8f);
    banner.getComponent<Image>()->raycastTarget = false;
    fill(w, banner, "Text", "KILL", 30);
    // The banner is built complete and then hidden, so showing it takes no more than activating
    // it.
    banner.setActive(false);
    p.zombieKillIndicator = &banner;

    // The hit badge beside the crosshair: a picture per hit, with a cross struck through it.
    GameObject& badge = node(w, play, "HitBadge", Vec2(0.5f), Vec2(40, 40), Vec2(64, -44), Vec2(0.5f));
    Image& picture = badge.addComponent<Image>();
    picture.color = Vec4(0.f, 0.f, 0.f, 0.45f);
    picture.raycastTarget = false;
    for (float r : {45.f, -45.f}) rect(w, badge, "Stroke", Vec2(0.5f), Vec2(34, 5), Vec2(0.f), kAccent, Vec2(0.5f), r);
    badge.setActive(false);
    p.bodyShotImg = &badge;
    // These are names, not images; the badge's picture has none set when it is built.
    p.bodyImg = {"hit_skull", "hit_cross", "hit_star"};
}

// ---- The settings panel ----

GameObject& buildSettings(World& w, GameObject& root, GameHud& hud, InGameProperties& p) {
    // Every button here runs an operation of the HUD's properties on the root.
    GameObject& panel = node(w, root, "Settings", Vec2(0.5f), Vec2(600, 470), Vec2(0.f), Vec2(0.5f));
    panel.addComponent<Image>().color = Vec4(0.05f, 0.06f, 0.09f, 0.94f);  // takes the pointer: nothing under it fires
    label(w, panel, "Title", Vec2(0.5f, 0), Vec2(560, 40), Vec2(0, 14), "SETTINGS", 28);

    // The caption of one settings row; y is the row's top measured from the panel's top, and the
    // controls of that row are given the same y.
    auto row = [&](const char* name, float y) {
        label(w, panel, std::string(name) + "Label", Vec2(0, 0), Vec2(200, 40), Vec2(36, y), name, 18, TextAnchor::MiddleLeft, kDim);
    };
    // A button with a highlight, returned so the caller can store it as the state object. The
    // component and the operation are named by strings, so the compiler will not notice when a
    // method of InGameProperties is renamed; these calls have to be changed along with it.
    auto choice = [&](const char* name, float x, float y, const char* caption, const char* op, float width = 110) {
        ButtonParts b = button(w, panel, name, Vec2(0, 0), Vec2(width, 40), Vec2(x, y), caption, true);
        b.button->onClick.addOperation(root, "InGameProperties", op);
        return b.highlight;
    };
    // Each switch: the ON button shows the "on" state object, the OFF button the "off" one.
    row("AUTO FIRE", 70);
    p.autoShootOn = choice("AutoFireOn", 250, 70, "ON", "AutoShoot_Off");
    p.autoShootOff = choice("AutoFireOff", 370, 70, "OFF", "AutoShoot_On");
    row("SOUND", 120);
    p.soundOn = choice("SoundOn", 250, 120, "ON", "SfxVolumeOn");
    p.soundOff = choice("SoundOff", 370, 120, "OFF", "SfxVolumeOff");
    row("MUSIC", 170);
    p.musicOn = choice("MusicOn", 250, 170, "ON", "MusicVoluneOn");
    p.musicOff = choice("MusicOff", 370, 170, "OFF", "MusicVoluneOff");
    row("GRAPHICS", 220);
    // The order is low, medium, high, and the index in this list is the only thing that tells the
    // marks apart. At 100 wide and 105 apart the buttons leave gaps of 5 and end at 560, inside
    // the panel's 600.
    p.graphicsTick = {choice("QualityLow", 250, 220, "LOW", "QualityLow", 100),
                      choice("QualityMedium", 355, 220, "MEDIUM", "QualityMedium", 100),
                      choice("QualityHigh", 460, 220, "HIGH", "QualityHard", 100)};

    // Gives back two things: the slider as the result and its value label through shown, which is
    // a reference to the caller's pointer. The label starts empty.
    auto slider = [&](const char* title, const char* name, const char* value, float y, Text*& shown) {
        row(title, y);
        // The slider is 26 high in a row of 40, so 7 units of offset centre it on the caption.
        GameObject& o = node(w, panel, name, Vec2(0, 0), Vec2(230, 26), Vec2(250, y + 7));
        o.addComponent<Image>().color = Vec4(0.2f, 0.22f, 0.27f, 1.f);
        Slider& s = o.addComponent<Slider>();
        // The range is set before anything listens to the slider; the player's operations are
        // attached later, at the end of buildGameHud, so this call cannot reach them.
        s.setRange(PrefKeys::kSliderMin, PrefKeys::kSliderMax);  // the stored values' range
        shown = &label(w, panel, value, Vec2(0, 0), Vec2(70, 40), Vec2(494, y), "", 18, TextAnchor::MiddleLeft);
        return &s;
    };
    hud.speedBar = slider("SPEED", "MovementSpeedBar", "MoveSpeedValue", 272, hud.speedLabel);
    hud.sensBar = slider("SENSITIVITY", "SensitivityBar", "SensPercenetage", 322, hud.sensLabel);

    // With the pivot at the middle of the bottom edge, the two buttons span -180 to -10 and 10 to
    // 180 about the panel's centre line.
    ButtonParts reset = button(w, panel, "ResetButton", Vec2(0.5f, 1), Vec2(170, 44), Vec2(-95, -24), "RESET");
    reset.button->onClick.addOperation(root, "InGameProperties", "SettingReset");
    ButtonParts close = button(w, panel, "CloseButton", Vec2(0.5f, 1), Vec2(170, 44), Vec2(95, -24), "CLOSE");
    // The click only hides the panel. No apply or undo step is attached to it, because each
    // control runs its own operation when used.
    onClickShow(*close.button, panel, false);
    // Starts closed; the settings button in the corner opens it.
    panel.setActive(false);
    return panel;
}

}  // namespace

// ---- The builder ----

GameHud buildGameHud(World& w, GameObject& player, const HudOptions& options) {
    // Lives until the function returns, so everything below, down to the wiring of the player,
    // happens within one construction scope.
    World::ConstructionScope scope(w);
    GameHud hud;
    GameObject& root = w.createObject("HUD");
    root.addComponent<Canvas>().sortOrder = 10;
    hud.root = &root;
    InGameProperties& p = root.addComponent<InGameProperties>();
    hud.properties = &p;
    p.canvas = &root;
    p.player = &player;
    // These two names must match the ones given in registerHudTemplates letter for letter.
    p.zombieHandSign = "ZombieHandSign";
    p.cashPopup = "CashPopup";
    AudioSource& pickup = root.addComponent<AudioSource>();
    pickup.playOnAwake = false;
    // Without an audio service the source is still there, but has no clip.
    if (AudioSystem* audio = w.service<AudioSystem>()) {
        ClipLibrary& clips = audio->clips();
        const auto names = GameSounds::effectClipNames(AudioType::HealthPickup);
        // The first pickup name serves as the test for whether the game's sounds are in the
        // library yet, so a library that has it is not filled again. An empty list of names is
        // checked first, since front() on it would be undefined.
        if (!names.empty() && !clips.has(names.front())) GameSounds::registerGameSounds(clips);
        if (!names.empty()) pickup.clip = clips.get(names.front());
    }

    // Any of these three may be null; each use further down is either guarded or passes the null
    // on.
    auto* pc = player.getComponent<playercontroller>();
    auto* look = player.getComponent<playerrotate>();
    auto* arsenal = player.getComponent<weaponselector>();
    p.playerController = pc;

    // Under everything: the pain flash and the red tint of a zombie's blow.
    GameObject& pain = w.createObject("PainFlash", &root.transform());
    pain.addComponent<RectTransform>().stretchToParent();
    RawImage& painImage = pain.addComponent<RawImage>();
    painImage.color = Vec4(0.8f, 0.f, 0.f, 0.6f);
    painImage.raycastTarget = false;
    // The sniper's scope view sits under the rest of the HUD.
    if (arsenal) addScopeOverlay(w, root, *arsenal);
    // Only the object is hidden; the player's controller, when there is one, receives the image
    // itself further down.
    pain.setActive(false);
    GameObject& tint = w.createObject("ZombieStrikeTint", &root.transform());
    tint.addComponent<RectTransform>().stretchToParent();
    RawImage& tintImage = tint.addComponent<RawImage>();
    tintImage.color = Vec4(0.55f, 0.f, 0.f, 0.28f);
    tintImage.raycastTarget = false;
    tint.setActive(false);
    p.indicatorForZombies = tint.getComponent<RectTransform>();

    // Siblings draw in the order they are created. Made here, the play widgets cover the pain
    // flash, the scope view and the strike tint, and lie under the settings panel and the fade;
    // moving the block changes what covers what.
    GameObject& play = w.createObject("Gameplay", &root.transform());
    play.addComponent<RectTransform>().stretchToParent();
    hud.gameplay = &play;
    buildHealth(w, play, hud);
    buildLevelLine(w, play, hud, p);
    buildAmmo(w, play, arsenal);
    buildCrosshair(w, play, p, arsenal);
    buildHitFeedback(w, play, p);
    if (!options.mission.empty()) {
        // Typed out on a band under the level line, which goes after a few seconds.
        GameObject& band = node(w, play, "Mission", Vec2(0.5f, 0), Vec2(640, 34), Vec2(0, 112));
        // The level panel ends at 16 + 88 = 104 units from the top and the band starts at 112, so
        // the shared clearance value keeps their gap of 8 when both shift.
        band.addComponent<BannerClearance>().blockTop = kLevelLineTop;  // moves with the level line
        band.addComponent<Image>().color = kBacking;
        band.getComponent<Image>()->raycastTarget = false;
        // Created empty because the typing effect holds the full sentence.
        Text& mission = fill(w, band, "Text", "", 20, TextAnchor::MiddleCenter, kAccent);
        TypeWriterEffect& typing = mission.gameObject().addComponent<TypeWriterEffect>();
        typing.fullText = options.mission;
        typing.delay = 0.04f;
        // Sits on the band and not on the text, so the backing goes together with the words.
        band.addComponent<FloatingText>().DestroyTime = 8.f;
    }

    // Built before the corner buttons, which need the panel to open, and after the play widgets,
    // so that it covers them.
    GameObject& settings = buildSettings(w, root, hud, p);
    hud.settings = &settings;
    buildCornerButtons(w, play, hud, settings, options.pauseButton);

    // Over everything: the fade that opens the level.
    GameObject& fade = w.createObject("ScreenFade", &root.transform());
    fade.addComponent<RectTransform>().stretchToParent();
    RawImage& black = fade.addComponent<RawImage>();
    // Starts opaque and active, so the screen is black until something fades it through
    // screenFade. It ignores the pointer, so it does not block buttons even while it covers them.
    black.color = Vec4(0.f, 0.f, 0.f, 1.f);
    black.raycastTarget = false;
    p.screenFade = &fade;

    // The player's side: health readout, pain flash, the setting sliders and their labels.
    if (pc) {
        pc->healthtext = hud.health;
        pc->HealthBar = hud.healthBar;
        pc->painflashtexture = &painImage;
        pc->MovementSpeedBar = hud.speedBar;
        pc->MoveSpeedValue = hud.speedLabel;
        // Attached after the slider and label pointers are set, so the controller already has both
        // when the operation first runs. The sensitivity slider below follows the same order.
        hud.speedBar->onValueChanged.addOperation(player, "playercontroller", "MovementSpeedApply");
    }
    if (look) {
        look->SensitivityBar = hud.sensBar;
        look->SensPercenetage = hud.sensLabel;
        hud.sensBar->onValueChanged.addOperation(player, "playerrotate", "SensApply");
    }
    // Returned by value, but its members are plain pointers to objects the world created; they are
    // good only as long as those objects exist.
    return hud;
}

// ---- Templates ----

void registerHudTemplates(World& world) {
    // Three torn strokes, laid out at the canvas centre; the HUD places and turns each copy.
    world.registerTemplate("ZombieHandSign", [](World& w, GameObject& root) {
        root.addComponent<RectTransform>().place(Vec2(0.5f), Vec2(200, 240), Vec2(0.f));
        // The strokes are centred at x = -44, 0 and 44.
        for (int i = 0; i < 3; ++i) {
            const float x = -44.f + 44.f * static_cast<float>(i);
            const float length = i == 1 ? 230.f : 196.f;  // the middle claw reaches furthest
            // The wide dark gash goes down first and the bright core over it with the same centre
            // and tilt. The core is 30 shorter, so 15 units of dark show at each end: 230 against
            // 200 for the middle stroke.
            rect(w, root, "Gash", Vec2(0.5f), Vec2(16, length), Vec2(x, 0), Vec4(0.45f, 0.f, 0.f, 0.85f), Vec2(0.5f), 18);
            rect(w, root, "Core", Vec2(0.5f), Vec2(5, length - 30), Vec2(x, 0), Vec4(0.95f, 0.15f, 0.1f, 0.95f),
                 Vec2(0.5f), 18);
        }
    });
    // "+100" over the crosshair, rising and fading for a second.
    world.registerTemplate("CashPopup", [](World&, GameObject& root) {
        // An offset of -70 from the centre puts it above the crosshair.
        root.addComponent<RectTransform>().place(Vec2(0.5f), Vec2(160, 32), Vec2(0, -70));
        Text& t = root.addComponent<Text>();
        t.fontSize = 24;
        t.alignment = TextAnchor::MiddleCenter;
        t.color = kAccent;
        t.raycastTarget = false;
        // The fade takes one second, the same as DestroyTime below. Change them together, or the
        // popup vanishes half faded or lingers unseen.
        t.crossFadeAlpha(0.f, 1.f, false);
        FloatingText& f = root.addComponent<FloatingText>();
        f.DestroyTime = 1.f;
        f.Offset = Vec3(0, 36, 0);
    });
}

}  // namespace content
