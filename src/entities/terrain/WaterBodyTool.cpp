// The water tool's live preview, the eraser's press on a pond, and the lakes that storms fill.
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// The other shore is looked for at least this far across the valley.
constexpr float kMinPondWidth = 50.0f;
// A preview never costs less than this.
constexpr int32_t kMinPondCost = 10;
// The eraser reaches this far under the ground below a pond.
constexpr float kEraserDepthUnderGround = 10.0f;
// A storm lake's shores are looked for at least this far from its middle.
constexpr float kMinLakeShoreDistance = 10.0f;

EntityVectorV2& Bodies(GameWorld& world) {
    return world.container<WaterBody>(EntityType::WaterBody);
}

bool StrictlyInside(const WaterBody& inner, const WaterBody& outer) {
    return inner.positionWest.x > outer.positionWest.x && inner.positionEast.x < outer.positionEast.x;
}

bool SpannedByWater(TreeGameState& state, float x) {
    EntityVectorV2& bodies = Bodies(state.world);
    for (int i = 0; i < bodies.size(); ++i)
        if (bodies.at<WaterBody>(i).containsX(x)) return true;
    return false;
}

// The lake lies within an existing body or holds one.
bool MeetsExistingBody(TreeGameState& state, const WaterBody& lake) {
    EntityVectorV2& bodies = Bodies(state.world);
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        if (lake.liesWithin(body) || body.liesWithin(lake)) return true;
    }
    return false;
}

void MakeInvalid(TreeGameState& state, WaterBody& preview) {
    preview.isInvalid = true;
    state.placementRefused = true;
}

} // namespace

bool UpdateWaterBodyPreview(const Ground& ground, TreeGameState& state, vec2 shore) {
    WaterBody& preview = WaterBodyPreview(state);
    const Path& path = ground.path;
    path.updateSegmentsIfNeeded();
    vec2 closest = shore;
    vec2 normal(0.0f, -1.0f);
    float distance = 0.0f;
    path.findClosestPointNearX(shore, closest, normal, distance, false);
    const vec2 across = normal.x > 0.0f ? vec2(-1.0f, 0.0f) : vec2(1.0f, 0.0f);
    const float scale = state.world.cameraScale > 0.0f ? state.world.cameraScale : 1.0f;
    vec2 other(0.0f);
    if (path.raycast(shore, across, kMinPondWidth, 2.0f * state.viewSize.x / scale, other) < 0.0f) {
        MakeInvalid(state, preview);
        return false;
    }
    if (!state.isInsideWorldX(shore.x) || !state.isInsideWorldX(other.x)) {
        MakeInvalid(state, preview);
        return false;
    }

    preview.isInvalid = false;
    preview.positionWest = shore.x <= other.x ? shore : other;
    preview.positionEast = shore.x <= other.x ? other : shore;
    EntityVectorV2& bodies = Bodies(state.world);
    for (int i = 0; i < bodies.size(); ++i)
        if (StrictlyInside(preview, bodies.at<WaterBody>(i))) preview.isInvalid = true;

    preview.surfaceY = (preview.positionWest.y + preview.positionEast.y) * 0.5f;
    preview.measure(state);
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        if (preview.liesWithin(body)) {
            preview.isInvalid = true;
            break;
        }
        // Water that already stands inside the new span is not paid for twice.
        if (body.liesWithin(preview)) preview.cost -= body.volumeCost(state);
    }
    preview.cost = std::max(preview.cost, kMinPondCost);
    return !preview.isInvalid;
}

bool WaterBody::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (!state.isEraserSelected()) return false;
    if (!(positionWest.x < point.x && point.x < positionEast.x && point.y > surfaceY)) return false;
    const vec2 ground = state.world.ground().path.closestPointNearX(point);
    if (point.y > ground.y + kEraserDepthUnderGround) return false;
    // Campaign levels keep the water they were made with.
    if (state.currentCampaignLevel() != nullptr) return false;
    if (!testOnly) state.waterBodyPendingDeletion = Bodies(state.world).idOfEntity(*this);
    return true;
}

LakeSpawnSettings StormLakeSettings(const TreeGameState& state) {
    LakeSpawnSettings settings;
    settings.minX = state.unlockedWorldWest();
    settings.maxX = state.unlockedWorldEast();
    return settings;
}

void SpawnStormLakes(TreeGameState& state, const LakeSpawnSettings& settings) {
    Random& random = state.world.random;
    if (settings.chance != 1.0f) {
        bool happens = false;
        const float chunk = state.parameters.game.chunkWidth;
        for (float c = settings.minX; c < settings.maxX - 0.1f; c += chunk) {
            if (random.chance(settings.chance)) {
                happens = true;
                break;
            }
        }
        if (!happens) return;
    }

    const Ground& ground = state.world.ground();
    const Path& path = ground.path;
    path.updateSegmentsIfNeeded();
    const std::vector<KeyFrame>& keys = path.getKeyFrames();
    const std::vector<PathSegment>& segments = path.getSegments();
    const float margin = segments.size() < 2 ? 250.0f : 1.25f * (keys[1].value.x - keys[0].value.x);

    // Valley bottoms: a segment start at least as low as the starts on both sides of it.
    std::vector<vec2> bottoms;
    const vec2* before = nullptr;
    const vec2* previous = nullptr;
    for (const PathSegment& segment : segments) {
        if (segment.points.empty()) continue;
        const vec2& u = segment.points.front().position;
        if (segment.points.back().position.x > settings.maxX + margin || u.x > settings.maxX) break;
        if (u.x < settings.minX - margin || u.x < settings.minX) continue;
        if (before != nullptr && previous != nullptr && previous->y >= before->y && previous->y >= u.y &&
            !SpannedByWater(state, previous->x))
            bottoms.push_back(*previous);
        before = previous;
        previous = &u;
    }
    if (bottoms.empty()) return;
    if (settings.chance < 1.0f) {
        const vec2 chosen =
            bottoms[static_cast<size_t>(random.intRange(0, static_cast<int32_t>(bottoms.size()) - 1))];
        bottoms = {chosen};
    }

    // Each lake is measured on its own and then made; nothing holds a body across a creation.
    for (const vec2 bottom : bottoms) {
        const float depth = random.uniformIn(settings.depthRange);
        const vec2 surface(bottom.x, bottom.y - depth);
        const float reach = settings.maxWidth * 0.5f;
        vec2 west(0.0f);
        vec2 east(0.0f);
        if (path.raycast(surface, vec2(-1.0f, 0.0f), kMinLakeShoreDistance, reach, west) < 0.0f) continue;
        if (path.raycast(surface, vec2(1.0f, 0.0f), kMinLakeShoreDistance, reach, east) < 0.0f) continue;
        WaterBody lake;
        lake.directionX = 1.0f;
        lake.positionWest = west;
        lake.positionEast = east;
        lake.surfaceY = surface.y;
        lake.measure(state);
        if (lake.isInvalid || MeetsExistingBody(state, lake)) continue;
        WaterBodyPreview(state) = lake;
        CreateWaterBodyFromPreview(state, true);
    }
}

} // namespace Process
