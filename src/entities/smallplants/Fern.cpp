/*
 * Grows a fern as a set of fronds, each with its own stem and its own run of one shared behaviour
 * tree file, and supplies the colours and shapes to draw them with. Setup starts the growth and
 * update steps it outside winter, while node positions are computed separately in
 * recalculatePositionsAndBounds. Saving goes through the records, but setupFromJSON restores the
 * fronds by hand. The define has to come before the first GLM include, or the fast square root
 * header stops the build.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "entities/smallplants/Fern.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "behavior/ScriptGrowthRecord.h"
#include "container/EntityVectorAccess.h"
#include "entities/smallplants/PlantShared.h"
#include "serialization/EntityJson.h"
#include "serialization/JsonValues.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <glm/gtx/fast_square_root.hpp>
#include <rapidjson/document.h>

#include <algorithm>

namespace Process {

namespace {

EntityVectorV2& Ferns(GameWorld& world) {
    return world.container<Fern>(EntityType::Fern);
}

} // namespace

bool SpawnFern(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Ferns(state.world).addEntity<Fern>().setup(point, groundOffset, state);
    return true;
}

void Fern::setup(vec2 at, float atGroundOffset, TreeGameState& state) {
    position = at;
    groundOffset = atGroundOffset;
    const std::string path = BehaviorTreeAssetPath(kTreeFile);
    for (std::size_t i = 0; i < stemDatas.size(); ++i) {
        StemData& frond = stemDatas[i];
        StartScriptGrowth(state.behaviorTrees, frond.growth, path);
        frond.scale = state.world.random.uniform(0.18f, 0.25f);
        frond.colorMixFactor = static_cast<float>(i) / 3.0f;
    }
}

bool Fern::isGrowing() const {
    return std::any_of(stemDatas.begin(), stemDatas.end(),
                       [](const StemData& frond) { return frond.growth.isGrowing(); });
}

// The fronds rise from the same foot and share one sway. The bounds are not touched here; update
// sets them.
void Fern::recalculatePositionsAndBounds(const StemSway& sway) {
    for (StemData& frond : stemDatas)
        CalculateStemPositions(frond.stem, position, frond.scale, StemSwayRule::ByDepth, sway);
}

void Fern::update(TreeGameState& state) {
    // Autumn does not stop a fern; only winter does. Positions are left to drawing.
    if (state.winterAmount == 0.0f)
        for (StemData& frond : stemDatas)
            StepScriptGrowthInTurn(state.behaviorTrees, frond.growth, frond.stem);
    // A fixed box, 340 wide and 240 high, that does not depend on node positions, since update
    // does not compute them.
    boundsMin = position + vec2(-170.0f, -240.0f);
    boundsMax = position + vec2(170.0f, 0.0f);
}

FernColors FernColorsFor(float a, float w, bool selected) {
    float base[6] = {Mix(90.0f, 105.0f, a), Mix(150.0f, 175.0f, a), Mix(80.0f, 95.0f, a),
                     Mix(85.0f, 95.0f, a),  Mix(141.0f, 164.0f, a), Mix(71.0f, 80.0f, a)};
    for (float& v : base) {
        v /= 255.0f;
        // Lightening comes before the winter mix, so its effect on the stalk fades as w nears 1. A
        // green of 150 is 0.588 and becomes 0.691 when selected.
        if (selected) v = 0.75f * v + 0.25f;
    }
    FernColors colors;
    colors.stalk = vec4(Mix(base[0], 0.3f, w), Mix(base[1], 0.4f, w), Mix(base[2], 0.4f, w), 1.0f);
    // Winter removes the leaflet through its alpha alone, while the stalk stays opaque and changes
    // colour.
    colors.leaflet = vec4(base[3], base[4], base[5], 1.0f - w);
    return colors;
}

float FernStalkThickness(int32_t depth) {
    // Each level takes off two thirds: depth 0 gives 11 and depth 3 gives 9. From depth 17 the
    // result would be negative, so it is held at 0.
    return std::max(11.0f - static_cast<float>(depth) * 2.0f / 3.0f, 0.0f);
}

std::array<vec2, 5> FernLeaflet(vec2 p, vec2 q, float cameraScale) {
    const vec2 d = q - p;
    const vec2 n(-d.y, d.x);
    const float length = glm::fastLength(d);
    const float g = std::max(8.0f * cameraScale, length);
    // n is as long as d, so v comes out about 0.4 * g long: a leaflet of length 20 reaches 8 to
    // each side, and one of length 5 at camera scale 1 reaches 3.2 through the minimum of 8. At
    // 0.01 or less the division is skipped, as length may be 0.
    const vec2 v = length > 0.01f ? 0.4f * g * n / length : 0.4f * n;
    // A closed kite from p, widest at 0.7 of the way, with its tip 30 percent beyond q.
    return {p, p + 0.7f * d + v, p + 1.3f * d, p + 0.7f * d - v, p};
}

// ---------------------------------------------------------------------------------------------------
// Record
// ---------------------------------------------------------------------------------------------------

namespace {

const RecordDescription<Fern::StemData>& StemDataRecord() {
    static const auto record = [] {
        RecordDescription<Fern::StemData> r;
        AddScriptGrowthMembers(r, &Fern::StemData::stem, &Fern::StemData::growth)
            .value("scale", &Fern::StemData::scale)
            .within(0.0f, kLargestPlantScale)
            .value("colorMixFactor", &Fern::StemData::colorMixFactor);
        return r;
    }();
    return record;
}

// The fronds are write-only in this record: restoring one takes the behaviour trees and the tree
// file's path, which read is not given.
const RecordDescription<Fern>& FernRecord() {
    static const auto record = RecordDescription<Fern>(EntityRecord())
                                   .custom(
                                       "stemDatas",
                                       [](const Fern& f, JSONAllocator& a) {
                                           JSONValue array(rapidjson::kArrayType);
                                           for (const Fern::StemData& frond : f.stemDatas)
                                               array.PushBack(StemDataRecord().write(frond, a), a);
                                           return array;
                                       },
                                       nullptr, nullptr, kWriteOnly);
    return record;
}

} // namespace

JSONValue Fern::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return FernRecord().write(*this, allocator);
}

void Fern::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    FernRecord().read(value, *this);
    const JSONValue* fronds = FindMember(value, "stemDatas");
    if (!fronds) return;
    if (!fronds->IsArray()) {
        LOG_ERROR("A fern's \"stemDatas\" is not an array; its fronds are kept as they were");
        return;
    }
    const std::string path = BehaviorTreeAssetPath(kTreeFile);
    // Only the elements present are read: a short array leaves the remaining fronds as they were.
    const std::size_t count = std::min<std::size_t>(fronds->Size(), stemDatas.size());
    for (std::size_t i = 0; i < count; ++i) {
        const JSONValue& element = (*fronds)[static_cast<rapidjson::SizeType>(i)];
        // A bad element is passed over without shifting the others: the third element still goes
        // to the third frond.
        if (!element.IsObject()) continue;
        StemData& frond = stemDatas[i];
        StemDataRecord().read(element, frond);
        ReadScriptGrowth(state.behaviorTrees, element, path, frond.growth, frond.stem);
    }
}

// The fronds are read by hand above; their records are checked like any other.
WILDMERE_RECORD_CHECK(Fern, [](const JSONValue& value) {
    if (std::string error = FernRecord().check(value); !error.empty()) return error;
    const JSONValue* fronds = FindMember(value, "stemDatas");
    // Accepts a record without a frond array, since loading then keeps the fronds as they were.
    // std::string() instead of a literal gives the lambda's returns one type to deduce.
    if (!fronds || !fronds->IsArray()) return std::string();
    return StemDataRecord().checkList("stemDatas", *fronds);
})

} // namespace Process
