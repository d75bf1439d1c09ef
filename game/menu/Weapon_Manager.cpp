/*
 * Runs the weapon shop around one index, CurrentWeapon: paging, selection and awake() set it, and
 * UpdateStatus() redraws the buttons, price, stats and model from it. Ownership lives in the prefs
 * store and not in a member, so a redraw reads it afresh, and both ways of getting a weapon write
 * it through unlock() before they redraw. The cash purchase finishes inside BuyWeapon(), while the
 * ad purchase is split between a request and a later grant in GetWeaponOnReward().
 */
#include "game/menu/Weapon_Manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/PrefKeys.h"
#include "game/menu/MenuManager.h"

using namespace fl;

namespace {

constexpr const char* kLog = "shop";

void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->setActive(on);
}

void setText(const Handle<Text>& h, std::string text) {
    if (Text* t = h.get()) t->text = std::move(text);
}

// The entry of a parallel array for weapon w, or `fallback` with one log line naming the array.
template <class T>
T entry(const std::vector<T>& list, int w, const char* array, T fallback) {
    // The index is held against this list's own length, not the weapon count: with five weapons
    // and four prices, weapon 4 gets the fallback.
    if (w >= 0 && w < static_cast<int>(list.size())) return list[static_cast<size_t>(w)];
    logError(kLog, str(array, " has no entry for weapon ", w));
    return fallback;
}

}  // namespace

Weapon_Manager* Weapon_Manager::Instance(World& world) {
    // The scene search runs only while the cache has nothing to give.
    if (Weapon_Manager* cached = world.cachedInstance<Weapon_Manager>()) return cached;
    Weapon_Manager* found = world.findObjectOfType<Weapon_Manager>();
    world.cacheInstance(found);
    return found;
}

bool Weapon_Manager::owned(int weapon) const {
    PrefsStore* prefs = prefsOf(world());
    // The key's presence decides and its value is not read; without a prefs store no weapon counts
    // as owned.
    return prefs && prefs->hasKey(PrefKeys::weaponUnlockKey(weapon));
}

void Weapon_Manager::unlock(int weapon) {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setString(PrefKeys::weaponUnlockKey(weapon), PrefDefaults::UnlockedValue);
}

void Weapon_Manager::UpdateStatus() {
    const int w = CurrentWeapon;
    // Checked before anything is drawn, so a bad index cannot leave the display half changed.
    if (w < 0 || w >= weaponCount()) {
        logError(kLog, str("weapon ", w, " is not one of the ", weaponCount(), "; the display is left as it is"));
        return;
    }
    const bool own = owned(w);
    // The equip button and the purchase controls exclude each other, and all of them follow from
    // the one ownership flag.
    setActive(Equiped, own);
    setActive(Buy, !own);
    setActive(rewardedBuy, !own);
    setActive(WeaponPriceParent, !own);
    if (!own) setText(WeaponPrice, std::to_string(entry(WeaponPrices, w, "WeaponPrices", 0)));
    // A weapon without a tag of its own is passed over silently, unlike the arrays read through
    // entry().
    if (w < static_cast<int>(WeaponsPrices.size())) setActive(WeaponsPrices[static_cast<size_t>(w)], !own);

    const int damage = entry(DamageStat, w, "DamageStat", 0);
    const int range = entry(RangeStat, w, "RangeStat", 0);
    const int grip = entry(GripStat, w, "GripStat", 0);
    // The bars only display stats, so they are set without notifying, and a redraw does not pass
    // for a change made by the player.
    if (Slider* s = Damage.get()) s->setValueWithoutNotify(float(damage));
    if (Slider* s = Range.get()) s->setValueWithoutNotify(float(range));
    if (Slider* s = Grip.get()) s->setValueWithoutNotify(float(grip));

    setText(Weapons_name_text, entry(WeaponsName, w, "WeaponsName", std::string()));
    // Numbers start at 1 for the player: weapon 0 reads "1".
    setText(Weapon_Number, std::to_string(w + 1));
    const int stats[3] = {damage, range, grip};
    // Bounded by both lengths, so a scene with two texts shows damage and range and leaves out
    // grip.
    for (size_t i = 0; i < 3 && i < SpecsValue.size(); ++i) setText(SpecsValue[i], std::to_string(stats[i]));
    show(w);
}

void Weapon_Manager::show(int weapon) {
    // Hiding every model first means the previous one needs no tracking, and at most one stays
    // visible.
    CloseAllWeapons();
    if (weapon >= 0 && weapon < weaponCount()) setActive(Weapons[static_cast<size_t>(weapon)], true);
}

void Weapon_Manager::CloseAllWeapons() {
    for (const auto& m : Weapons) setActive(m, false);
}

void Weapon_Manager::nextWeapon() {
    if (weaponCount() == 0) return;
    // Wraps at the end: with five weapons, 4 is followed by 0.
    CurrentWeapon = CurrentWeapon + 1 >= weaponCount() ? 0 : CurrentWeapon + 1;
    UpdateStatus();
}

void Weapon_Manager::PreviousWeapon() {
    // With no weapons the wrap below would give index -1.
    if (weaponCount() == 0) return;
    CurrentWeapon = CurrentWeapon - 1 < 0 ? weaponCount() - 1 : CurrentWeapon - 1;
    UpdateStatus();
}

void Weapon_Manager::CustomSelect(int index) {
    logInfo(kLog, std::to_string(index));
    if (index < 0 || index >= weaponCount()) {
        logError(kLog, str("weapon ", index, " is not one of the ", weaponCount(), "; nothing selected"));
        return;
    }
    CurrentWeapon = index;
    UpdateStatus();
}

void Weapon_Manager::BuyWeapon() {
    const int w = CurrentWeapon;
    PrefsStore* prefs = prefsOf(world());
    if (!prefs || w < 0 || w >= weaponCount()) return;
    if (owned(w)) {
        // The buy button is hidden for owned weapons; a second purchase would only take the cash.
        logWarning(kLog, str("weapon ", w, " is already owned; nothing bought"));
        return;
    }
    // The fallback is -1 here, where UpdateStatus() uses 0: a missing price must refuse the sale,
    // while a listed price of 0 is a valid one.
    const int price = entry(WeaponPrices, w, "WeaponPrices", -1);
    if (price < 0) {
        logError(kLog, str("weapon ", w, " has no valid price; nothing bought"));
        return;
    }
    const int cash = prefs->getInt(PrefKeys::Cash);
    // Cash equal to the price is enough: 500 against 500 buys the weapon and leaves 0.
    if (cash < price) {
        // Swaps the shop for the panel; Not_EnoughcashPanel() makes the reverse swap.
        setActive(NotEnoughCash, true);
        setActive(ParentObject, false);
        return;
    }
    // Cash and ownership are stored before the redraw, because UpdateStatus() reads ownership back
    // from the store to switch the buttons.
    prefs->setInt(PrefKeys::Cash, cash - price);
    unlock(w);
    UpdateStatus();
    if (MenuManager* menu = MenuManager::Instance(world())) menu->CashShown();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->WeaponAnalytics(w);
}

void Weapon_Manager::RewardedWeaponBuy() {
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_WeaponPanel);
        ads->ShowRewarded();
    }
    isRewardedWeapon = true;  // after the show call still works: the payout comes on a later frame
}

void Weapon_Manager::GetWeaponOnReward() {
    const int w = CurrentWeapon;
    // The grant arrives apart from the request, so the index is checked again before anything is
    // written.
    if (w < 0 || w >= weaponCount()) {
        logError(kLog, str("weapon ", w, " is not one of the ", weaponCount(), "; the reward grants nothing"));
        return;
    }
    unlock(w);
    setActive(rewardedPanel, false);
    UpdateStatus();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->WeaponAnalyticsAd(w);
}

void Weapon_Manager::EquippedWeapon() {
    const int w = CurrentWeapon;
    if (w < 0 || w >= weaponCount() || !owned(w)) {
        logError(kLog, str("weapon ", w, " is not owned; it cannot be equipped"));
        return;
    }
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::Weapon, w);
    MenuManager* menu = MenuManager::Instance(world());
    if (!menu) return;
    // Tells the two ways into the shop apart. The flag is cleared on leaving, so a later equip
    // takes the other branch unless the flag has been raised again.
    if (menu->isWeaponOpen) {
        menu->EnablePanel(1);
        menu->isWeaponOpen = false;
    } else {
        menu->SelectedMode();
    }
}

void Weapon_Manager::OpenParent() { setActive(ParentObject, true); }
void Weapon_Manager::CloseParent() { setActive(ParentObject, false); }

void Weapon_Manager::Not_EnoughcashPanel() {
    setActive(NotEnoughCash, false);
    setActive(WeaponPanel, true);
    setActive(ParentObject, true);
}

void Weapon_Manager::awake() {
    // Done before UpdateStatus() below, so these two already show as owned; rewriting an existing
    // key changes nothing about ownership.
    unlock(0);
    unlock(1);
    PrefsStore* prefs = prefsOf(world());
    const int stored = prefs ? prefs->getInt(PrefKeys::Weapon) : 0;
    CurrentWeapon = stored;
    // Only the member is corrected; the stored number stays until EquippedWeapon() writes a new
    // one. With no weapons at all, UpdateStatus() still refuses index 0 and logs it.
    if (stored < 0 || stored >= weaponCount()) {
        logError(kLog, str("stored Weapon = ", stored, " names none of the ", weaponCount(), " weapons; showing weapon 0"));
        CurrentWeapon = 0;
    }
    setActive(NotEnoughCash, false);
    UpdateStatus();
}

void Weapon_Manager::reflect(Reflector<Weapon_Manager>& r) {
    // Writing this field changes no display by itself; the shop follows at the next
    // UpdateStatus().
    r.field("CurrentWeapon", &Weapon_Manager::CurrentWeapon)
        .field("isRewardedWeapon", &Weapon_Manager::isRewardedWeapon)
        .op("nextWeapon", &Weapon_Manager::nextWeapon)
        .op("PreviousWeapon", &Weapon_Manager::PreviousWeapon)
        .op("CustomSelect", &Weapon_Manager::CustomSelect)
        .op("CloseAllWeapons", &Weapon_Manager::CloseAllWeapons)
        .op("UpdateStatus", &Weapon_Manager::UpdateStatus)
        .op("BuyWeapon", &Weapon_Manager::BuyWeapon)
        .op("RewardedWeaponBuy", &Weapon_Manager::RewardedWeaponBuy)
        .op("GetWeaponOnReward", &Weapon_Manager::GetWeaponOnReward)
        .op("EquippedWeapon", &Weapon_Manager::EquippedWeapon)
        .op("OpenParent", &Weapon_Manager::OpenParent)
        .op("CloseParent", &Weapon_Manager::CloseParent)
        .op("Not_EnoughcashPanel", &Weapon_Manager::Not_EnoughcashPanel);
}
