#pragma once
// RewardedMenu: the menu's free-cash screen. A ladder of ad rewards (one rewarded ad per slot,
// slot after slot, each slot paying its own amount; the position survives restarts in
// "RewardedVideoMenu") and a free-cash button paying 500 per watched ad. The buttons only raise a
// flag and ask for a rewarded ad; the ads controller's reward completion pays the flag.

#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"

class RewardedMenu : public fl::Behaviour<RewardedMenu> {
public:
    static constexpr int kFreeCash = 500;

    // ---- fields (set in the scene) ----
    std::vector<int> rewards;                  // cash of each ladder slot; at least 4
    std::vector<fl::Handle<fl::Image>> bg;     // one image per slot, carrying the slot's button
    fl::Handle<fl::GameObject> noInternet;     // the no-connection notice
    // ---- state ----
    bool rewardedMenu = false;  // a ladder reward waits for a completed rewarded ad
    bool freeReward = false;    // a free-cash reward waits for one

    // The screen of the current menu scene (registered when it starts), or null.
    static RewardedMenu* Instance(fl::World& world);

    void Rewardedvideo();
    void GetFreeCash();
    // Only the slot the ladder stands at can be pressed.
    void Rewardedvideostatus();
    void FreeCashReward();
    fl::Task NoAccess();

    void start() override;
    static void reflect(fl::Reflector<RewardedMenu>& r);

private:
    bool online();
};
