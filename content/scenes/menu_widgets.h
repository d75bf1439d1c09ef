#pragma once
// Small scene-side behaviours of the boot and menu screens: how a locked level looks, which mode's
// choices the play panel shows, filling bars, the ladder's page dots and the shop's price tags.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace content {

// A button drawn by its state: open in `openColor`, locked in `lockedColor` with its padlock (if
// any) shown.
class LockedLook : public fl::Behaviour<LockedLook> {
public:
    fl::Vec4 openColor{0.18f, 0.36f, 0.62f, 1.f};
    fl::Vec4 lockedColor{0.13f, 0.14f, 0.16f, 1.f};
    fl::Handle<fl::GameObject> padlock;

    void lateUpdate() override;
};

// Shows the view of the stored "Mode" (one view per mode name) and hides the others.
class ModeViews : public fl::Behaviour<ModeViews> {
public:
    std::vector<std::pair<std::string, fl::Handle<fl::GameObject>>> views;

    void lateUpdate() override;
};

// Fills a filled image from empty to full over `seconds` of game time from each time it is shown.
class ProgressFill : public fl::Behaviour<ProgressFill> {
public:
    float seconds = 1.f;

    void onEnable() override;
    void update() override;

private:
    float shownAt_ = 0.f;
};

// Colours the dot of the ladder page on show.
class PageDots : public fl::Behaviour<PageDots> {
public:
    std::vector<fl::Handle<fl::Image>> dots;
    fl::Vec4 onColor{0.95f, 0.6f, 0.15f, 1.f}, offColor{0.4f, 0.42f, 0.46f, 1.f};

    void lateUpdate() override;
};

// Sets every price tag of the shop's strip at scene start (shown while the weapon is not owned);
// afterwards the shop keeps the shown weapon's tag.
class ShopPriceTags : public fl::Behaviour<ShopPriceTags> {
public:
    std::vector<fl::Handle<fl::GameObject>> tags;

    void start() override;
};

}  // namespace content
