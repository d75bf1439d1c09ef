/*
 * Builds layer bit masks from numbers or names; an out-of-range number or unknown name is logged
 * and adds no bit, so a bad lookup narrows the mask instead of stopping the caller.
 */
#include "engine/core/layers.h"

#include <string>

#include "engine/core/log.h"

namespace fl {

LayerMask layerBit(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        logError("core", str("layer ", layer, " is outside 0-31"));
        return 0;
    }
    return 1u << layer;
}

LayerMask layerMask(std::initializer_list<std::string_view> names, const LayerNames& table) {
    LayerMask mask = 0;
    for (std::string_view n : names) {
        int l = table.fromName(n);
        if (l < 0) {
            logError("core", str("unknown layer name '", n, "'"));
            continue;
        }
        mask |= 1u << l;
    }
    return mask;
}

}  // namespace fl
