/*
 * Holds the player's weapon objects and switches between them, and also keeps the grenade count
 * and spawns pick-ups. awake() turns every weapon off and picks the starting one, which start()
 * then shows through SelectWeapon(). SelectWeapon() leaves time for the old weapon to retract,
 * while SwitchWeapon() changes over within the call. Both retract the weapon at previousWeapon, an
 * index they read but do not update. Weapon lookups by index go through weaponAt(), which gives
 * null for an index outside the list.
 */
#include "game/weapons/weaponselector.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/graphic.h"
#include "game/core/PrefKeys.h"
#include "game/hud/InGameProperties.h"
#include "game/weapons/WeaponCore.h"

void weaponselector::reflect(fl::Reflector<weaponselector>& r) {
    r.field("grenade", &weaponselector::grenade)
        .field("lastGrenade", &weaponselector::lastGrenade)
        .field("previousWeapon", &weaponselector::previousWeapon)
        .field("canswitch", &weaponselector::canswitch)
        .field("hideweapons", &weaponselector::hideweapons)
        .field("oldhideweapons", &weaponselector::oldhideweapons)
        .field("currentammo", &weaponselector::currentammo)
        .field("currentweapon", &weaponselector::currentweapon)
        .field("pickupGrenade", &weaponselector::pickupGrenade)
        .field("pickupHealth", &weaponselector::pickupHealth)
        .field("index", &weaponselector::index)
        .op("showAIM", &weaponselector::showAIM)
        .op("SwitchWeapon", &weaponselector::SwitchWeapon)
        .op("WeaponSwitch", &weaponselector::WeaponSwitch)
        .op("SelectWeapon", &weaponselector::SelectWeapon)
        .op("hidecurrentWeapon", &weaponselector::hidecurrentWeapon)
        .op("unhidecurrentWeapon", &weaponselector::unhidecurrentWeapon);
}

// Searches the world on each call and stores the result, even a null one, in the world's cache.
// Callers in hot paths pay for the search every time.
weaponselector* weaponselector::Instance(fl::World& world) {
    weaponselector* found = world.findObjectOfType<weaponselector>();
    world.cacheInstance(found);
    return found;
}

// The operation name goes into the log line, so a bad index can be traced to the method that
// received it.
fl::GameObject* weaponselector::weaponAt(int i, const char* operation) const {
    if (!weaponcore::validIndex(i, static_cast<int>(Weapons.size()))) {
        fl::logError("weapons", fl::str("weaponselector.", operation, ": no weapon ", i, " (the arsenal holds ",
                                        Weapons.size(), ")"));
        return nullptr;
    }
    return Weapons[static_cast<size_t>(i)].get();
}

void weaponselector::awake() {
    for (auto& w : Weapons)
        if (w) w->setActive(false);
    // Replaces whatever count the grenade field held before, so each awake() starts from 10.
    grenade = 10;
    fl::PrefsStore* prefs = fl::prefsOf(world());
    std::string mode = prefs ? prefs->getString(PrefKeys::Mode) : std::string();
    int stored = prefs ? prefs->getInt(PrefKeys::Weapon) : 0;
    // The stored index is passed along with the number of weapons, since the list may differ from
    // the one it was saved for. Without a preferences store it is 0.
    currentweapon = weaponcore::startingWeapon(mode, stored, static_cast<int>(Weapons.size()));
    canswitch = true;
    // Sized to match Weapons, so one index serves both lists, and every weapon counts as owned.
    HaveWeapons.assign(Weapons.size(), true);
}

void weaponselector::start() { startCoroutine(SelectWeapon(currentweapon)); }

void weaponselector::update() {
    if (fl::Text* t = grenadetext.get()) t->text = std::to_string(grenade);
}

void weaponselector::showAIM(bool show) {
    if (fl::GameObject* a = AIM.get()) a->setActive(show);
    if (InGameProperties* hud = InGameProperties::Instance(world())) {
        if (show) hud->CrosshairEnable();
        else hud->CrosshairDisable();
    }
}

fl::Task weaponselector::SelectWeapon(int indexSelect) {
    // Held as a handle because the object may be destroyed during the wait below; it is tested
    // again afterwards.
    fl::Handle<fl::GameObject> previous(weaponAt(previousWeapon, "SelectWeapon"));
    if (previous) previous->sendMessage("doRetract");
    co_await fl::waitSeconds(0.1f);
    // Hiding comes before showing, so choosing the same index as previousWeapon turns that weapon
    // off and on again. The other order would leave it hidden.
    if (previous) previous->setActive(false);
    if (fl::GameObject* next = weaponAt(indexSelect, "SelectWeapon")) {
        next->setActive(true);
        next->sendMessage("doNormal");
    }
}

void weaponselector::SwitchWeapon(int indexWeapon) {
    fl::GameObject* next = weaponAt(indexWeapon, "SwitchWeapon");
    // The new weapon is checked before anything is retracted, so a bad index leaves the present
    // weapon as it was.
    if (!next) return;
    if (fl::GameObject* previous = weaponAt(previousWeapon, "SwitchWeapon")) previous->sendMessage("doRetract");
    // Turns off the whole list and not just the previous weapon, so no second one stays active if
    // previousWeapon is out of step.
    for (auto& w : Weapons)
        if (w) w->setActive(false);
    next->setActive(true);
    next->sendMessage("doNormal");
    // Ends the HUD's reload display, since the weapon just switched off may have been in the
    // middle of a reload.
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->ReloadEnd();
}

fl::Task weaponselector::hidecurrentWeapon(int i) {
    fl::Handle<fl::GameObject> weapon(weaponAt(i, "hidecurrentWeapon"));
    if (!weapon) co_return;
    weapon->sendMessage("doRetract");
    co_await fl::waitSeconds(0.15f);
    if (weapon) weapon->setActive(false);
    // The old flag catches up only once the weapon is hidden. If the index names no weapon, the
    // early return above leaves it unchanged.
    oldhideweapons = hideweapons;
}

fl::Task weaponselector::unhidecurrentWeapon(int i) {
    // Waits as long as hidecurrentWeapon() does. The weapon is looked up only afterwards, so no
    // handle has to be carried across the wait.
    co_await fl::waitSeconds(0.15f);
    fl::GameObject* weapon = weaponAt(i, "unhidecurrentWeapon");
    if (!weapon) co_return;
    weapon->setActive(true);
    weapon->sendMessage("doNormal");
    oldhideweapons = hideweapons;
}

void weaponselector::DropWeapon(fl::GameObject& location) {
    if (AI_WeaponDrop.empty()) {
        fl::logError("weapons", "weaponselector.DropWeapon: no weapon pick-ups to drop");
        return;
    }
    // The pick is stored in the index field, which keeps the last drop's number. The empty-list
    // test above ensures there is something to choose from.
    index = random().range(0, static_cast<int>(AI_WeaponDrop.size()));
    world().instantiate(AI_WeaponDrop[static_cast<size_t>(index)],
                        weaponcore::weaponDropPoint(location.transform().position()));
}

void weaponselector::DropGrenades(fl::GameObject& location) {
    // An unset template means no drop and, unlike an empty weapon list, it logs nothing.
    if (!pickupGrenade.empty())
        world().instantiate(pickupGrenade, weaponcore::itemDropPoint(location.transform().position()));
}

void weaponselector::DropHealth(fl::GameObject& location) {
    if (!pickupHealth.empty())
        world().instantiate(pickupHealth, weaponcore::itemDropPoint(location.transform().position()));
}
