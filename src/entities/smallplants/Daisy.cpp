#include "entities/smallplants/Daisy.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <cstring>

namespace Process {

namespace {

EntityVectorV2& Daisies(GameWorld& world) {
    return world.container<Daisy>(EntityType::Daisy);
}

} // namespace

bool SpawnDaisy(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Random& random = state.world.random;
    Daisy& daisy = Daisies(state.world).addEntity<Daisy>();
    daisy.position = point;
    daisy.up = LeanUp(random.uniform(-0.1f, 0.1f));
    daisy.maxSize = random.uniform(80.0f, 100.0f);
    daisy.randomSeed = random.uniform(100.0f, 12000.0f);
    daisy.groundOffset = groundOffset;
    return true;
}

namespace {

// A daisy's step; `daisies` is its container. It changes only the daisy and the heads.
[[gnu::always_inline]] inline void StepDaisy(TreeGameState& state, Daisy& daisy, EntityVectorV2& daisies) {
    if (daisy.flowerHeadEntityId == 0) {
        daisy.flowerHeadEntityId =
            AddFlowerHead(state, EntityType::Daisy, daisies.idOfEntity(daisy), 5.0f, daisy.position);
    }
    PlaceFlowerHead(state, daisy.flowerHeadEntityId, daisy.flowerHeadLink,
                    daisy.position + daisy.up * daisy.size);
    if (state.winterAmount == 0.0f)
        daisy.size = std::min(daisy.size + 20.0f * state.stepLength, daisy.maxSize);
    if (state.winterStarted) daisy.size = 0.0f;
    SetBoxAboveFoot(daisy, 30.0f, daisy.size, 10.0f);
}

// A look over the daisies (StillPlants.h): besides the look, a daisy's step reads the winter start, the
// winter amount (it grows only without winter) and the count of resets its head's link compares.
// `anyGrows` tells whether a step without winter would lengthen any daisy; while the look holds, with the
// same winter start and no such step, every daisy stays as it is.
struct StillDaisies {
    StillLook look;
    bool winterStarted = false;
    bool anyGrows = false;
};

StillDaisies& KeptStillDaisies() {
    static StillDaisies kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the daisies' still look", [] { KeptStillDaisies() = StillDaisies(); });

bool StillNow(const StillDaisies& kept, const EntityVectorV2& daisies, const TreeGameState& state) {
    return kept.look.holds(daisies, state.stepLength) && kept.winterStarted == state.winterStarted &&
           (state.winterStarted || !(kept.anyGrows && state.winterAmount == 0.0f));
}

// Whether a step of every daisy would leave each as it is, bit for bit, and whether one without winter
// would lengthen any. The daisies have just been stepped.
bool LookStill(EntityVectorV2& daisies, const TreeGameState& state, bool& anyGrows) {
    const uint64_t resets = ContainerResetCount();
    anyGrows = false;
    for (const Daisy& daisy : EntityRange<Daisy>(daisies)) {
        if (!daisy.flowerHeadLink.placedAlready(daisy.flowerHeadEntityId,
                                                daisy.position + daisy.up * daisy.size, resets))
            return false;
        Daisy stepped = daisy;
        const float grown = std::min(daisy.size + 20.0f * state.stepLength, daisy.maxSize);
        if (state.winterAmount == 0.0f) stepped.size = grown;
        if (state.winterStarted) stepped.size = 0.0f;
        SetBoxAboveFoot(stepped, 30.0f, stepped.size, 10.0f);
        if (!SameBits(stepped.size, daisy.size) ||
            std::memcmp(&stepped.boundsMin, &daisy.boundsMin, sizeof(vec2)) != 0 ||
            std::memcmp(&stepped.boundsMax, &daisy.boundsMax, sizeof(vec2)) != 0)
            return false;
        anyGrows = anyGrows || !SameBits(grown, daisy.size);
    }
    return true;
}

} // namespace

void Daisy::update(TreeGameState& state) {
    StepDaisy(state, *this, Daisies(state.world));
}

void Daisy::updateContainer(TreeGameState& state, EntityVectorV2& daisies) {
    const bool leaves = StillPlantsLeftUnvisited();
    StillDaisies& kept = KeptStillDaisies();
    if (leaves) {
        if (StillNow(kept, daisies, state)) return;
        kept.look.forget();
    }
    for (Daisy& daisy : EntityRange<Daisy>(daisies))
        StepDaisy(state, daisy, daisies);
    if (!leaves || !kept.look.looksNow(daisies)) return;
    bool anyGrows = false;
    kept.look.found(LookStill(daisies, state, anyGrows), daisies, state.stepLength);
    kept.winterStarted = state.winterStarted;
    kept.anyGrows = anyGrows;
}

namespace {

const RecordDescription<Daisy>& DaisyRecord() {
    static const auto record = RecordDescription<Daisy>(EntityRecord())
                                   .value("up", &Daisy::up)
                                   .value("size", &Daisy::size)
                                   .value("maxSize", &Daisy::maxSize)
                                   .value("randomSeed", &Daisy::randomSeed)
                                   .value("flowerHeadEntityId", &Daisy::flowerHeadEntityId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Daisy, DaisyRecord)

} // namespace Process
