#include "entities/smallplants/BerryBushes.h"

#include "TreeGameState.h"
#include "entities/smallplants/PlantShared.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "parameters/SmallPlantParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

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

template <class Bush> EntityVectorV2& Bushes(TreeGameState& state, EntityType type) {
    return state.world.container<Bush>(type);
}

template <class Bush>
bool SpawnBush(TreeGameState& state, EntityType type, const BerryBushParameters& parameters,
               const vec2& point, float groundOffset) {
    Bush& bush = Bushes<Bush>(state, type).template addEntity<Bush>();
    bush.position = point;
    bush.groundOffset = groundOffset;
    for (BerryBush::Stem& stem : bush.stems)
        SetUpBerryBushStem(stem, state.world.random, parameters);
    return true;
}

void UpdateBush(BerryBush& bush, const BerryBushParameters& parameters, TreeGameState& state) {
    for (BerryBush::Stem& stem : bush.stems)
        GrowBerryBushStem(stem, parameters, state);
    bush.boundsMin = vec2(bush.position.x - 25.0f, bush.position.y - 60.0f);
    bush.boundsMax = vec2(bush.position.x + 25.0f, bush.position.y);
}

template <class Bush>
void DrawBush(const Bush& bush, EntityType type, const BerryBushParameters& parameters, TreeGameState& state,
              ImDrawList* drawList) {
    const bool highlighted = IsSelected(state, type, Bushes<Bush>(state, type).idOfEntity(bush));
    for (const BerryBush::Stem& stem : bush.stems)
        DrawBerryBushStem(stem, parameters, type, state, drawList, bush.position, highlighted);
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

void GrowBerryBushStem(BerryBush::Stem& stem, const BerryBushParameters& parameters, TreeGameState& state) {
    const float dt = state.stepLength;
    const float perSegment = parameters.lengthPerSegment;
    constexpr int kLast = BerryBush::kSegmentCount - 1;
    // The tip stops at the end of the last segment the stem holds, however long the tuning wants it.
    const float longest = perSegment * static_cast<float>(BerryBush::kSegmentCount);
    const float old = stem.length;
    stem.length = std::min({old + dt * stem.lengthPerSecond, stem.maxLength, longest});
    const int index = static_cast<int>(std::floor(old * (1.0f / perSegment)));
    const int count = static_cast<int>(std::floor(stem.length * (1.0f / perSegment)));

    if ((count != index || old == 0.0f) && count <= kLast) {
        Random& random = state.world.random;
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(count)];
        const vec2 base = old == 0.0f
                              ? vec2(0.0f, -1.0f)
                              : stem.segments[static_cast<size_t>(std::clamp(index, 0, kLast))].direction;
        segment.direction = TurnedByDrawnAngle(base, parameters.segmentAngleSpan, random);
        segment.leafDirection = TurnedByDrawnAngle(segment.direction, parameters.leafAngleSpan, random);
        segment.berryDirection = TurnedByDrawnAngle(segment.direction, parameters.berryAngleSpan, random);
        segment.hasBerry = count >= 2 && random.uniform(0.0f, 1.0f) < 0.5f;
    }

    if (state.winterAmount > 0.0f) {
        for (BerryBush::Segment& segment : stem.segments) {
            segment.leafSize = 0.0f;
            segment.berrySize = 0.0f;
        }
        return;
    }
    const bool ripening = state.yearPhase > (state.summerStart + state.fallStart) * 0.5f;
    for (int i = 0; i <= std::min(count, kLast); ++i) {
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        segment.leafSize = std::min(segment.leafSize + dt * parameters.leafSizePerSecond, stem.leafMaxSize);
        if (ripening) {
            const float h = segment.hasBerry ? 1.0f : 0.0f;
            segment.berrySize =
                std::min(segment.berrySize + dt * parameters.berrySizePerSecond * h, stem.berryMaxSize);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------

BerryStemOutline OutlineOfBerryStem(const BerryBush::Stem& stem, const BerryBushParameters& parameters,
                                    const TreeGameState& state, vec2 screenBase) {
    BerryStemOutline outline;
    const float len = stem.length;
    // A stem that has not begun has no points (and nothing to divide its sway by).
    if (!(len > 0.0f)) return outline;
    const float s = state.world.cameraScale;
    const float L = parameters.lengthPerSegment;
    const int last = std::min(static_cast<int>(std::floor(len / L)), BerryBush::kSegmentCount - 1);
    const float W = SimplexNoise1D(stem.windNoiseOffset + state.world.t) * state.world.windAmount * 0.5f;
    outline.points[0] = screenBase;
    outline.widths[0] = parameters.stemWidthToLength * len * s;
    for (int i = 0; i <= last; ++i) {
        const float start = static_cast<float>(i) * L;
        const float end = std::min(start + L, len);
        const auto k = static_cast<size_t>(i);
        outline.points[k + 1] = outline.points[k] + (end - start) * stem.segments[k].direction * s +
                                vec2((end / len) * W * s, 0.0f);
        outline.widths[k + 1] = (len - end) * parameters.stemWidthToLength * s;
    }
    outline.count = last + 2;
    return outline;
}

void DrawBerryBushStem(const BerryBush::Stem& stem, const BerryBushParameters& parameters, EntityType type,
                       TreeGameState& state, ImDrawList* drawList, vec2 base, bool highlighted) {
    const float s = state.world.cameraScale;
    const vec2 S = state.worldToScreen(base + stem.offset);
    const float margin = s * 100.0f;
    if (S.x < -margin || S.x > state.viewSize.x + margin || S.y < -margin || S.y > state.viewSize.y + margin)
        return;
    const BerryStemOutline outline = OutlineOfBerryStem(stem, parameters, state, S);
    if (outline.count == 0) return;
    const int last = outline.count - 2;

    vec4 C = EvaluateGradient(parameters.stemColors.current, stem.stemColorMixFactor);
    vec4 B = parameters.berryColor;
    if (highlighted) {
        C = Lighten(C, 0.7f);
        B = type == EntityType::BlueberryBush ? Lighten(B, 0.8f) : Lighten(B, 0.7f);
    }
    const ImU32 inner = ColorToU32(C);
    const ImU32 outer = ColorToU32(vec4(0.9f * C.r, 0.9f * C.g, 0.9f * C.b, C.a));

    const auto& points = outline.points;
    for (int i = 0; i < outline.count; ++i)
        PathLineToEx(drawList, ToImVec2(points[static_cast<size_t>(i)]),
                     outline.widths[static_cast<size_t>(i)], outer, inner);
    PathStrokeEx(drawList);

    if (state.winterAmount != 0.0f) return;
    for (int i = 0; i <= last; ++i) {
        const BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        if (!(segment.leafSize > 0.0f)) continue;
        const vec2 P = points[static_cast<size_t>(i)];
        const vec2 d = segment.leafDirection;
        const vec2 side(d.y, -d.x);
        const float z = segment.leafSize * s;
        const ImVec2 leaf[4] = {ToImVec2(P), ToImVec2(P + z * (0.5f * d + 0.2f * side)), ToImVec2(P + z * d),
                                ToImVec2(P + z * (0.5f * d - 0.2f * side))};
        drawList->AddConvexPolyFilled(leaf, 4, inner);
    }
    const ImU32 berry = ColorToU32(B);
    static const vec2 kBerryOutline[8] = {{0.0f, 0.0f}, {0.25f, 0.42f},  {0.5f, 0.5f},  {0.75f, 0.42f},
                                          {1.0f, 0.0f}, {0.75f, -0.42f}, {0.5f, -0.5f}, {0.25f, -0.42f}};
    for (int i = 0; i <= last; ++i) {
        const BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        if (!(segment.berrySize > 0.0f)) continue;
        const vec2 P = points[static_cast<size_t>(i)];
        const vec2 d = segment.berryDirection;
        const vec2 side(d.y, -d.x);
        const float z = segment.berrySize * s;
        ImVec2 outline[8];
        for (int k = 0; k < 8; ++k)
            outline[k] = ToImVec2(P + z * (kBerryOutline[k].x * d + kBerryOutline[k].y * side));
        drawList->AddConvexPolyFilled(outline, 8, berry);
    }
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
    UpdateBush(*this, state.parameters.plants.blueberry, state);
}

void LingonberryBush::update(TreeGameState& state) {
    UpdateBush(*this, state.parameters.plants.lingonberry, state);
}

// The blueberry culls stem by stem.
void BlueberryBush::render(TreeGameState& state, ImDrawList* drawList) {
    DrawBush(*this, EntityType::BlueberryBush, state.parameters.plants.blueberry, state, drawList);
}

// The lingonberry culls the whole bush by its bounds first.
void LingonberryBush::render(TreeGameState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    DrawBush(*this, EntityType::LingonberryBush, state.parameters.plants.lingonberry, state, drawList);
}

// ---------------------------------------------------------------------------------------------------
// Records: one form for both kinds
// ---------------------------------------------------------------------------------------------------

namespace {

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
                                   .value("maxLength", &S::maxLength)
                                   .value("lengthPerSecond", &S::lengthPerSecond)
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

WILDMERE_ENTITY_RECORD(BlueberryBush, BlueberryRecord)
WILDMERE_ENTITY_RECORD(LingonberryBush, LingonberryRecord)

} // namespace Process
