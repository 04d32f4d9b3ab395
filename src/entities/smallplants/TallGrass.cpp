#include "entities/smallplants/TallGrass.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "entities/terrain/Ground.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Process {

namespace {

EntityVectorV2& Blades(GameWorld& world) {
    return world.container<TallGrassLeaf>(EntityType::TallGrass);
}

bool CrowdedByBlade(TreeGameState& state, float x, float spacing) {
    EntityVectorV2& blades = Blades(state.world);
    for (int i = 0; i < blades.size(); ++i)
        if (std::abs(blades.at<TallGrassLeaf>(i).position.x - x) < spacing) return true;
    return false;
}

} // namespace

int PlantTallGrassRow(TreeGameState& state, vec2 point) {
    const TallGrassParameters& parameters = state.parameters.plants.tallGrass;
    const int n = parameters.info.countPerPlacement;
    const float width = parameters.spawnWidth;
    const Path& ground = state.world.ground().path;
    Random& random = state.world.random;
    int planted = 0;
    for (int i = 0; i < n; ++i) {
        // A single blade stands at the point itself.
        const float x =
            n > 1 ? (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) * width + point.x : point.x;
        vec2 foot(x, point.y);
        vec2 normal(0.0f);
        float arc = 0.0f;
        ground.findClosestPointNearX(vec2(x, point.y), foot, normal, arc, false);
        if (CrowdedByBlade(state, foot.x, parameters.info.minSpacing)) continue;
        if (foot.x < state.unlockedWorldWest() || foot.x > state.unlockedWorldEast()) continue;
        TallGrassLeaf& blade = Blades(state.world).addEntity<TallGrassLeaf>();
        blade.position = foot;
        blade.up = LeanUp(random.uniform(-0.1f, 0.1f));
        blade.maxSize = random.uniformIn(parameters.lengthSpan);
        blade.colorMixFactor = random.uniform(0.0f, 1.0f);
        blade.noiseOffset = random.uniform(0.0f, 30.0f);
        blade.maxWinterAmount = random.uniform(0.0f, 0.5f);
        blade.sizePerSecond = random.uniformIn(parameters.sizePerSecondSpan);
        blade.groundOffset = arc;
        ++planted;
    }
    return planted;
}

bool SpawnTallGrass(TreeGameState& state, bool, const vec2& point, float) {
    return PlantTallGrassRow(state, point) > 0;
}

namespace {

// What a blade's step reads of the season, read once for a pass over every blade.
struct BladeSeason {
    float winterAmount;
    float stepLength;
    bool winterStarted;
};

BladeSeason SeasonOf(const TreeGameState& state) {
    return {state.winterAmount, state.stepLength, state.winterStarted};
}

[[gnu::always_inline]] inline float GrownSize(const TallGrassLeaf& blade, const BladeSeason& season) {
    return std::min(blade.size + season.stepLength * blade.sizePerSecond, blade.maxSize);
}

[[gnu::always_inline]] inline void GrowBlade(TallGrassLeaf& blade, const BladeSeason& season) {
    if (blade.maxWinterAmount > season.winterAmount) blade.size = GrownSize(blade, season);
    if (season.winterStarted) blade.size = 0.0f;
    SetBoxAboveFoot(blade, 10.0f, blade.size);
}

// Besides the look (StillPlants.h), what a blade's step reads: the winter start, and the winter amount,
// which only the blades whose grown size differs from their size can feel; they grow while their winter
// threshold lies above it. `growsAbove` is the highest threshold among them (minus infinity when there
// is none, and a threshold that is not a number never lets a blade grow), so a step with a winter
// amount at or above it changes nothing.
struct StillBlades {
    StillLook look;
    bool winterStarted = false;
    float growsAbove = 0.0f;
};

StillBlades& KeptStillBlades() {
    static StillBlades kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the tall grass's still blades", [] { KeptStillBlades() = StillBlades(); });

// Whether the blades are still in this step's season: the kept look holds for them.
bool StillNow(const StillBlades& kept, const EntityVectorV2& blades, const BladeSeason& season) {
    return kept.look.holds(blades, season.stepLength) && kept.winterStarted == season.winterStarted &&
           (season.winterStarted || !(kept.growsAbove > season.winterAmount));
}

// The look: whether a step of every blade with the season would leave each as it is, bit for bit, and
// if so the threshold above which one would grow. The blades have just been stepped with it.
bool LookStill(EntityVectorV2& blades, const BladeSeason& season, float& growsAbove) {
    growsAbove = -std::numeric_limits<float>::infinity();
    for (const TallGrassLeaf& blade : EntityRange<TallGrassLeaf>(blades)) {
        TallGrassLeaf stepped = blade;
        GrowBlade(stepped, season);
        if (!SameBits(stepped.size, blade.size) ||
            std::memcmp(&stepped.boundsMin, &blade.boundsMin, sizeof(vec2)) != 0 ||
            std::memcmp(&stepped.boundsMax, &blade.boundsMax, sizeof(vec2)) != 0)
            return false;
        if (!SameBits(GrownSize(blade, season), blade.size) && blade.maxWinterAmount > growsAbove)
            growsAbove = blade.maxWinterAmount;
    }
    return true;
}

} // namespace

void TallGrassLeaf::update(TreeGameState& state) {
    GrowBlade(*this, SeasonOf(state));
}

void TallGrassLeaf::updateContainer(TreeGameState& state, EntityVectorV2& blades) {
    // A blade's step touches the blade alone.
    const BladeSeason season = SeasonOf(state);
    const bool leaves = StillPlantsLeftUnvisited();
    StillBlades& kept = KeptStillBlades();
    if (leaves) {
        if (StillNow(kept, blades, season)) return;
        kept.look.forget();
    }
    for (TallGrassLeaf& blade : EntityRange<TallGrassLeaf>(blades))
        GrowBlade(blade, season);
    if (!leaves || !kept.look.looksNow(blades)) return;
    float growsAbove = 0.0f;
    const bool still = LookStill(blades, season, growsAbove);
    kept.look.found(still, blades, season.stepLength);
    kept.winterStarted = season.winterStarted;
    kept.growsAbove = growsAbove;
}

namespace {

const RecordDescription<TallGrassLeaf>& TallGrassLeafRecord() {
    static const auto record = RecordDescription<TallGrassLeaf>(EntityRecord())
                                   .value("up", &TallGrassLeaf::up)
                                   .value("size", &TallGrassLeaf::size)
                                   .value("maxSize", &TallGrassLeaf::maxSize)
                                   .value("colorMixFactor", &TallGrassLeaf::colorMixFactor)
                                   .value("noiseOffset", &TallGrassLeaf::noiseOffset)
                                   .value("maxWinterAmount", &TallGrassLeaf::maxWinterAmount)
                                   .value("sizePerSecond", &TallGrassLeaf::sizePerSecond);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(TallGrassLeaf, TallGrassLeafRecord)

} // namespace Process
