#pragma once
// Keeps a block of HUD text at the top middle of the screen clear of a banner ad anchored there:
// while such a banner is shown, the object moves down so the block starts under the banner, and
// back up when the banner goes. Every object of one block carries the same `blockTop` (the
// block's top edge, canvas units from the screen's top), so the block moves as one.
//
//   panel.addComponent<BannerClearance>().blockTop = 16;

#include "engine/core/game_object.h"

class BannerClearance : public fl::Behaviour<BannerClearance> {
public:
    float blockTop = 0;  // canvas units from the top of the screen to the block's top edge
    float margin = 6;    // space kept between the banner and the block
    float drop = 0;      // how far the object is moved down now

    // The height of the tallest banner shown at the top middle of the screen; 0 when none is.
    static float topBannerHeight(fl::World& world);

    void start() override;
    void lateUpdate() override;

    static void reflect(fl::Reflector<BannerClearance>& r) {
        r.field("blockTop", &BannerClearance::blockTop).field("margin", &BannerClearance::margin).field("drop", &BannerClearance::drop);
    }

private:
    fl::Vec2 rest_{0.f};
    bool rested_ = false;
};
