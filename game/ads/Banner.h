#pragma once
// Three switches that screens carry to drive the banners as they are shown and hidden:
//   Banner         shown: the top banner
//   GameBanner     shown: the top banner and the medium rectangle; hidden: the medium rectangle goes
//   LoadingBanner  shown: the medium rectangle instead of the top banner; hidden: back again

#include "engine/core/game_object.h"

class Banner : public fl::Behaviour<Banner> {
public:
    void onEnable() override;
    static void reflect(fl::Reflector<Banner>&) {}
};

class GameBanner : public fl::Behaviour<GameBanner> {
public:
    void onEnable() override;
    void onDisable() override;
    static void reflect(fl::Reflector<GameBanner>&) {}
};

class LoadingBanner : public fl::Behaviour<LoadingBanner> {
public:
    void onEnable() override;
    void onDisable() override;
    static void reflect(fl::Reflector<LoadingBanner>&) {}
};
