#include "entities/smallplants/BerryBushes.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "parameters/SmallPlantParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Process {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A turn by an angle drawn from the span, its sign by a second draw: positive when that draw is at
// least one half.
vec2 TurnedByDrawnAngle(vec2 base, vec2 spanDegrees, Random& random) {
    float a = random.uniformIn(spanDegrees);
    if (random.unit() < 0.5f) a = -a;
    const float theta = a * (1.0f / 180.0f) * kPi;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    return vec2(base.x * c - base.y * s, base.x * s + base.y * c);
}

// The segment a length reaches: the floor of length / perSegment. Every stem runs this twice a step; a
// quotient that is not negative floors by truncation, which costs no rounding call, and any other (not
// a number, or from a negative tuning) takes the floor.
int SegmentAt(float quotient) {
    return quotient >= 0.0f ? static_cast<int>(quotient) : static_cast<int>(std::floor(quotient));
}

template <class Bush> EntityVectorV2& Bushes(GameWorld& world, EntityType type) {
    return world.container<Bush>(type);
}

template <class Bush>
bool SpawnBush(TreeGameState& state, EntityType type, const BerryBushParameters& parameters,
               const vec2& point, float groundOffset) {
    Bush& bush = Bushes<Bush>(state.world, type).template addEntity<Bush>();
    bush.position = point;
    bush.groundOffset = groundOffset;
    for (BerryBush::Stem& stem : bush.stems)
        SetUpBerryBushStem(stem, state.world.random, parameters);
    return true;
}

bool Ripening(const TreeGameState& state) {
    return state.yearPhase > (state.summerStart + state.fallStart) * 0.5f;
}

// Bit for bit, so a season is the same only when every step under it computes the same. A resting
// bush asks this every step: the season's four numbers, side by side, are compared in one go.
bool SameSeason(const BerryBush::Season& a, const BerryBush::Season& b) {
    using S = BerryBush::Season;
    static_assert(offsetof(S, lengthPerSegment) == offsetof(S, stepLength) + sizeof(float) &&
                      offsetof(S, leafSizePerSecond) == offsetof(S, stepLength) + 2 * sizeof(float) &&
                      offsetof(S, berrySizePerSecond) == offsetof(S, stepLength) + 3 * sizeof(float),
                  "the season's numbers are compared as one block of four");
    const __m128i numbersA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a.stepLength));
    const __m128i numbersB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b.stepLength));
    return a.winter == b.winter && a.ripening == b.ripening &&
           _mm_movemask_epi8(_mm_cmpeq_epi32(numbersA, numbersB)) == 0xffff;
}

BerryBush::Season SeasonOf(const TreeGameState& state, const BerryBushParameters& parameters) {
    return {state.winterAmount > 0.0f,
            Ripening(state),
            state.stepLength,
            parameters.lengthPerSegment,
            parameters.leafSizePerSecond,
            parameters.berrySizePerSecond};
}

// Stores `value`; with kNote, notes in `changed` whether it differs from what was there.
template <bool kNote> void Store(float& slot, float value, bool& changed) {
    if constexpr (kNote) changed = changed || !SameBits(slot, value);
    slot = value;
}

// The leaves and berries of a stem's segments up to `count` for the season. With kNote, true when
// anything changed; without, false.
template <bool kNote>
[[gnu::always_inline]] inline bool GrowLeavesAndBerries(BerryBush::Stem& stem, int count,
                                                        const BerryBush::Season& season) {
    constexpr int kLast = BerryBush::kSegmentCount - 1;
    const float dt = season.stepLength;
    bool changed = false;
    if (season.winter) {
        for (BerryBush::Segment& segment : stem.segments) {
            Store<kNote>(segment.leafSize, 0.0f, changed);
            Store<kNote>(segment.berrySize, 0.0f, changed);
        }
        return changed;
    }
    // A segment's leaf and berry are apart from every other value, so the leaves go first, then the
    // berries when they ripen.
    const int last = std::min(count, kLast);
    const float leafGrowth = dt * season.leafSizePerSecond;
    for (int i = 0; i <= last; ++i) {
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        Store<kNote>(segment.leafSize, std::min(segment.leafSize + leafGrowth, stem.leafMaxSize), changed);
    }
    if (!season.ripening) return changed;
    const float berryGrowth = dt * season.berrySizePerSecond;
    for (int i = 0; i <= last; ++i) {
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        const float h = segment.hasBerry ? 1.0f : 0.0f;
        Store<kNote>(segment.berrySize, std::min(segment.berrySize + berryGrowth * h, stem.berryMaxSize),
                     changed);
    }
    return changed;
}

// One simulation step of one stem under the season: its length, a new segment when the tip passes a
// joint, and the leaves and berries of the season. A stem never sets up more segments than it holds,
// whatever the tuning: it stops growing at the end of its last segment. False when the step changed
// nothing (no value, and no draw from the world's generator). The bushes' pass works the season out
// once for all of them.
[[gnu::always_inline]] inline bool GrowStem(BerryBush::Stem& stem, const BerryBushParameters& parameters,
                                            const BerryBush::Season& season, Random& random) {
    const float dt = season.stepLength;
    const float perSegment = season.lengthPerSegment;
    constexpr int kLast = BerryBush::kSegmentCount - 1;
    // The tip stops at the end of the last segment the stem holds, however long the tuning wants it.
    const float longest = perSegment * static_cast<float>(BerryBush::kSegmentCount);
    const float old = stem.length;
    stem.length = std::min({old + dt * stem.lengthPerSecond, stem.maxLength, longest});
    const int index = SegmentAt(old * (1.0f / perSegment));
    const int count = SegmentAt(stem.length * (1.0f / perSegment));

    const bool joint = (count != index || old == 0.0f) && count <= kLast;
    if (joint) {
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(count)];
        const vec2 base = old == 0.0f
                              ? vec2(0.0f, -1.0f)
                              : stem.segments[static_cast<size_t>(std::clamp(index, 0, kLast))].direction;
        segment.direction = TurnedByDrawnAngle(base, parameters.segmentAngleSpan, random);
        segment.leafDirection = TurnedByDrawnAngle(segment.direction, parameters.leafAngleSpan, random);
        segment.berryDirection = TurnedByDrawnAngle(segment.direction, parameters.berryAngleSpan, random);
        segment.hasBerry = count >= 2 && random.uniform(0.0f, 1.0f) < 0.5f;
    }

    // A stem still lengthening has changed already: its leaves and berries grow without comparing.
    if (joint || !SameBits(stem.length, old)) {
        GrowLeavesAndBerries<false>(stem, count, season);
        return true;
    }
    return GrowLeavesAndBerries<true>(stem, count, season);
}

[[gnu::always_inline]] inline void UpdateBush(BerryBush& bush, const BerryBushParameters& parameters,
                                              const BerryBush::Season& season, Random& random) {
    if (!bush._stillKnown || !SameSeason(bush._stillIn, season)) {
        bool changed = false;
        for (BerryBush::Stem& stem : bush.stems)
            if (GrowStem(stem, parameters, season, random)) changed = true;
        bush._stillKnown = !changed;
        if (!changed) bush._stillIn = season;
    }
    SetBoxFromFoot(bush, vec2(-25.0f, -60.0f), vec2(25.0f, -0.0f));
}

// A look over a kind's bushes (StillPlants.h): besides the bush, a bush's step reads the season alone
// (the rest of the tuning only when a stem grows), so while the season is the look's, a bush that was
// still in it stays so and its box stays where it was put.
struct StillBushes {
    StillLook look;
    BerryBush::Season season;
};

template <class Bush> StillBushes& KeptStillBushes() {
    static StillBushes kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the berry bushes' still looks", [] {
    KeptStillBushes<BlueberryBush>() = StillBushes();
    KeptStillBushes<LingonberryBush>() = StillBushes();
});

// Whether a step of every bush in the season would leave each as it is, bit for bit: each found itself
// still in that very season (its box, set from its foot alone, is where the step just put it). The
// bushes have just been stepped with it.
template <class Bush> bool LookStill(EntityVectorV2& bushes, const BerryBush::Season& season) {
    for (const Bush& bush : EntityRange<Bush>(bushes))
        if (!bush._stillKnown || !SameSeason(bush._stillIn, season)) return false;
    return true;
}

// Every bush of a kind, in the container's order, left unvisited while a look holds. A bush's step
// changes only the bush and the world's generator, so the season, read from the state and the tuning,
// is the same for all of them.
template <class Bush>
void UpdateBushes(TreeGameState& state, EntityVectorV2& bushes, const BerryBushParameters& parameters) {
    const BerryBush::Season season = SeasonOf(state, parameters);
    const bool leaves = StillPlantsLeftUnvisited();
    StillBushes& kept = KeptStillBushes<Bush>();
    if (leaves) {
        if (kept.look.holds(bushes, season.stepLength) && SameSeason(kept.season, season)) return;
        kept.look.forget();
    }
    Random& random = state.world.random;
    Bush* const first = bushes.begin<Bush>();
    const int count = bushes.size();
    for (int i = 0; i < count; ++i)
        UpdateBush(first[i], parameters, season, random);
    if (!leaves || !kept.look.looksNow(bushes)) return;
    kept.look.found(LookStill<Bush>(bushes, season), bushes, season.stepLength);
    kept.season = season;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Growth
// ---------------------------------------------------------------------------------------------------

void SetUpBerryBushStem(BerryBush::Stem& stem, Random& random, const BerryBushParameters& parameters) {
    stem.offset = vec2(random.uniform(-5.0f, 5.0f), 0.0f);
    stem.maxLength = random.uniformIn(parameters.lengthSpan);
    stem.lengthPerSecond = random.uniformIn(parameters.lengthPerSecondSpan);
    stem.leafMaxSize = random.uniformIn(parameters.leafSizeSpan);
    stem.berryMaxSize = random.uniformIn(parameters.berrySizeSpan);
    stem.stemColorMixFactor = random.uniform(0.0f, 1.0f);
    stem.windNoiseOffset = random.uniform(0.0f, 30.0f);
}

// ---------------------------------------------------------------------------------------------------
// The two kinds
// ---------------------------------------------------------------------------------------------------

bool SpawnBlueberryBush(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnBush<BlueberryBush>(state, EntityType::BlueberryBush, state.parameters.plants.blueberry,
                                    point, groundOffset);
}

bool SpawnLingonberryBush(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    return SpawnBush<LingonberryBush>(state, EntityType::LingonberryBush, state.parameters.plants.lingonberry,
                                      point, groundOffset);
}

void BlueberryBush::update(TreeGameState& state) {
    const BerryBushParameters& parameters = state.parameters.plants.blueberry;
    UpdateBush(*this, parameters, SeasonOf(state, parameters), state.world.random);
}

void BlueberryBush::updateContainer(TreeGameState& state, EntityVectorV2& bushes) {
    UpdateBushes<BlueberryBush>(state, bushes, state.parameters.plants.blueberry);
}

void LingonberryBush::update(TreeGameState& state) {
    const BerryBushParameters& parameters = state.parameters.plants.lingonberry;
    UpdateBush(*this, parameters, SeasonOf(state, parameters), state.world.random);
}

void LingonberryBush::updateContainer(TreeGameState& state, EntityVectorV2& bushes) {
    UpdateBushes<LingonberryBush>(state, bushes, state.parameters.plants.lingonberry);
}

// ---------------------------------------------------------------------------------------------------
// Records: one form for both kinds
// ---------------------------------------------------------------------------------------------------

namespace {

// Far beyond any stem the tuning grows (a few dozen units): a longer one, or one that grows faster,
// is damage, and a stem's segment index is taken from its length.
constexpr float kLongestStem = 10000.0f;

const RecordDescription<BerryBush::Segment>& SegmentRecord() {
    using S = BerryBush::Segment;
    static const auto record = RecordDescription<S>()
                                   .value("direction", &S::direction)
                                   .value("leafDirection", &S::leafDirection)
                                   .value("berryDirection", &S::berryDirection)
                                   .value("leafSize", &S::leafSize)
                                   .value("berrySize", &S::berrySize)
                                   .value("hasBerry", &S::hasBerry);
    return record;
}

const RecordDescription<BerryBush::Stem>& StemRecord() {
    using S = BerryBush::Stem;
    static const auto record = RecordDescription<S>()
                                   .records("segments", &S::segments, SegmentRecord())
                                   .value("length", &S::length)
                                   .within(0.0f, kLongestStem)
                                   .value("maxLength", &S::maxLength)
                                   .within(0.0f, kLongestStem)
                                   .value("lengthPerSecond", &S::lengthPerSecond)
                                   .within(0.0f, kLongestStem)
                                   .value("leafMaxSize", &S::leafMaxSize)
                                   .value("berryMaxSize", &S::berryMaxSize)
                                   .value("stemColorMixFactor", &S::stemColorMixFactor)
                                   .value("windNoiseOffset", &S::windNoiseOffset)
                                   .value("offset", &S::offset);
    return record;
}

template <class Bush> const RecordDescription<Bush>& BushRecord() {
    static const auto record =
        RecordDescription<Bush>(EntityRecord()).records("stems", &BerryBush::stems, StemRecord());
    return record;
}

const RecordDescription<BlueberryBush>& BlueberryRecord() {
    return BushRecord<BlueberryBush>();
}
const RecordDescription<LingonberryBush>& LingonberryRecord() {
    return BushRecord<LingonberryBush>();
}

} // namespace

JSONValue BlueberryBush::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return BlueberryRecord().write(*this, allocator);
}

void BlueberryBush::setupFromJSON(const JSONValue& value, TreeGameState&) {
    BlueberryRecord().read(value, *this);
    _stillKnown = false;
}

JSONValue LingonberryBush::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return LingonberryRecord().write(*this, allocator);
}

void LingonberryBush::setupFromJSON(const JSONValue& value, TreeGameState&) {
    LingonberryRecord().read(value, *this);
    _stillKnown = false;
}

WILDMERE_RECORD_CHECK(BlueberryBush, [](const JSONValue& value) { return BlueberryRecord().check(value); })
WILDMERE_RECORD_CHECK(LingonberryBush,
                      [](const JSONValue& value) { return LingonberryRecord().check(value); })

} // namespace Process
