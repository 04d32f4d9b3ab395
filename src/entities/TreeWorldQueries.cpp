/*
 * Each query here ignores its arguments and gives the empty answer: null, false or nullopt, so a
 * caller must test the ground path before dereferencing it.
 */
#include "entities/TreeWorldQueries.h"

#include "TreeGameState.h"
#include "parameters/Path.h"

namespace Process {

const Path* GroundPathOf(TreeGameState&) {
    return nullptr;
}

bool IsInsideWaterBody(TreeGameState&, vec2) {
    return false;
}

bool IsInsideStone(TreeGameState&, vec2, std::optional<bool>) {
    return false;
}

std::optional<vec2> NearestUnreachedGroundwater(TreeGameState&, vec2, float, const Path&) {
    return std::nullopt;
}

} // namespace Process
