/*
 * Creates pockets of groundwater, gives them a noise-shaped outline, prunes their links and turns
 * them into JSON and back. Spawning and loading meet in buildOutline, which multiplies by scale
 * and adds position, so both have to be set before it runs. It draws from the world's generator,
 * so loading a pocket moves that generator on as well.
 */
#include "entities/terrain/Groundwater.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "TreeGameState.h"
#include "parameters/Noise.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The outline samples the noise along a circle of this radius, so the last point runs into the
// first without a jump.
constexpr float kGroundwaterOutlineNoiseRadius = 0.7f;
const FractalNoise kGroundwaterOutlineNoise{1.0f, 1.0f, 2.0f, 0.5f};

} // namespace

bool SpawnGroundwater(TreeGameState& state, bool, const vec2& point, float) {
    Groundwater& pocket =
        state.world.container<Groundwater>(EntityType::Groundwater).addEntity<Groundwater>();
    pocket.position = point;
    const GroundwaterParameters& parameters = state.parameters.game.groundwater;
    pocket.scale = state.world.random.uniformIn(parameters.scaleRange);
    // Mean radius: a range of 10 to 30 at scale 1.5 gives 20 * 1.5 = 30. The outline has this
    // radius where its noise is 0.
    pocket.radius = (parameters.radiusRange.x + parameters.radiusRange.y) * 0.5f * pocket.scale;
    pocket.buildOutline(state);
    // A new pocket answers with the square of its mean radius; a loaded one with its outline.
    pocket.boundsMin = pocket.position - vec2(pocket.radius);
    pocket.boundsMax = pocket.position + vec2(pocket.radius);
    // Drawn after the scale and the outline's two values; another order would give different
    // pockets from the same generator state.
    pocket.colorProgress = state.world.random.range(0.0f, 1.0f);
    return true;
}

void Groundwater::buildOutline(TreeGameState& state) {
    const GroundwaterParameters& parameters = state.parameters.game.groundwater;
    Random& random = state.world.random;
    const float a = random.range(0.0f, 40.0f);
    const float b = random.range(0.0f, 40.0f);
    const float minRadius = parameters.radiusRange.x;
    const float maxRadius = parameters.radiusRange.y;
    outlineOffsets.reserve(outlineOffsets.size() + kOutlinePointCount);
    for (int i = 0; i < kOutlinePointCount; ++i) {
        // Steps of 6 degrees, so 60 points make one full turn. The 30 is half of
        // kOutlinePointCount and has to change with it.
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 30.0f;
        const float h = kGroundwaterOutlineNoise.sample2D(2, kGroundwaterOutlineNoiseRadius * std::cos(angle) + b,
                                               kGroundwaterOutlineNoiseRadius * std::sin(angle) + a);
        // Maps noise from -1..1 to the radius range: with 10 to 30 and scale 1.5, h = -1 gives 15,
        // 0 gives 30 and 1 gives 45.
        const float r = ((maxRadius - minRadius) * (h + 1.0f) * 0.5f + minRadius) * scale;
        outlineOffsets.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    // Starts inside out, so the first offset sets both corners.
    boundsMin = vec2(std::numeric_limits<float>::max());
    boundsMax = vec2(-std::numeric_limits<float>::max());
    for (const vec2& offset : outlineOffsets) {
        boundsMin = glm::min(boundsMin, position + offset);
        boundsMax = glm::max(boundsMax, position + offset);
    }
}

namespace {

// Resolves a pocket's links through the world's type records.
class RecordResolver final : public EntityLinkResolver {
  public:
    explicit RecordResolver(TreeGameState& state) : _state(state) {}
    Entity* findEntity(EntityType type, uint64_t id) override {
        const EntityTypeRecord& record = _state.entityTypeRecord(type);
        // A type whose record has no lookup function resolves to null instead of calling an empty
        // one.
        return record.findEntity ? record.findEntity(id) : nullptr;
    }
    NeighborList* neighborsOf(Entity&, EntityType) override { return nullptr; }

  private:
    TreeGameState& _state;
};

} // namespace

void Groundwater::update(TreeGameState& state) {
    RecordResolver resolver(state);
    neighbors.prune(resolver);
}

namespace {

const RecordDescription<Groundwater>& GroundwaterRecord() {
    static const auto record =
        RecordDescription<Groundwater>(EntityRecord())
            .value("radius", &Groundwater::radius)
            .value("colorProgress", &Groundwater::colorProgress)
            .value("scale", &Groundwater::scale)
            // The record repeats these two names after the entity's own pair; readers take the first pair.
            .value("boundsMin", &Groundwater::boundsMin, kWriteOnly)
            .value("boundsMax", &Groundwater::boundsMax, kWriteOnly)
            .record("neighbors", &Groundwater::neighbors, NeighborListRecord());
    return record;
}

} // namespace

JSONValue Groundwater::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return GroundwaterRecord().write(*this, allocator);
}

void Groundwater::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    GroundwaterRecord().read(value, *this);
    // The outline is not saved: a loaded pocket gets a new shape of the same size, and its own bounds
    // follow that shape.
    outlineOffsets.clear();
    // buildOutline appends, hence the clearing, and it needs the scale read from the record above.
    buildOutline(state);
}

} // namespace Process
