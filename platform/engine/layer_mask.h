#pragma once
// Layers 0..31 and their names (PlayerConfig::layerNames).
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerNames = std::array<std::string, 32>;
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
LayerNames DefaultLayerNames();

struct LayerMask {
    int value = 0;
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed or out of range
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
