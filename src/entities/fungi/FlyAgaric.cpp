/*
 * Runs a mushroom grown by a behaviour-tree script: the script changes the stem's nodes, and
 * positions and bounds are worked out from their angles and distances. Setup starts the script and
 * the mycelium; each update then steps the script before deciding whether the positions are out of
 * date. Clicks are tested against the bounds the last recalculation left. Reading fills the plain
 * members first, then hands the script and stem to the shared reader.
 */
#include "entities/fungi/FlyAgaric.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "behavior/BehaviorTree.h"
#include "behavior/ScriptGrowthRecord.h"
#include "container/EntityVectorAccess.h"
#include "entities/fungi/Mycelium.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "view/ScreenMapping.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Process {

namespace {

EntityVectorV2& FlyAgarics(GameWorld& world) {
    return world.container<FlyAgaric>(EntityType::FlyAgaric);
}

} // namespace

bool SpawnFlyAgaric(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    FlyAgarics(state.world).addEntity<FlyAgaric>().setup(state, point, groundOffset);
    return true;
}

// The mushroom must already be in its container, as its id is asked for here. Position and ground
// offset are set before the mycelium, which starts from them.
void FlyAgaric::setup(TreeGameState& state, vec2 at, float atGroundOffset) {
    position = at;
    groundOffset = atGroundOffset;
    // A script that cannot be read leaves the mushroom without a stem; its mycelium still grows.
    StartScriptGrowth(state.behaviorTrees, growth, BehaviorTreeAssetPath(kScriptFile));
    scale = state.world.random.range(0.35f, 0.45f);
    stemSeed = state.world.random.intRange(0, 200000);
    const uint64_t ownId = FlyAgarics(state.world).idOfEntity(*this);
    myceliumId = SpawnMushroomMycelium(state, *this, EntityType::FlyAgaric, ownId, kMyceliumLength);
}

void FlyAgaric::update(TreeGameState& state) {
    const bool ticked = StepScriptGrowthInTurn(state.behaviorTrees, growth, stem).ticked;
    // Before the first recalculation _shapeAt is not a number and equals no position, so the first
    // update never stops here.
    if (!ticked && position == _shapeAt && scale == _shapeScale && stem.nodes.size() == _shapeNodes) return;
    recalculatePositionsAndBounds();
    _shapeAt = position;
    _shapeScale = scale;
    _shapeNodes = stem.nodes.size();
}

void FlyAgaric::recalculatePositionsAndBounds() {
    // An inverted box: the first node sets both corners, and without nodes no point lies inside,
    // so no click hits.
    boundsMin = vec2(std::numeric_limits<float>::max());
    boundsMax = vec2(-std::numeric_limits<float>::max());
    if (stem.nodes.empty()) return;
    stem.forEachNode(0,
                     [this](StemNode& node, const ParentData& parent, ParentData& child) {
                         // Angles are in degrees and add up from the foot, starting at -90, which
                         // is up as y grows downwards. A first node of angle 0 and distance 10 at
                         // scale 0.4 lands 4 units above position; a child of angle 30 then heads
                         // along -60, up and to the right.
                         const float a = node.angle + parent.angle;
                         const float radians = a * std::numbers::pi_v<float> / 180.0f;
                         node.position = parent.position +
                                         vec2(std::cos(radians), std::sin(radians)) * node.distance * scale;
                         child = {node.position, a};
                         boundsMin = glm::min(boundsMin, node.position - vec2(5.0f));
                         boundsMax = glm::max(boundsMax, node.position + vec2(5.0f));
                     },
                     {position, -90.0f});
}

bool FlyAgaric::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return ClickMushroom(state, *this, EntityType::FlyAgaric, FlyAgarics(state.world).idOfEntity(*this),
                         point, testOnly, myceliumId);
}

// ---------------------------------------------------------------------------------------------------
// Record
// ---------------------------------------------------------------------------------------------------

namespace {

// The stem and the script are read together by the plants' shared reader, which refuses a damaged one.
const RecordDescription<FlyAgaric>& FlyAgaricRecord() {
    static const auto record = [] {
        RecordDescription<FlyAgaric> r{EntityRecord()};
        r.value("stemSeed", &FlyAgaric::stemSeed);
        AddScriptGrowthMembers(r, &FlyAgaric::stem, &FlyAgaric::growth)
            .value("myceliumId", &FlyAgaric::myceliumId)
            .value("scale", &FlyAgaric::scale);
        return r;
    }();
    return record;
}

} // namespace

JSONValue FlyAgaric::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return FlyAgaricRecord().write(*this, allocator);
}

void FlyAgaric::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    FlyAgaricRecord().read(value, *this);
    // Makes the next update work the nodes out afresh, even where position, scale and node count
    // match those before the read.
    _shapeAt = vec2(std::numeric_limits<float>::quiet_NaN());
    ReadScriptGrowth(state.behaviorTrees, value, BehaviorTreeAssetPath(kScriptFile), growth, stem);
}

} // namespace Process
