#pragma once
// Layers: 32 numbered layers, some with names. Objects carry a layer number (GameObject::layer());
// queries take a mask with one bit per layer, and the physics world's collision matrix says which
// layers touch each other.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace fl {

using LayerMask = uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
// What a query sees when no mask is given: every layer but Ignore Raycast.
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

struct LayerName {
    int number;
    std::string_view name;
};

// Every named layer; the single table the rest of the engine and the game read.
inline constexpr LayerName kLayerNames[] = {
    {0, "Default"},      {1, "TransparentFX"},  {2, "Ignore Raycast"}, {4, "Water"},
    {5, "UI"},           {8, "Player"},         {9, "WeaponView"},     {11, "Destination"},   {12, "Sensor"},        {14, "HitBox"},
    {15, "Food"},        {16, "AwarenessTrigger"},
};

// The number of a named layer, or -1 when no layer has that name (no log line: callers decide).
int layerFromName(std::string_view name);
// The name of a layer number, or "" for an unnamed or out-of-range number.
std::string_view layerToName(int layer);
// The bit of one layer; 0 for a number outside 0-31 (logged once per call).
LayerMask layerBit(int layer);
// A mask of named layers: layerMask({"HitBox", "Default"}). An unknown name logs one line and
// adds nothing.
LayerMask layerMask(std::initializer_list<std::string_view> names);
template <class... Names>
LayerMask layerMask(Names... names) {
    return layerMask({std::string_view(names)...});
}

}  // namespace fl
