/*
 * Switches between panels by first deactivating each live one and then activating the one at the
 * index, logging missing entries and a bad index.
 */
#include "engine/ui/panels.h"

#include "engine/core/log.h"

namespace fl {

bool showOnlyPanel(std::span<const Handle<GameObject>> panels, int index, std::string_view module) {
    int missing = 0;
    for (const auto& p : panels)
        if (GameObject* o = p.get()) o->setActive(false);
        else ++missing;
    if (missing > 0) logError(module, str(missing, " of ", panels.size(), " panels are missing"));
    if (index < 0 || index >= static_cast<int>(panels.size())) {
        logError(module, str("panel index ", index, " is outside the ", panels.size(), " panels; none shown"));
        return false;
    }
    GameObject* shown = panels[index].get();
    // A missing target was already counted in the log line above, so it adds no second one.
    if (!shown) return false;
    shown->setActive(true);
    return true;
}

}  // namespace fl
