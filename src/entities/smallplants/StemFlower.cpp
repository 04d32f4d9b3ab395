#include "entities/smallplants/StemFlower.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "parameters/Noise.h"
#include "serialization/EntityJson.h"

#include <algorithm>
#include <cstring>

namespace Process {

float StemNoiseOffset(float randomSeed) {
    Random r = PlantRandom(randomSeed);
    return r.uniform(0.0f, 30.0f);
}

float LilyLikeFlower::stemNoiseOffsetAnew() {
    _noiseOffset = StemNoiseOffset(randomSeed);
    _noiseOffsetFor = randomSeed;
    _noiseOffsetKnown = true;
    return _noiseOffset;
}

void SpawnStemFlower(TreeGameState& state, LilyLikeFlower& plant, vec2 point, float groundOffset,
                     vec2 maxSpan) {
    Random& random = state.world.random;
    plant.groundOffset = groundOffset;
    plant.position = point;
    plant.randomSeed = random.uniform(10.0f, 10000.0f);
    plant.maxSize = random.uniformIn(maxSpan);
}

namespace {

// One step of the shared growth (see UpdateStemFlower), with the head's point from any callable of the
// stem noise offset: the kinds' passes hand their own inline, without a std::function per plant.
template <class HeadPoint>
[[gnu::always_inline]] inline void StepStemFlower(TreeGameState& state, LilyLikeFlower& plant,
                                                  EntityType type, float pointMultiplier, float halfWidth,
                                                  HeadPoint&& headPoint) {
    if (state.winterAmount != 0.0f) {
        plant.size = 0.0f;
        if (state.winterStarted) plant.randomSeed = state.world.random.uniform(10.0f, 10000.0f);
    } else if (state.autumnAmount == 0.0f) {
        plant.size = std::min(plant.size + 15.0f * state.stepLength, plant.maxSize);
    }
    if (plant.size == plant.maxSize && plant.flowerHeadId == 0 && state.winterAmount == 0.0f)
        plant.flowerHeadId = AddFlowerHead(state, type, state.entityTypeRecord(type).idOfEntity(plant),
                                           pointMultiplier, plant.position);
    if (plant.flowerHeadId != 0)
        PlaceFlowerHead(state, plant.flowerHeadId, plant.flowerHeadLink, headPoint(plant.stemNoiseOffset()));
    SetBoxAboveFoot(plant, halfWidth, plant.size + 10.0f);
}

} // namespace

void UpdateStemFlower(TreeGameState& state, LilyLikeFlower& plant, EntityType type, float pointMultiplier,
                      float halfWidth, const std::function<vec2(float n)>& headPoint) {
    StepStemFlower(state, plant, type, pointMultiplier, halfWidth, headPoint);
}

float StemWidth(float m, float maxSize) {
    return std::clamp(3.0f - 2.0f * m / std::max(maxSize, 1e-3f), 1.0f, 3.0f);
}

const RecordDescription<LilyLikeFlower>& StemFlowerRecord() {
    static const auto record = RecordDescription<LilyLikeFlower>(EntityRecord())
                                   .value("randomSeed", &LilyLikeFlower::randomSeed)
                                   .value("size", &LilyLikeFlower::size)
                                   .value("maxSize", &LilyLikeFlower::maxSize)
                                   .value("flowerHeadId", &LilyLikeFlower::flowerHeadId);
    return record;
}

// ---------------------------------------------------------------------------------------------------
// The lily and the orchid
// ---------------------------------------------------------------------------------------------------

namespace {

StemFlowerLook OrchidLook() {
    StemFlowerLook look;
    look.leafLengthFactor = 0.5f;
    look.leafStep = 3.0f;
    look.leafDirection = vec2(0.907f, -0.707f);
    look.leafWidthSpan = vec2(10.0f, 15.0f);
    look.stemStep = 3.0f;
    look.firstFlowerBelowTop = 15.0f;
    look.flowerSpacing = 5.0f;
    look.flowerDySpan = vec2(2.0f, 3.0f);
    look.flowerDxSpan = vec2(1.0f, 2.0f);
    look.triangleFlowers = true;
    return look;
}

template <class T> bool SpawnLilyFamily(TreeGameState& state, const vec2& point, float groundOffset) {
    T& plant = state.world.container<T>(T::kKind.type).template addEntity<T>();
    SpawnStemFlower(state, plant, point, groundOffset, T::kKind.maxSizeSpan);
    return true;
}

} // namespace

const LilyFamilyKind Lily::kKind{EntityType::Lily,
                                 vec2(70.0f, 90.0f),
                                 24.0f,
                                 20.0f,
                                 10.0f,
                                 70.0f,
                                 StemFlowerLook{},
                                 [](const GameParameters& parameters) -> StemFlowerColors {
                                     const LilyParameters& p = parameters.plants.lily;
                                     return {p.color, p.leafColor, p.flowerColor};
                                 }};

const LilyFamilyKind Orchid::kKind{EntityType::Orchid,
                                   vec2(30.0f, 40.0f),
                                   8.0f,
                                   5.0f,
                                   30.0f,
                                   40.0f,
                                   OrchidLook(),
                                   [](const GameParameters& parameters) -> StemFlowerColors {
                                       const OrchidParameters& p = parameters.plants.orchid;
                                       return {p.color, p.leafColor, p.flowerColor};
                                   }};

bool SpawnLily(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnLilyFamily<Lily>(state, point, groundOffset);
}

bool SpawnOrchid(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnLilyFamily<Orchid>(state, point, groundOffset);
}

template <class Self> uint64_t LilyFamilyFlower<Self>::ownId(GameWorld& world) const {
    return world.container<Self>(Self::kKind.type).idOfEntity(static_cast<const Self&>(*this));
}

template <class Self> vec2 LilyFamilyFlower<Self>::stemPoint(float h, float n) const {
    const float lean = std::clamp(2.0f * h / std::max(maxSize, 1e-3f), 0.0f, 1.0f);
    return vec2(position.x + SimplexNoise1D(0.011f * h + n) * lean * Self::kKind.leanWidth, position.y - h);
}

template <class Self> vec2 LilyFamilyFlower<Self>::headPointAnew(float n) {
    _headPoint = stemPoint(maxSize - Self::kKind.headBelowTop, n);
    _headFoot = position;
    _headMaxSize = maxSize;
    _headNoise = n;
    _headKnown = true;
    return _headPoint;
}

template <class Self> void LilyFamilyFlower<Self>::update(TreeGameState& state) {
    const LilyFamilyKind& k = Self::kKind;
    StepStemFlower(state, *this, k.type, k.pointMultiplier, k.halfWidth,
                   [this](float n) { return headPoint(n); });
}

namespace {

// Which way a plant's step goes with the season's amounts: cut to nothing in winter, grown while neither
// winter nor autumn has begun, left as it is in autumn.
enum class StemSeason { Winter, Growing, Autumn };

StemSeason StemSeasonOf(const TreeGameState& state) {
    if (state.winterAmount != 0.0f) return StemSeason::Winter;
    return state.autumnAmount == 0.0f ? StemSeason::Growing : StemSeason::Autumn;
}

// A look over a kind's plants (StillPlants.h): besides the look, a plant's step reads the season's
// amounts, the winter start (which draws a new seed from the world's generator) and the count of resets
// its head's link compares. While the look holds, the winter has not just started and the season's
// amounts send every step the look's way, every plant stays as it is.
struct StillStemFlowers {
    StillLook look;
    StemSeason season = StemSeason::Growing;
};

template <class Self> StillStemFlowers& KeptStillStemFlowers() {
    static StillStemFlowers kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the lilies' and orchids' still looks", [] {
    KeptStillStemFlowers<Lily>() = StillStemFlowers();
    KeptStillStemFlowers<Orchid>() = StillStemFlowers();
});

} // namespace

// Its head standing at its point already. The plants have just been stepped; the winter has not just
// started.
template <class Self>
bool LilyFamilyFlower<Self>::stepsChangeNone(EntityVectorV2& plants, const TreeGameState& state) {
    const LilyFamilyKind& k = Self::kKind;
    const uint64_t resets = ContainerResetCount();
    const StemSeason season = StemSeasonOf(state);
    for (const Self& plant : EntityRange<Self>(plants)) {
        Self stepped = plant;
        if (season == StemSeason::Winter)
            stepped.size = 0.0f;
        else if (season == StemSeason::Growing)
            stepped.size = std::min(plant.size + 15.0f * state.stepLength, plant.maxSize);
        if (!SameBits(stepped.size, plant.size)) return false;
        if (plant.size == plant.maxSize && plant.flowerHeadId == 0 && season != StemSeason::Winter)
            return false;
        if (plant.flowerHeadId != 0 &&
            !plant.flowerHeadLink.placedAlready(plant.flowerHeadId,
                                                stepped.headPoint(stepped.stemNoiseOffset()), resets))
            return false;
        SetBoxAboveFoot(stepped, k.halfWidth, stepped.size + 10.0f);
        if (std::memcmp(&stepped.boundsMin, &plant.boundsMin, sizeof(vec2)) != 0 ||
            std::memcmp(&stepped.boundsMax, &plant.boundsMax, sizeof(vec2)) != 0)
            return false;
    }
    return true;
}

template <class Self>
void LilyFamilyFlower<Self>::updateContainer(TreeGameState& state, EntityVectorV2& plants) {
    const bool leaves = StillPlantsLeftUnvisited();
    StillStemFlowers& kept = KeptStillStemFlowers<Self>();
    if (leaves) {
        if (kept.look.holds(plants, state.stepLength) && !state.winterStarted &&
            kept.season == StemSeasonOf(state))
            return;
        kept.look.forget();
    }
    // A plant's step changes the plant, the heads and the world's generator, never this container.
    const LilyFamilyKind& k = Self::kKind;
    for (Self& plant : EntityRange<Self>(plants))
        StepStemFlower(state, plant, k.type, k.pointMultiplier, k.halfWidth,
                       [&plant](float n) { return plant.headPoint(n); });
    if (!leaves || state.winterStarted || !kept.look.looksNow(plants)) return;
    kept.look.found(stepsChangeNone(plants, state), plants, state.stepLength);
    kept.season = StemSeasonOf(state);
}

template <class Self>
JSONValue LilyFamilyFlower<Self>::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return StemFlowerRecord().write(*this, allocator);
}

template <class Self> void LilyFamilyFlower<Self>::setupFromJSON(const JSONValue& value, TreeGameState&) {
    StemFlowerRecord().read(value, *this);
}

// Each member is instantiated where it is defined, for both kinds: the update and the record here,
// the drawing in StemFlowerDrawing.cpp. Naming members rather than the whole class keeps the two
// files from instantiating the same member twice when the build combines them into one unit.
template uint64_t LilyFamilyFlower<Lily>::ownId(GameWorld&) const;
template vec2 LilyFamilyFlower<Lily>::stemPoint(float, float) const;
template vec2 LilyFamilyFlower<Lily>::headPointAnew(float);
template void LilyFamilyFlower<Lily>::update(TreeGameState&);
template void LilyFamilyFlower<Lily>::updateContainer(TreeGameState&, EntityVectorV2&);
template JSONValue LilyFamilyFlower<Lily>::JSONRepresentation(JSONAllocator&, TreeGameState&) const;
template void LilyFamilyFlower<Lily>::setupFromJSON(const JSONValue&, TreeGameState&);
template uint64_t LilyFamilyFlower<Orchid>::ownId(GameWorld&) const;
template vec2 LilyFamilyFlower<Orchid>::stemPoint(float, float) const;
template vec2 LilyFamilyFlower<Orchid>::headPointAnew(float);
template void LilyFamilyFlower<Orchid>::update(TreeGameState&);
template void LilyFamilyFlower<Orchid>::updateContainer(TreeGameState&, EntityVectorV2&);
template JSONValue LilyFamilyFlower<Orchid>::JSONRepresentation(JSONAllocator&, TreeGameState&) const;
template void LilyFamilyFlower<Orchid>::setupFromJSON(const JSONValue&, TreeGameState&);

} // namespace Process
