/*
 * Converts between layer names, numbers and mask bits by scanning kLayerNames from the start; a
 * failed lookup returns quietly, while the mask functions log it.
 */
#include "engine/physics/layers.h"

#include <string>

#include "engine/core/log.h"

namespace fl {

int layerFromName(std::string_view name) {
    for (const LayerName& l : kLayerNames)
        if (l.name == name) return l.number;
    return -1;
}

std::string_view layerToName(int layer) {
    for (const LayerName& l : kLayerNames)
        if (l.number == layer) return l.name;
    return {};
}

LayerMask layerBit(int layer) {
    // Must precede the shift, which is undefined for negative counts or 32 and above.
    if (layer < 0 || layer >= kLayerCount) {
        logError("physics", str("layer ", layer, " is outside 0-31"));
        return 0;
    }
    return 1u << layer;
}

LayerMask layerMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view n : names) {
        int l = layerFromName(n);
        if (l < 0) {
            logError("physics", str("unknown layer name '", n, "'"));
            continue;
        }
        // HitBox (14) and Default (0) give 0x4000 | 0x1 = 0x4001; a repeated name changes nothing.
        mask |= 1u << l;
    }
    return mask;
}

}  // namespace fl
