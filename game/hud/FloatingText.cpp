/*
 * Schedules the object's removal, then shifts it once, negating y for UI labels because anchored
 * positions count y downward.
 */
#include "game/hud/FloatingText.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

void FloatingText::start() {
    world().destroy(gameObject(), DestroyTime);
    if (auto* rt = gameObject().getComponent<fl::RectTransform>()) {
        rt->anchoredPosition += fl::Vec2(Offset.x, -Offset.y);
    } else {
        transform().setLocalPosition(transform().localPosition() + Offset);
    }
}
