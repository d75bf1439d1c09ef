#pragma once
// The weapon shop: one weapon shown at a time as a turning model with its name, number, price and
// three stat bars; paging, buying with cash, a weapon through a rewarded ad, and equipping into
// "Weapon". Entered from the home panel (browse, then back) or on the way into a level (equipping
// then launches it).
//
// Sections: fields · the accessor · operations · lifecycle.
//
// Weapon N is owned while the key "WeaponIsUnlock" + N exists; weapons 0 and 1 are written owned
// every time the shop is created. The per-weapon arrays are parallel, indexed by weapon number.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class Weapon_Manager : public fl::Behaviour<Weapon_Manager> {
public:
    // ---- fields (set in the scene) ----
    std::vector<fl::Handle<fl::GameObject>> Weapons;  // the model of each weapon; its length is the weapon count
    std::vector<std::string> WeaponsName;
    std::vector<int> WeaponPrices;
    std::vector<int> DamageStat, RangeStat, GripStat;
    std::vector<fl::Handle<fl::GameObject>> WeaponsPrices;  // a price tag per weapon
    fl::Handle<fl::GameObject> Equiped, Buy, rewardedBuy;   // equip, buy with cash, watch an ad
    fl::Handle<fl::Slider> Damage, Range, Grip;
    std::vector<fl::Handle<fl::Text>> SpecsValue;  // 0 damage, 1 range, 2 grip
    fl::Handle<fl::Text> Weapons_name_text, Weapon_Number, WeaponPrice;
    fl::Handle<fl::GameObject> WeaponPriceParent;
    fl::Handle<fl::GameObject> NotEnoughCash;
    fl::Handle<fl::GameObject> WeaponPanel;   // shown again when the not-enough-cash panel closes
    fl::Handle<fl::GameObject> ParentObject;  // the shop's display root
    fl::Handle<fl::GameObject> rewardedPanel;
    int CurrentWeapon = 0;
    bool isRewardedWeapon = false;  // from the ad request until the reward is handed out

    // ---- the accessor ----
    static Weapon_Manager* Instance(fl::World& world);

    // ---- operations ----
    void nextWeapon();
    void PreviousWeapon();
    // Shows weapon `index` (an index that names no weapon logs one line and changes nothing).
    void CustomSelect(int index);
    void CloseAllWeapons();
    void UpdateStatus();
    // Buys the shown weapon with cash: too little opens the not-enough-cash panel and writes nothing.
    void BuyWeapon();
    // Asks for a rewarded ad and raises isRewardedWeapon; the ads controller pays it out through
    // GetWeaponOnReward.
    void RewardedWeaponBuy();
    void GetWeaponOnReward();
    // Stores the shown (owned) weapon in "Weapon", then back to the play panel or into the level.
    void EquippedWeapon();
    void OpenParent();
    void CloseParent();
    void Not_EnoughcashPanel();

    bool owned(int weapon) const;
    int weaponCount() const { return static_cast<int>(Weapons.size()); }

    // ---- lifecycle ----
    // Before the scene's first frame: weapons 0 and 1 owned, the stored weapon shown.
    void awake() override;

    static void reflect(fl::Reflector<Weapon_Manager>& r);

private:
    void show(int weapon);
    void unlock(int weapon);
};
