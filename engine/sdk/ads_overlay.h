#pragma once
// What the simulated ads SDK puts on the screen, drawn over everything (canvas sort order 1000)
// and kept across scene loads: the full-screen ad (the sponsor's card, a countdown, a progress
// bar, the close button and "learn more"), the visible banners at their positions, and the
// consent form. Built from engine UI objects, so the client draws them, a pointer clicks them,
// and scripts click them by path ("AdsOverlay/FullScreen/Close", "AdsOverlay/ConsentForm/Card/Consent").
//
// The full-screen backdrop blocks the pointer: nothing under an ad can be pressed.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace fl::sdk {

class SdkService;
class BannerView;

// A banner takes clicks from the pointer but is no control the keyboard's focus stops at.
class BannerClick : public BehaviourOf<BannerClick, PointerHandler> {
public:
    std::weak_ptr<BannerView> view;
    void onPointerClick(const PointerEvent&) override;
};

class AdsOverlay : public Behaviour<AdsOverlay> {
public:
    Handle<GameObject> fullScreen, consentForm, banners;
    Handle<Text> heading, sponsor, tagline, countdown, closeLabel;
    Handle<Image> creative, progress;
    Handle<GameObject> closeButton;

    void Close();
    void LearnMore();
    void Consent();
    void DoNotConsent();

    void lateUpdate() override;
    static void reflect(Reflector<AdsOverlay>& r);

private:
    struct BannerSlot {
        uint64_t viewId;
        Handle<GameObject> object;
    };
    void syncBanners(SdkService& sdk);
    std::vector<BannerSlot> bannerSlots_;
};

// Creates the overlay (once per world; SdkService does it when something first needs showing).
GameObject& buildAdsOverlay(World& world, SdkService& sdk);

}  // namespace fl::sdk
