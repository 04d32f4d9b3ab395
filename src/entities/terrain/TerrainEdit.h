#pragma once
// The ground tools: raising or lowering one inner key frame of the ground by 50 units, with everything
// that rests on the changed stretch following it. Lakes whose shores lie in the stretch are reshaped,
// split or removed; trees, plants, stones, groundwater, seeds, droppings on the ground, mycelium and
// lying trunks move with the ground; branches it buries and roots it bares are cut; land plants that end up under water drown.
// The price is 100 plus what the edit adds to the water's price. An edit that cannot be paid, or that
// would push a lake beyond the forest, is undone whole: the ground and the lakes stay as they were and
// nothing is charged.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>

namespace Process {

struct TreeGameState;

// The height a press moves its key frame by, and the price of an edit that adds no water.
inline constexpr float kTerrainEditStep = 50.0f;
inline constexpr int32_t kTerrainEditBasePrice = 100;

// The ground tool `tool` (RaiseGround or LowerGround) pressed at `pressPoint`, acting on key frame
// `keyFrame` of the ground. The first and last key frames are never edited (nothing happens, nothing is
// paid). The price or the refusal floats over the press point.
void EditTerrainAtKeyFrame(TreeGameState& state, EntityType tool, int32_t keyFrame, vec2 pressPoint);

} // namespace Process
