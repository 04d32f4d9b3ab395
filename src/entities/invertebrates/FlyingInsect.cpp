#include "entities/invertebrates/FlyingInsect.h"

#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/smallplants/Sundew.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "model/EntityInfo.h"
#include "parameters/NoiseLanes.h"
#include "parameters/Path.h"
#include "parameters/PathNearX.h"
#include "view/DrawState.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Process {

namespace {

// The drift wanders this far above the surface on average, give or take the height noise's swing.
constexpr float kIdleHeight = 350.0f;
constexpr float kIdleHeightSwing = 250.0f;
constexpr float kDriftSpeed = 100.0f;
constexpr float kDriftSpeedSwing = 80.0f;
// A landed insect keeps this clear of a pond's surface.
constexpr float kAbovePond = 7.0f;
// How far either side of a drifting insect its kept bound under the floor reaches.
constexpr float kFloorBoundReach = 400.0f;
constexpr float kInsectHalfSize = 10.0f;

EntityVectorV2& Ponds(GameWorld& world) {
    return world.container<WaterBody>(EntityType::WaterBody);
}

bool SpanHolds(const WaterBody& body, float x) {
    return body.positionWest.x < x && x < body.positionEast.x;
}

} // namespace

vec2 InsectSpawnPoint(TreeGameState& state, bool fromAnimalList, const EntityInfo& kind, SpawnGround ground,
                      bool abovePonds) {
    Random& random = state.world.random;
    vec2 base;
    if (fromAnimalList) {
        const float a = random.uniform(-100.0f, 100.0f);
        const float b = random.uniform(-100.0f, 100.0f);
        base = state.clampToWorldX() + vec2(b, a);
    } else {
        base = vec2(random.uniform(kind.dynamicInfo.habitatEdgeWest, kind.dynamicInfo.habitatEdgeEast), 0.0f);
    }
    const Path& line = state.world.ground().path;
    vec2 g = ground == SpawnGround::AtX ? line.pointAtX(base.x) : line.closestPointNearX(base);
    if (abovePonds) {
        EntityVectorV2& ponds = Ponds(state.world);
        for (int i = 0; i < ponds.size(); ++i) {
            const WaterBody& pond = ponds.at<WaterBody>(i);
            if (pond.positionWest.x <= g.x && g.x <= pond.positionEast.x) {
                g.y = std::min(g.y, pond.surfaceY);
                break;
            }
        }
    }
    const float dy = random.uniform(-500.0f, -200.0f);
    const float dx = random.uniform(-100.0f, 100.0f);
    return vec2(g.x + dx, g.y + dy);
}

void SetInsectLoose(TreeGameState& state, FlyingInsect& insect, bool fromAnimalList, const EntityInfo& kind,
                    SpawnGround ground, bool drawWinterThreshold) {
    Random& random = state.world.random;
    insect.position = InsectSpawnPoint(state, fromAnimalList, kind, ground, false);
    insect.lastPosition = insect.position;
    insect.targetPosition = insect.position;
    insect.maxWinterAmount = drawWinterThreshold ? random.uniform(0.2f, 0.8f) : 0.0f;
    insect.idleHeightNoiseOffset = random.uniform(0.0f, 20.0f);
    insect.speedXNoiseOffset = random.uniform(0.0f, 20.0f);
    insect.speedYNoiseOffset = random.uniform(0.0f, 20.0f);
    insect.directionX = random.uniform(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
    insect.size = random.uniform(0.9f, 1.0f);
    // Visible and clickable from the start, before its first step.
    SetInsectBounds(insect, false);
}

namespace {

// The floor under the ground's point found near x: the ground's, or a higher pond surface over it.
float FloorAt(const WaterBody* ponds, int count, vec2 ground) {
    float floor = ground.y;
    for (int i = 0; i < count; ++i) {
        const WaterBody& pond = ponds[i];
        if (SpanHolds(pond, ground.x) && pond.surfaceY < floor) floor = pond.surfaceY;
    }
    return floor;
}

// FlightFloorY over the given ground line and ponds.
float FloorOver(const Path& line, EntityVectorV2& ponds, vec2 at) {
    return FloorAt(ponds.begin<WaterBody>(), ponds.size(), line.closestPointNearX(at));
}

} // namespace

float FlightFloorY(GameWorld& world, vec2 at) {
    return FloorOver(world.ground().path, Ponds(world), at);
}

void KeepAbovePonds(GameWorld& world, vec2& point) {
    EntityVectorV2& ponds = Ponds(world);
    for (int i = 0; i < ponds.size(); ++i) {
        const WaterBody& pond = ponds.at<WaterBody>(i);
        if (SpanHolds(pond, point.x) && point.y + kAbovePond > pond.surfaceY)
            point.y = pond.surfaceY - kAbovePond;
    }
}

void StartAimlessFlight(TreeGameState& state, FlyingInsect& insect) {
    const float now = state.world.t;
    Random& random = state.world.random;
    insect.targetPosition = insect.position;
    insect.lastDirectionSwitchT = now;
    insect.nextDirectionSwitchT = now + random.uniform(1.0f, 4.0f);
    insect.nextHuntT = now + random.uniform(3.0f, 5.0f);
}

InsectFlightPass::InsectFlightPass(GameWorld& world) : ground(&world.ground().path) {
    EntityVectorV2& found = Ponds(world);
    ponds = found.begin<WaterBody>();
    pondCount = found.size();
}

bool FlyAimlessly(TreeGameState& state, FlyingInsect& insect, const FlightStyle& style,
                  const EntityInfo& kind) {
    return FlyAimlessly(state, insect, style, kind, InsectFlightPass(state.world));
}

bool FlyAimlessly(TreeGameState& state, FlyingInsect& insect, const FlightStyle& style,
                  const EntityInfo& kind, const InsectFlightPass& pass) {
    GameWorld& world = state.world;
    const float now = world.t;
    const float dt = state.stepLength;
    // The idle height's noise and the two speeds' together.
    const std::array<float, 4> noise =
        SimplexNoise1DFour({now * 0.1f + insect.idleHeightNoiseOffset, now * 0.25f + insect.speedXNoiseOffset,
                            now * 0.25f + insect.speedYNoiseOffset, 0.0f});
    const float idleNoise = noise[0];
    const auto idleOver = [idleNoise](float floor) {
        return floor - kIdleHeight + kIdleHeightSwing * idleNoise;
    };
    // The drift asks only whether the idle height's y exceeds its aim's, and the idle height's y grows
    // with the floor's, rounding included. The floor's y is at least the least of the kept bound under
    // the ground search's y and every pond surface's y, and at most the kept bound over the search's
    // y (a pond only lowers it): when the idle height over the one already exceeds the aim's, or the
    // one over the other does not, so does the one over the floor, and the ground's search is left
    // out. Over level ground the two bounds lie a rounding's margin either side of it.
    const Path& ground = *pass.ground;
    const WaterBody* const ponds = pass.ponds;
    const int pondCount = pass.pondCount;
    KeptGroundRange& bound = insect.floorBound;
    const float aimY = insect.targetPosition.y;
    bool aimAboveIdle = false;
    bool settled = false;
    if (bound.holds(ground, insect.position.x, kFloorBoundReach)) {
        float least = bound.least;
        for (int i = 0; i < pondCount; ++i)
            least = std::min(least, ponds[i].surfaceY);
        aimAboveIdle = idleOver(least) > aimY;
        settled = aimAboveIdle || !(idleOver(bound.greatest) > aimY);
    }
    if (!settled)
        aimAboveIdle =
            idleOver(FloorAt(ponds, pondCount,
                             ClosestPointNearXKept(ground, insect.position, insect.floorSegments))) > aimY;
    const float vx = style.speedFactor * (kDriftSpeed + kDriftSpeedSwing * noise[1]);
    const float vy = style.speedFactor * (kDriftSpeed + kDriftSpeedSwing * noise[2]);

    insect.targetPosition.y += aimAboveIdle ? vy * dt : -vy * dt;
    insect.targetPosition.x += vx * dt * insect.directionX;
    insect.position += (insect.targetPosition - insect.position) * style.easing;

    const float x = insect.position.x;
    const bool pastEast = insect.directionX > 0.0f && x > kind.dynamicInfo.habitatEdgeEast;
    const bool pastWest = insect.directionX < 0.0f && x < kind.dynamicInfo.habitatEdgeWest;
    if (now >= insect.nextDirectionSwitchT || pastEast || pastWest) {
        insect.nextDirectionSwitchT = now + world.random.uniform(1.0f, 4.0f);
        insect.directionX = -insect.directionX;
        insect.lastDirectionSwitchT = now;
    }
    if (!(now > insect.nextHuntT)) return false;
    insect.nextHuntT = now + world.random.uniform(0.4f, 0.8f);
    return true;
}

bool FlyTowards(TreeGameState& state, Entity& insect, vec2 aim, float speed) {
    const float step = speed * state.stepLength;
    insect.directionX = aim.x > insect.position.x ? 1.0f : -1.0f;
    const vec2 toAim = aim - insect.position;
    const float d = std::sqrt(toAim.x * toAim.x + toAim.y * toAim.y);
    // Sitting on the aim already: no direction to move in, and nothing left to fly.
    if (d > 0.0f) insect.position += toAim / d * step;
    return d < 2.0f * step;
}

vec2 PointInBounds(const Entity& entity, vec2 anchor) {
    return entity.boundsMin + (entity.boundsMax - entity.boundsMin) * anchor;
}

void AddSundewsNear(GameWorld& world, float x, float reach, std::vector<InsectTarget>& candidates) {
    EntityVectorV2& sundews = world.container<Sundew>(EntityType::Sundew);
    for (int i = 0; i < sundews.size(); ++i) {
        if (std::abs(sundews.at<Sundew>(i).position.x - x) <= reach)
            candidates.emplace_back(EntityType::Sundew, sundews.idOfEntityAtIndex(i));
    }
}

bool PickInsectTarget(TreeGameState& state, FlyingInsect& insect,
                      const std::vector<InsectTarget>& candidates) {
    if (candidates.empty()) return false;
    const int pick = state.world.random.intRange(0, static_cast<int32_t>(candidates.size()) - 1);
    insect.targetEntityType = candidates[static_cast<std::size_t>(pick)].first;
    insect.targetEntityId = candidates[static_cast<std::size_t>(pick)].second;
    return true;
}

vec2 SundewTipAnchor(GameWorld& world, uint64_t sundewId, vec2 otherwise) {
    const Sundew* sundew = FindLivingAs<Sundew>(world, EntityType::Sundew, sundewId);
    if (sundew == nullptr || sundew->boundsMin == sundew->boundsMax) return otherwise;
    const vec2 span = sundew->boundsMax - sundew->boundsMin;
    const vec2 tip = sundew->tip();
    // A bounds flat along one axis puts the tip in the middle of that axis.
    return vec2(span.x != 0.0f ? (tip.x - sundew->boundsMin.x) / span.x : 0.5f,
                span.y != 0.0f ? (tip.y - sundew->boundsMin.y) / span.y : 0.5f);
}

void BeatWings(FlyingInsect& insect, float now) {
    if (now - insect.lastWingSwitchTime > 1.0f / 60.0f) {
        insect.renderWings = !insect.renderWings;
        insect.lastWingSwitchTime = now;
    }
}

void SetInsectBounds(FlyingInsect& insect, bool resting) {
    if (resting) {
        insect.boundsMin = insect.boundsMax = insect.position;
        return;
    }
    insect.boundsMin = insect.position - vec2(kInsectHalfSize);
    insect.boundsMax = insect.position + vec2(kInsectHalfSize);
}

bool InsectEraserClick(TreeGameState& state, EntityType type, FlyingInsect& insect, vec2 point,
                       bool testOnly) {
    const vec2 low = insect.boundsMin - vec2(kInsectHalfSize);
    const vec2 high = insect.boundsMax + vec2(kInsectHalfSize);
    if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y) return false;
    return EraserOnlyClick(state, type, insect, testOnly);
}

void DrawRestInsectMesh(const DrawState& state, ImDrawList* drawList, const Mesh& mesh, vec2 position,
                        float factor, float facing, bool highlighted, TriangleRecolour recolour,
                        const void* context) {
    if (mesh.vertices.empty()) return;
    const vec2 centre = (mesh.minVertexPosition() + mesh.maxVertexPosition()) * 0.5f;
    const vec2 at = state.worldToScreen(position);
    const float cameraScale = state.world.cameraScale;
    const float fx = -factor * facing * cameraScale;
    const float fy = factor * cameraScale;
    const auto screen = [&](int32_t i) {
        const vec2 v = mesh.vertices[static_cast<std::size_t>(i)].position;
        return ImVec2(at.x + (v.x - centre.x) * fx, at.y + (v.y - centre.y) * fy);
    };
    const int32_t count = static_cast<int32_t>(mesh.vertices.size());
    for (int32_t t = 0; t < static_cast<int32_t>(mesh.triangles.size()); ++t) {
        const Triangle& triangle = mesh.triangles[static_cast<std::size_t>(t)];
        const auto& i = triangle.indices;
        if (i[0] < 0 || i[1] < 0 || i[2] < 0 || i[0] >= count || i[1] >= count || i[2] >= count) continue;
        vec4 colour = triangle.color;
        if (highlighted) colour = (colour + vec4(1.0f)) * 0.5f;
        if (recolour != nullptr) colour = recolour(context, t, colour);
        // Mirrored, the winding flips: the second and third corners swap to keep it.
        if (fx >= 0.0f)
            drawList->AddTriangleFilled(screen(i[0]), screen(i[1]), screen(i[2]), PackMeshColor(colour));
        else
            drawList->AddTriangleFilled(screen(i[0]), screen(i[2]), screen(i[1]), PackMeshColor(colour));
    }
}

} // namespace Process
