/*
 * Sets the frame rate and touch controls, then loads the menu by a delayed call whose name must
 * match the one in reflect.
 */
#include "game/menu/LoadLevel.h"

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"

void LoadLevel::start() {
    if (fl::Device* device = fl::deviceOf(world())) device->setTargetFrameRate(kTargetFrameRate);
    if (fl::Input* in = world().service<fl::Input>()) in->setTouchControlsAllowed(false);
    invoke("LoadLevels", kBootSeconds);
}

void LoadLevel::LoadLevels() { world().loadScene(kMenuScene); }
