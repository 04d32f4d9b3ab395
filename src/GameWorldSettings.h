#pragma once
// How a world was created: its background, its terrain definition, its rule flags and how much stone
// and groundwater its terrain holds. Campaign levels carry one, and starting a level assigns it to
// the new world.
#include "parameters/GroundNoise.h"

#include <cstdint>

namespace Process {

// ResourceAmount comes with the terrain noise, whose placement rules scale by it.
enum class BackgroundType : int32_t { None = 0, Trees = 1, Mountains = 2, Count = 3 };

struct GameWorldSettings {
    BackgroundType bgType = BackgroundType::None;
    float bgOffset = 0.0f;
    GroundNoise groundNoise;
    bool hasWaterLevel = false;
    bool treesNeverDieOfOldAge = false;
    bool infiniteBp = false;
    bool ignoreHabitatNeeds = false;
    ResourceAmount surfaceStoneAmount = ResourceAmount::Several;
    ResourceAmount undergroundStoneAmount = ResourceAmount::Several;
    ResourceAmount groundwaterAmount = ResourceAmount::Several;
};

} // namespace Process
