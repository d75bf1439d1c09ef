#include "game/player/CursorChanger.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

void CursorChanger::start() {
    // Hot spot at the image's top left corner.
    if (fl::Input* input = world().service<fl::Input>()) input->setCursorImage(cursor, fl::Vec2(0.f));
}
