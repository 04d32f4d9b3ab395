/*
 * Spawns, grows, clicks and saves a mushroom that stands on the ground's surface. Spawning settles
 * the foot first, since the mycelium it starts is placed from the mushroom's position and ground
 * offset. The centre line is worked out once there and kept with the entity, so drawing only reads
 * it. Each update lays the box that both clicks and drawing are tested against.
 */
#include "entities/fungi/Chanterelle.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/fungi/Mycelium.h"
#include "entities/terrain/Ground.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Chanterelles(GameWorld& world) {
    return world.container<Chanterelle>(EntityType::Chanterelle);
}

} // namespace

std::vector<vec2> ChanterelleStemOffsets(float maxSize, float noiseOffset) {
    std::vector<vec2> offsets;
    float x = 0.0f;
    // The end is left out: a maxSize of 18 gives y = 0, -3 and so on to -15, six points, while 3
    // or less gives at most one, too few for the drawing. The first point has x = 0, so the line
    // starts at the foot.
    for (float y = 0.0f; y > -maxSize; y -= 3.0f) {
        offsets.emplace_back(x, y);
        x += SimplexNoise1D(y * 0.03f + noiseOffset) * 2.0f;
    }
    return offsets;
}

bool SpawnChanterelle(TreeGameState& state, bool, const vec2& point, float) {
    vec2 foot = point;
    float along = 0.0f;
    if (state.world.untypedContainer(EntityType::Ground).size() > 0) {
        const Path& ground = state.world.ground().path;
        // Without a ground path of two key frames the foot stays at the given point and the offset
        // at 0.
        if (ground.getKeyFrames().size() >= 2) ground.closestPointAndDistanceNearX(point, foot, along);
    }
    EntityVectorV2& chanterelles = Chanterelles(state.world);
    Chanterelle& chanterelle = chanterelles.addEntity<Chanterelle>();
    chanterelle.position = foot;
    Random& random = state.world.random;
    const float tilt = random.uniform(-0.2f, 0.2f);
    chanterelle.up = vec2(tilt, -1.0f) / std::sqrt(tilt * tilt + 1.0f);
    const float noiseOffset = random.uniform(0.0f, 30.0f);
    chanterelle.sizePerSecond = random.uniformIn(vec2(4.0f, 6.0f));
    chanterelle.groundOffset = along;
    chanterelle.maxSize = chanterelle.size = random.range(18.0f, 40.0f);
    chanterelle.randomSeed = random.range(1000.0f, 60000.0f);
    const uint64_t ownId = chanterelles.idOfEntity(chanterelle);
    // The mycelium keeps this id and is marked for deletion once no such mushroom is found.
    chanterelle.myceliumId = SpawnMushroomMycelium(state, chanterelle, EntityType::Chanterelle, ownId,
                                                   Chanterelle::kMyceliumLength);
    chanterelle.stemOffsets = ChanterelleStemOffsets(chanterelle.maxSize, noiseOffset);
    return true;
}

void Chanterelle::update(TreeGameState& state) {
    // A spawned one is at maxSize already and stays there; only one read with a smaller size
    // grows.
    size = std::min(size + state.stepLength * sizePerSecond, maxSize);
    boundsMin = position + vec2(-35.0f, -60.0f);
    boundsMax = position + vec2(35.0f, 10.0f);
}

bool Chanterelle::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return ClickMushroom(state, *this, EntityType::Chanterelle, Chanterelles(state.world).idOfEntity(*this),
                         point, testOnly, myceliumId);
}

namespace {

const RecordDescription<Chanterelle>& ChanterelleRecord() {
    // The centre line's points are saved because the noise offset they came from is not kept.
    static const auto record = RecordDescription<Chanterelle>(EntityRecord())
                                   .value("up", &Chanterelle::up)
                                   .value("size", &Chanterelle::size)
                                   .value("maxSize", &Chanterelle::maxSize)
                                   .value("sizePerSecond", &Chanterelle::sizePerSecond)
                                   .value("randomSeed", &Chanterelle::randomSeed)
                                   .value("myceliumId", &Chanterelle::myceliumId)
                                   .list("stemOffsets", &Chanterelle::stemOffsets, kOmitWhenEmpty);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Chanterelle, ChanterelleRecord)

} // namespace Process
