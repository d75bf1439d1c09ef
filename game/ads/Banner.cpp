/*
 * Switches the controller's top and rectangle banners as the object carrying the component is
 * enabled or disabled, looking the controller up afresh each time and doing nothing when there is
 * none.
 */
#include "game/ads/Banner.h"

#include "game/ads/AdsController.h"

void Banner::onEnable() {
    if (AdsController* ads = AdsController::Instance(world())) ads->ShowBanner();
}

void GameBanner::onEnable() {
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->ShowBanner();
        ads->ShowRectBanner();
    }
}

void GameBanner::onDisable() {
    if (AdsController* ads = AdsController::Instance(world())) ads->HideRectBanner();
}

void LoadingBanner::onEnable() {
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->HideBanner();
        ads->ShowRectBanner();
    }
}

void LoadingBanner::onDisable() {
    if (AdsController* ads = AdsController::Instance(world())) {
        // The rectangle goes down before the top banner returns, mirroring onEnable.
        ads->HideRectBanner();
        ads->ShowBanner();
    }
}
