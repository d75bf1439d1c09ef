#pragma once
// The player's arsenal, on the player object: the weapon objects (exactly one active), the grenade
// count and its HUD text, the aim marker every weapon switches, and the drops a killed soldier
// leaves. Weapons publish their clip count here and read the grenade count.
//
// Indexes into Weapons come from the stored "Weapon", the scene's pick-ups and weapon buttons; an
// index that names no weapon logs one line and the switch is skipped.

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace fl {
class Text;
}

class weaponselector : public fl::Behaviour<weaponselector> {
public:
    // The cache that Instance writes (it searches every time and never trusts it), kept per world.
    static weaponselector* _localInstance(fl::World& world) { return world.cachedInstance<weaponselector>(); }

    std::vector<fl::Handle<fl::GameObject>> Weapons;
    std::vector<std::string> AI_WeaponDrop;  // pick-up templates, one dropped at random
    std::vector<bool> HaveWeapons;
    int grenade = 10;
    float lastGrenade = 0;  // seconds since the level loaded
    int previousWeapon = 0;
    bool canswitch = true;
    bool hideweapons = false;
    bool oldhideweapons = false;
    fl::Handle<fl::Text> grenadetext;
    int currentammo = 10;
    fl::Handle<fl::GameObject> AIM;
    int currentweapon = 0;
    std::string pickupGrenade, pickupHealth;  // templates
    int index = 0;

    // The first live selector of the scene, or null.
    static weaponselector* Instance(fl::World& world);

    void awake() override;
    void start() override;
    void update() override;

    void showAIM(bool show);
    void SwitchWeapon(int indexWeapon);
    void WeaponSwitch(int i) { SwitchWeapon(i); }
    fl::Task SelectWeapon(int indexSelect);
    fl::Task hidecurrentWeapon(int i);
    fl::Task unhidecurrentWeapon(int i);
    void DropWeapon(fl::GameObject& location);
    void DropGrenades(fl::GameObject& location);
    void DropHealth(fl::GameObject& location);

    static void reflect(fl::Reflector<weaponselector>& r);

private:
    // The weapon object at i, or null with one log line when i names none (or it is gone).
    fl::GameObject* weaponAt(int i, const char* operation) const;
};
