/*
 * Drives the main menu: button handlers switch panels and write the player's choices to the
 * preferences, and later steps read those choices back to highlight, unlock or launch. A choice of
 * mode, environment, map or level travels as a stored value, not as a member, so the launch
 * depends on what was stored before it. Loading runs in coroutines or delayed calls that show a
 * panel first and change the scene afterwards. On start the stored state is put on screen, and a
 * late update keeps the 3D figure and the weapon display in step with the visible panel.
 */
#include "game/menu/MenuManager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/event_system.h"
#include "engine/ui/panels.h"
#include "engine/ui/selectable.h"
#include "game/actors/DailyReward.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/PrefKeys.h"
#include "game/menu/Weapon_Manager.h"

using namespace fl;

namespace {

constexpr const char* kLog = "menu";

// Build indices of the gameplay scenes.
constexpr int kShipmentScene = 2, kDesertScene = 3, kZombieScene = 4, kSnowScene = 5;

// The lookup result is dereferenced at once, so the name must be one PrefKeys knows; the callers
// here pass fixed names.
const PrefKeys::EnvironmentKeys& env(std::string_view name) { return *PrefKeys::findEnvironment(name); }

void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->setActive(on);
}

// Hides every entry, then shows entry i; an index outside the array logs one line.
void showOnly(const std::vector<Handle<GameObject>>& list, int i, const char* what) {
    for (const auto& h : list) setActive(h, false);
    // The check comes after the hiding, so a bad index leaves the list dark instead of keeping the
    // earlier choice lit.
    if (i < 0 || i >= static_cast<int>(list.size())) {
        logError(kLog, str(what, " ", i, " is outside the ", list.size(), " entries; none shown"));
        return;
    }
    setActive(list[static_cast<size_t>(i)], true);
}

}  // namespace

// The scene is searched when no cached instance is available. The result is null if the scene has
// no MenuManager.
MenuManager* MenuManager::Instance(World& world) {
    if (MenuManager* cached = world.cachedInstance<MenuManager>()) return cached;
    MenuManager* found = world.findObjectOfType<MenuManager>();
    world.cacheInstance(found);
    return found;
}

// ---- panels and buttons ----

void MenuManager::CashShown() {
    // With no preferences store the menu shows 0. A stored -50 is also shown as 0, but stays -50
    // in the store.
    PrefsStore* prefs = prefsOf(world());
    int cash = prefs ? prefs->getInt(PrefKeys::Cash) : 0;
    if (cash < 0) {
        logError(kLog, str("stored Cash is ", cash, "; showing 0 (the stored value is kept)"));
        cash = 0;
    }
    for (const auto& h : Cash)
        if (Text* t = h.get()) t->text = std::to_string(cash);
}

// Panel numbers are positions in Reference, so reordering that list in the scene breaks the fixed
// numbers used here: 0 home, 1 play, 2 weapon shop, 6 exit, 8 loading, 9 matchmaking, 12 short
// loading, 13 daily reward.
void MenuManager::EnablePanel(int i) {
    showOnlyPanel(Reference, i, kLog);
}

void MenuManager::Play() {
    EnablePanel(1);
    // Clearing the flag makes WeaponOut return to the play panel when the shop is next reached by
    // picking a level.
    isWeaponOpen = false;
    if (AdsController* ads = AdsController::Instance(world())) ads->ShowBanner();
}

void MenuManager::ExitToBack() { EnablePanel(0); }

void MenuManager::showInterstitial(AdsLocation placement) {
    if (AdsController* ads = AdsController::Instance(world())) {
        // The show call takes no placement, so it has to be handed over beforehand.
        ads->AdLocation(placement);
        ads->Show_InterstitialMain();
    }
}

void MenuManager::ShowInterAd() { showInterstitial(AdsLocation::Interstitial_MainMenu); }

// Opens the exit panel and asks for an advert; the application ends in QuitGame, not here.
void MenuManager::Exit() {
    EnablePanel(6);
    showInterstitial(AdsLocation::Interstitial_Exit);
}

void MenuManager::QuitGame() {
    if (Device* d = deviceOf(world())) d->quit();
}

void MenuManager::WeaponIn() {
    // Remembers that the shop was opened directly, not through a level, so that WeaponOut can
    // choose the way back.
    isWeaponOpen = true;
    EnablePanel(2);
    if (Weapon_Manager* shop = Weapon_Manager::Instance(world())) shop->OpenParent();
}

void MenuManager::WeaponOut() {
    // WeaponIn sets the flag, so leaving goes to panel 0 and clears it. After Play and a level
    // choice the flag is false, so leaving goes to panel 1 and the player can pick another level.
    if (isWeaponOpen) {
        EnablePanel(0);
        isWeaponOpen = false;
    } else {
        EnablePanel(1);
    }
    if (Weapon_Manager* shop = Weapon_Manager::Instance(world())) shop->CloseParent();
}

// ---- modes, environments and maps ----

std::string MenuManager::selectedName(const char* operation) const {
    // The name of the selected UI object becomes the stored value, so renaming such a button in
    // the scene changes what is saved. An empty result tells the caller to store nothing.
    EventSystem* events = world().service<EventSystem>();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) {
        logError(kLog, str(operation, ": no UI object is selected; nothing stored"));
        return "";
    }
    return selected->name;
}

// The name is stored without a check; SelectedModeStatus then reads it back and logs a line if it
// is not one of the known modes.
void MenuManager::SelectMode() {
    const std::string name = selectedName("SelectMode");
    if (name.empty()) return;
    if (PrefsStore* prefs = prefsOf(world())) prefs->setString(PrefKeys::Mode, name);
    SelectedModeStatus();
}

// Serves both as a tab button and as the way CampaignModeStatus restores the tab, in which case it
// writes the same value again. The tick index 0 must match this environment's place in
// levelCheckPanel; desert uses 1 and snow 2.
void MenuManager::ShipmentMode() {
    setActive(shipmentPanel, true);
    setActive(sandWorldPanel, false);
    setActive(snowPanel, false);
    CampaignChecked(0);
    if (PrefsStore* prefs = prefsOf(world())) prefs->setString(PrefKeys::CampaignMode, "Shipment");
}

void MenuManager::DesertMode() {
    setActive(shipmentPanel, false);
    setActive(sandWorldPanel, true);
    setActive(snowPanel, false);
    CampaignChecked(1);
    if (PrefsStore* prefs = prefsOf(world())) prefs->setString(PrefKeys::CampaignMode, "Desert");
}

void MenuManager::SnowMode() {
    setActive(shipmentPanel, false);
    setActive(sandWorldPanel, false);
    setActive(snowPanel, true);
    CampaignChecked(2);
    if (PrefsStore* prefs = prefsOf(world())) prefs->setString(PrefKeys::CampaignMode, "Snow");
}

// Works like SelectMode: the button's name is stored as it is, and InitiTdm does the checking and
// the highlighting.
void MenuManager::SelectTdmEnv() {
    const std::string name = selectedName("SelectTdmEnv");
    if (name.empty()) return;
    if (PrefsStore* prefs = prefsOf(world())) prefs->setString(PrefKeys::TDMEnv, name);
    InitiTdm();
}

void MenuManager::CampaignModeStatus() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // Storing the default on first use, not just assuming it, lets SelectedMode find a value when
    // it reads the same key at launch.
    if (!prefs->hasKey(PrefKeys::CampaignMode)) prefs->setString(PrefKeys::CampaignMode, PrefDefaults::CampaignMode);
    const std::string campaign = prefs->getString(PrefKeys::CampaignMode);
    if (campaign == "Shipment") ShipmentMode();
    else if (campaign == "Desert") DesertMode();
    else if (campaign == "Snow") SnowMode();
    else logError(kLog, str("stored CampaignMode '", campaign, "' is no environment; the tabs stay as they are"));
}

void MenuManager::SelectedModeStatus() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    if (!prefs->hasKey(PrefKeys::Mode)) prefs->setString(PrefKeys::Mode, PrefDefaults::Mode);
    const std::string mode = prefs->getString(PrefKeys::Mode);
    // The compared strings are the stored button names, and the numbers are positions in
    // modeSelectedBorder. Campaign also refreshes the environment tabs, since a campaign launch
    // depends on both values.
    if (mode == "Campaign") {
        ModesSelectedStatus(0);
        CampaignModeStatus();
    } else if (mode == "TeamDeath") {
        ModesSelectedStatus(1);
    } else if (mode == "Zombie") {
        ModesSelectedStatus(2);
    } else if (mode == "BombDiffuse") {
        ModesSelectedStatus(3);
    } else {
        logError(kLog, str("stored Mode '", mode, "' is no mode; nothing is highlighted"));
    }
}

void MenuManager::ModesSelectedStatus(int indexStatus) { showOnly(modeSelectedBorder, indexStatus, "mode border"); }
void MenuManager::CampaignChecked(int itemIndex) { showOnly(levelCheckPanel, itemIndex, "environment tick"); }
void MenuManager::TdmMapSelection(int indexSelect) { showOnly(tdmSelectedMap, indexSelect, "map border"); }

void MenuManager::InitiTdm() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // A first visit stores the default map, so GoToMatchMaking has one to read even if the player
    // never picks any.
    if (!prefs->hasKey(PrefKeys::TDMEnv)) {
        prefs->setString(PrefKeys::TDMEnv, PrefDefaults::TDMEnv);
        TdmMapSelection(0);
    }
    const std::string map = prefs->getString(PrefKeys::TDMEnv);
    if (map == "ShipmentTdm") TdmMapSelection(0);
    else if (map == "DesertTdm") TdmMapSelection(1);
    else if (map == "SnowTdm") TdmMapSelection(2);
    else logError(kLog, str("stored TDMEnv '", map, "' is no map; nothing is highlighted"));
}

// ---- levels ----

bool MenuManager::storeLevel(const PrefKeys::EnvironmentKeys& e, int level) {
    // Levels count from 1 and both ends are allowed: with a levelCount of 10, levels 0 and 11 are
    // refused and the stored level stays. A missing store still returns true, so the menu moves on
    // although nothing was saved.
    if (level < 1 || level > e.levelCount) {
        logError(kLog, str(e.environment, " has levels 1-", e.levelCount, "; level ", level, " is not stored"));
        return false;
    }
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(e.levelKey, level);
    return true;
}

// A refused level returns false and the shop does not open, so the player stays on the current
// panel. For an accepted one the shop comes next, and SelectedMode does the launching.
void MenuManager::LevelIndex(int i) {
    if (storeLevel(env("Shipment"), i)) openShopForLevel();
}
void MenuManager::LevelIndexDesert(int i) {
    if (storeLevel(env("Desert"), i)) openShopForLevel();
}
void MenuManager::LevelIndexSnow(int i) {
    if (storeLevel(env("Snow"), i)) openShopForLevel();
}
void MenuManager::LevelIndexBDiffuse(int i) {
    if (storeLevel(env("BombDiffuse"), i)) openShopForLevel();
}

// isWeaponOpen is left as it is: a value of false sends WeaponOut back to the play panel.
void MenuManager::openShopForLevel() {
    EnablePanel(2);
    // The shop's display is shown while the shop is open, also after an earlier visit closed it.
    if (Weapon_Manager* shop = Weapon_Manager::Instance(world())) shop->OpenParent();
}
void MenuManager::LevelIndexZombie(int i) {
    // Zombie levels skip the shop and start loading at once. This path does not pass through
    // SelectedMode, so it sends no mode report.
    if (storeLevel(env("Zombie"), i)) LoadingScene(kZombieScene);
}

namespace {
int selectedLevel(World& w, const PrefKeys::EnvironmentKeys& e) {
    PrefsStore* prefs = prefsOf(w);
    // The stored selection counts from 0 and levels from 1, so a stored 4 gives level 5. Without a
    // store the answer is level 1.
    return prefs ? prefs->getInt(e.selectedLevelKey) + 1 : 1;
}
}  // namespace

// The range check stays in storeLevel: with 10 levels, a stored selection of 10 becomes level 11
// and is refused there.
void MenuManager::SetLevel() { LevelIndex(selectedLevel(world(), env("Shipment"))); }
void MenuManager::SetDesertLevel() { LevelIndexDesert(selectedLevel(world(), env("Desert"))); }
void MenuManager::SetSnowLevel() { LevelIndexSnow(selectedLevel(world(), env("Snow"))); }
void MenuManager::SetBDiffuseLevel() { LevelIndexBDiffuse(selectedLevel(world(), env("BombDiffuse"))); }
void MenuManager::SetZombieLevel() { LevelIndexZombie(selectedLevel(world(), env("Zombie"))); }

void MenuManager::unlockGrid(const std::vector<Handle<GameObject>>& grid, const PrefKeys::EnvironmentKeys& e, bool snowRule) {
    PrefsStore* prefs = prefsOf(world());
    // Without a store both values are 0: the loop locks each button, then the first one is opened
    // as the next level.
    const int unlock = prefs ? prefs->getInt(e.unlockKey) : 0;
    const int selected = prefs ? prefs->getInt(e.selectedLevelKey) : 0;
    // An out-of-range count is logged but still used: a negative one opens no button in the loop,
    // and one above the grid size opens them all.
    if (unlock < 0 || unlock > e.levelCount)
        logError(kLog, str("stored ", e.unlockKey, " = ", unlock, " is outside 0-", e.levelCount, "; the grid shows it as it stands"));
    // Children are addressed by position, so their order under a level button matters. A button
    // with fewer children is left alone at the missing positions.
    auto childActive = [](GameObject& o, int c, bool on) {
        const auto& kids = o.transform().children();
        if (c < static_cast<int>(kids.size())) kids[static_cast<size_t>(c)]->gameObject().setActive(on);
    };
    for (int i = 0; i < static_cast<int>(grid.size()); ++i) {
        GameObject* o = grid[static_cast<size_t>(i)].get();
        if (!o) continue;
        // The unlock value is a count, the index starts at 0: with unlock 3, buttons 0, 1 and 2
        // are open and button 3 onwards is locked.
        const bool open = i < unlock;
        if (Button* b = o->getComponent<Button>()) b->interactable = open;
        // Locked buttons lose children 1 and 2 in each grid. Open buttons get them switched on
        // under the snow rule; in the other grids the loop leaves an open button's children as the
        // scene has them.
        if (!open || snowRule) {
            childActive(*o, 1, open);
            childActive(*o, 2, open);
        }
    }
    if (selected < 0 || selected >= static_cast<int>(grid.size())) {
        logError(kLog, str("stored ", e.selectedLevelKey, " = ", selected, " names no button of the ", grid.size(),
                           " in the ", e.environment, " grid; no level is marked as next"));
        return;
    }
    // This must follow the loop, because it overrides the lock: with unlock 3 and selected 3,
    // button 3 was just locked and is now opened with its first three children shown. Child 0 is
    // touched nowhere else here, which sets the next level apart.
    if (GameObject* o = grid[static_cast<size_t>(selected)].get()) {
        for (int c = 0; c < 3; ++c) childActive(*o, c, true);
        if (Button* b = o->getComponent<Button>()) b->interactable = true;
    }
}

void MenuManager::UnlockLevels() { unlockGrid(levels, env("Shipment"), false); }
void MenuManager::UnlockDesertLevels() { unlockGrid(levelsSand, env("Desert"), false); }
void MenuManager::UnlockSnowLevels() { unlockGrid(levelsSnow, env("Snow"), true); }
void MenuManager::UnlockZombieLevels() { unlockGrid(levelsZombie, env("Zombie"), false); }
void MenuManager::UnlockBDiffuseLevels() { unlockGrid(levelsBDiffuse, env("BombDiffuse"), false); }

void MenuManager::EnableDailyReward() {
    DailyReward* daily = DailyReward::Instance(world());
    PrefsStore* prefs = prefsOf(world());
    // The first day counts as open while its claimed key is absent, so a new player gets the panel
    // even when rewardReady is false. Without a store this test is false and rewardReady decides
    // alone.
    const bool firstDayOpen = prefs && !prefs->hasKey(PrefKeys::claimedKey(0));
    if (!(daily && daily->rewardReady) && !firstDayOpen) return;
    EnablePanel(13);
    if (daily) {
        // The panel opens with the plain claim offered and the claim by advert hidden.
        setActive(daily->claimButton, true);
        setActive(daily->claimByAdButton, false);
    }
}

// ---- launching and loading ----

void MenuManager::SelectedMode() {
    // Launches from the stored choices alone, so they must be written before this runs. Modes that
    // load a scene go through the loading panel; team deathmatch shows the matchmaking panel first
    // and picks its scene later.
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    const std::string mode = prefs->getString(PrefKeys::Mode);
    const std::string campaign = prefs->getString(PrefKeys::CampaignMode);
    // The loading starts first, then the mode is reported under its analytics name.
    std::string reported;
    if (mode == "Campaign") {
        if (campaign == "Shipment") LoadingScene(kShipmentScene);
        else if (campaign == "Desert") LoadingScene(kDesertScene);
        else if (campaign == "Snow") LoadingScene(kSnowScene);
        else {
            logError(kLog, str("stored CampaignMode '", campaign, "' is no environment; nothing is launched"));
            // Leaving here, as in the unknown-mode case below, keeps a launch that did not happen
            // out of the analytics.
            return;
        }
        reported = campaign;
    } else if (mode == "Zombie") {
        LoadingScene(kZombieScene);
        reported = "Zombie";
    } else if (mode == "TeamDeath") {
        EnablePanel(9);
        // The delayed call finds its target by name, so the string must stay equal to the one
        // registered in reflect. The map is read when the 4 s are over, not now.
        invoke("GoToMatchMaking", 4.f);
        reported = "MultiPlayer";
    } else if (mode == "BombDiffuse") {
        // BombDiffuse uses the same scene as the snow campaign, but is reported under its own
        // name.
        LoadingScene(kSnowScene);
        reported = "BombDiffuse";
    } else {
        logError(kLog, str("stored Mode '", mode, "' is no mode; nothing is launched"));
        return;
    }
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->ModeAnalytics(reported);
}

// Takes a scene's build index, not a level number: 2 is the shipment scene.
void MenuManager::LoadLevel(int sceneIndex) { LoadingScene(sceneIndex); }
void MenuManager::LoadingAppear() { startCoroutine(loadingScreen()); }
void MenuManager::LoadingAppearBack() { startCoroutine(loadingScreenBack()); }
void MenuManager::GoToNext() { invoke("GoToNextScene", 4.f); }
void MenuManager::GoToNextScene() { LoadingScene(kShipmentScene); }

void MenuManager::GoToMatchMaking() {
    PrefsStore* prefs = prefsOf(world());
    const std::string map = prefs ? prefs->getString(PrefKeys::TDMEnv) : "";
    // -1 stands for no match, as the scene indices used here start at 2.
    int scene = -1;
    if (map == "ShipmentTdm") scene = kShipmentScene;
    else if (map == "DesertTdm") scene = kDesertScene;
    else if (map == "SnowTdm") scene = kSnowScene;
    if (scene < 0) {
        logError(kLog, str("stored TDMEnv '", map, "' is no map; the matchmaking panel stays open"));
        return;
    }
    // A failed load returns the player to the play panel, so the matchmaking panel does not stay
    // up for good.
    if (!world().loadScene(scene)) EnablePanel(1);
}

void MenuManager::LoadingScene(int sceneIndex) { startCoroutine(loadingScene(sceneIndex)); }

Task MenuManager::loadingScene(int sceneIndex) {
    // The panel goes up before the wait, so the player sees it for 3.5 s before the scene change
    // is requested.
    EnablePanel(8);
    co_await waitSeconds(3.5f);
    // An unknown scene has logged its line; the player gets the play panel back instead of a
    // loading panel that never ends.
    if (!world().loadScene(sceneIndex)) EnablePanel(1);
}

Task MenuManager::loadingScreen() {
    // Panel 12 is switched on directly instead of through EnablePanel, so it lies over the current
    // panel, which is still there when it goes off. With a shorter list the empty handle makes
    // both calls do nothing, and the wait and the advert still follow.
    setActive(Reference.size() > 12 ? Reference[12] : Handle<GameObject>(), true);
    co_await waitSeconds(1.5f);
    setActive(Reference.size() > 12 ? Reference[12] : Handle<GameObject>(), false);
    showInterstitial(AdsLocation::Interstitial_LoadingPanel);
}

Task MenuManager::loadingScreenBack() {
    // Unlike loadingScreen, this replaces the current panel, ends on the play panel whatever was
    // open before, and shows no advert.
    EnablePanel(12);
    co_await waitSeconds(1.5f);
    EnablePanel(1);
}

// ---- lifecycle ----

bool MenuManager::panelActive(int i) const {
    // An index outside the list or a dead handle counts as not active, so lateUpdate hides what
    // depends on that panel.
    if (i < 0 || i >= static_cast<int>(Reference.size())) return false;
    GameObject* o = Reference[static_cast<size_t>(i)].get();
    return o && o->activeInHierarchy();
}

void MenuManager::start() {
    // Puts time back to normal speed, whatever scale was in force before the menu opened.
    time().setTimeScale(1.f);
    if (Input* in = world().service<Input>()) {
        in->setCursorLockState(CursorLockMode::None);
        in->setCursorVisible(true);
        in->setCursorLockKeyEnabled(false);  // the menu is driven by the pointer; Escape keeps it free
        in->setTouchControlsAllowed(false);  // no fire buttons over the menu
    }
    CashShown();
    EnableDailyReward();
    UnlockLevels();
    UnlockDesertLevels();
    UnlockSnowLevels();
    UnlockZombieLevels();
    UnlockBDiffuseLevels();
    // Called here as well as from SelectedModeStatus, which refreshes the environment tabs in
    // Campaign mode alone; in the other modes they would otherwise keep the scene's state.
    CampaignModeStatus();
    SelectedModeStatus();
    InitiTdm();
    if (AdsController* ads = AdsController::Instance(world())) {
        // Tells the adverts controller that play is over before the menu banner is requested.
        ads->gameplay = false;
        ads->ShowBanner();
    }
}

// Visibility is worked out from the panels each frame, so a handler that switches panels need not
// know about the figure or the weapon display.
void MenuManager::lateUpdate() {
    if (GameObject* figure = playerCharacter.get()) {
        const bool on = panelActive(0);
        // Comparing first means setActive runs on a change, not in each frame.
        if (figure->activeSelf() != on) figure->setActive(on);
    }
    if (GameObject* display = weaponParent.get()) {
        bool on = panelActive(2);
        if (Weapon_Manager* shop = Weapon_Manager::Instance(world())) {
            auto shown = [](const Handle<GameObject>& h) { return h.get() && h->activeInHierarchy(); };
            // The weapon display also gives way to the shop's reward and not-enough-cash panels,
            // and comes back when both are closed while panel 2 is still up.
            on = on && !shown(shop->rewardedPanel) && !shown(shop->NotEnoughCash);
        }
        if (display->activeSelf() != on) display->setActive(on);
    }
}

void MenuManager::reflect(Reflector<MenuManager>& r) {
    // The delayed calls in this class use these names: GoToMatchMaking and GoToNextScene must stay
    // registered under exactly the strings passed to invoke.
    r.field("isWeaponOpen", &MenuManager::isWeaponOpen)
        .op("CashShown", &MenuManager::CashShown)
        .op("EnablePanel", &MenuManager::EnablePanel)
        .op("Play", &MenuManager::Play)
        .op("ExitToBack", &MenuManager::ExitToBack)
        .op("Exit", &MenuManager::Exit)
        .op("ShowInterAd", &MenuManager::ShowInterAd)
        .op("QuitGame", &MenuManager::QuitGame)
        .op("WeaponIn", &MenuManager::WeaponIn)
        .op("WeaponOut", &MenuManager::WeaponOut)
        .op("SelectMode", &MenuManager::SelectMode)
        .op("ShipmentMode", &MenuManager::ShipmentMode)
        .op("DesertMode", &MenuManager::DesertMode)
        .op("SnowMode", &MenuManager::SnowMode)
        .op("SelectTdmEnv", &MenuManager::SelectTdmEnv)
        .op("LevelIndex", &MenuManager::LevelIndex)
        .op("LevelIndexDesert", &MenuManager::LevelIndexDesert)
        .op("LevelIndexSnow", &MenuManager::LevelIndexSnow)
        .op("LevelIndexBDiffuse", &MenuManager::LevelIndexBDiffuse)
        .op("LevelIndexZombie", &MenuManager::LevelIndexZombie)
        .op("SetLevel", &MenuManager::SetLevel)
        .op("SetDesertLevel", &MenuManager::SetDesertLevel)
        .op("SetSnowLevel", &MenuManager::SetSnowLevel)
        .op("SetBDiffuseLevel", &MenuManager::SetBDiffuseLevel)
        .op("SetZombieLevel", &MenuManager::SetZombieLevel)
        .op("SelectedMode", &MenuManager::SelectedMode)
        .op("LoadLevel", &MenuManager::LoadLevel)
        .op("LoadingAppear", &MenuManager::LoadingAppear)
        .op("LoadingAppearBack", &MenuManager::LoadingAppearBack)
        .op("GoToNext", &MenuManager::GoToNext)
        .op("GoToNextScene", &MenuManager::GoToNextScene)
        .op("GoToMatchMaking", &MenuManager::GoToMatchMaking)
        .op("EnableDailyReward", &MenuManager::EnableDailyReward);
}
