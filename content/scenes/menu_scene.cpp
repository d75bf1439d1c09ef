/*
 * Builds the boot screen and the main menu out of objects and components, then leaves the running
 * to those components. buildMenuScene makes the managers first, then the 3-D stage, then one panel
 * after another; the builders store handles to their widgets in MenuManager, SettingManage or a
 * component of the panel's own. Panels are known by their slot in MenuManager.Reference, and the
 * same numbers are the arguments of the EnablePanel buttons. Buttons name their target component
 * and method as strings, so renaming a method breaks a button without a compile error. Lists
 * filled here are matched by position, so their order must hold.
 */
#include "content/scenes/menu_scene.h"

// Sections: the look and the UI helpers · the 3-D stage · the panels (home, play, shop, settings,
// profile, ladder, exit, help, loading, matchmaking, daily reward) · the boot scene · the menu scene.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/ads/ads_content.h"
#include "content/scenes/looks.h"
#include "content/scenes/menu_widgets.h"
#include "content/weapons/weapon_models.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/actors/DailyReward.h"
#include "game/ads/Banner.h"
#include "game/ads/RectBannerHost.h"
#include "game/ads/RewardedMenu.h"
#include "game/analytics/UTM_Manager.h"
#include "game/core/GameSounds.h"
#include "game/core/PrefKeys.h"
#include "game/match/InfiniteLevelManager.h"
#include "game/menu/CharacterRotate.h"
#include "game/menu/LoadLevel.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuTutorial.h"
#include "game/menu/MobileSpec.h"
#include "game/menu/SettingManage.h"
#include "game/menu/WeaponPointHandler.h"
#include "game/menu/Weapon_Manager.h"
#include "game/weapons/WeaponRoster.h"

namespace content {
namespace {

using namespace fl;

// ---- the look ----

constexpr Vec4 kBackdrop{0.05f, 0.06f, 0.08f, 0.94f};
constexpr Vec4 kCard{0.09f, 0.11f, 0.14f, 0.92f};
constexpr Vec4 kButton{0.17f, 0.21f, 0.27f, 1.f};
constexpr Vec4 kAccent{0.93f, 0.52f, 0.13f, 1.f};
constexpr Vec4 kGood{0.22f, 0.62f, 0.32f, 1.f};
constexpr Vec4 kHighlight{1.f, 0.82f, 0.25f, 1.f};
constexpr Vec4 kTextDim{0.68f, 0.72f, 0.78f, 1.f};

// The free-cash ladder, slot by slot.
constexpr std::array<int, 4> kLadderCash = {250, 500, 750, 1500};
// The daily reward week.
constexpr std::array<int, 7> kDailyCash = {100, 150, 200, 300, 400, 500, 1000};
// Avatar choices: a colour each.
constexpr std::array<Vec4, 6> kAvatarColors = {{{0.85f, 0.45f, 0.2f, 1.f}, {0.25f, 0.55f, 0.85f, 1.f}, {0.3f, 0.7f, 0.4f, 1.f},
                                                 {0.75f, 0.3f, 0.6f, 1.f}, {0.85f, 0.75f, 0.25f, 1.f}, {0.55f, 0.58f, 0.62f, 1.f}}};

// Panels of MenuManager.Reference beyond the ones its code opens.
constexpr int kFreeCashPanel = 14;

// Screen tab order and grid shapes.
struct GridShape {
    // Prefix of the button names: "Shipment" gives ShipmentLevel1, ShipmentLevel2 and so on.
    const char* environment;
    const char* operation;  // the MenuManager operation a button calls with its level number
    // Must be above zero, as levelGrid divides by it.
    int columns;
};

// ---- the UI helpers ----

struct Ui {
    // The helpers hold references, so a Ui is for use during the build; a listener that outlives
    // it captures a Handle instead.
    World& w;
    GameObject& menu;      // carries MenuManager
    GameObject& settings;  // carries SettingManage (the click sounds)

    // Anchors run from 0 at the left and top to 1 at the right and bottom, and offsets grow
    // rightward and downward: the Back button's anchor (0, 1) with offset (140, -50) lies 50 above
    // the bottom edge. The pivot defaults to the middle, so the offset places the centre of the
    // object.
    GameObject& object(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivot = Vec2(0.5f)) const {
        GameObject& o = w.createObject(name, &parent.transform());
        o.addComponent<RectTransform>().place(anchor, size, offset, pivot);
        return o;
    }
    GameObject& fill(GameObject& parent, const std::string& name) const {
        GameObject& o = w.createObject(name, &parent.transform());
        o.addComponent<RectTransform>().stretchToParent();
        return o;
    }
    // Images let clicks through unless blocks is set, so icons and stripes laid over a button
    // don't take its press.
    Image& image(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset, Vec4 color, bool blocks = false) const {
        Image& img = object(parent, name, anchor, size, offset).addComponent<Image>();
        img.color = color;
        img.raycastTarget = blocks;
        return img;
    }
    Text& text(GameObject& parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 size, Vec2 offset, int fontSize = 22,
               TextAnchor align = TextAnchor::MiddleLeft, Vec4 color = Vec4(1.f)) const {
        Text& t = object(parent, name, anchor, size, offset).addComponent<Text>();
        t.text = s;
        t.fontSize = fontSize;
        t.alignment = align;
        t.color = color;
        // Labels don't take raycasts, so pressing a button on its text still reaches the button.
        t.raycastTarget = false;
        return t;
    }
    // A frame of four edges over the parent's rectangle (highlights, ticks, markers).
    GameObject& frame(GameObject& parent, const std::string& name, Vec4 color, float thick = 4.f) const {
        GameObject& o = fill(parent, name);
        // An edge is anchored to both ends of one side, so it stretches with the parent and just
        // its thickness is fixed. With the middle pivot it lies half inside and half outside the
        // rectangle.
        auto edge = [&](const char* n, Vec2 amin, Vec2 amax, Vec2 size) {
            GameObject& e = w.createObject(n, &o.transform());
            RectTransform& r = e.addComponent<RectTransform>();
            r.anchorMin = amin;
            r.anchorMax = amax;
            r.sizeDelta = size;
            r.pivot = Vec2(0.5f);
            Image& img = e.addComponent<Image>();
            img.color = color;
            img.raycastTarget = false;
        };
        edge("Top", Vec2(0, 0), Vec2(1, 0), Vec2(0, thick));
        edge("Bottom", Vec2(0, 1), Vec2(1, 1), Vec2(0, thick));
        edge("Left", Vec2(0, 0), Vec2(0, 1), Vec2(thick, 0));
        edge("Right", Vec2(1, 0), Vec2(1, 1), Vec2(thick, 0));
        return o;
    }
    // A button with a label; every button clicks through the settings' effects source.
    Button& button(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 size, Vec2 offset,
                   Vec4 color = kButton, int fontSize = 22) const {
        GameObject& o = object(parent, name, anchor, size, offset);
        o.addComponent<Image>().color = color;
        Button& b = o.addComponent<Button>();
        // The click sound goes in first; callers append their own action to the same event, so a
        // caller must add to onClick rather than replace it.
        b.onClick.addOperation(settings, "SettingManage", "ClickAudio", 0);
        // An empty label creates no child, which levelGrid needs: its own children then start at
        // index 0.
        if (!label.empty()) text(o, "Label", label, Vec2(0.5f), size, Vec2(0.f), fontSize, TextAnchor::MiddleCenter);
        return b;
    }
    // Left out, arg stays an empty Value, for operations that take no number.
    Button& menuButton(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 size, Vec2 offset,
                       const char* op, Value arg = {}, Vec4 color = kButton) const {
        Button& b = button(parent, name, label, anchor, size, offset, color);
        b.onClick.addOperation(menu, "MenuManager", op, std::move(arg));
        return b;
    }
    GameObject& panel(GameObject& canvas, const std::string& name, Vec4 background) const {
        GameObject& p = fill(canvas, name);
        // A fully transparent panel gets no Image at all, so it has nothing that could block the
        // pointer. The shop relies on this: its weapon stands on the 3-D stage and is dragged
        // through the panel.
        if (background.a > 0) p.addComponent<Image>().color = background;
        return p;
    }
    Button& back(GameObject& parent, const char* op = "ExitToBack", Value arg = {}) const {
        return menuButton(parent, "Back", "BACK", Vec2(0, 1), Vec2(200, 58), Vec2(140, -50), op, std::move(arg));
    }
};

// A padlock drawn from two rectangles: the body and its shackle.
GameObject& padlock(const Ui& ui, GameObject& parent) {
    // The lock is 34 high: a body of 20 at the bottom and a shackle of 16 at the top, overlapping
    // by 2 so no gap shows. The caller hands the returned object to a LockedLook.
    GameObject& o = ui.object(parent, "Padlock", Vec2(0.5f), Vec2(28, 34), Vec2(0.f));
    ui.image(o, "Body", Vec2(0.5f, 1.f), Vec2(28, 20), Vec2(0, -10), Vec4(0.62f, 0.64f, 0.68f, 1.f));
    GameObject& shackle = ui.object(o, "Shackle", Vec2(0.5f, 0.f), Vec2(18, 16), Vec2(0, 8));
    ui.frame(shackle, "Loop", Vec4(0.62f, 0.64f, 0.68f, 1.f), 4.f);
    return o;
}

// A level grid: button k shows level k + 1 and passes k + 1 to its operation. Children: 0 the
// next-level frame, 1 the number, 2 the open stripe, then the padlock.
std::vector<Handle<GameObject>> levelGrid(const Ui& ui, GameObject& parent, const GridShape& shape, int count, Vec2 origin) {
    std::vector<Handle<GameObject>> buttons;
    const Vec2 size(86, 58), step(96, 68);
    for (int k = 0; k < count; ++k) {
        // With 9 columns, k = 10 falls in column 1 of row 1, at origin + (96, 68).
        const Vec2 at = origin + Vec2(float(k % shape.columns) * step.x, float(k / shape.columns) * step.y);
        // k + 1 goes in twice, as the name's number and as the operation's argument, so levels are
        // counted from 1 while the returned list starts at 0.
        Button& b = ui.menuButton(parent, str(shape.environment, "Level", k + 1), "", Vec2(0, 0), size, at, shape.operation, k + 1);
        GameObject& o = b.gameObject();
        ui.frame(o, "Next", kHighlight, 4.f).setActive(false);
        ui.text(o, "Number", std::to_string(k + 1), Vec2(0.5f), size, Vec2(0.f), 24, TextAnchor::MiddleCenter);
        ui.image(o, "Open", Vec2(0.5f, 1.f), Vec2(size.x - 16, 5), Vec2(0, -8), kAccent);
        LockedLook& look = o.addComponent<LockedLook>();
        look.padlock = &padlock(ui, o);
        buttons.push_back(&o);
    }
    return buttons;
}

// ---- the 3-D stage ----

// The player's figure for the home panel, built from primitives: boots, legs, a vest over the
// torso, arms, a head with a helmet, and the equipped kind of rifle across the chest.
GameObject& buildFigure(World& w, Vec3 at) {
    // The root sits between the feet, so part heights are heights above the stage.
    GameObject& root = w.createObject("PlayerCharacter");
    root.transform().setPosition(at);
    // 180 would face the camera squarely; 200 turns the figure a little aside.
    root.transform().setEulerAngles(Vec3(0, 200, 0));
    const Vec4 fatigue{0.3f, 0.34f, 0.26f, 1.f}, vest{0.18f, 0.2f, 0.16f, 1.f}, skin{0.78f, 0.6f, 0.47f, 1.f}, boot{0.1f, 0.09f, 0.08f, 1.f};
    // One pass per side of the body. Arms and hands scale the foot offset: 0.13 × 2.45 is about
    // 0.32 for an arm and 0.13 × 1.6 about 0.21 for a hand, so changing 0.13 moves the limbs
    // together.
    for (float side : {-0.13f, 0.13f}) {
        addLook(w, root, PrimitiveMesh::Box, Vec3(0.16f, 0.12f, 0.3f), boot, Vec3(side, 0.06f, 0.04f));
        addLook(w, root, PrimitiveMesh::Capsule, Vec3(0.18f, 0.45f, 0.18f), fatigue, Vec3(side, 0.55f, 0.f));
        addLook(w, root, PrimitiveMesh::Capsule, Vec3(0.13f, 0.32f, 0.13f), fatigue, Vec3(side * 2.45f, 1.22f, 0.06f))
            .transform().setLocalEulerAngles(Vec3(-25.f, 0.f, side > 0 ? 8.f : -8.f));
        addLook(w, root, PrimitiveMesh::Sphere, Vec3(0.1f), skin, Vec3(side * 1.6f, 0.98f, 0.32f));
    }
    addLook(w, root, PrimitiveMesh::Box, Vec3(0.48f, 0.62f, 0.28f), fatigue, Vec3(0, 1.28f, 0.f));
    addLook(w, root, PrimitiveMesh::Box, Vec3(0.52f, 0.46f, 0.33f), vest, Vec3(0, 1.33f, 0.f));
    addLook(w, root, PrimitiveMesh::Sphere, Vec3(0.26f, 0.3f, 0.27f), skin, Vec3(0, 1.76f, 0.f));
    addLook(w, root, PrimitiveMesh::Sphere, Vec3(0.31f, 0.2f, 0.33f), vest, Vec3(0, 1.86f, 0.f));
    // A child of the root, so it turns with the figure. The model is roster entry 2, chosen at
    // build time.
    GameObject& gun = w.createObject("Rifle", &root.transform());
    gun.transform().setLocalPosition(Vec3(0.05f, 1.1f, 0.3f));
    gun.transform().setLocalEulerAngles(Vec3(0, -70, -20));
    buildWeaponModel(w, gun, roster::kWeapons[2], 0);
    return root;
}

struct Stage {
    GameObject* figure;
    GameObject* weaponParent;
    // In roster order; the shop pairs them with names, prices and stats by index.
    std::vector<Handle<GameObject>> weapons;
};

// The canvas is needed just to hand it to the weapon turners, so it must exist before the stage.
Stage buildStage(World& w, GameObject& canvas) {
    GameObject& cam = w.createObject("MainCamera");
    cam.tag = "MainCamera";
    cam.transform().setPosition(Vec3(0, 1.55f, -5.f));
    cam.transform().setEulerAngles(Vec3(4, 0, 0));
    Camera& c = cam.addComponent<Camera>();
    c.fieldOfView = 50;
    c.clearFlags = CameraClear::SolidColor;
    c.backgroundColor = Vec4(0.07f, 0.08f, 0.1f, 1.f);
    cam.addComponent<AudioListener>();

    GameObject& sun = w.createObject("KeyLight");
    sun.transform().setEulerAngles(Vec3(40, 30, 0));
    Light& key = sun.addComponent<Light>();
    key.type = LightType::Directional;
    key.intensity = 1.15f;
    GameObject& rim = w.createObject("RimLight");
    rim.transform().setPosition(Vec3(2.5f, 2.5f, 1.5f));
    Light& r = rim.addComponent<Light>();
    r.type = LightType::Point;
    r.color = Vec4(1.f, 0.62f, 0.3f, 1.f);
    r.intensity = 1.6f;
    r.range = 6;
    if (RenderSettings* look = w.service<RenderSettings>()) look->ambientLight = Vec4(0.3f, 0.32f, 0.36f, 1.f);

    GameObject& floor = w.createObject("Stage");
    // The disc stands under the figure's x and z, and its top is at height 0, where the boots end:
    // 0.05 is both its half-height and how far it is lowered. The floor slab's top is 0.05 lower,
    // so the two surfaces don't coincide.
    addLook(w, floor, PrimitiveMesh::Cylinder, Vec3(3.2f, 0.05f, 3.2f), Vec4(0.16f, 0.17f, 0.19f, 1.f), Vec3(1.6f, -0.05f, 0.3f));
    addLook(w, floor, PrimitiveMesh::Box, Vec3(20, 8, 0.2f), Vec4(0.1f, 0.11f, 0.13f, 1.f), Vec3(0, 3, 3.5f));
    addLook(w, floor, PrimitiveMesh::Box, Vec3(20, 0.1f, 12), Vec4(0.08f, 0.085f, 0.09f, 1.f), Vec3(0, -0.1f, 0));

    Stage stage{};
    stage.figure = &buildFigure(w, Vec3(1.6f, 0.f, 0.3f));

    GameObject& display = w.createObject("WeaponDisplay");
    // Nearer to the camera than the figure, about 2.9 in front of it.
    display.transform().setPosition(Vec3(0.85f, 1.45f, -2.1f));
    stage.weaponParent = &display;
    for (const auto& rec : roster::kWeapons) {
        // Holder and model are kept apart: the holder carries the turn, the collider and the
        // script, unscaled, while the model inside is scaled and shifted.
        GameObject& holder = w.createObject(std::string(rec.objectName), &display.transform());
        // Lays the model's Z, its long direction, across the view.
        holder.transform().setLocalEulerAngles(Vec3(0, -90, 0));
        GameObject& model = buildWeaponModel(w, holder, rec, 0);
        const auto [length, middle] = modelExtentAlongZ(model);
        // A weapon 0.5 long is scaled 3.4 times to 1.7. One of 0.2 would need 8.5 and stops at 5,
        // so it ends up 1 long; one of 2 keeps its size, as nothing is scaled down. The length
        // must not be zero.
        const float scale = std::clamp(1.7f / length, 1.f, 5.f);  // every weapon about 1.7 m across on the stand
        model.transform().setLocalScale(Vec3(scale));
        // Puts the weapon's middle on the holder's origin, so it spins about its centre. The
        // offset is scaled as well, since middle was measured at scale 1.
        model.transform().setLocalPosition(Vec3(0, 0, -middle * scale));
        // Sized on the unscaled holder, so the scale is applied by hand; at least 0.6 deep, so a
        // short weapon is still easy to grab.
        holder.addComponent<BoxCollider>().size = Vec3(0.5f, 0.6f, std::max(length * scale, 0.6f));
        WeaponPointHandler& turn = holder.addComponent<WeaponPointHandler>();
        turn.Canvas = &canvas;
        // Holders and the display start hidden, and both must be switched on for a weapon to show.
        holder.setActive(false);
        stage.weapons.push_back(&holder);
    }
    display.setActive(false);
    return stage;
}

// ---- the panels ----

void buildTopBar(const Ui& ui, GameObject& canvas, MenuManager& menu, SettingManage& settings) {
    // The bar is 64 high and centred 32 below the top, so it is flush with the edge.
    GameObject& bar = ui.object(canvas, "TopBar", Vec2(0.5f, 0.f), Vec2(1280, 64), Vec2(0, 32));
    bar.addComponent<Image>().color = Vec4(0.04f, 0.05f, 0.07f, 0.96f);
    ui.text(bar, "Title", "FIRELINE", Vec2(0, 0.5f), Vec2(260, 50), Vec2(150, 0), 34, TextAnchor::MiddleLeft, kAccent);
    settings.PlayerAvatar = &ui.image(bar, "Avatar", Vec2(0, 0.5f), Vec2(42, 42), Vec2(330, 0), kAvatarColors[0]);
    settings.PlayerName = &ui.text(bar, "PlayerName", "", Vec2(0, 0.5f), Vec2(360, 40), Vec2(540, 0), 22);
    ui.image(bar, "CashIcon", Vec2(1, 0.5f), Vec2(30, 30), Vec2(-250, 0), kGood);
    ui.text(bar, "CashSign", "$", Vec2(1, 0.5f), Vec2(30, 30), Vec2(-250, 0), 22, TextAnchor::MiddleCenter);
    ui.text(bar, "CashLabel", "CASH", Vec2(1, 0.5f), Vec2(80, 40), Vec2(-185, 0), 18, TextAnchor::MiddleLeft, kTextDim);
    // Cash is a list because the amount is shown twice, here and as the shop's wallet.
    menu.Cash.push_back(&ui.text(bar, "Cash", "0", Vec2(1, 0.5f), Vec2(160, 40), Vec2(-60, 0), 26, TextAnchor::MiddleLeft));
}

GameObject& buildHome(const Ui& ui, GameObject& canvas, GameObject& figure) {
    GameObject& home = ui.panel(canvas, "Home", Vec4(0.f));
    GameObject& column = ui.object(home, "Buttons", Vec2(0, 0), Vec2(400, 620), Vec2(240, 400));
    column.addComponent<Image>().color = kCard;
    // arg is -1 for an operation without an argument; 0 can't serve, since it is a valid panel
    // slot.
    struct Entry { const char* name; const char* label; const char* op; int arg; };
    // The EnablePanel numbers must match the Reference slots set by the other builders.
    // DailyRewardButton is also looked up by its path in buildDailyReward, so its name must not
    // change.
    const Entry entries[] = {{"Play", "PLAY", "Play", -1},           {"Weapons", "WEAPONS", "WeaponIn", -1},
                             {"Ladder", "LEVEL LADDER", "EnablePanel", 5}, {"DailyRewardButton", "DAILY REWARD", "EnablePanel", 13},
                             {"Settings", "SETTINGS", "EnablePanel", 3},   {"Profile", "PROFILE", "EnablePanel", 4},
                             {"FreeCash", "FREE CASH", "EnablePanel", kFreeCashPanel},
                             {"HowToPlay", "HOW TO PLAY", "EnablePanel", 7}, {"ExitButton", "EXIT", "Exit", -1}};
    // Nine buttons from 44 in steps of 66 end at 572, and half a button more is 600, inside the
    // 620 high column. A tenth would stick out.
    float y = 44;
    for (const Entry& e : entries) {
        ui.menuButton(column, e.name, e.label, Vec2(0.5f, 0.f), Vec2(340, 56), Vec2(0, y), e.op, e.arg >= 0 ? Value(e.arg) : Value(),
                      std::string_view(e.name) == "Play" ? kAccent : kButton);
        y += 66;
    }
    home.addComponent<Banner>();  // the top banner over the home screen
    // Dragging over the figure turns it.
    Image& drag = ui.image(home, "FigureArea", Vec2(0.71f, 0.55f), Vec2(600, 560), Vec2(0.f), Vec4(1.f, 1.f, 1.f, 0.f), true);
    // drag is wholly transparent but takes raycasts, so it is an unseen handle, and the figure
    // behind it needs no collider.
    drag.gameObject().addComponent<CharacterRotate>().Character = &figure;
    ui.text(home, "FigureHint", "drag to turn", Vec2(0.71f, 1.f), Vec2(300, 30), Vec2(0, -30), 16, TextAnchor::MiddleCenter, kTextDim);
    return home;
}

// Sharing, rating, the maker's other games, the privacy policy and two cross-promoted games, on
// the home screen.
void buildLinks(const Ui& ui, GameObject& home, const GameServicesConfig& services) {
    // A root object of its own, so hiding Home leaves the component active.
    GameObject& links = ui.w.createObject("UTM_Manager");
    UTM_Manager& utm = links.addComponent<UTM_Manager>();
    utm.container = services.links;
    utm.storeHost = services.storeHost;
    struct Link { const char* name; const char* label; const char* op; };
    // Privacy's empty op is a marker: its call needs the policy from services as an argument, so
    // the loop below takes the other branch for it.
    const Link row[] = {{"Share", "SHARE", "Share"}, {"RateUs", "RATE US", "RateUs"}, {"More", "MORE GAMES", "More"}, {"Privacy", "PRIVACY", ""}};
    for (int i = 0; i < 4; ++i) {
        Button& b = ui.button(home, row[i].name, row[i].label, Vec2(1.f, 1.f), Vec2(150, 40), Vec2(-610 + 160.f * float(i), -80), kButton, 16);
        if (*row[i].op) b.onClick.addOperation(links, "UTM_Manager", row[i].op);
        else b.onClick.addOperation(links, "UTM_Manager", "PrivacyPolicy", services.privacyPolicy);
    }
    const Link promos[] = {{"PromoA", "STREET RACER", "Utm_PromoA"}, {"PromoB", "TOWER SIEGE", "Utm_PromoB"}};
    for (int i = 0; i < 2; ++i) {
        // The empty label leaves room for the two lines of text placed above and below the middle.
        Button& b = ui.button(home, promos[i].name, "", Vec2(1.f, 0.f), Vec2(200, 64), Vec2(-120, 130 + 76.f * float(i)), Vec4(0.2f, 0.16f, 0.3f, 1.f));
        b.onClick.addOperation(links, "UTM_Manager", promos[i].op);
        ui.text(b.gameObject(), "Title", promos[i].label, Vec2(0.5f), Vec2(190, 30), Vec2(0, -10), 18, TextAnchor::MiddleCenter);
        ui.text(b.gameObject(), "Free", "OUR OTHER GAME - FREE", Vec2(0.5f), Vec2(190, 20), Vec2(0, 16), 12, TextAnchor::MiddleCenter, kTextDim);
    }
}

struct PlayPanel {
    GameObject* panel;
};

void buildPlay(const Ui& ui, GameObject& canvas, MenuManager& menu) {
    GameObject& play = ui.panel(canvas, "PlayPanel", kBackdrop);
    // The slot is the panel's identity, and it must lie within the size buildMenuScene gives
    // Reference.
    menu.Reference[1] = &play;
    ui.text(play, "Heading", "CHOOSE A MODE", Vec2(0, 0), Vec2(400, 40), Vec2(240, 100), 26, TextAnchor::MiddleLeft, kAccent);

    // Modes: the buttons carry the stored names.
    struct Mode { const char* name; const char* label; };
    // The same names make up the view names and keys further down, so a mode renamed here must be
    // renamed at its view() call too. The order fixes the index of each border in
    // modeSelectedBorder.
    const Mode modes[] = {{"Campaign", "CAMPAIGN"}, {"TeamDeath", "TEAM DEATHMATCH"}, {"Zombie", "ZOMBIES"}, {"BombDiffuse", "BOMB DEFUSE"}};
    float y = 170;
    for (const Mode& m : modes) {
        // SelectMode gets no argument; the button's own name is what tells the modes apart.
        Button& b = ui.menuButton(play, m.name, m.label, Vec2(0, 0), Vec2(300, 70), Vec2(190, y), "SelectMode");
        GameObject& border = ui.frame(b.gameObject(), "Border", kHighlight, 5.f);
        border.setActive(false);
        menu.modeSelectedBorder.push_back(&border);
        y += 86;
    }
    // Back home, with the main-menu interstitial.
    ui.back(play).onClick.addOperation(ui.menu, "MenuManager", "ShowInterAd");

    ModeViews& views = play.addComponent<ModeViews>();
    auto view = [&](const char* mode) -> GameObject& {
        // The views share one place and size beside the mode buttons, so one is meant to be
        // visible at a time.
        GameObject& v = ui.object(play, str(mode, "View"), Vec2(0, 0), Vec2(900, 600), Vec2(820, 400));
        views.views.emplace_back(mode, &v);
        v.setActive(false);  // the stored mode's view is shown before the first frame is drawn
        return v;
    };
    // The button is a child of the view or grid passed in, so it shows and hides together with it,
    // and each parent gives its own next-level operation.
    auto continueButton = [&](GameObject& parent, const char* op) {
        ui.menuButton(parent, "Continue", "PLAY NEXT LEVEL", Vec2(0, 1), Vec2(300, 60), Vec2(160, -40), op, {}, kAccent);
    };

    // Campaign: three environment tabs over their grids.
    GameObject& campaign = view("Campaign");
    struct Env { const char* name; const char* label; const char* op; const char* next; int count; int columns; const char* levelOp; };
    // next is the operation of the Continue button, levelOp that of the grid's buttons. Nine
    // columns put 36 and 30 levels in four rows and 15 in two.
    const Env envs[] = {{"Shipment", "SHIPMENT", "ShipmentMode", "SetLevel", 36, 9, "LevelIndex"},
                        {"Desert", "DESERT", "DesertMode", "SetDesertLevel", 30, 9, "LevelIndexDesert"},
                        {"Snow", "SNOW", "SnowMode", "SetSnowLevel", 15, 9, "LevelIndexSnow"}};
    // These two arrays and envs are read with the same index, so their orders must agree. They
    // hold addresses of MenuManager's own fields, which lets one loop fill differently named
    // members.
    std::vector<Handle<GameObject>>* grids[] = {&menu.levels, &menu.levelsSand, &menu.levelsSnow};
    Handle<GameObject>* gridPanels[] = {&menu.shipmentPanel, &menu.sandWorldPanel, &menu.snowPanel};
    for (int i = 0; i < 3; ++i) {
        const Env& e = envs[i];
        Button& tab = ui.menuButton(campaign, str(e.name, "Tab"), e.label, Vec2(0, 0), Vec2(240, 56), Vec2(130 + 260.f * float(i), 30), e.op);
        GameObject& tick = ui.frame(tab.gameObject(), "Tick", kAccent, 5.f);
        tick.setActive(false);
        // Same order as the tabs: 0 Shipment, 1 Desert, 2 Snow.
        menu.levelCheckPanel.push_back(&tick);
        // Centred at 335 and 530 high, it runs from 70 to 600: just below the tabs, which end at
        // 58, down to the view's lower edge.
        GameObject& grid = ui.object(campaign, str(e.name, "Grid"), Vec2(0, 0), Vec2(900, 530), Vec2(450, 335));
        *grids[i] = levelGrid(ui, grid, GridShape{e.name, e.levelOp, e.columns}, e.count, Vec2(53, 45));
        continueButton(grid, e.next);
        // The three grids overlap in one place, so they start hidden and a tab's operation picks
        // the one to show.
        grid.setActive(false);
        *gridPanels[i] = &grid;
    }

    // Team deathmatch: the three maps, then into the shop and the match.
    GameObject& tdm = view("TeamDeath");
    ui.text(tdm, "Heading", "4 VS 4 - FIRST TEAM TO THE KILL LIMIT WINS", Vec2(0, 0), Vec2(800, 40), Vec2(420, 30), 22);
    const char* maps[][2] = {{"ShipmentTdm", "SHIPMENT"}, {"DesertTdm", "DESERT"}, {"SnowTdm", "SNOW"}};
    const Vec4 mapColors[] = {{0.25f, 0.32f, 0.4f, 1.f}, {0.55f, 0.45f, 0.28f, 1.f}, {0.6f, 0.66f, 0.72f, 1.f}};
    for (int i = 0; i < 3; ++i) {
        Button& b = ui.menuButton(tdm, maps[i][0], maps[i][1], Vec2(0, 0), Vec2(260, 200), Vec2(150 + 290.f * float(i), 200),
                                  "SelectTdmEnv", {}, mapColors[i]);
        GameObject& border = ui.frame(b.gameObject(), "Border", kHighlight, 6.f);
        border.setActive(false);
        menu.tdmSelectedMap.push_back(&border);
    }
    ui.menuButton(tdm, "FindMatch", "FIND MATCH", Vec2(0, 1), Vec2(300, 60), Vec2(160, -40), "EnablePanel", 2, kAccent);

    GameObject& zombie = view("Zombie");
    ui.text(zombie, "Heading", "SURVIVE THE WAVES", Vec2(0, 0), Vec2(600, 40), Vec2(320, 30), 24);
    // Five columns make three rows of the 15 levels. The grid starts at 110 instead of 45 to leave
    // room for the heading.
    menu.levelsZombie = levelGrid(ui, zombie, GridShape{"Zombie", "LevelIndexZombie", 5}, 15, Vec2(53, 110));
    continueButton(zombie, "SetZombieLevel");

    GameObject& bomb = view("BombDiffuse");
    ui.text(bomb, "Heading", "HOLD THE BOMB ZONE", Vec2(0, 0), Vec2(600, 40), Vec2(320, 30), 24);
    menu.levelsBDiffuse = levelGrid(ui, bomb, GridShape{"BombDiffuse", "LevelIndexBDiffuse", 5}, 15, Vec2(53, 110));
    continueButton(bomb, "SetBDiffuseLevel");
}

int gripOf(const roster::WeaponRecord& r) {
    // Grip falls with recoil and spread: recoil 4 and spread 0.1 give 100 - 20 - 15 = 65. Recoil
    // 12 and spread 0.3 would give -5 and are held at 5, so the bar is never empty. The cap of 100
    // equals the slider's maximum in buildShop.
    return std::clamp(static_cast<int>(std::lround(100.f - r.maxrecoil * 5.f - r.spreadNormal * 150.f)), 5, 100);
}

void buildShop(const Ui& ui, GameObject& canvas, MenuManager& menu, const Stage& stage) {
    GameObject& shopPanel = ui.panel(canvas, "WeaponShop", Vec4(0.f));
    menu.Reference[2] = &shopPanel;
    // The shop's own object lives outside its panel, so it is created with the scene.
    GameObject& shopObject = ui.w.createObject("Weapon_Manager");
    Weapon_Manager& shop = shopObject.addComponent<Weapon_Manager>();
    shop.Weapons = stage.weapons;

    // Holds the card, arrows and tiles; the two message cards are its siblings, so they don't
    // depend on it being shown.
    GameObject& display = ui.fill(shopPanel, "ShopDisplay");
    shop.ParentObject = &display;
    GameObject& card = ui.object(display, "WeaponCard", Vec2(0, 0), Vec2(440, 620), Vec2(250, 400));
    card.addComponent<Image>().color = kCard;
    shop.WeaponPanel = &card;
    ui.text(card, "Heading", "WEAPON SHOP", Vec2(0, 0), Vec2(400, 30), Vec2(220, 30), 20, TextAnchor::MiddleLeft, kAccent);
    shop.Weapons_name_text = &ui.text(card, "WeaponName", "", Vec2(0, 0), Vec2(400, 50), Vec2(220, 75), 32);
    ui.text(card, "NumberLabel", "No.", Vec2(0, 0), Vec2(60, 30), Vec2(50, 115), 18, TextAnchor::MiddleLeft, kTextDim);
    shop.Weapon_Number = &ui.text(card, "WeaponNumber", "1", Vec2(0, 0), Vec2(60, 30), Vec2(95, 115), 18);
    ui.text(card, "NumberOf", str("/ ", roster::kWeapons.size()), Vec2(0, 0), Vec2(80, 30), Vec2(150, 115), 18, TextAnchor::MiddleLeft, kTextDim);

    // Starting from 1 keeps the slider ranges from being empty. The maximum is taken over the
    // roster, so the strongest weapon fills its bar and a stronger new one rescales the others.
    int maxDamage = 1, maxRange = 1;
    for (const auto& r : roster::kWeapons) {
        // Damage counts a whole shot: 8 projectiles of 12 make 96. DamageStat uses the same
        // formula, which must stay equal or a bar could pass its maximum.
        maxDamage = std::max(maxDamage, static_cast<int>(std::lround(r.damage * float(r.projectilecount))));
        maxRange = std::max(maxRange, static_cast<int>(std::lround(r.range)));
    }
    const char* statNames[] = {"DAMAGE", "RANGE", "GRIP"};
    const int statMax[] = {maxDamage, maxRange, 100};
    // Pointers to the shop's fields, in the order of statNames and statMax, so one loop can set
    // the three sliders.
    Handle<Slider>* bars[] = {&shop.Damage, &shop.Range, &shop.Grip};
    for (int i = 0; i < 3; ++i) {
        const float y = 175 + 60.f * float(i);
        ui.text(card, str(statNames[i], "Label"), statNames[i], Vec2(0, 0), Vec2(120, 30), Vec2(85, y), 18, TextAnchor::MiddleLeft, kTextDim);
        GameObject& barObject = ui.object(card, str(statNames[i], "Bar"), Vec2(0, 0), Vec2(200, 22), Vec2(250, y));
        barObject.addComponent<Image>().color = Vec4(0.2f, 0.22f, 0.26f, 1.f);
        Slider& bar = barObject.addComponent<Slider>();
        bar.setRange(0.f, float(statMax[i]));
        bar.interactable = false;
        *bars[i] = &bar;
        shop.SpecsValue.push_back(&ui.text(card, str(statNames[i], "Value"), "0", Vec2(0, 0), Vec2(60, 30), Vec2(395, y), 18, TextAnchor::MiddleRight));
    }
    GameObject& price = ui.object(card, "PriceDisplay", Vec2(0, 0), Vec2(400, 44), Vec2(220, 360));
    ui.text(price, "PriceLabel", "PRICE", Vec2(0, 0.5f), Vec2(100, 30), Vec2(60, 0), 18, TextAnchor::MiddleLeft, kTextDim);
    shop.WeaponPrice = &ui.text(price, "WeaponPrice", "", Vec2(0, 0.5f), Vec2(200, 40), Vec2(220, 0), 28, TextAnchor::MiddleLeft, kGood);
    shop.WeaponPriceParent = &price;
    ui.text(card, "WalletLabel", "YOUR CASH", Vec2(0, 0), Vec2(140, 30), Vec2(100, 400), 16, TextAnchor::MiddleLeft, kTextDim);
    menu.Cash.push_back(&ui.text(card, "Wallet", "0", Vec2(0, 0), Vec2(200, 30), Vec2(270, 400), 18));

    auto shopButton = [&](GameObject& parent, const char* name, const char* label, Vec2 offset, const char* op, Vec4 color) -> Button& {
        Button& b = ui.button(parent, name, label, Vec2(0, 0), Vec2(360, 58), offset, color);
        b.onClick.addOperation(shopObject, "Weapon_Manager", op);
        return b;
    };
    // Buy and Equip have the same place and size, so they are alternatives: one must be hidden
    // while the other shows.
    shop.Buy = &shopButton(card, "Buy", "BUY", Vec2(220, 455), "BuyWeapon", kGood).gameObject();
    shop.Equiped = &shopButton(card, "Equip", "EQUIP", Vec2(220, 455), "EquippedWeapon", kAccent).gameObject();
    // No action beyond the click sound yet; the listener that opens the offer is added once the
    // offer panel exists.
    Button& adButton = ui.button(card, "RewardedBuy", "FREE WITH AN AD", Vec2(0, 0), Vec2(360, 50), Vec2(220, 522));
    shop.rewardedBuy = &adButton.gameObject();
    ui.menuButton(card, "Back", "BACK", Vec2(0, 0), Vec2(200, 50), Vec2(120, 585), "WeaponOut");

    ui.button(display, "Previous", "<", Vec2(0, 0), Vec2(64, 90), Vec2(540, 380), kButton, 40)
        .onClick.addOperation(shopObject, "Weapon_Manager", "PreviousWeapon");
    ui.button(display, "Next", ">", Vec2(0, 0), Vec2(64, 90), Vec2(1230, 380), kButton, 40)
        .onClick.addOperation(shopObject, "Weapon_Manager", "nextWeapon");
    ui.text(display, "TurnHint", "press and drag the weapon to turn it", Vec2(0, 0), Vec2(500, 30), Vec2(885, 560), 16,
            TextAnchor::MiddleCenter, kTextDim);

    // The strip of every weapon: a numbered tile each, its price tag above it while not owned.
    ShopPriceTags& tags = display.addComponent<ShopPriceTags>();
    // Tiles are numbered from 1 for the player but pass the index from 0. The first is centred at
    // 530 and the next ones follow at 58; being 52 wide, they leave a gap of 6.
    for (int i = 0; i < static_cast<int>(roster::kWeapons.size()); ++i) {
        Button& tile = ui.button(display, str("Tile", i + 1), std::to_string(i + 1), Vec2(0, 0), Vec2(52, 44), Vec2(530 + 58.f * float(i), 675), kButton, 18);
        tile.onClick.addOperation(shopObject, "Weapon_Manager", "CustomSelect", i);
        // Anchored to the tile's top edge and raised 14, so it sits above the number. As a child
        // it moves with its tile.
        GameObject& tag = ui.object(tile.gameObject(), "PriceTag", Vec2(0.5f, 0.f), Vec2(52, 20), Vec2(0, -14));
        tag.addComponent<Image>().color = Vec4(0.1f, 0.3f, 0.16f, 0.95f);
        ui.text(tag, "Price", std::to_string(roster::kWeapons[static_cast<size_t>(i)].price), Vec2(0.5f), Vec2(52, 20), Vec2(0.f), 13,
                TextAnchor::MiddleCenter);
        // The same tag goes to both the shop and ShopPriceTags, at the index of its weapon.
        shop.WeaponsPrices.push_back(&tag);
        tags.tags.push_back(&tag);
    }

    // Fills lists that run parallel to Weapons and WeaponsPrices, so one index picks a weapon's
    // model, tag, name, price and stats. A list in another order would show one weapon with
    // another's figures.
    for (const auto& r : roster::kWeapons) {
        shop.WeaponsName.emplace_back(r.name);
        shop.WeaponPrices.push_back(r.price);
        shop.DamageStat.push_back(static_cast<int>(std::lround(r.damage * float(r.projectilecount))));
        shop.RangeStat.push_back(static_cast<int>(std::lround(r.range)));
        shop.GripStat.push_back(gripOf(r));
    }

    // Too little cash, and the offer of a rewarded ad: cards over the shop.
    GameObject& poor = ui.panel(shopPanel, "NotEnoughCash", Vec4(0, 0, 0, 0.6f));
    GameObject& poorCard = ui.object(poor, "Card", Vec2(0.5f), Vec2(520, 240), Vec2(0.f));
    poorCard.addComponent<Image>().color = kCard;
    ui.text(poorCard, "Message", "NOT ENOUGH CASH", Vec2(0.5f, 0.f), Vec2(480, 50), Vec2(0, 60), 30, TextAnchor::MiddleCenter, kAccent);
    ui.text(poorCard, "Hint", "Win levels and claim daily rewards to earn more.", Vec2(0.5f, 0.f), Vec2(480, 30), Vec2(0, 110), 18,
            TextAnchor::MiddleCenter, kTextDim);
    ui.button(poorCard, "Ok", "OK", Vec2(0.5f, 1.f), Vec2(200, 56), Vec2(0, -50), kAccent)
        .onClick.addOperation(shopObject, "Weapon_Manager", "Not_EnoughcashPanel");
    shop.NotEnoughCash = &poor;

    // Its background covers the shop and takes the pointer, so nothing beneath can be pressed
    // while the offer is open.
    GameObject& offer = ui.panel(shopPanel, "RewardedPanel", Vec4(0, 0, 0, 0.6f));
    GameObject& offerCard = ui.object(offer, "Card", Vec2(0.5f), Vec2(560, 260), Vec2(0.f));
    offerCard.addComponent<Image>().color = kCard;
    ui.text(offerCard, "Message", "Watch an ad to unlock this weapon", Vec2(0.5f, 0.f), Vec2(520, 50), Vec2(0, 60), 24, TextAnchor::MiddleCenter);
    ui.button(offerCard, "Watch", "WATCH", Vec2(0.5f, 1.f), Vec2(200, 56), Vec2(-110, -50), kAccent)
        .onClick.addOperation(shopObject, "Weapon_Manager", "RewardedWeaponBuy");
    // The listeners run long after this function returns, so they capture a handle by value; get()
    // gives null if the panel is gone, and then nothing happens.
    Handle<GameObject> offerHandle(&offer);
    ui.button(offerCard, "NoThanks", "NO THANKS", Vec2(0.5f, 1.f), Vec2(200, 56), Vec2(110, -50)).onClick.addListener([offerHandle] {
        if (GameObject* o = offerHandle.get()) o->setActive(false);
    });
    offer.setActive(false);
    shop.rewardedPanel = &offer;
    adButton.onClick.addListener([offerHandle] {
        if (GameObject* o = offerHandle.get()) o->setActive(true);
    });
}

void buildSettings(const Ui& ui, GameObject& canvas, MenuManager& menu, SettingManage& settings) {
    GameObject& p = ui.panel(canvas, "SettingsPanel", kBackdrop);
    menu.Reference[3] = &p;
    ui.text(p, "Heading", "SETTINGS", Vec2(0.5f, 0.f), Vec2(600, 50), Vec2(0, 120), 34, TextAnchor::MiddleCenter, kAccent);
    GameObject& settingsObject = ui.settings;
    // Makes a button with a SettingManage action and returns its object, as the settings keep
    // objects they can show and hide.
    auto setting = [&](GameObject& parent, const char* name, const char* label, Vec2 offset, const char* op, Vec4 color) -> GameObject& {
        Button& b = ui.button(parent, name, label, Vec2(0.5f, 0.f), Vec2(200, 60), offset, color);
        b.onClick.addOperation(settingsObject, "SettingManage", op);
        return b.gameObject();
    };
    ui.text(p, "MusicLabel", "MUSIC", Vec2(0.5f, 0.f), Vec2(200, 40), Vec2(-250, 230), 24);
    // The labels show the present state and the actions reverse it: ON calls Music_Off and OFF
    // calls Music_On. Both lie in one spot, so one of the pair must be hidden. The effects pair
    // works alike.
    settings.MusicOn = &setting(p, "MusicOn", "ON", Vec2(0, 230), "Music_Off", kGood);
    settings.MusicOff = &setting(p, "MusicOff", "OFF", Vec2(0, 230), "Music_On", kButton);
    ui.text(p, "SoundLabel", "EFFECTS", Vec2(0.5f, 0.f), Vec2(200, 40), Vec2(-250, 320), 24);
    settings.SoundOn = &setting(p, "SoundOn", "ON", Vec2(0, 320), "Sound_Off", kGood);
    settings.SoundOff = &setting(p, "SoundOff", "OFF", Vec2(0, 320), "Sound_On", kButton);
    ui.text(p, "GraphicsLabel", "GRAPHICS", Vec2(0.5f, 0.f), Vec2(200, 40), Vec2(-250, 430), 24);
    // The first string is both the object's name and the name of the SettingManage operation, so
    // it can't be changed freely; the second is what the player reads.
    const char* levels[][2] = {{"QualityLow", "LOW"}, {"QualityMedium", "MEDIUM"}, {"QualityHard", "HIGH"}};
    for (int i = 0; i < 3; ++i) {
        GameObject& b = setting(p, levels[i][0], levels[i][1], Vec2(-20 + 220.f * float(i), 430), levels[i][0], kButton);
        GameObject& tick = ui.frame(b, "Tick", kAccent, 5.f);
        tick.setActive(false);
        settings.graphicsTick.push_back(&tick);
    }
    ui.text(p, "GraphicsHint", "Low draws fewer pixels and less far; High smooths edges.", Vec2(0.5f, 0.f), Vec2(700, 30), Vec2(200, 490),
            16, TextAnchor::MiddleCenter, kTextDim);
    // Going back also calls ShowBannerAd, added after ExitToBack on the same button.
    ui.back(p).onClick.addOperation(settingsObject, "SettingManage", "ShowBannerAd");
}

void buildProfile(const Ui& ui, GameObject& canvas, MenuManager& menu, SettingManage& settings) {
    GameObject& p = ui.panel(canvas, "ProfilePanel", kBackdrop);
    menu.Reference[4] = &p;
    ui.text(p, "Heading", "PROFILE", Vec2(0.5f, 0.f), Vec2(600, 50), Vec2(0, 120), 34, TextAnchor::MiddleCenter, kAccent);
    settings.ProfileAvatar = &ui.image(p, "ProfileAvatar", Vec2(0.5f, 0.f), Vec2(150, 150), Vec2(-330, 280), kAvatarColors[0]);
    ui.text(p, "NameLabel", "NAME", Vec2(0.5f, 0.f), Vec2(200, 30), Vec2(-60, 215), 18, TextAnchor::MiddleLeft, kTextDim);
    GameObject& field = ui.object(p, "NameField", Vec2(0.5f, 0.f), Vec2(360, 56), Vec2(20, 260));
    field.addComponent<Image>().color = Vec4(0.9f, 0.92f, 0.95f, 1.f);
    InputField& input = field.addComponent<InputField>();
    // The limit comes from SettingManage, so the field follows when that number changes.
    input.characterLimit = SettingManage::kMaxNameLength;
    settings.PlayerNameField = &input;
    GameObject& settingsObject = ui.settings;
    ui.button(p, "SaveName", "SAVE", Vec2(0.5f, 0.f), Vec2(140, 56), Vec2(290, 260), kAccent)
        .onClick.addOperation(settingsObject, "SettingManage", "PlayerProfileSave");
    ui.text(p, "AvatarLabel", "AVATAR", Vec2(0.5f, 0.f), Vec2(200, 30), Vec2(-60, 330), 18, TextAnchor::MiddleLeft, kTextDim);
    // The picture and the button for colour i are added in the same pass, so the number sent to
    // Player_Avatar is an index into Avatars. The key is avatar_0 for the first.
    for (int i = 0; i < static_cast<int>(kAvatarColors.size()); ++i) {
        settings.Avatars.push_back(AvatarPicture{str("avatar_", i), kAvatarColors[static_cast<size_t>(i)]});
        ui.button(p, str("Avatar", i), "", Vec2(0.5f, 0.f), Vec2(70, 70), Vec2(-110 + 84.f * float(i), 390), kAvatarColors[static_cast<size_t>(i)])
            .onClick.addOperation(settingsObject, "SettingManage", "Player_Avatar", i);
    }
    ui.back(p);
}

void buildLadder(const Ui& ui, GameObject& canvas, MenuManager& menu) {
    GameObject& p = ui.panel(canvas, "LadderPanel", kBackdrop);
    menu.Reference[5] = &p;
    ui.text(p, "Heading", "LEVEL LADDER", Vec2(0.5f, 0.f), Vec2(600, 50), Vec2(0, 120), 34, TextAnchor::MiddleCenter, kAccent);
    ui.text(p, "Hint", "Each Shipment level you complete opens the next rung.", Vec2(0.5f, 0.f), Vec2(700, 30), Vec2(0, 165), 18,
            TextAnchor::MiddleCenter, kTextDim);
    // Lives on the panel itself, and the rung buttons call it through ladderObject, another name
    // for p.
    InfiniteLevelManager& ladder = p.addComponent<InfiniteLevelManager>();
    // The index of the last page, not a count: 0 to 3 makes four pages.
    ladder.MaxLevels = 3;
    GameObject& ladderObject = p;
    for (int i = 0; i < 10; ++i) {
        // Two rows of five: i = 7 gives column 2 and row 1, so (0, 380).
        const Vec2 at(-340 + 170.f * float(i % 5), 260 + 120.f * float(i / 5));
        GameObject& b = ui.object(p, std::to_string(i + 1), Vec2(0.5f, 0.f), Vec2(150, 100), at);
        b.addComponent<Image>();
        Button& button = b.addComponent<Button>();
        button.onClick.addOperation(ui.settings, "SettingManage", "ClickAudio", 0);
        button.onClick.addOperation(ladderObject, "InfiniteLevelManager", "OnClick");
        // The children's order is Current, Unlocked, Number, Padlock; it differs from levelGrid's
        // Next, Number, Open, Padlock.
        ui.frame(b, "Current", kHighlight, 5.f).setActive(false);
        ui.image(b, "Unlocked", Vec2(0.5f, 1.f), Vec2(120, 6), Vec2(0, -10), kAccent).gameObject().setActive(false);
        ui.text(b, "Number", std::to_string(i + 1), Vec2(0.5f), Vec2(150, 100), Vec2(0.f), 32, TextAnchor::MiddleCenter);
        LockedLook& look = b.addComponent<LockedLook>();
        look.openColor = ladder.unlockColor;
        look.lockedColor = ladder.lockColor;
        look.padlock = &padlock(ui, b);
        ladder.levelObjects.push_back(&b);
    }
    Button& prev = ui.button(p, "Previous", "<", Vec2(0.5f, 0.f), Vec2(80, 80), Vec2(-520, 320), kButton, 40);
    prev.onClick.addOperation(ladderObject, "InfiniteLevelManager", "Previous");
    Button& next = ui.button(p, "NextPage", ">", Vec2(0.5f, 0.f), Vec2(80, 80), Vec2(520, 320), kButton, 40);
    next.onClick.addOperation(ladderObject, "InfiniteLevelManager", "Next");
    ladder.PreviousState = &prev;
    ladder.NextState = &next;
    PageDots& dots = p.addComponent<PageDots>();
    // Inclusive, for one dot per page. -45 centres four dots at a spacing of 30 (-45, -15, 15,
    // 45), so another MaxLevels needs another start.
    for (int i = 0; i <= ladder.MaxLevels; ++i) {
        Image& dot = ui.image(p, str("Dot", i), Vec2(0.5f, 0.f), Vec2(18, 18), Vec2(-45 + 30.f * float(i), 520), Vec4(1.f));
        ladder.Dots.push_back(&dot);
        dots.dots.push_back(&dot);
    }
    ui.back(p);
}

void buildDialog(const Ui& ui, GameObject& canvas, MenuManager& menu) {
    GameObject& p = ui.panel(canvas, "ExitPanel", Vec4(0, 0, 0, 0.7f));
    menu.Reference[6] = &p;
    GameObject& card = ui.object(p, "Card", Vec2(0.5f), Vec2(560, 260), Vec2(0.f));
    card.addComponent<Image>().color = kCard;
    ui.text(card, "Question", "Leave Fireline?", Vec2(0.5f, 0.f), Vec2(500, 60), Vec2(0, 70), 32, TextAnchor::MiddleCenter);
    ui.menuButton(card, "Yes", "QUIT", Vec2(0.5f, 1.f), Vec2(200, 60), Vec2(-115, -60), "QuitGame", {}, Vec4(0.6f, 0.2f, 0.18f, 1.f));
    ui.menuButton(card, "No", "STAY", Vec2(0.5f, 1.f), Vec2(200, 60), Vec2(115, -60), "ExitToBack", {}, kGood);
}

// A page of text with a back button to the given panel.
GameObject& textPage(const Ui& ui, GameObject& canvas, const char* name, const char* heading, const std::vector<std::string>& lines, int backTo) {
    GameObject& p = ui.panel(canvas, name, kBackdrop);
    ui.text(p, "Heading", heading, Vec2(0.5f, 0.f), Vec2(800, 50), Vec2(0, 120), 34, TextAnchor::MiddleCenter, kAccent);
    float y = 190;
    // i numbers the lines while y moves down by 40, so six lines reach from 190 to 390.
    for (size_t i = 0; i < lines.size(); ++i, y += 40)
        ui.text(p, str("Line", i + 1), lines[i], Vec2(0.5f, 0.f), Vec2(1000, 36), Vec2(0, y), 20, TextAnchor::MiddleLeft);
    // A fixed target instead of ExitToBack, so a page nested under another returns there whatever
    // was open before.
    ui.back(p, "EnablePanel", backTo);
    return p;
}

void buildHelp(const Ui& ui, GameObject& canvas, MenuManager& menu) {
    // The help page goes back to slot 0, Home; Controls and Credits go back to slot 7, this page.
    GameObject& how = textPage(ui, canvas, "HowToPlayPanel", "HOW TO PLAY",
                               {"Campaign: clear every soldier of a level to win it and open the next one.",
                                "Team deathmatch: your squad of four against four; first to the kill limit wins.",
                                "Zombies: survive every wave of a level.",
                                "Bomb defuse: hold the bomb zone long enough.",
                                "Kills and won levels pay cash; spend it on weapons in the shop.",
                                "Pick a level in its grid, choose your weapon, and fight."},
                               0);
    menu.Reference[7] = &how;
    // Slots 10 and 11 are filled just below; the numbers are used on a press, so the panels
    // needn't exist yet.
    ui.menuButton(how, "Controls", "CONTROLS", Vec2(1, 1), Vec2(220, 58), Vec2(-380, -50), "EnablePanel", 10);
    ui.menuButton(how, "Credits", "CREDITS", Vec2(1, 1), Vec2(220, 58), Vec2(-140, -50), "EnablePanel", 11);
    menu.Reference[10] = &textPage(ui, canvas, "ControlsPanel", "CONTROLS",
                                   {"Move: W A S D or the arrows; the left stick; the stick at the bottom left on a touch screen.",
                                    "Look: the mouse (Escape frees the cursor); the right stick; drag on the right half.",
                                    "Fire: left mouse or the right trigger. Aim: right mouse or the left trigger.",
                                    "Jump Space, crouch C, sprint Left Shift, reload R, grenade G, knife V, melee F.",
                                    "Menus: click or tap; or the arrows and the d-pad to move, Return or A to press."},
                                   7);
    menu.Reference[11] = &textPage(ui, canvas, "CreditsPanel", "CREDITS",
                                   {"Fireline, a first-person shooter on an engine of its own.",
                                    "Physics by Bullet, navigation by Recast and Detour, storage by SQLite.",
                                    "Window and input by SDL2, interface by Dear ImGui, maths by GLM."},
                                   7);
}

void buildLoading(const Ui& ui, GameObject& canvas, MenuManager& menu) {
    // A track with a fill inside: the fill spans the whole track, and its Filled type lets
    // ProgressFill show a growing part of it over the given seconds.
    auto bar = [&](GameObject& parent, float seconds) {
        GameObject& track = ui.object(parent, "Track", Vec2(0.5f), Vec2(600, 20), Vec2(0, 40));
        track.addComponent<Image>().color = Vec4(0.2f, 0.22f, 0.26f, 1.f);
        GameObject& fillObject = ui.fill(track, "Fill");
        Image& fill = fillObject.addComponent<Image>();
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Horizontal;
        fill.color = kAccent;
        fill.raycastTarget = false;
        fillObject.addComponent<ProgressFill>().seconds = seconds;
    };
    // Opaque, as is the matchmaking panel, so the stage behind is fully covered.
    GameObject& loading = ui.panel(canvas, "LoadingPanel", Vec4(0.03f, 0.035f, 0.045f, 1.f));
    ui.text(loading, "Title", "LOADING", Vec2(0.5f), Vec2(600, 60), Vec2(0, -30), 40, TextAnchor::MiddleCenter, kAccent);
    bar(loading, 3.5f);
    ui.text(loading, "Tip", "Tip: head shots count double on the reward screen.", Vec2(0.5f), Vec2(900, 30), Vec2(0, 100), 18,
            TextAnchor::MiddleCenter, kTextDim);
    menu.Reference[8] = &loading;
    loading.addComponent<LoadingBanner>();

    GameObject& match = ui.panel(canvas, "MatchmakingPanel", Vec4(0.03f, 0.035f, 0.045f, 1.f));
    ui.text(match, "Title", "FINDING A MATCH", Vec2(0.5f), Vec2(700, 60), Vec2(0, -30), 40, TextAnchor::MiddleCenter, kAccent);
    bar(match, 4.f);
    ui.text(match, "Teams", "Your squad of four against four", Vec2(0.5f), Vec2(700, 30), Vec2(0, 100), 20, TextAnchor::MiddleCenter, kTextDim);
    menu.Reference[9] = &match;
    match.addComponent<LoadingBanner>();

    // Three quarters opaque and without a bar: the screen below stays dimly visible.
    GameObject& overlay = ui.panel(canvas, "LoadingOverlay", Vec4(0, 0, 0, 0.75f));
    ui.text(overlay, "Title", "LOADING", Vec2(0.5f), Vec2(600, 60), Vec2(0, 0), 40, TextAnchor::MiddleCenter, kAccent);
    menu.Reference[12] = &overlay;
    overlay.addComponent<LoadingBanner>();
}

void buildDailyReward(const Ui& ui, GameObject& canvas, MenuManager& menu) {
    GameObject& p = ui.panel(canvas, "DailyRewardPanel", kBackdrop);
    menu.Reference[13] = &p;
    ui.text(p, "Heading", "DAILY REWARD", Vec2(0.5f, 0.f), Vec2(600, 50), Vec2(0, 120), 34, TextAnchor::MiddleCenter, kAccent);
    ui.text(p, "Hint", "Come back every day: a missed day starts the week again.", Vec2(0.5f, 0.f), Vec2(800, 30), Vec2(0, 165), 18,
            TextAnchor::MiddleCenter, kTextDim);
    // On an object of its own, so the component stays active even while the panel is hidden.
    GameObject& dailyObject = ui.w.createObject("DailyReward");
    DailyReward& daily = dailyObject.addComponent<DailyReward>();
    for (int d = 0; d < static_cast<int>(kDailyCash.size()); ++d) {
        // d counts from 0 in the data, while labels and names count from 1. The week has as many
        // days as kDailyCash has entries.
        daily.week.Rewarditems.push_back(Rewarditem{str("Day ", d + 1), d, kDailyCash[static_cast<size_t>(d)]});
        // Seven cards 160 apart, from -480 to 480, centred on the screen.
        GameObject& card = ui.object(p, str("Day", d + 1), Vec2(0.5f, 0.f), Vec2(150, 190), Vec2(-480 + 160.f * float(d), 310));
        // The seventh day, with the largest prize, gets a colour of its own.
        card.addComponent<Image>().color = d == 6 ? Vec4(0.3f, 0.22f, 0.1f, 1.f) : kButton;
        // Made before the texts, so the day and the amount are drawn over the green cover and stay
        // readable.
        GameObject& claimed = ui.fill(card, "Claimed");
        claimed.addComponent<Image>().color = Vec4(0.1f, 0.35f, 0.18f, 0.85f);
        claimed.getComponent<Image>()->raycastTarget = false;
        ui.text(claimed, "Tick", "CLAIMED", Vec2(0.5f, 1.f), Vec2(150, 30), Vec2(0, -22), 16, TextAnchor::MiddleCenter);
        claimed.setActive(false);
        ui.frame(card, "Today", kHighlight, 5.f).setActive(false);
        ui.text(card, "DayLabel", str("DAY ", d + 1), Vec2(0.5f, 0.f), Vec2(150, 30), Vec2(0, 30), 18, TextAnchor::MiddleCenter, kTextDim);
        ui.text(card, "Amount", std::to_string(kDailyCash[static_cast<size_t>(d)]), Vec2(0.5f), Vec2(150, 50), Vec2(0, 5), 32,
                TextAnchor::MiddleCenter, kGood);
        daily.dayCards.push_back(&card);
    }
    daily.statusText = &ui.text(p, "Status", "", Vec2(0.5f, 0.f), Vec2(800, 40), Vec2(0, 460), 24, TextAnchor::MiddleCenter);
    Button& claim = ui.button(p, "Claim", "CLAIM", Vec2(0.5f, 0.f), Vec2(240, 64), Vec2(-140, 540), kAccent);
    claim.onClick.addOperation(dailyObject, "DailyReward", "Claim");
    LockedLook& claimLook = claim.gameObject().addComponent<LockedLook>();  // greyed while nothing is ready
    claimLook.openColor = kAccent;
    claimLook.lockedColor = Vec4(0.22f, 0.23f, 0.25f, 1.f);
    Button& twice = ui.button(p, "ClaimDouble", "CLAIM x2 WITH AN AD", Vec2(0.5f, 0.f), Vec2(300, 64), Vec2(170, 540));
    twice.onClick.addOperation(dailyObject, "DailyReward", "RequestClaimByAd");
    // The second claim has its own open colour but shares the locked one, so both look the same
    // when nothing is ready.
    LockedLook& twiceLook = twice.gameObject().addComponent<LockedLook>();
    twiceLook.openColor = kButton;
    twiceLook.lockedColor = claimLook.lockedColor;
    daily.claimButton = &claim.gameObject();
    daily.claimByAdButton = &twice.gameObject();
    ui.back(p);
    // Opened from home, the calendar offers both claims (opened at the menu's start, only the plain one).
    Handle<GameObject> twiceHandle(&twice.gameObject());
    // Needs buildHome to have run: the path is made of its object names. If the button isn't
    // found, nothing is added and no error is raised.
    if (GameObject* open = ui.w.findByPath("MenuCanvas/Home/Buttons/DailyRewardButton"))
        if (Button* b = open->getComponent<Button>()) b->onClick.addListener([twiceHandle] {
            if (GameObject* o = twiceHandle.get()) o->setActive(true);
        });
}

// The free-cash screen: a ladder of four rewarded-ad prizes, slot after slot, and 500 per ad on
// the side; its own medium-rectangle banner in place of the top one.
void buildFreeCash(const Ui& ui, GameObject& canvas, MenuManager& menu, fl::sdk::BannerPosition bannerAt) {
    GameObject& p = ui.panel(canvas, "FreeCashPanel", kBackdrop);
    menu.Reference[kFreeCashPanel] = &p;
    ui.text(p, "Heading", "FREE CASH", Vec2(0.f, 0.f), Vec2(600, 50), Vec2(360, 120), 34, TextAnchor::MiddleCenter, kAccent);
    ui.text(p, "Hint", "Watch an ad for each prize, one after the other.", Vec2(0.f, 0.f), Vec2(700, 30), Vec2(360, 165), 18,
            TextAnchor::MiddleCenter, kTextDim);
    RewardedMenu& screen = p.addComponent<RewardedMenu>();
    // Copied in slot order, so reward i belongs to the slot and the bg entry at the same index.
    screen.rewards.assign(kLadderCash.begin(), kLadderCash.end());
    for (int i = 0; i < static_cast<int>(kLadderCash.size()); ++i) {
        Image& slot = ui.image(p, str("Slot", i + 1), Vec2(0.f, 0.f), Vec2(150, 210), Vec2(135 + 165.f * float(i), 330), kCard);
        ui.text(slot.gameObject(), "Step", str("AD ", i + 1), Vec2(0.5f, 0.f), Vec2(150, 30), Vec2(0, 28), 16, TextAnchor::MiddleCenter, kTextDim);
        ui.text(slot.gameObject(), "Amount", str("+", kLadderCash[static_cast<size_t>(i)]), Vec2(0.5f), Vec2(150, 50), Vec2(0, -20), 32,
                TextAnchor::MiddleCenter, kGood);
        Button& watch = ui.button(slot.gameObject(), "Watch", "WATCH", Vec2(0.5f, 1.f), Vec2(120, 48), Vec2(0, -40), kAccent, 18);
        // The Watch buttons make the same call without an argument, so the call itself doesn't say
        // which slot was pressed.
        watch.onClick.addOperation(p, "RewardedMenu", "Rewardedvideo");
        // Gives Watch two looks, open and locked, which suits prizes that are taken in turn.
        LockedLook& look = watch.gameObject().addComponent<LockedLook>();
        look.openColor = kAccent;
        look.lockedColor = Vec4(0.22f, 0.23f, 0.25f, 1.f);
        screen.bg.push_back(&slot);
    }
    // Clear of the medium rectangles the screen shows at the bottom left and the top right.
    ui.button(p, "FreeCash", str("WATCH AN AD FOR ", RewardedMenu::kFreeCash), Vec2(0.f, 0.f), Vec2(420, 64), Vec2(580, 500), kGood)
        .onClick.addOperation(p, "RewardedMenu", "GetFreeCash");
    GameObject& notice = ui.object(p, "NoInternet", Vec2(0.f, 0.f), Vec2(520, 50), Vec2(580, 580));
    notice.addComponent<Image>().color = Vec4(0.55f, 0.15f, 0.12f, 0.95f);
    ui.text(notice, "Text", "No internet connection: ads need one", Vec2(0.5f), Vec2(500, 40), Vec2(0.f), 20, TextAnchor::MiddleCenter);
    notice.setActive(false);
    screen.noInternet = &notice;
    GameObject& host = ui.fill(p, "RectBannerHost");
    // The position comes from the services' settings, so the layout here has to leave that corner
    // free.
    host.addComponent<RectBannerHost>().bannerPosition = bannerAt;
    // At the bottom right, since a banner takes the bottom left, where back() would put it.
    ui.menuButton(p, "Back", "BACK", Vec2(1, 1), Vec2(200, 58), Vec2(-140, -50), "ExitToBack");
}

// The first start's welcome, over whatever panel is open.
void buildTutorial(const Ui& ui, GameObject& canvas) {
    // The holder stays active and carries the component; the overlay inside is what gets hidden
    // and shown. If the component sat on the overlay, hiding it would stop the component as well.
    GameObject& holder = ui.fill(canvas, "MenuTutorial");
    MenuTutorial& tutorial = holder.addComponent<MenuTutorial>();
    GameObject& overlay = ui.panel(holder, "Welcome", Vec4(0, 0, 0, 0.55f));
    GameObject& card = ui.object(overlay, "Card", Vec2(0.5f), Vec2(720, 300), Vec2(0.f));
    card.addComponent<Image>().color = kCard;
    ui.text(card, "Welcome", "WELCOME, SOLDIER", Vec2(0.5f, 0.f), Vec2(680, 50), Vec2(0, 50), 32, TextAnchor::MiddleCenter, kAccent);
    ui.text(card, "Body", "Press PLAY, pick a mode and a level, equip a weapon and win.", Vec2(0.5f, 0.f), Vec2(680, 30), Vec2(0, 110), 20,
            TextAnchor::MiddleCenter);
    ui.text(card, "Body2", "Cash from every win buys better weapons in the shop.", Vec2(0.5f, 0.f), Vec2(680, 30), Vec2(0, 145), 20,
            TextAnchor::MiddleCenter);
    Handle<GameObject> overlayHandle(&overlay);
    tutorial.FirstStep.addListener([overlayHandle] {
        if (GameObject* o = overlayHandle.get()) o->setActive(true);
    });
    Button& done = ui.button(card, "GotIt", "GOT IT", Vec2(0.5f, 1.f), Vec2(220, 60), Vec2(0, -50), kAccent);
    // One press does two things: MenuTutorial gets TutorialOne, and the listener closes the
    // overlay.
    done.onClick.addOperation(holder, "MenuTutorial", "TutorialOne");
    done.onClick.addListener([overlayHandle] {
        if (GameObject* o = overlayHandle.get()) o->setActive(false);
    });
    // Starts hidden, so it appears when FirstStep fires and not at every start of the menu.
    overlay.setActive(false);
}

}  // namespace

// ---- the boot scene ----

void buildBootScene(World& w) {
    // Both scenes call this first; the menu scene also uses the settings it returns.
    addGameServices(w);
    GameObject& boot = w.createObject("Boot");
    boot.addComponent<LoadLevel>();
    GameObject& cam = w.createObject("MainCamera");
    cam.tag = "MainCamera";
    Camera& c = cam.addComponent<Camera>();
    c.clearFlags = CameraClear::SolidColor;
    c.backgroundColor = Vec4(0.03f, 0.035f, 0.045f, 1.f);
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // A small text helper of its own, as Ui can't be made without a menu and a settings object,
    // which this scene doesn't have.
    auto text = [&](const char* name, const char* s, Vec2 offset, int size, Vec4 color) {
        GameObject& o = w.createObject(name, &canvas.transform());
        o.addComponent<RectTransform>().place(Vec2(0.5f), Vec2(1000, 80), offset);
        Text& t = o.addComponent<Text>();
        t.text = s;
        t.fontSize = size;
        t.alignment = TextAnchor::MiddleCenter;
        t.color = color;
    };
    text("Title", "FIRELINE", Vec2(0, -60), 72, kAccent);
    text("Subtitle", "CAMPAIGN  -  ZOMBIES  -  BOMB DEFUSE  -  TEAM DEATHMATCH", Vec2(0, 10), 20, kTextDim);
    GameObject& track = w.createObject("Track", &canvas.transform());
    track.addComponent<RectTransform>().place(Vec2(0.5f), Vec2(420, 8), Vec2(0, 90));
    track.addComponent<Image>().color = Vec4(0.2f, 0.22f, 0.26f, 1.f);
    GameObject& fill = w.createObject("Fill", &track.transform());
    fill.addComponent<RectTransform>().stretchToParent();
    Image& img = fill.addComponent<Image>();
    img.type = ImageType::Filled;
    img.fillMethod = FillMethod::Horizontal;
    img.color = kAccent;
    // Reads the time from LoadLevel, so the bar keeps pace with the boot delay.
    fill.addComponent<ProgressFill>().seconds = LoadLevel::kBootSeconds;
}

// ---- the menu scene ----

void buildMenuScene(World& w) {
    const GameServicesConfig services = addGameServices(w);
    // Null without an AudioSystem; the menu is then built the same way, with sources that have no
    // clips.
    ClipLibrary* clips = w.service<AudioSystem>() ? &w.service<AudioSystem>()->clips() : nullptr;
    // One known sound stands for the whole set: if it is there, the library was filled before and
    // isn't filled again.
    if (clips && !clips->has(GameSounds::walkloop)) GameSounds::registerGameSounds(*clips);

    GameObject& menuObject = w.createObject("MenuManager");
    MenuManager& menu = menuObject.addComponent<MenuManager>();
    // Must come before the builders, which assign slots by index and would otherwise write past
    // the end. kFreeCashPanel is the highest, 14, so there are 15 slots.
    menu.Reference.resize(kFreeCashPanel + 1);
    menuObject.addComponent<MobileSpec>();

    // The settings object carries the menu's two audio sources.
    GameObject& settingsObject = w.createObject("SettingManage");
    SettingManage& settings = settingsObject.addComponent<SettingManage>();
    GameObject& music = w.createObject("MenuMusic", &settingsObject.transform());
    AudioSource& musicSource = music.addComponent<AudioSource>();
    musicSource.loop = true;
    musicSource.volume = 0.6f;
    // Takes the first track; the list must not be empty, or front() is undefined.
    if (clips) musicSource.clip = clips->get(GameSounds::musicTrackNames().front());
    settings.musicSource = &musicSource;
    GameObject& sfx = w.createObject("MenuSfx", &settingsObject.transform());
    AudioSource& sfxSource = sfx.addComponent<AudioSource>();
    // This source is for effects played on demand, so it stays silent at the start.
    sfxSource.playOnAwake = false;
    settings.sfxSource = &sfxSource;
    // Clips that come back null are left out, so clickClips holds real clips; it can also end up
    // empty.
    if (clips)
        for (AudioType t : {AudioType::UI_Click, AudioType::UI_Click2})
            for (const std::string& name : GameSounds::effectClipNames(t))
                if (AudioClipPtr clip = clips->get(name)) settings.clickClips.push_back(clip);

    GameObject& canvas = w.createObject("MenuCanvas");
    canvas.addComponent<Canvas>();
    // Needs both manager objects, because the buttons built through it call them.
    const Ui ui{w, menuObject, settingsObject};
    // Before the panels: Home needs the figure to turn and the shop needs the weapon holders. The
    // canvas comes first in turn, as the weapon turners keep it.
    const Stage stage = buildStage(w, canvas);
    menu.playerCharacter = stage.figure;
    menu.weaponParent = stage.weaponParent;

    // Slot 0, the panel left visible at the end. It has to come before buildLinks, which adds to
    // it, and before buildDailyReward, which finds its button by path.
    menu.Reference[0] = &buildHome(ui, canvas, *stage.figure);
    buildLinks(ui, *menu.Reference[0], services);
    buildPlay(ui, canvas, menu);
    buildShop(ui, canvas, menu, stage);
    buildSettings(ui, canvas, menu, settings);
    buildProfile(ui, canvas, menu, settings);
    buildLadder(ui, canvas, menu);
    buildDialog(ui, canvas, menu);
    buildHelp(ui, canvas, menu);
    buildLoading(ui, canvas, menu);
    buildDailyReward(ui, canvas, menu);
    buildFreeCash(ui, canvas, menu, services.ads.rectBannerHostPosition);
    // Starts at 1 to leave Home showing. The panels are built active and hidden together here, so
    // a new panel needs no hiding of its own once it has a slot; empty slots are skipped.
    for (size_t i = 1; i < menu.Reference.size(); ++i)
        if (GameObject* p = menu.Reference[i].get()) p->setActive(false);
    // Comes after the panels, so it lies over them. It has no slot in Reference, so the loop above
    // doesn't concern it.
    buildTutorial(ui, canvas);
    // The last child of the canvas, so it is drawn above the panels.
    buildTopBar(ui, canvas, menu, settings);
}

}  // namespace content
