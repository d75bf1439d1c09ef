#pragma once
// Layers: 32 numbered layers, some with names. Objects carry a layer number (GameObject::layer());
// queries take a mask with one bit per layer, cameras a culling mask of the same form, and the
// physics world's collision matrix says which layers touch each other.
//
// The engine names only its own layers (kEngineLayers). A game names the rest in one table of its
// own that extends the engine's (LayerNames with a base), so every number and name is written once.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace fl {

using LayerMask = uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
// What a query sees when no mask is given: every layer but Ignore Raycast.
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

struct LayerName {
    int number;
    std::string_view name;
};

// A table of layer names: its own rows, then the rows of the table it extends (a game's table
// extends the engine's).
class LayerNames {
public:
    constexpr explicit LayerNames(std::span<const LayerName> rows, std::span<const LayerName> base = {})
        : rows_(rows), base_(base) {}

    // The number of a named layer, or -1 when no layer has that name (no log line: callers decide).
    constexpr int fromName(std::string_view name) const {
        for (std::span<const LayerName> part : {rows_, base_})
            for (const LayerName& l : part)
                if (l.name == name) return l.number;
        return -1;
    }
    // The name of a layer number, or "" for an unnamed or out-of-range number.
    constexpr std::string_view toName(int layer) const {
        for (std::span<const LayerName> part : {rows_, base_})
            for (const LayerName& l : part)
                if (l.number == layer) return l.name;
        return {};
    }
    // True when every number is within 0-31 and no number or name is given twice, here or in the base.
    constexpr bool consistent() const {
        const std::size_t n = rows_.size() + base_.size();
        auto at = [&](std::size_t i) -> const LayerName& { return i < rows_.size() ? rows_[i] : base_[i - rows_.size()]; };
        for (std::size_t i = 0; i < n; ++i) {
            if (at(i).number < 0 || at(i).number >= kLayerCount || at(i).name.empty()) return false;
            for (std::size_t j = i + 1; j < n; ++j)
                if (at(i).number == at(j).number || at(i).name == at(j).name) return false;
        }
        return true;
    }

private:
    std::span<const LayerName> rows_;
    std::span<const LayerName> base_;
};

inline constexpr LayerName kEngineLayerRows[] = {
    {kDefaultLayer, "Default"}, {1, "TransparentFX"}, {kIgnoreRaycastLayer, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};
// The engine's own layers; a game's table names these rows as its base.
inline constexpr LayerNames kEngineLayers{kEngineLayerRows};
static_assert(kEngineLayers.consistent());

// The number of a named layer in a table, or -1 when none has that name.
inline int layerFromName(std::string_view name, const LayerNames& table = kEngineLayers) {
    return table.fromName(name);
}
// The name of a layer number in a table, or "".
inline std::string_view layerToName(int layer, const LayerNames& table = kEngineLayers) { return table.toName(layer); }
// The bit of one layer; 0 for a number outside 0-31 (logged once per call).
LayerMask layerBit(int layer);
// A mask of named layers: layerMask({"Water", "Default"}). An unknown name logs one line and adds
// nothing.
LayerMask layerMask(std::initializer_list<std::string_view> names, const LayerNames& table = kEngineLayers);
template <class... Names>
LayerMask layerMask(Names... names) {
    return layerMask({std::string_view(names)...});
}

}  // namespace fl
