#pragma once
// Terrain presets under "ground_noise/": a world-settings record holding at least "groundNoise".
#include "GameWorldSettings.h"

#include <string>

namespace Process {

// Reads the preset at `path` over `settings` (keys the file does not name keep their values).
// Returns an empty text, or what was wrong; on error `settings` is left as it was.
std::string LoadTerrainPreset(const std::string& path, GameWorldSettings& settings);

} // namespace Process
