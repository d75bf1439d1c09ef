/*
 * Checks that a world can still be played and answers with text: an empty string means passed,
 * anything else names the first problem found. The full check reloads the test range, then walks
 * and fires through scripted input, comparing position and ammunition before and after. The check
 * for finite numbers also stands alone and is run both before the player moves and after it has
 * fired.
 */
#include "support/playable.h"

#include <cmath>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponRoster.h"
#include "game/weapons/FirearmBase.h"
#include "game/weapons/weaponselector.h"

namespace fl::test {

namespace {
GameObject* livePlayer(World& w) { return w.find("playerController"); }

// Gives the first weapon whose object is active in the hierarchy, skipping empty slots, or null
// when there is no selector or nothing is out.
GameObject* activeWeapon(World& w) {
    weaponselector* arsenal = weaponselector::Instance(w);
    if (!arsenal) return nullptr;
    for (auto& weapon : arsenal->Weapons)
        if (GameObject* o = weapon.get(); o && o->activeInHierarchy()) return o;
    return nullptr;
}
}  // namespace

// A world without a player passes, so callers that need one must check for it themselves.
std::string playerFinite(World& w) {
    GameObject* player = livePlayer(w);
    if (!player) return "";
    if (!isFinite(player->transform().position())) return "the player's position is not finite";
    if (!isFinite(player->transform().eulerAngles())) return "the player's angles are not finite";
    if (auto* pc = player->getComponent<playercontroller>(); pc && !std::isfinite(pc->hitpoints))
        return "the player's health is not finite";
    if (GameObject* cam = w.find("playerController/recoilCamera"))
        if (!isFinite(cam->transform().eulerAngles())) return "the view's angles are not finite";
    return "";
}

std::string playableAfterReload(Runtime& rt) {
    World& w = rt.world();
    ScriptedInput& in = w.service<Input>()->scripted();
    // Keys still held or a time scale of 0 from earlier use would spoil the walk and the shots, so
    // both are reset before the load.
    in.releaseAll();
    w.time().setTimeScale(1);
    if (!rt.loadScene("TestRange")) return "the test range does not load";
    rt.runFrames(40);  // settled, and the starting weapon is out
    GameObject* player = livePlayer(w);
    if (!player) return "no player in the test range";
    if (auto e = playerFinite(w); !e.empty()) return e;
    auto* pc = player->getComponent<playercontroller>();
    if (!pc || !(pc->hitpoints > 0)) return "the player starts dead";

    const Vec3 start = player->transform().position();
    in.setAxis("Vertical", 1);
    rt.runFrames(30);
    in.setAxis("Vertical", 0);
    // Written as a negated comparison so that a NaN distance fails too.
    if (!(distance(player->transform().position(), start) > 0.02f)) return "the player does not walk";  // 5 cm at the slowest setting

    GameObject* out = activeWeapon(w);
    if (!out) return "no weapon is out";
    const roster::WeaponRecord* record = nullptr;
    for (const auto& r : roster::kWeapons)
        if (r.objectName == out->name) record = &r;
    FirearmBase* weapon = out->getComponent<FirearmBase>();
    // The flashlight has nothing to fire, and the fists no rounds to count.
    if (!weapon || (record && record->damage == 0)) return "";
    const int before = weapon->currentammo;
    in.hold("Fire1");
    rt.runFrames(60);
    in.release("Fire1");
    if (!(weapon->currentammo < before)) return "the weapon does not fire";
    if (auto e = playerFinite(w); !e.empty()) return e;
    return "";
}

}  // namespace fl::test
