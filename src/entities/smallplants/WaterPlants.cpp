#include "entities/smallplants/WaterPlants.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/FindByHint.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Process {

namespace {

using T = EntityType;

EntityVectorV2& Bodies(GameWorld& world) {
    return world.container<WaterBody>(T::WaterBody);
}

// The last body in container order that holds the point, or null.
WaterBody* LastBodyHolding(TreeGameState& state, vec2 point) {
    EntityVectorV2& bodies = Bodies(state.world);
    for (int i = bodies.size() - 1; i >= 0; --i) {
        WaterBody& body = bodies.at<WaterBody>(i);
        if (WaterBodyContains(body, point)) return &body;
    }
    return nullptr;
}

// The water bodies, looked up once for a pass over the plants of a kind: no plant's step adds, removes
// or moves a body.
struct WaterBodyLookup {
    EntityVectorV2& all;
    WaterBody* first;

    explicit WaterBodyLookup(GameWorld& world)
        : all(world.untypedContainer(T::WaterBody)),
          first(all.holdsClass<WaterBody>() ? all.begin<WaterBody>() : nullptr) {}

    // What OwnOrHoldingWaterBody gives: nearly every plant finds its body where it stood last step.
    WaterBody* bodyOf(GameWorld& world, WaterPlant& plant) const {
        const int32_t hint = plant._waterBodyHint;
        if (first != nullptr && plant.waterBodyId != 0 && all.idAtIndexOrZero(hint) == plant.waterBodyId)
            return first + hint;
        return OwnOrHoldingWaterBody(world, plant.waterBodyId, plant._waterBodyHint, plant.position);
    }
};

// The plant's body: the one with its id, else the first in container order that holds its foot (whose
// id it then keeps). Null, with the plant marked for removal after the step, when there is none or the
// foot has left its span.
template <class Plant>
WaterBody* BodyOrRemove(TreeGameState& state, T type, Plant& plant, const WaterBodyLookup& bodies) {
    WaterBody* body = bodies.bodyOf(state.world, plant);
    if (body == nullptr || plant.position.x < body->positionWest.x ||
        plant.position.x > body->positionEast.x) {
        state.world.container<Plant>(type).markEntityForDeletion(plant);
        return nullptr;
    }
    return body;
}

// The draws every kind makes first: lean, then (after the kind's height) colour, sway phase and winter
// threshold.
void DrawLean(WaterPlant& plant, Random& random) {
    plant.up = LeanUp(random.uniform(-0.2f, 0.2f));
}
void DrawLooks(WaterPlant& plant, Random& random) {
    plant.colorMixFactor = random.uniform(0.0f, 1.0f);
    plant.noiseOffset = random.uniform(0.0f, 30.0f);
    plant.maxWinterAmount = random.uniform(0.0f, 0.5f);
}

// Pond weed, reed and lily: one plant at the point, with the draws in the kinds' shared order.
template <class Plant>
Plant* SpawnOne(TreeGameState& state, T type, const vec2& point, float groundOffset, vec2 maxSizeSpan,
                vec2 sizePerSecondSpan) {
    WaterBody* body = LastBodyHolding(state, point);
    if (body == nullptr) return nullptr;
    const uint64_t bodyId = Bodies(state.world).idOfEntity(*body);
    Random& random = state.world.random;
    Plant& plant = state.world.container<Plant>(type).template addEntity<Plant>();
    plant.position = point;
    DrawLean(plant, random);
    // A span of width 0 stands for the pond weed's fixed 9999, which draws nothing.
    plant.maxSize = maxSizeSpan.x == maxSizeSpan.y ? maxSizeSpan.x : random.uniformIn(maxSizeSpan);
    DrawLooks(plant, random);
    plant.sizePerSecond = random.uniformIn(sizePerSecondSpan);
    plant.groundOffset = groundOffset;
    plant.maxSizeNoiseOffset = random.uniform(0.0f, 20.0f);
    plant.waterBodyId = bodyId;
    if constexpr (std::is_base_of_v<SegmentedWaterPlant, Plant>) {
        plant.segmentHeightNoiseOffset = random.uniform(0.0f, 20.0f);
        plant.startWithLeafRight = random.chance(0.5f);
    }
    return &plant;
}

// The noise of the depth limit, worked out again only for an offset other than the last one (bit for
// bit).
float DepthNoise(WaterPlant& plant) {
    if (!plant._depthNoiseKnown || !SameBits(plant._depthNoiseFor, plant.maxSizeNoiseOffset)) {
        plant._depthNoise = SimplexNoise1D(plant.maxSizeNoiseOffset);
        plant._depthNoiseFor = plant.maxSizeNoiseOffset;
        plant._depthNoiseKnown = true;
    }
    return plant._depthNoise;
}

void Grow(WaterPlant& plant, float dt) {
    plant.size = std::min(plant.size + plant.sizePerSecond * dt, plant.maxSize);
}

// Reed and lily: the top grows once the stem is full grown.
void GrowTop(SegmentedWaterPlant& plant, float dt) {
    Grow(plant, dt);
    if (plant.size == plant.maxSize) plant.topSize = std::min(plant.topSize + 0.3f * dt, 1.0f);
}

} // namespace

bool WaterBodyContains(const WaterBody& body, vec2 point) {
    return body.positionWest.x < point.x && point.x < body.positionEast.x && point.y > body.surfaceY;
}

uint64_t FirstWaterBodyHolding(GameWorld& world, vec2 point) {
    EntityVectorV2& bodies = Bodies(world);
    for (int i = 0; i < bodies.size(); ++i) {
        if (WaterBodyContains(bodies.at<WaterBody>(i), point)) return bodies.idOfEntityAtIndex(i);
    }
    return 0;
}

WaterBody* OwnOrHoldingWaterBody(GameWorld& world, uint64_t& id, vec2 point) {
    EntityVectorV2& bodies = Bodies(world);
    if (WaterBody* own = bodies.findEntity<WaterBody>(id)) return own;
    id = FirstWaterBodyHolding(world, point);
    return bodies.findEntity<WaterBody>(id);
}

WaterBody* OwnOrHoldingWaterBody(GameWorld& world, uint64_t& id, int32_t& hint, vec2 point) {
    // Nearly every plant finds its body where it stood last step: one read of the id there (the class
    // is checked as the bodies are read).
    EntityVectorV2& all = world.untypedContainer(T::WaterBody);
    if (id != 0 && all.idAtIndexOrZero(hint) == id) return all.begin<WaterBody>() + hint;
    EntityVectorV2& bodies = Bodies(world);
    if (WaterBody* own = FindByHint<WaterBody>(bodies, id, hint)) return own;
    id = FirstWaterBodyHolding(world, point);
    return FindByHint<WaterBody>(bodies, id, hint);
}

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

bool SpawnGreenAlgae(TreeGameState& state, bool, const vec2& point, float) {
    WaterBody* body = LastBodyHolding(state, point);
    if (body == nullptr) return false;
    const uint64_t bodyId = Bodies(state.world).idOfEntity(*body);
    const EntityInfo& info = state.parameters.plants.greenAlgae.info;
    const int n = info.countPerPlacement;
    EntityVectorV2& algae = state.world.container<GreenAlgae>(T::GreenAlgae);
    const Path& ground = state.world.ground().path;
    Random& random = state.world.random;
    int made = 0;
    for (int i = 0; i < n; ++i) {
        const float x = point.x + GroupOffset(i, n);
        if (!WaterBodyContains(*body, vec2(x, point.y))) continue;
        vec2 g(x, point.y);
        vec2 normal(Path::kNoNormal, 0.0f);
        float d = 0.0f;
        ground.findClosestPointNearX(vec2(x, point.y), g, normal, d, false);
        bool crowded = false;
        for (int k = 0; k < algae.size() && !crowded; ++k)
            crowded = std::abs(algae.at<GreenAlgae>(k).position.x - g.x) < info.minSpacing;
        if (crowded) continue;
        if (g.x < state.unlockedWorldWest() || g.x > state.unlockedWorldEast()) continue;
        GreenAlgae& alga = algae.addEntity<GreenAlgae>();
        alga.position = g;
        DrawLean(alga, random);
        alga.maxSize = random.uniform(20.0f, 50.0f);
        DrawLooks(alga, random);
        alga.sizePerSecond = random.uniform(4.0f, 6.0f);
        alga.groundOffset = d;
        alga.maxSizeNoiseOffset = random.uniform(0.0f, 20.0f);
        alga.waterBodyId = bodyId;
        ++made;
    }
    return made > 0;
}

bool SpawnPondWeed(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnOne<PondWeed>(state, T::PondWeed, point, groundOffset, vec2(9999.0f), vec2(4.0f, 6.0f)) !=
           nullptr;
}

bool SpawnReed(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnOne<Reed>(state, T::Reed, point, groundOffset, vec2(180.0f, 250.0f), vec2(4.0f, 6.0f)) !=
           nullptr;
}

bool SpawnWaterLily(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    WaterLily* lily = SpawnOne<WaterLily>(state, T::WaterLily, point, groundOffset, vec2(180.0f, 250.0f),
                                          vec2(8.0f, 12.0f));
    if (lily == nullptr) return false;
    lily->lilySizeFactor = state.world.random.uniform(3.5f, 5.0f);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Growth
// ---------------------------------------------------------------------------------------------------

namespace {

// What a plant's step does once its body is found: the kinds' growth in the body.
void GrowAlga(GreenAlgae& alga, const WaterBody& body, float dt) {
    const float y = alga.position.y;
    // Only ever shrinks: its top stays below or within 5 of the surface.
    alga.maxSize = std::min(alga.maxSize, std::abs(body.surfaceY - 5.0f * DepthNoise(alga) - y));
    Grow(alga, dt);
    SetBoxAboveFoot(alga, 12.0f, alga.size + 10.0f);
}

void GrowPondWeed(PondWeed& weed, const WaterBody& body, float dt) {
    const float y = weed.position.y;
    // Follows the depth every step: its top ends 0 to 10 above the surface.
    weed.maxSize = std::abs(body.surfaceY - 5.0f * DepthNoise(weed) - y - 5.0f);
    Grow(weed, dt);
    SetBoxAboveFoot(weed, 16.0f, weed.size);
}

void GrowReed(Reed& reed, const WaterBody&, float dt) {
    GrowTop(reed, dt);
    SetBoxAboveFoot(reed, 18.0f, reed.size + 35.0f);
}

void StepAlga(TreeGameState& state, GreenAlgae& alga, const WaterBodyLookup& bodies) {
    if (const WaterBody* body = BodyOrRemove(state, T::GreenAlgae, alga, bodies))
        GrowAlga(alga, *body, state.stepLength);
}

void StepPondWeed(TreeGameState& state, PondWeed& weed, const WaterBodyLookup& bodies) {
    if (const WaterBody* body = BodyOrRemove(state, T::PondWeed, weed, bodies))
        GrowPondWeed(weed, *body, state.stepLength);
}

void StepReed(TreeGameState& state, Reed& reed, const WaterBodyLookup& bodies) {
    if (const WaterBody* body = BodyOrRemove(state, T::Reed, reed, bodies))
        GrowReed(reed, *body, state.stepLength);
}

void GrowLily(WaterLily& lily, const WaterBody& body, float dt) {
    GrowTop(lily, dt);
    // The stem ends at the surface: a deeper pond lets it grow again, a shallower one cuts it next step.
    lily.maxSize = std::abs(body.surfaceY - lily.position.y);
    SetBoxAboveFoot(lily, 50.0f, lily.size + 30.0f);
}

// Where a full-grown lily's head stands: above its foot, just under the surface.
vec2 LilyHeadPoint(const WaterLily& lily, const WaterBody& body) {
    return vec2(lily.position.x, body.surfaceY - 5.0f);
}

// Whether a full-grown lily's head stands where the lily would put it: still in its container (none
// has left it since this one was found) and put at that very point last.
bool LilyHeadInPlace(const WaterLily& lily, vec2 at, const EntityVectorV2& heads) {
    return lily._headFoundIn.lostNoneSince(heads) &&
           lily.flowerHeadLink.placedAlready(lily.flowerHeadId, at, ContainerResetCount());
}

void StepWaterLily(TreeGameState& state, WaterLily& lily, const WaterBodyLookup& bodies) {
    const WaterBody* body = BodyOrRemove(state, T::WaterLily, lily, bodies);
    if (body == nullptr) return;
    GrowLily(lily, *body, state.stepLength);
    if (lily.topSize != 1.0f) return;
    const vec2 at = LilyHeadPoint(lily, *body);
    // A head in place stands there already: nothing to look up, add or put.
    EntityVectorV2& heads = state.world.untypedContainer(T::FlowerHead);
    if (LilyHeadInPlace(lily, at, heads)) return;
    if (FindFlowerHead(state, lily.flowerHeadId, lily.flowerHeadLink.hint) == nullptr) {
        const uint64_t ownId = state.world.container<WaterLily>(T::WaterLily).idOfEntity(lily);
        lily.flowerHeadId = AddFlowerHead(state, T::WaterLily, ownId, 10.0f, lily.position);
    }
    PlaceFlowerHead(state, lily.flowerHeadId, lily.flowerHeadLink, at);
    lily._headFoundIn = ContainerMark::Of(heads);
}

// Every plant of a kind in the container's order, as their own updates step them: a plant's step
// changes the plant alone (it marks itself, and a lily adds a flower head elsewhere), so the bodies
// are looked up once for all of them.
template <class Plant, void (*kStep)(TreeGameState&, Plant&, const WaterBodyLookup&)>
void StepAll(TreeGameState& state, EntityVectorV2& plants) {
    const WaterBodyLookup bodies(state.world);
    Plant* const first = plants.begin<Plant>();
    const int count = plants.size();
    for (int i = 0; i < count; ++i)
        kStep(state, first[i], bodies);
}

// A look over a kind's plants (StillPlants.h): besides the look, a plant's step reads its water body,
// so the look keeps the mark of the bodies' container too. A body changes in place only when the
// ground's edits reshape lakes, which count as moves; so while the container holds the same bodies,
// every plant finds the body it found then, as it was.
struct StillWaterPlants {
    StillLook look;
    ContainerMark bodies;
    // The lilies' look also keeps the heads' container's: a full-grown lily whose head was in place in
    // it then has it in place while the container has lost no head since.
    ContainerMark heads;
};

template <class Plant> StillWaterPlants& KeptStillWaterPlants() {
    static StillWaterPlants kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the water plants' still looks", [] {
    KeptStillWaterPlants<GreenAlgae>() = StillWaterPlants();
    KeptStillWaterPlants<PondWeed>() = StillWaterPlants();
    KeptStillWaterPlants<Reed>() = StillWaterPlants();
    KeptStillWaterPlants<WaterLily>() = StillWaterPlants();
});

// Whether a step of every plant would leave each as it is, bit for bit: its body found (with the same
// id) and holding its foot, and its growth there changing nothing. The plants have just been stepped.
template <class Plant, void (*kGrow)(Plant&, const WaterBody&, float)>
bool LookStill(TreeGameState& state, EntityVectorV2& plants, const WaterBodyLookup& bodies) {
    for (const Plant& plant : EntityRange<Plant>(plants)) {
        Plant stepped = plant;
        const WaterBody* body = bodies.bodyOf(state.world, stepped);
        if (body == nullptr || stepped.waterBodyId != plant.waterBodyId ||
            plant.position.x < body->positionWest.x || plant.position.x > body->positionEast.x)
            return false;
        kGrow(stepped, *body, state.stepLength);
        if (!SameBits(stepped.size, plant.size) || !SameBits(stepped.maxSize, plant.maxSize) ||
            std::memcmp(&stepped.boundsMin, &plant.boundsMin, sizeof(vec2)) != 0 ||
            std::memcmp(&stepped.boundsMax, &plant.boundsMax, sizeof(vec2)) != 0)
            return false;
        if constexpr (std::is_base_of_v<SegmentedWaterPlant, Plant>)
            if (!SameBits(stepped.topSize, plant.topSize)) return false;
        if constexpr (std::is_same_v<Plant, WaterLily>)
            if (plant.topSize == 1.0f && !LilyHeadInPlace(plant, LilyHeadPoint(plant, *body),
                                                          state.world.untypedContainer(T::FlowerHead)))
                return false;
    }
    return true;
}

// StepAll, left out while a look holds.
template <class Plant, void (*kStep)(TreeGameState&, Plant&, const WaterBodyLookup&),
          void (*kGrow)(Plant&, const WaterBody&, float)>
void StepAllUnlessStill(TreeGameState& state, EntityVectorV2& plants) {
    const bool leaves = StillPlantsLeftUnvisited();
    StillWaterPlants& kept = KeptStillWaterPlants<Plant>();
    EntityVectorV2& bodies = state.world.untypedContainer(T::WaterBody);
    if (leaves) {
        bool holds = kept.look.holds(plants, state.stepLength) && kept.bodies.size == bodies.size() &&
                     kept.bodies.lostNoneSince(bodies);
        if constexpr (std::is_same_v<Plant, WaterLily>)
            holds = holds && kept.heads.lostNoneSince(state.world.untypedContainer(T::FlowerHead));
        if (holds) return;
        kept.look.forget();
    }
    StepAll<Plant, kStep>(state, plants);
    if (!leaves || !kept.look.looksNow(plants)) return;
    kept.look.found(LookStill<Plant, kGrow>(state, plants, WaterBodyLookup(state.world)), plants,
                    state.stepLength);
    kept.bodies = ContainerMark::Of(bodies);
    if constexpr (std::is_same_v<Plant, WaterLily>)
        kept.heads = ContainerMark::Of(state.world.untypedContainer(T::FlowerHead));
}

} // namespace

void GreenAlgae::update(TreeGameState& state) {
    StepAlga(state, *this, WaterBodyLookup(state.world));
}

void GreenAlgae::updateContainer(TreeGameState& state, EntityVectorV2& algae) {
    StepAllUnlessStill<GreenAlgae, StepAlga, GrowAlga>(state, algae);
}

void PondWeed::update(TreeGameState& state) {
    StepPondWeed(state, *this, WaterBodyLookup(state.world));
}

void PondWeed::updateContainer(TreeGameState& state, EntityVectorV2& weeds) {
    StepAllUnlessStill<PondWeed, StepPondWeed, GrowPondWeed>(state, weeds);
}

void Reed::update(TreeGameState& state) {
    StepReed(state, *this, WaterBodyLookup(state.world));
}

void Reed::updateContainer(TreeGameState& state, EntityVectorV2& reeds) {
    StepAllUnlessStill<Reed, StepReed, GrowReed>(state, reeds);
}

void WaterLily::update(TreeGameState& state) {
    StepWaterLily(state, *this, WaterBodyLookup(state.world));
}

void WaterLily::updateContainer(TreeGameState& state, EntityVectorV2& lilies) {
    StepAllUnlessStill<WaterLily, StepWaterLily, GrowLily>(state, lilies);
}

// ---------------------------------------------------------------------------------------------------
// Records: a chain, each kind's the one before with keys appended
// ---------------------------------------------------------------------------------------------------

namespace {

template <class Plant> RecordDescription<Plant> WaterPlantRecord() {
    return RecordDescription<Plant>(EntityRecord())
        .value("up", &WaterPlant::up)
        .value("size", &WaterPlant::size)
        .value("maxSize", &WaterPlant::maxSize)
        .value("colorMixFactor", &WaterPlant::colorMixFactor)
        .value("noiseOffset", &WaterPlant::noiseOffset)
        .value("maxWinterAmount", &WaterPlant::maxWinterAmount)
        .value("sizePerSecond", &WaterPlant::sizePerSecond)
        .value("maxSizeNoiseOffset", &WaterPlant::maxSizeNoiseOffset)
        .value("waterBodyId", &WaterPlant::waterBodyId);
}

template <class Plant> RecordDescription<Plant> SegmentedRecord() {
    return WaterPlantRecord<Plant>()
        .value("segmentHeightNoiseOffset", &SegmentedWaterPlant::segmentHeightNoiseOffset)
        .value("startWithLeafRight", &SegmentedWaterPlant::startWithLeafRight)
        .value("topSize", &SegmentedWaterPlant::topSize);
}

const RecordDescription<GreenAlgae>& GreenAlgaeRecord() {
    static const auto record = WaterPlantRecord<GreenAlgae>();
    return record;
}
const RecordDescription<PondWeed>& PondWeedRecord() {
    static const auto record = WaterPlantRecord<PondWeed>();
    return record;
}
const RecordDescription<Reed>& ReedRecord() {
    static const auto record = SegmentedRecord<Reed>();
    return record;
}
const RecordDescription<WaterLily>& WaterLilyRecord() {
    static const auto record = SegmentedRecord<WaterLily>()
                                   .value("lilySizeFactor", &WaterLily::lilySizeFactor)
                                   .value("flowerHeadId", &WaterLily::flowerHeadId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(GreenAlgae, GreenAlgaeRecord)
WILDMERE_ENTITY_RECORD(PondWeed, PondWeedRecord)
WILDMERE_ENTITY_RECORD(Reed, ReedRecord)
WILDMERE_ENTITY_RECORD(WaterLily, WaterLilyRecord)

} // namespace Process
