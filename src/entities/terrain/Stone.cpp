/*
 * Creates stones, answers clicks on them, keeps their buried flag and bounds current, and
 * describes their saved fields. Spawning samples noise around a circle and stores the outline as
 * offsets from the centre; outlinePointToward later interpolates between those offsets. A click
 * with moss armed uses it to find the planting spot.
 */
#include "entities/terrain/Stone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TreeGameState.h"
#include "entities/smallplants/Moss.h"
#include "entities/terrain/Ground.h"
#include "model/EntityInfo.h"
#include "model/PlayerHand.h"
#include "parameters/Noise.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The outline samples a circle of this radius in the noise plane; the same noise shapes pockets.
constexpr float kOutlineNoiseRadius = 0.7f;
// A click with moss armed reaches a stone this far beyond its radius.
constexpr float kMossClickReach = 29.0f;
const FractalNoise kOutlineNoise{1.0f, 1.0f, 2.0f, 0.5f};

// World y grows downwards, so a positive difference is depth: with the ground at 100, a centre at
// 151 is buried and one at exactly 150 is not.
bool IsBelowSurface(const TreeGameState& state, const vec2& point) {
    return point.y - state.world.ground().path.pointAtX(point.x).y > Stone::kUndergroundDepth;
}

} // namespace

bool SpawnStone(TreeGameState& state, bool, const vec2& point, float) {
    Stone& stone = state.world.container<Stone>(EntityType::Stone).addEntity<Stone>();
    stone.position = point;
    stone.isUnderground = IsBelowSurface(state, point);

    const StoneParameters& parameters = state.parameters.game.stone;
    Random& random = state.world.random;
    // The draws on the world's generator run in a fixed order: scale, a, b, then the colour below.
    // Reordering them changes the stone a given generator state yields.
    const float scale = random.uniformIn(parameters.scaleRange);
    const float a = random.range(0.0f, 40.0f);
    const float b = random.range(0.0f, 40.0f);
    const float minRadius = parameters.radiusRange.x;
    const float maxRadius = parameters.radiusRange.y;
    stone.offsets.reserve(Stone::kOutlinePointCount);
    for (int i = 0; i < Stone::kOutlinePointCount; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 40.0f;
        // A full circle in the noise plane brings the last point back beside the first, so the
        // outline closes without a jump; a and b shift the circle to vary the shape.
        const float h = kOutlineNoise.sample2D(2, kOutlineNoiseRadius * std::cos(angle) + b,
                                               kOutlineNoiseRadius * std::sin(angle) + a);
        // Noise of −1 gives minRadius and 1 gives maxRadius, before scaling: with radii 20 and 40
        // and scale 1.5, noise 0 gives 45.
        const float r = ((maxRadius - minRadius) * (h + 1.0f) * 0.5f + minRadius) * scale;
        stone.offsets.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    stone.minOffsetX = 0.0f;
    stone.maxOffsetX = 0.0f;
    for (const vec2& offset : stone.offsets) {
        stone.minOffsetX = std::min(stone.minOffsetX, offset.x);
        stone.maxOffsetX = std::max(stone.maxOffsetX, offset.x);
    }
    stone.colorProgress = random.range(0.0f, 1.0f);
    // A nominal middle radius, not measured from the outline; click reach and bounds are worked
    // out from it.
    stone.radius = (minRadius + maxRadius) * 0.5f * scale;
    return true;
}

bool Stone::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const EntityInfo* armed = SelectedInfo(state);
    if (armed == nullptr || armed->type != EntityType::Moss) return false;
    const float reach = radius + kMossClickReach;
    const vec2 d = point - position;
    if (glm::dot(d, d) > reach * reach) return false;
    const vec2 onOutline = outlinePointToward(point);
    // Set before the test-only return, so a mere test reports the target too, without planting.
    state.placementTarget.found = true;
    state.placementTarget.point = onOutline;
    if (testOnly) return true;
    const uint64_t id = state.world.container<Stone>(EntityType::Stone).idOfEntity(*this);
    PlaceMossOnSurface(state, onOutline, EntityType::Stone, id);
    return true;
}

vec2 Stone::outlinePointToward(const vec2& target) const {
    if (offsets.empty()) {
        return position;
    }
    float angle = std::atan2(target.y - position.y, target.x - position.x);
    if (angle < 0.0f) {
        angle = std::max(angle + 2.0f * std::numbers::pi_v<float>, 0.0f);
    }
    // A stone read from a hand-made save may carry another number of points: spread the angle over
    // whatever outline it has, so the lookup never leaves the list.
    const int count = static_cast<int>(offsets.size());
    // f counts outline steps: with 80 points, −2.25° becomes 357.75° and f is 79.5, halfway
    // between point 79 and, through the modulo, point 0. The modulo also wraps an angle that
    // rounds to a full turn, where f equals count.
    const float f = angle * (static_cast<float>(count) / (2.0f * std::numbers::pi_v<float>));
    const int i0 = static_cast<int>(std::floor(f)) % count;
    const int i1 = static_cast<int>(std::ceil(f)) % count;
    const float t = f - std::floor(f);
    return position + offsets[i0] * (1.0f - t) + offsets[i1] * t;
}

void Stone::update(TreeGameState& state) {
    // Written as a negation so that a NaN time counts as due. The random wait of 1 to 2 spreads
    // the stones' ground lookups over different steps.
    if (!(nextUndergroundCheckT >= state.world.t)) {
        isUnderground = IsBelowSurface(state, position);
        nextUndergroundCheckT = state.world.t + state.world.random.range(1.0f, 2.0f);
    }
    boundsMin = position - vec2(radius + 5.0f);
    boundsMax = position + vec2(radius + 5.0f);
}

namespace {

// Built once, on first use, on top of the fields EntityRecord describes.
const RecordDescription<Stone>& StoneRecord() {
    static const auto record = RecordDescription<Stone>(EntityRecord())
                                   .value("colorProgress", &Stone::colorProgress)
                                   .value("radius", &Stone::radius)
                                   .list("offsets", &Stone::offsets, kOmitWhenEmpty)
                                   .value("minOffsetX", &Stone::minOffsetX)
                                   .value("maxOffsetX", &Stone::maxOffsetX)
                                   .value("nextUndergroundCheckT", &Stone::nextUndergroundCheckT)
                                   .value("isUnderground", &Stone::isUnderground);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Stone, StoneRecord)

} // namespace Process
