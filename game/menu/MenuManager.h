#pragma once
// The main menu: the wallet wherever it shows, the menu's panels by index, the mode, campaign
// environment and team-deathmatch map choices with their highlights, the five level grids coloured
// from the progress keys, and the loading panels that open the gameplay scenes.
//
// Sections: fields · the accessor · panels and buttons · modes, environments and maps · levels ·
// launching and loading · lifecycle.
//
// Panels of `Reference` the code opens: 0 home, 1 play (modes, maps, grids), 2 weapon shop,
// 6 exit confirmation, 8 loading, 9 matchmaking, 12 loading overlay, 13 daily reward. The scene
// wires the others itself.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "game/ads/AdsLocation.h"

namespace PrefKeys {
struct EnvironmentKeys;
}

class MenuManager : public fl::Behaviour<MenuManager> {
public:
    // ---- fields (set in the scene) ----
    std::vector<fl::Handle<fl::GameObject>> Reference;  // the menu's panels by index
    std::vector<fl::Handle<fl::Text>> Cash;              // every place the wallet shows
    // Level buttons in level order (button i is level i + 1); each has children 0, 1 and 2.
    std::vector<fl::Handle<fl::GameObject>> levels, levelsSand, levelsSnow, levelsZombie, levelsBDiffuse;
    fl::Handle<fl::GameObject> shipmentPanel, sandWorldPanel, snowPanel;  // one campaign grid shows at a time
    std::vector<fl::Handle<fl::GameObject>> levelCheckPanel;     // tab ticks: 0 Shipment, 1 Desert, 2 Snow
    std::vector<fl::Handle<fl::GameObject>> modeSelectedBorder;  // 0 Campaign, 1 team deathmatch, 2 Zombie, 3 bomb defuse
    std::vector<fl::Handle<fl::GameObject>> tdmSelectedMap;      // 0 Shipment, 1 Desert, 2 Snow
    fl::Handle<fl::GameObject> playerCharacter;  // the figure of the home panel
    fl::Handle<fl::GameObject> weaponParent;     // the shop's weapon display
    bool isWeaponOpen = false;                   // the shop was opened from home, not on the way into a level

    // ---- the accessor ----
    // The menu of the loaded scene (cached in the world), or null in a scene without one.
    static MenuManager* Instance(fl::World& world);

    // ---- panels and buttons ----
    // Every text of `Cash` shows the stored wallet (a negative stored value shows 0, with a log line).
    void CashShown();
    // Hides every panel, then shows panel i (an index outside the panels logs one line).
    void EnablePanel(int i);
    void Play();
    void ExitToBack();
    // The main-menu interstitial.
    void ShowInterAd();
    // The exit panel, and its interstitial.
    void Exit();
    void QuitGame();
    void WeaponIn();
    void WeaponOut();

    // ---- modes, environments and maps ----
    // "Mode" = the name of the UI object just pressed.
    void SelectMode();
    void ShipmentMode();
    void DesertMode();
    void SnowMode();
    // "TDMEnv" = the name of the UI object just pressed.
    void SelectTdmEnv();
    void CampaignModeStatus();
    void SelectedModeStatus();
    void ModesSelectedStatus(int indexStatus);
    void CampaignChecked(int itemIndex);
    void InitiTdm();
    void TdmMapSelection(int indexSelect);

    // ---- levels (grid buttons pass their level number, 1-based) ----
    void LevelIndex(int i);
    void LevelIndexDesert(int i);
    void LevelIndexSnow(int i);
    void LevelIndexBDiffuse(int i);
    void LevelIndexZombie(int i);
    void SetLevel();
    void SetDesertLevel();
    void SetSnowLevel();
    void SetBDiffuseLevel();
    void SetZombieLevel();
    void UnlockLevels();
    void UnlockDesertLevels();
    void UnlockSnowLevels();
    void UnlockZombieLevels();
    void UnlockBDiffuseLevels();
    void EnableDailyReward();

    // ---- launching and loading ----
    // Launches the stored mode (and campaign environment).
    void SelectedMode();
    void LoadLevel(int sceneIndex);
    void LoadingAppear();
    void LoadingAppearBack();
    void GoToNext();
    void GoToNextScene();
    // Loads the stored team-deathmatch map's scene at once.
    void GoToMatchMaking();
    // Panel 8, 3.5 s of game time, then the scene of that build index. A scene that cannot be
    // loaded logs a line and returns to the play panel.
    void LoadingScene(int sceneIndex);

    // ---- lifecycle ----
    void start() override;
    // The home figure shows exactly with the home panel, the weapon display with the shop (and
    // neither of the shop's ad and not-enough-cash panels).
    void lateUpdate() override;

    static void reflect(fl::Reflector<MenuManager>& r);

private:
    // Panel 2 with the shop's display, on the way into a level.
    void openShopForLevel();
    // Names the placement and shows the main interstitial (nothing without an ads controller).
    void showInterstitial(AdsLocation placement);
    fl::Task loadingScene(int sceneIndex);
    fl::Task loadingScreen();
    fl::Task loadingScreenBack();
    // The grid pass of one environment; `snowRule`: children 1 and 2 follow the lock both ways.
    void unlockGrid(const std::vector<fl::Handle<fl::GameObject>>& grid, const PrefKeys::EnvironmentKeys& env, bool snowRule);
    // Stores a grid button's level number in the environment's level key; false when out of range.
    bool storeLevel(const PrefKeys::EnvironmentKeys& env, int level);
    bool panelActive(int i) const;
    std::string selectedName(const char* operation) const;
};
