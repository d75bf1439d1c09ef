/*
 * Turns button presses into rewarded-ad requests and pays the fixed free-cash amount. A press
 * first passes online(), then names the placement, asks the controller for an ad and raises its
 * flag; no cash moves during the press itself. FreeCashReward adds the money when it is called
 * later.
 */
#include "game/ads/RewardedMenu.h"

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/selectable.h"
#include "game/ads/AdsController.h"
#include "game/ads/NamedCalls.h"
#include "game/core/Cash.h"
#include "game/core/PrefKeys.h"

using namespace fl;

RewardedMenu* RewardedMenu::Instance(World& world) { return world.cachedInstance<RewardedMenu>(); }

void RewardedMenu::start() {
    world().cacheInstance(this);
    Rewardedvideostatus();
}

// A missing device service counts as online. When the network is unreachable the notice starts and
// the callers return before raising their flag, so no reward is left waiting for an ad that was
// not requested.
bool RewardedMenu::online() {
    const Device* d = deviceOf(world());
    if (!d || d->reachability() != NetworkReachability::NotReachable) return true;
    startCoroutine(NoAccess());
    return false;
}

void RewardedMenu::Rewardedvideo() {
    if (!online()) return;
    rewardedMenu = true;
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_RewardedPanel);
        ads->ShowRewarded();
    }
}

void RewardedMenu::GetFreeCash() {
    if (!online()) return;
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_RewardedPanel);
        ads->ShowRewarded();
    }
    freeReward = true;  // after the show call: the payout comes on a later frame
}

void RewardedMenu::Rewardedvideostatus() {
    PrefsStore* prefs = prefsOf(world());
    const int at = prefs ? prefs->getInt(PrefKeys::RewardedVideoMenu) : 0;
    for (size_t i = 0; i < bg.size(); ++i) {
        Image* img = bg[i].get();
        Button* b = img ? img->gameObject().getComponentInChildren<Button>(true) : nullptr;
        // With position 2 only the button under bg[2] is enabled. A position past the last image
        // disables them all, and a missing store counts as position 0.
        if (b) b->interactable = at == static_cast<int>(i);
    }
}

void RewardedMenu::FreeCashReward() {
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, kFreeCash);
    // Called after the cash is added; without a live MenuManager the call is skipped and the cash
    // stays added.
    named::callOn(world(), "MenuManager", "CashShown");
}

Task RewardedMenu::NoAccess() {
    if (GameObject* n = noInternet.get()) n->setActive(true);
    co_await waitSeconds(3.f);
    // The handle is resolved again because the notice may have been destroyed during the three
    // seconds.
    if (GameObject* n = noInternet.get()) n->setActive(false);
}

void RewardedMenu::reflect(Reflector<RewardedMenu>& r) {
    r.field("rewardedMenu", &RewardedMenu::rewardedMenu)
        .field("freeReward", &RewardedMenu::freeReward)
        .op("Rewardedvideo", &RewardedMenu::Rewardedvideo)
        .op("GetFreeCash", &RewardedMenu::GetFreeCash)
        .op("Rewardedvideostatus", &RewardedMenu::Rewardedvideostatus)
        .op("FreeCashReward", &RewardedMenu::FreeCashReward)
        .op("NoAccess", &RewardedMenu::NoAccess);
}
