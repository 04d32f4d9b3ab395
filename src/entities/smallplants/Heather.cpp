/*
 * Plants groups of heathers on the ground, grows each to its own full size and keeps a flower head
 * at its tip. Spawning sets the plant up and then adds the head, whose id and link the plant keeps
 * for every later step. The container's pass steps all plants, then may check whether another step
 * would change any of them; while that finding holds, later passes return at once. The check
 * repeats the step's arithmetic, so the two have to be changed together.
 */
#include "entities/smallplants/Heather.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "entities/terrain/Ground.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Process {

namespace {

EntityVectorV2& Heathers(GameWorld& world) {
    return world.container<Heather>(EntityType::Heather);
}

// The comparison is strict: with a spacing of 20, a plant 19.9 away crowds the place and one
// exactly 20 away does not.
bool CrowdedByHeather(TreeGameState& state, float x, float spacing) {
    EntityVectorV2& heathers = Heathers(state.world);
    for (int i = 0; i < heathers.size(); ++i)
        if (std::abs(heathers.at<Heather>(i).position.x - x) < spacing) return true;
    return false;
}

} // namespace

// Places that fail a test are skipped without a substitute, so a group may come out smaller than
// asked; the answer is false only when nothing was planted.
bool SpawnHeather(TreeGameState& state, bool, const vec2& point, float) {
    const EntityInfo& info = state.parameters.plants.heather.info;
    const int n = info.countPerPlacement;
    const Path& ground = state.world.ground().path;
    Random& random = state.world.random;
    int placed = 0;
    for (int i = 0; i < n; ++i) {
        const vec2 query(point.x + GroupOffset(i, n), point.y);
        vec2 foot = query;
        vec2 normal(Path::kNoNormal, 0.0f);
        float arc = 0.0f;
        ground.findClosestPointNearX(query, foot, normal, arc, false);
        // Tested on the foot found on the ground path, not on the point asked for, since the foot
        // is where the plant will stand. A foot exactly on a border is accepted.
        if (foot.x < state.unlockedWorldWest() || foot.x > state.unlockedWorldEast()) continue;
        // Plants added earlier in this loop are already in the container, so the members of one
        // group keep their distance from each other too.
        if (CrowdedByHeather(state, foot.x, info.minSpacing)) continue;

        Heather& heather = Heathers(state.world).addEntity<Heather>();
        heather.position = foot;
        heather.groundOffset = arc;
        heather.up = LeanUp(random.uniform(-0.2f, 0.2f));
        // Drawn here although used only further down: the order of the draws decides which value
        // each field gets from the generator.
        const float phase = random.uniform(0.0f, 30.0f);
        heather.sizePerSecond = random.uniform(4.0f, 6.0f);
        heather.maxSize = random.uniform(25.0f, 50.0f);
        heather.randomSeed = random.uniform(1000.0f, 60000.0f);
        // Every heather starts below its full size: growth takes between (25 - 9) / 6, about 2.7,
        // and (50 - 9) / 4, about 10.3 seconds.
        heather.size = 9.0f;
        heather.stemOffsets = WanderingStem(heather.maxSize, 3.0f, phase);
        // Comes last because the tip is asked of the finished plant. The head goes into another
        // container, so the reference to the heather stays good.
        heather.flowerHeadEntityId =
            AddFlowerHead(state, EntityType::Heather, Heathers(state.world).idOfEntity(heather), 1.0f,
                          heather.position + heather.tipOffset());
        ++placed;
    }
    return placed > 0;
}

namespace {

// A plant's step: it grows and keeps its head at its stem's tip. Nothing is added or removed.
[[gnu::always_inline]] inline void GrowHeather(TreeGameState& state, Heather& heather) {
    // The cap gives exactly maxSize once reached, so a grown plant's size repeats to the bit,
    // which the still look relies on.
    heather.size = std::min(heather.size + state.stepLength * heather.sizePerSecond, heather.maxSize);
    // A foot at (100, 200) gives a box from (65, 140) to (135, 210), whatever the plant's size.
    SetBoxFromFoot(heather, vec2(-35.0f, -60.0f), vec2(35.0f, 10.0f));
    PlaceFlowerHead(state, heather.flowerHeadEntityId, heather.flowerHeadLink,
                    heather.position + heather.tipOffset());
}

// A look over the heathers (StillPlants.h): a heather's step reads the heather, the step length and
// the count of resets its head's link compares, so while the look holds a heather at its length, with its
// box and its head put at its tip under the same count, stays as it is.
StillLook& KeptStillHeathers() {
    static StillLook kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the heathers' still look", [] { KeptStillHeathers() = StillLook(); });

bool LookStill(EntityVectorV2& heathers, float stepLength) {
    const uint64_t resets = ContainerResetCount();
    for (const Heather& heather : EntityRange<Heather>(heathers)) {
        // The step is tried on a copy, so looking changes no plant and places no head.
        Heather stepped = heather;
        stepped.size = std::min(heather.size + stepLength * heather.sizePerSecond, heather.maxSize);
        SetBoxFromFoot(stepped, vec2(-35.0f, -60.0f), vec2(35.0f, 10.0f));
        // The size is compared first: once it is known to stay, the plant's present tip is also
        // the tip after a step, and the link can be asked about it.
        if (!SameBits(stepped.size, heather.size) ||
            std::memcmp(&stepped.boundsMin, &heather.boundsMin, sizeof(vec2)) != 0 ||
            std::memcmp(&stepped.boundsMax, &heather.boundsMax, sizeof(vec2)) != 0 ||
            !heather.flowerHeadLink.placedAlready(heather.flowerHeadEntityId,
                                                  heather.position + heather.tipOffset(), resets))
            return false;
    }
    return true;
}

} // namespace

void Heather::update(TreeGameState& state) {
    GrowHeather(state, *this);
}

void Heather::updateContainer(TreeGameState& state, EntityVectorV2& heathers) {
    const bool leaves = StillPlantsLeftUnvisited();
    StillLook& kept = KeptStillHeathers();
    if (leaves) {
        if (kept.holds(heathers, state.stepLength)) return;
        // A finding that no longer holds is dropped before the plants change, so it cannot excuse
        // a later pass.
        kept.forget();
    }
    for (Heather& heather : EntityRange<Heather>(heathers))
        GrowHeather(state, heather);
    // Looks only after the growth, so the finding describes the plants as this pass leaves them.
    if (leaves && kept.looksNow(heathers))
        kept.found(LookStill(heathers, state.stepLength), heathers, state.stepLength);
}

namespace {

// The head's link is left out: a new heather's link names no placed head, so its first step after
// loading puts the head at the tip again. The stem's offsets are written because the phase they
// were made from is not kept.
const RecordDescription<Heather>& HeatherRecord() {
    static const auto record = RecordDescription<Heather>(EntityRecord())
                                   .value("up", &Heather::up)
                                   .value("size", &Heather::size)
                                   .value("maxSize", &Heather::maxSize)
                                   .value("sizePerSecond", &Heather::sizePerSecond)
                                   .value("randomSeed", &Heather::randomSeed)
                                   .value("flowerHeadEntityId", &Heather::flowerHeadEntityId)
                                   .list("stemOffsets", &Heather::stemOffsets, kOmitWhenEmpty);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Heather, HeatherRecord)

} // namespace Process
