/*
 * Each update walks the arsenal to its first active weapon and reads the two round counts by field
 * name, so no weapon class has to be known here. The readout is shown only when both counts were
 * found.
 */
#include "game/hud/AmmoCounter.h"

#include <optional>

#include "engine/core/value.h"
#include "engine/ui/graphic.h"
#include "game/weapons/weaponselector.h"

namespace {

std::optional<int> intField(const fl::Component& c, std::string_view name) {
    const fl::FieldInfo* f = c.typeInfo().field(name);
    return f ? fl::TextCodec<int>::fromText(f->get(c)) : std::nullopt;
}

}  // namespace

void AmmoCounter::update() {
    std::optional<int> inClip, inReserve;
    if (weaponselector* a = arsenal.get())
        for (const auto& w : a->Weapons) {
            fl::GameObject* weapon = w.get();
            if (!weapon || !weapon->activeSelf()) continue;
            for (const auto& c : weapon->components()) {
                // Both values are overwritten for each component, so a pair is never mixed from
                // two of them.
                inClip = intField(*c, "currentammo");
                inReserve = intField(*c, "ammo");
                if (inClip && inReserve) break;
            }
            // Only the first active weapon counts, with or without rounds.
            break;
        }
    const bool counted = inClip && inReserve;
    if (fl::GameObject* r = readout.get(); r && r->activeSelf() != counted) r->setActive(counted);
    if (!counted) return;
    if (fl::Text* t = clip.get()) t->text = std::to_string(*inClip);
    if (fl::Text* t = reserve.get()) t->text = "/ " + std::to_string(*inReserve);
}
