#include "game/menu/LoadLevel.h"

#include "engine/core/world.h"
#include "engine/device/device.h"

void LoadLevel::start() {
    if (fl::Device* device = fl::deviceOf(world())) device->setTargetFrameRate(kTargetFrameRate);
    invoke("LoadLevels", kBootSeconds);
}

void LoadLevel::LoadLevels() { world().loadScene(kMenuScene); }
