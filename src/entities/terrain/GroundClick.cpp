// The player's press on the ground with a kind or a tool armed: placing a kind at its price where its
// habitat allows, erasing what stands near the ground, the terrain tools and the water tool.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/smallplants/Moss.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/WaterBody.h"
#include "model/PlayerHand.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;

// A press farther than this (in screen pixels, and never less in world units) from the ground line
// misses the ground.
constexpr float kGroundReach = 29.0f;
// The eraser takes what stands within this distance of the ground point.
constexpr float kEraserReach = 30.0f;

float Distance(vec2 a, vec2 b) {
    return glm::length(a - b);
}

template <class Visit> bool AnyGroundClickEntity(const EntityTypeRecord& record, Visit&& visit) {
    if (record.hasNoContainer || !record.begin || !record.end) return false;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        if (visit(*it)) return true;
    return false;
}

bool ErasableNear(TreeGameState& state, vec2 g) {
    for (const EntityTypeRecord& record : state.entityTypeRecords()) {
        if (record.info == nullptr || !record.info->canBeRemovedOnGround) continue;
        if (AnyGroundClickEntity(record, [&](const Entity& e) { return Distance(e.position, g) < kEraserReach; }))
            return true;
    }
    return false;
}

void EraseNear(TreeGameState& state, vec2 g) {
    for (EntityTypeRecord& record : state.entityTypeRecords()) {
        if (record.info == nullptr || !record.info->canBeRemovedOnGround) continue;
        if (record.hasNoContainer || !record.begin || !record.removeEntity) continue;
        // Marked during the walk, removed after it: the walk never sees its container change.
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
            if (Distance(it->position, g) < kEraserReach) record.removeEntity(&*it, false);
        if (record.processPendingDeletions) record.processPendingDeletions();
    }
}

// The first key frame from the second on whose segment starts at or east of x − 100; −1 for none.
int KeyFrameNear(const Ground& ground, float x) {
    const std::vector<KeyFrame>& keys = ground.path.getKeyFrames();
    for (int k = 1; k < static_cast<int>(keys.size()); ++k)
        if (keys[static_cast<size_t>(k)].value.x >= x - 100.0f) return k;
    return -1;
}

// Trees and small plants that would stand in the new water, other than those that live in it.
bool LandPlantsUnder(TreeGameState& state, const WaterBody& water) {
    auto check = [&](int from, int to) {
        for (int value = from; value <= to; ++value) {
            const EntityTypeRecord& record = state.entityTypeRecord(ToEntityType(value));
            if (record.info == nullptr || record.info->canBeUnderwater) continue;
            const bool under = AnyGroundClickEntity(record, [&](const Entity& e) {
                return water.positionWest.x <= e.position.x && e.position.x <= water.positionEast.x;
            });
            if (under) return true;
        }
        return false;
    };
    return check(ToInt(T::Birch), ToInt(T::MountainBirch)) || check(ToInt(T::Stone), ToInt(T::Sundew));
}

void ClickWaterTool(TreeGameState& state, vec2 pressPoint) {
    const WaterBody& preview = WaterBodyPreview(state);
    if (preview.isInvalid) return;
    if (state.world.balancePoints < preview.cost) {
        state.placementRefused = true;
        ShowCenteredText(state, FormatWithNumber(state.localization.text("not_enough_bp"), preview.cost),
                         pressPoint, kRefusalTextColor);
        return;
    }
    if (LandPlantsUnder(state, preview)) {
        state.waterBodyCreationPending = true;
        return;
    }
    CreateWaterBodyFromPreview(state, false);
}

// How many of one placement's count a spawn planted: what the kind's container gained, at most the
// count; a spawn that added nothing there (it placed its entity elsewhere) counts whole.
int32_t PlantedShare(const EntityInfo& info, int32_t added) {
    const int32_t perPlacement = std::max(1, info.countPerPlacement);
    return added <= 0 ? perPlacement : std::min(added, perPlacement);
}

// The price of a placement that planted `planted` of its count.
int32_t PriceOfPlanted(int32_t price, int32_t countPerPlacement, int32_t planted) {
    const int64_t perPlacement = std::max(1, countPerPlacement);
    const int64_t share = std::clamp<int64_t>(planted, 0, perPlacement);
    // Rounded up, so a partial row never comes out free.
    return static_cast<int32_t>((static_cast<int64_t>(price) * share + perPlacement - 1) / perPlacement);
}

// Places the armed kind at the ground point g (arc length s) when its habitat and the budget allow; the
// price or the refusal floats up from `textAt`, where the player looks.
void PlaceKind(TreeGameState& state, const EntityInfo& info, vec2 g, float s, vec2 textAt) {
    GameWorld& world = state.world;
    if (!state.actionMoved) {
        // Holding the button still: one placement per pointer position, not one per repeat.
        state.clickSilent = true;
        return;
    }
    EntityTypeRecord& record = state.entityTypeRecord(info.type);
    const int32_t price = info.nextCost(state.settings.evolutions);

    PlacementRefusal refusal;
    if (world.balancePoints < price) refusal = PlacementRefusal::WithNumber("not_enough_bp", price);
    CheckPlacementRequirements(state, g, info, refusal);
    if (info.countPerPlacement > 1) {
        const float h = info.type == T::TallGrass ? 25.0f : 15.0f;
        PlacementCheck side;
        side.isSecondaryPoint = true;
        const Ground& ground = world.ground();
        CheckPlacementRequirements(state, ground.path.pointAtX(g.x - h), info, refusal, side);
        if (refusal.empty())
            CheckPlacementRequirements(state, ground.path.pointAtX(g.x + h), info, refusal, side);
    }
    state.lastPlacementTime = world.t;
    if (!refusal.empty()) {
        const std::string text = RefusalText(state.localization, refusal);
        LOG_INFO("Placing {:s} refused: {:s} \"{:s}\" ({:d} BP kept)", EntityTypeToString(info.type), refusal.key,
                 text, world.balancePoints);
        state.placementRefused = true;
        ShowCenteredText(state, text, textAt, kRefusalTextColor);
        return;
    }
    DynamicEntityInfo& counters = state.entityInfo(info.type)->dynamicInfo;
    const bool firstOfKind = counters.unlockedCount == 0;
    const int32_t before = record.entityCount();
    if (!record.spawn(state, false, g, s)) {
        // The kind planted nothing (a row of tall grass whose every blade would crowd another): the
        // player is told and nothing is taken.
        LOG_INFO("Placing {:s} planted nothing", EntityTypeToString(info.type));
        state.placementRefused = true;
        ShowCenteredText(state, state.localization.text("not_enough_space"), textAt, kRefusalTextColor);
        return;
    }
    const int32_t planted = PlantedShare(info, record.entityCount() - before);
    const int32_t charged = PriceOfPlanted(price, info.countPerPlacement, planted);
    SpendBalancePoints(state, charged, info.type, Activity::Purchase, planted);
    LOG_INFO("Placed {:s} for {:d} BP", EntityTypeToString(info.type), charged);
    state.placementSucceeded = true;
    // The hint about placing has done its work; the ones about the view come next.
    state.settings.hasPlacedPlant = true;
    if (firstOfKind) {
        counters.habitatEdgeWest = state.unlockedWorldWest();
        counters.habitatEdgeEast = state.unlockedWorldEast();
    }
    ShowCenteredText(state, std::string("-") + std::to_string(charged) + state.localization.text("bp_suffix"),
                     textAt, kPriceTextColor);
}

bool PlacedLikeAPlant(EntityType kind) {
    return kind != T::RaiseGround && kind != T::LowerGround && kind != T::Eraser && kind != T::WaterBody;
}

// Whether the ground takes a press with this kind or tool armed at all (wherever it lands): not a kind
// that goes on a tree or a branch tool, and not a kind placed like a plant whose own code has not come
// yet, which is neither placed nor charged, nor refused for a habitat it never gets.
bool GroundTakesKind(const TreeGameState& state, const EntityInfo& info) {
    const EntityType kind = info.type;
    if (info.requirements.onTree || kind == T::CutBranch || kind == T::CreateBranch) return false;
    return !PlacedLikeAPlant(kind) || state.entityTypeRecord(kind).spawn;
}

// How far from the ground line a press reaches, in world units: a fixed distance on the screen, and
// never less than that in the world. One reach above and below the line: the soil band shows the soil,
// not how far a press reaches.
float GroundReach(const TreeGameState& state) {
    const float scale = state.world.cameraScale > 0.0f ? state.world.cameraScale : 1.0f;
    return std::max(kGroundReach / scale, kGroundReach);
}

} // namespace

bool Ground::pressBelowReach(const TreeGameState& state, const EntityInfo& info, const vec2& point) const {
    if (path.getKeyFrames().size() < 2 || !PlacedLikeAPlant(info.type) || !GroundTakesKind(state, info))
        return false;
    path.updateSegmentsIfNeeded();
    vec2 g = point;
    vec2 normal(Path::kNoNormal, 0.0f);
    float s = 0.0f;
    path.findClosestPointNearX(point, g, normal, s, false);
    const float depth = point.y - path.pointAtX(point.x).y;
    return 0.0f < depth && depth <= kSoilBandDepth && Distance(point, g) > GroundReach(state);
}

std::optional<GroundPoint> Ground::placementPointFor(const TreeGameState& state, const EntityInfo& info,
                                                     const vec2& point) const {
    if (path.getKeyFrames().size() < 2 || !PlacedLikeAPlant(info.type) || !GroundTakesKind(state, info))
        return std::nullopt;
    path.updateSegmentsIfNeeded();
    GroundPoint at;
    at.point = point;
    vec2 normal(Path::kNoNormal, 0.0f);
    path.findClosestPointNearX(point, at.point, normal, at.distance, false);
    if (Distance(point, at.point) <= GroundReach(state)) return at;
    // Pressed into open water, a water plant goes to the bed under the press: only there can it stand,
    // and the press said where along the lake. Under the bed, in the soil, the press reaches nothing.
    if (!LivesOnlyUnderWater(info) || !state.isInsideWaterBody(point)) return std::nullopt;
    at.point = path.pointAtXWithDistance(point.x, at.distance);
    if (at.point.y <= point.y) return std::nullopt;
    at.underPress = true;
    return at;
}

bool Ground::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const EntityInfo* armed = SelectedInfo(state);
    if (armed == nullptr || path.getKeyFrames().size() < 2) return false;
    const EntityInfo& info = *armed;
    const EntityType kind = info.type;
    if (!GroundTakesKind(state, info)) return false;

    const float scale = state.world.cameraScale > 0.0f ? state.world.cameraScale : 1.0f;
    path.updateSegmentsIfNeeded();
    vec2 g = point;
    vec2 normal(Path::kNoNormal, 0.0f);
    float s = 0.0f;
    bool onBedUnderPress = false;
    if (PlacedLikeAPlant(kind)) {
        const std::optional<GroundPoint> at = placementPointFor(state, info, point);
        if (!at) return false;
        g = at->point;
        s = at->distance;
        onBedUnderPress = at->underPress;
    } else {
        path.findClosestPointNearX(point, g, normal, s, false);
        if (kind != T::WaterBody && Distance(point, g) > GroundReach(state)) return false;
    }
    // Moss pressed on a stone or a fallen trunk grows there: the ground leaves that press to them.
    if (kind == T::Moss && MossSurfaceTakesPoint(state, point)) return false;
    if (kind == T::WaterBody) {
        if (point.y > g.y) return false;
        // The west shore of the pond: the ground met going west from the pointer.
        vec2 hit(0.0f);
        if (path.raycast(point, vec2(-1.0f, 0.0f), 1.0f, 2.0f * state.viewSize.x / scale, hit) < 0.0f)
            return false;
        g = hit;
        normal = vec2(Path::kNoNormal, 0.0f);
        path.findClosestPointNearX(hit, g, normal, s, false);
    }
    if (kind == T::Eraser && !ErasableNear(state, g)) return false;

    if (kind != T::WaterBody) {
        state.placementTarget.found = true;
        state.placementTarget.point = g;
    }
    int keyFrame = -1;
    if (kind == T::RaiseGround || kind == T::LowerGround) {
        keyFrame = KeyFrameNear(*this, point.x);
        if (keyFrame != -1)
            state.placementTarget.point = path.getKeyFrames()[static_cast<size_t>(keyFrame)].value;
    }

    if (testOnly) {
        if (kind == T::WaterBody && !state.waterBodyCreationPending)
            return UpdateWaterBodyPreview(*this, state, g);
        return true;
    }

    switch (kind) {
    case T::RaiseGround:
    case T::LowerGround: {
        const int last = static_cast<int>(path.getKeyFrames().size()) - 1;
        const TerrainEditHook edit = TerrainEditHookOf(kind);
        if (0 < keyFrame && keyFrame < last && edit != nullptr) edit(state, kind, keyFrame, point);
        return true;
    }
    case T::Eraser:
        EraseNear(state, g);
        return true;
    case T::WaterBody:
        ClickWaterTool(state, point);
        return true;
    default:
        // A plant sent down to a lake's bed is priced, or refused, where the press was: the bed may lie
        // below the view.
        PlaceKind(state, info, g, s, onBedUnderPress ? point : g);
        return true;
    }
}

} // namespace Process
