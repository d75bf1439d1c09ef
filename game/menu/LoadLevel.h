#pragma once
// The boot scene: asks for 60 frames a second, then opens the main menu (scene 1) after 4 s.

#include "engine/core/game_object.h"

class LoadLevel : public fl::Behaviour<LoadLevel> {
public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr float kBootSeconds = 4.f;
    static constexpr int kMenuScene = 1;

    void start() override;
    void LoadLevels();

    static void reflect(fl::Reflector<LoadLevel>& r) { r.op("LoadLevels", &LoadLevel::LoadLevels); }
};
