#include "entities/terrain/PooBall.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/SoilRange.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FlyingSeed.h"
#include "model/Campaign.h"
#include "parameters/GameParameters.h"
#include "parameters/PathBounds.h"
#include "parameters/Random.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Process {

namespace {

constexpr int kRingPoints = PooBall::kPointCount - 1;
// Once a landed ball has lain this long its shape is final and it is no longer simulated.
constexpr float kSettledAge = 2.0f;
// The soil is fertilised while the ball is younger than this after landing.
constexpr float kFertilisingAge = 1.0f;

// The forces of every ball's points, shared: a ball's update fills it for its own points and is done
// with it before the next ball's update, so no update allocates once it has grown.
std::vector<vec2>& SharedForces() {
    static std::vector<vec2> forces;
    return forces;
}

// The ball's bound under the ground's searches for the step. The first point that asks brings it up
// to date: the kept one while the ground's cache is the one it was taken on and that point lies in its
// stretch, else one taken anew around that point, as wide as the ball on either side. Any bound under
// the searches' answers leaves out only points the searches would leave out too.
struct GroundFloor {
    PooBall& ball;
    const Path& ground;
    bool checked = false;

    // Whether the point at (x, y) lies on or under the bound (not a number for y counts as under).
    bool holdsUnder(float x, float y) {
        if (!checked) {
            checked = true;
            if (!(ground.readsCacheStamped(ball.floorStamp) && x >= ball.floorWest && x <= ball.floorEast)) {
                ball.floorWest = x - ball.size;
                ball.floorEast = x + ball.size;
                ball.floorY = LeastClosestYNearXs(ground, ball.floorWest, ball.floorEast);
                ball.floorStamp = ground.cacheStamp();
            }
        }
        return x >= ball.floorWest && x <= ball.floorEast && !(y > ball.floorY);
    }
};

bool IsNumber(vec2 v) {
    return !std::isnan(v.x) && !std::isnan(v.y);
}

// The ring neighbours of ring point b (1 … 10): its predecessor and its successor.
int PreviousOnRing(int b) {
    return ((b + 8) % kRingPoints) + 1;
}
int NextOnRing(int b) {
    return (b % kRingPoints) + 1;
}

// The distances between a ball's points and the push each pair gives, for every ordered pair: row i
// holds what point i feels from each j. `pushing` marks (one bit per j) the pairs closer than the
// reach and apart, `touching` those within it on top of each other; neither marks a point itself.
struct PairPushes {
    static constexpr int kLanes = 12; // the points and one more, three blocks of four
    alignas(16) float xs[kLanes];
    alignas(16) float ys[kLanes];
    alignas(16) float distance[PooBall::kPointCount][kLanes];
    alignas(16) float pushX[PooBall::kPointCount][kLanes];
    alignas(16) float pushY[PooBall::kPointCount][kLanes];
    uint32_t pushing[PooBall::kPointCount];
    uint32_t touching[PooBall::kPointCount];

    // Each value is what the sum over the pair alone gives (x then y, divided as written), so the
    // forces add up to the same floats. Only the rows of the points still in the air are measured, the
    // only ones whose forces are asked for; `points` holds kPointCount points.
    void measure(const std::vector<PooBallSpring>& points, float reach) {
        constexpr int n = PooBall::kPointCount;
        for (int i = 0; i < n; ++i) {
            xs[i] = points[static_cast<std::size_t>(i)].position.x;
            ys[i] = points[static_cast<std::size_t>(i)].position.y;
        }
        xs[n] = 0.0f;
        ys[n] = 0.0f;
        constexpr uint32_t kPoints = (1u << n) - 1u;
        for (int i = 0; i < n; ++i) {
            if (points[static_cast<std::size_t>(i)].hasLanded) continue;
            const auto [near0, apart0] = measureBlock(i, 0, reach);
            const auto [near4, apart4] = measureBlock(i, 4, reach);
            const auto [near8, apart8] = measureBlock(i, 8, reach);
            const uint32_t near = near0 | near4 << 4 | near8 << 8;
            const uint32_t apart = apart0 | apart4 << 4 | apart8 << 8;
            const uint32_t others = kPoints & ~(1u << i);
            pushing[i] = near & apart & others;
            touching[i] = near & ~apart & others;
        }
    }

  private:
    // Pairs (i, b) to (i, b + 3): four bits each of "nearer than the reach" and "apart".
    std::pair<uint32_t, uint32_t> measureBlock(int i, int b, float reach) {
#if defined(__SSE2__)
        const __m128 ax = _mm_sub_ps(_mm_set1_ps(xs[i]), _mm_load_ps(xs + b));
        const __m128 ay = _mm_sub_ps(_mm_set1_ps(ys[i]), _mm_load_ps(ys + b));
        const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay)));
        const __m128 r = _mm_set1_ps(reach);
        const __m128 w = _mm_mul_ps(_mm_set1_ps(0.8f), _mm_sub_ps(_mm_set1_ps(1.0f), _mm_div_ps(d, r)));
        _mm_store_ps(distance[i] + b, d);
        _mm_store_ps(pushX[i] + b, _mm_div_ps(_mm_mul_ps(ax, w), d));
        _mm_store_ps(pushY[i] + b, _mm_div_ps(_mm_mul_ps(ay, w), d));
        // A distance that is not a number, or at least the reach, pushes nothing.
        const __m128 near = _mm_and_ps(_mm_cmpord_ps(d, d), _mm_cmpnge_ps(d, r));
        return {static_cast<uint32_t>(_mm_movemask_ps(near)),
                static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpgt_ps(d, _mm_setzero_ps())))};
#else
        uint32_t near = 0;
        uint32_t apart = 0;
        for (int k = 0; k < 4; ++k) {
            const int j = b + k;
            const float ax = xs[i] - xs[j];
            const float ay = ys[i] - ys[j];
            const float d = std::sqrt(ax * ax + ay * ay);
            const float w = 0.8f * (1.0f - d / reach);
            distance[i][j] = d;
            pushX[i][j] = ax * w / d;
            pushY[i][j] = ay * w / d;
            near |= static_cast<uint32_t>(!(std::isnan(d) || d >= reach)) << k;
            apart |= static_cast<uint32_t>(d > 0.0f) << k;
        }
        return {near, apart};
#endif
    }
};

} // namespace

PooBall::PooBall(vec2 point, vec2 push, float diameter, vec4 fill, EntityType animal, TreeGameState& state)
    : velocity(push), size(diameter), color(fill), animalType(animal) {
    position = point;
    std::vector<float> factors(kRingPoints);
    for (float& factor : factors)
        factor = state.world.random.range(0.97f, 1.03f);
    buildSprings(factors);
    boundsMin = position - vec2(10.0f);
    boundsMax = position + vec2(10.0f);
}

void PooBall::buildSprings(const std::vector<float>& radiusFactors) {
    springs.assign(kPointCount, PooBallSpring{});
    springs[0].position = position;
    for (int b = 1; b <= kRingPoints; ++b) {
        const float factor = radiusFactors.size() == kRingPoints ? radiusFactors[b - 1] : 1.0f;
        const float r = size * 0.5f * factor;
        const float angle = static_cast<float>(b - 1) * (2.0f * 3.14159265f / kRingPoints);
        PooBallSpring& point = springs[static_cast<std::size_t>(b)];
        point.position = position + vec2(r * std::cos(angle), r * std::sin(angle));
        point.neighbors = {0, PreviousOnRing(b), NextOnRing(b)};
        springs[0].neighbors.push_back(b);
    }
    for (PooBallSpring& point : springs) {
        point.targetDistances.clear();
        for (const int32_t n : point.neighbors)
            point.targetDistances.push_back(
                glm::length(springs[static_cast<std::size_t>(n)].position - point.position));
    }
}

bool PooBall::hasSoundSprings() const {
    if (springs.size() != kPointCount) return false;
    for (const PooBallSpring& point : springs) {
        if (point.neighbors.size() > point.targetDistances.size()) return false;
        for (const int32_t n : point.neighbors)
            if (n < 0 || n >= kPointCount) return false;
        if (!IsNumber(point.position) || !IsNumber(point.velocity)) return false;
    }
    return true;
}

void PooBall::update(TreeGameState& state) {
    const float dt = state.stepLength;
    const PooBallParameters& parameters = state.parameters.animals.pooBall;
    const float g = parameters.gravity;
    const float damping = parameters.dampingAmount;
    float c = 0.0f;
    if (!hasLanded) {
        gravityForce += dt * g;
        c = size * 0.2f;
    } else {
        gravityForce = 3.0f * dt * g;
        c = size * 0.25f;
    }

    // A point on the ground no longer moves, so only the points still in the air are pushed: once all
    // have landed the shape is final, however young the ball.
    const bool inTheAir = std::any_of(springs.begin(), springs.end(),
                                      [](const PooBallSpring& point) { return !point.hasLanded; });
    if (!(hasLanded && age >= kSettledAge) && springs.size() == kPointCount && inTheAir) {
        const int n = kPointCount;
        std::vector<vec2>& forces = SharedForces();
        forces.assign(static_cast<std::size_t>(n), vec2(0.0f));
        const float reach = 2.5f * c;
        Random& random = state.world.random;
        // Every push reads the points' distances: they are worked out once for all the points in the
        // air, four pairs at a time, as the very floats each point's own sums would use, and the sums
        // below add them in the order of the points.
        PairPushes pairs;
        pairs.measure(springs, reach);
        for (int i = 0; i < n; ++i) {
            PooBallSpring& point = springs[static_cast<std::size_t>(i)];
            if (point.hasLanded) continue;
            float fx = 0.0f;
            float fy = 0.0f;
            const uint32_t pushes = pairs.pushing[i];
            if (pairs.touching[i] == 0) {
                for (uint32_t bits = pushes; bits != 0; bits &= bits - 1) {
                    const int j = std::countr_zero(bits);
                    fx += pairs.pushX[i][j];
                    fy += pairs.pushY[i][j];
                }
            } else {
                for (int j = 0; j < n; ++j) {
                    if ((pushes >> j & 1u) != 0) {
                        fx += pairs.pushX[i][j];
                        fy += pairs.pushY[i][j];
                    } else if ((pairs.touching[i] >> j & 1u) != 0) {
                        // Points on top of each other part in a random direction.
                        const float w = 0.8f * (1.0f - pairs.distance[i][j] / reach);
                        const float y = random.range(-1.0f, 1.0f);
                        const float x = random.range(-1.0f, 1.0f);
                        fx += x * w;
                        fy += y * w;
                    }
                }
            }
            const std::size_t joints = std::min(point.neighbors.size(), point.targetDistances.size());
            for (std::size_t k = 0; k < joints; ++k) {
                const int32_t neighbor = point.neighbors[k];
                const float tx = pairs.xs[neighbor] - pairs.xs[i];
                const float ty = pairs.ys[neighbor] - pairs.ys[i];
                // The length of (tx, ty): the same sum of the same squares as the pair's distance.
                const float stretch = 1.0f - point.targetDistances[k] / pairs.distance[i][neighbor];
                fx += tx * stretch * 0.03f * c;
                fy += ty * stretch * 0.03f * c;
            }
            vec2 force(fx, fy);
            force.y += gravityForce * 0.01f;
            if (!hasLanded) force += velocity * dt * 0.5f;
            forces[static_cast<std::size_t>(i)] = force;
        }

        const Path& ground = state.world.ground().path;
        EntityVectorV2& water = state.world.untypedContainer(EntityType::WaterBody);
        const int waterCount = water.holdsClass<WaterBody>() ? water.size() : 0;
        const WaterBody* const bodies = waterCount > 0 ? water.begin<WaterBody>() : nullptr;
        GroundFloor floor{*this, ground};
        for (int i = 0; i < n; ++i) {
            PooBallSpring& point = springs[static_cast<std::size_t>(i)];
            const vec2 force = forces[static_cast<std::size_t>(i)];
            if (!IsNumber(force) || point.hasLanded) continue;
            point.velocity += force;
            point.velocity *= 1.0f - damping;
            for (int w = 0; w < waterCount; ++w) {
                const WaterBody& body = bodies[w];
                if (point.position.x > body.positionWest.x && point.position.x < body.positionEast.x &&
                    point.position.y > body.surfaceY) {
                    point.velocity.y *= 0.5f;
                    break;
                }
            }
            point.position += point.velocity;
            // A point above all the ground search could answer has not reached the ground: most of a
            // landed ball's points hang so until it settles, and the search is left out for them. One
            // bound for the ground under the whole ball, taken where its first point asks and kept from
            // step to step while the ground stays, answers for the points near that one; a point it
            // cannot tell about asks for its own.
            const float x = point.position.x;
            if (floor.holdsUnder(x, point.position.y)) continue;
            if (!(point.position.y > LeastClosestYNearX(ground, x))) continue;

            vec2 onGround = point.position;
            vec2 normal(Path::kNoNormal);
            float offset = groundOffset;
            ground.findClosestPointNearX(point.position, onGround, normal, offset, false);
            if (!(point.position.y > onGround.y)) continue;
            if (!hasLanded) {
                for (PooBallSpring& other : springs)
                    other.velocity.y *= 0.1f;
                LOG_DEBUG("A dropping of a {:s} landed at ({:.0f}, {:.0f})", EntityTypeToString(animalType),
                          onGround.x, onGround.y);
            }
            hasLanded = true;
            point.hasLanded = true;
            point.velocity = vec2(0.0f);
            point.position = onGround;
            position = onGround;
            groundOffset = offset;
            if (seedTreeEntityType != EntityType::None) {
                // A seed the animal ate lies in the ground where its dropping landed.
                if (HasSeedParameters(seedTreeEntityType)) {
                    FlyingSeed& seed = state.world.container<FlyingSeed>(EntityType::FlyingSeed)
                                           .addEntity<FlyingSeed>(seedTreeEntityType, position, state);
                    seed.position = position;
                    seed.groundOffset = offset;
                    seed.hasLanded = true;
                    seed.comesFromPoop = true;
                }
                seedTreeEntityType = EntityType::None;
            }
        }
    }

    if (hasLanded && age < kFertilisingAge) fertilizeSoil(state);
    if (hasLanded) {
        age += dt;
        if (age > 0.5f * state.parameters.game.yearDuration)
            state.world.container<PooBall>(EntityType::PooBall).markEntityForDeletion<PooBall>(*this);
    }
    boundsMin = position - vec2(10.0f);
    boundsMax = position + vec2(10.0f);
}

void PooBall::fertilizeSoil(TreeGameState& state) {
    Ground& ground = state.world.ground();
    const float at = groundOffset;
    std::set<EntityType> fertilizers;
    const auto unite = [&](float s) {
        const std::set<EntityType>& there = SoilFertilizersAt(ground.soil, s);
        fertilizers.insert(there.begin(), there.end());
    };
    for (const float s : {at, at - 50.0f, at + 50.0f})
        unite(s);
    float halfWidth = 50.0f;
    if (comesFromClick && state.settings.hasEvolution(Evolution::MorePoop)) {
        unite(at - 100.0f);
        unite(at + 100.0f);
        halfWidth = 100.0f;
    }
    fertilizers.insert(animalType);
    // The better droppings count as one more kind of fertiliser.
    if (comesFromClick && state.settings.hasEvolution(Evolution::MorePoopLevel2))
        fertilizers.insert(EntityType{0});
    const int kinds = std::min(static_cast<int>(fertilizers.size()), 3);
    SetSoilRange(ground.soil, static_cast<SoilNutrientLevel>(kinds + 1), fertilizers, at - halfWidth,
                 at + halfWidth);

    // The first dropping a player sees on the ground explains what it does, where the level grows grass.
    const CampaignLevel* level = state.campaign.levelByKey(state.currentLevelKey);
    if (level != nullptr && !level->availablePlants.contains(EntityType::TallGrass)) return;
    if (state.world.disableTutorial || state.settings.shownEntityPopups.contains(EntityType::PooBall)) return;
    state.settings.shownEntityPopups.insert(EntityType::PooBall);
    AddInfoPopup(state, EntityType::None, 0, vec2(position.x, position.y + 40.0f), "poo_ball_ground_info")
        .showUnderground = true;
}

namespace {

const RecordDescription<PooBallSpring>& PooBallSpringRecord() {
    static const auto record = RecordDescription<PooBallSpring>()
                                   .value("hasLanded", &PooBallSpring::hasLanded)
                                   .value("position", &PooBallSpring::position)
                                   .value("velocity", &PooBallSpring::velocity)
                                   .value("nonDragVelocity", &PooBallSpring::nonDragVelocity)
                                   .list("neighbors", &PooBallSpring::neighbors)
                                   .list("targetDistances", &PooBallSpring::targetDistances);
    return record;
}

const RecordDescription<PooBall>& PooBallRecord() {
    static const auto record =
        RecordDescription<PooBall>(EntityRecord())
            .value("hasLanded", &PooBall::hasLanded)
            .value("age", &PooBall::age)
            .value("velocity", &PooBall::velocity)
            .value("size", &PooBall::size)
            .value("comesFromClick", &PooBall::comesFromClick)
            .value("color", &PooBall::color)
            .name("animalType", &PooBall::animalType, EntityTypeToString, EntityTypeFromString)
            .value("gravityForce", &PooBall::gravityForce)
            .name("seedTreeEntityType", &PooBall::seedTreeEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .records("springs", &PooBall::springs, PooBallSpringRecord());
    return record;
}

} // namespace

JSONValue PooBall::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return PooBallRecord().write(*this, allocator);
}

void PooBall::setupFromJSON(const JSONValue& value, TreeGameState&) {
    PooBallRecord().read(value, *this);
    if (hasSoundSprings()) return;
    // A hand-made or damaged record: the ball is rebuilt around its position, as it would have been
    // dropped there, and keeps whether it lies on the ground.
    LOG_ERROR("A saved dropping had {} points or a joint to no point; it is rebuilt at ({:.1f}, {:.1f})",
              springs.size(), position.x, position.y);
    if (!IsNumber(position)) position = vec2(0.0f);
    if (!std::isfinite(size) || size < 0.0f) size = 0.0f;
    buildSprings({});
    for (PooBallSpring& point : springs)
        point.hasLanded = hasLanded;
}

} // namespace Process
