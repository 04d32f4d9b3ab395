#include "entities/terrain/PooBall.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "container/ContainerResets.h"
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
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Eight balls at a time: GCC builds the lanes' vector code for the wider registers inside the one
// function it is all inlined into, which is marked for them; Clang would have each function marked.
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
#define WILDMERE_DROPPINGS_BY_EIGHTS 1
#else
#define WILDMERE_DROPPINGS_BY_EIGHTS 0
#endif

namespace Process {

// The way of the ball's step and record to its points. The step moves them and lands them but never
// changes their joints, which the ball's knowledge of its built joints relies on.
struct PooBallPoints {
    static std::vector<PooBallSpring>& of(PooBall& ball) { return ball._springs; }
    static bool jointsBuilt(const PooBall& ball) { return ball._jointsBuilt; }
    static constexpr std::vector<PooBallSpring> PooBall::*kMember = &PooBall::_springs;
    // The points changed: the ball takes a stamp no ball had before, and it is returned.
    static uint64_t changed(PooBall& ball) {
        // Only compared, and never handed out twice, so it needs no reset between tests.
        static std::atomic<uint64_t> stamps{0};
        ball._pointsStamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
        return ball._pointsStamp;
    }
    static uint64_t stamp(const PooBall& ball) { return ball._pointsStamp; }
};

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
    // The ball's bound once brought up to date, which nothing changes for the rest of its move.
    float west = 0.0f;
    float east = 0.0f;
    float y = 0.0f;

    // Whether the point at (x, y) lies on or under the bound (not a number for y counts as under).
    [[gnu::always_inline]] bool holdsUnder(float pointX, float pointY) {
        if (!checked) {
            checked = true;
            if (!(ground.readsCacheStamped(ball.floorStamp) && pointX >= ball.floorWest &&
                  pointX <= ball.floorEast)) {
                ball.floorWest = pointX - ball.size;
                ball.floorEast = pointX + ball.size;
                ball.floorY = LeastClosestYNearXs(ground, ball.floorWest, ball.floorEast);
                ball.floorStamp = ground.cacheStamp();
            }
            west = ball.floorWest;
            east = ball.floorEast;
            y = ball.floorY;
        }
        return pointX >= west && pointX <= east && !(pointY > y);
    }
};

bool IsNumber(vec2 v) {
    return !std::isnan(v.x) && !std::isnan(v.y);
}

// The ring neighbours of ring point b (1 … 10): its predecessor and its successor.
constexpr int PreviousOnRing(int b) {
    return b == 1 ? kRingPoints : b - 1;
}
constexpr int NextOnRing(int b) {
    return b == kRingPoints ? 1 : b + 1;
}

// The joints buildSprings gives each point, in their order: the centre's to the ring, each ring
// point's to the centre, its predecessor and its successor.
constexpr std::array<std::array<int32_t, kRingPoints>, PooBall::kPointCount> kBuiltJoints = [] {
    std::array<std::array<int32_t, kRingPoints>, PooBall::kPointCount> joints{};
    for (int b = 1; b <= kRingPoints; ++b) {
        joints[0][static_cast<std::size_t>(b - 1)] = b;
        joints[static_cast<std::size_t>(b)][1] = PreviousOnRing(b);
        joints[static_cast<std::size_t>(b)][2] = NextOnRing(b);
    }
    return joints;
}();

// Whether buildSprings joins points i < j.
constexpr bool Joined(int i, int j) {
    return i == 0 || j == i + 1 || (i == 1 && j == kRingPoints);
}

// Whether every point has the joints buildSprings gives it, in its order, with a rest length for each.
bool HasBuiltJoints(const std::vector<PooBallSpring>& points) {
    if (points.size() != PooBall::kPointCount) return false;
    for (std::size_t p = 0; p < points.size(); ++p) {
        const std::size_t joints = p == 0 ? kRingPoints : 3;
        const PooBallSpring& point = points[p];
        if (point.neighbors.size() != joints || point.targetDistances.size() < joints) return false;
        if (!std::equal(point.neighbors.begin(), point.neighbors.end(), kBuiltJoints[p].begin()))
            return false;
    }
    return true;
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
    _springs.assign(kPointCount, PooBallSpring{});
    _springs[0].position = position;
    for (int b = 1; b <= kRingPoints; ++b) {
        const float factor = radiusFactors.size() == kRingPoints ? radiusFactors[b - 1] : 1.0f;
        const float r = size * 0.5f * factor;
        const float angle = static_cast<float>(b - 1) * (2.0f * 3.14159265f / kRingPoints);
        PooBallSpring& point = _springs[static_cast<std::size_t>(b)];
        point.position = position + vec2(r * std::cos(angle), r * std::sin(angle));
        point.neighbors = {0, PreviousOnRing(b), NextOnRing(b)};
        _springs[0].neighbors.push_back(b);
    }
    for (PooBallSpring& point : _springs) {
        point.targetDistances.clear();
        for (const int32_t n : point.neighbors)
            point.targetDistances.push_back(
                glm::length(_springs[static_cast<std::size_t>(n)].position - point.position));
    }
    _jointsBuilt = HasBuiltJoints(_springs);
    PooBallPoints::changed(*this);
}

void PooBall::carryPoints(vec2 offset) {
    for (PooBallSpring& point : _springs)
        point.position += offset;
    PooBallPoints::changed(*this);
}

bool PooBall::hasSoundSprings() const {
    if (_springs.size() != kPointCount) return false;
    for (const PooBallSpring& point : _springs) {
        if (point.neighbors.size() > point.targetDistances.size()) return false;
        for (const int32_t n : point.neighbors)
            if (n < 0 || n >= kPointCount) return false;
        if (!IsNumber(point.position) || !IsNumber(point.velocity)) return false;
    }
    return true;
}

namespace {

// Whether the ball has lain long enough for its shape to be final.
[[gnu::always_inline]] inline bool HasSettled(const PooBall& ball) {
    return ball.hasLanded && ball.age >= kSettledAge;
}

// Whether the ball's points move this step: some still in the air, the ring sound, and not yet
// settled. A point on the ground no longer moves, so once all have landed the shape is final, however
// young the ball.
bool MovesThisStep(const PooBall& ball) {
    if (HasSettled(ball)) return false;
    const std::vector<PooBallSpring>& points = ball.springs();
    if (points.size() != PooBall::kPointCount) return false;
    return std::any_of(points.begin(), points.end(),
                       [](const PooBallSpring& point) { return !point.hasLanded; });
}

// The stiffness of the ball's joints and the reach of its points' pushes grow when it lands.
[[gnu::always_inline]] inline float JointStiffness(const PooBall& ball) {
    return ball.hasLanded ? ball.size * 0.25f : ball.size * 0.2f;
}

// The gravity force of a landed ball, which its step sets before its points move.
float LandedGravityForce(const TreeGameState& state) {
    return 3.0f * state.stepLength * state.parameters.animals.pooBall.gravity;
}

// The water bodies, which a point in one sinks through more slowly.
struct WaterBodies {
    const WaterBody* bodies = nullptr;
    int count = 0;
};

WaterBodies WaterBodiesOf(TreeGameState& state) {
    EntityVectorV2& water = state.world.untypedContainer(EntityType::WaterBody);
    const int count = water.holdsClass<WaterBody>() ? water.size() : 0;
    return {count > 0 ? water.begin<WaterBody>() : nullptr, count};
}

// The pushes between the points and the pulls of the joints on every point in the air, in `sums`
// (kPointCount entries; the landed points' are left alone). Points on top of each other draw their
// parting from the world's generator here, in the order of the points.
void SumPushesAndPulls(const PooBall& ball, float c, Random& random, vec2* sums) {
    const int n = PooBall::kPointCount;
    const float reach = 2.5f * c;
    // Every push reads the points' distances: they are worked out once for all the points in the
    // air, four pairs at a time, as the very floats each point's own sums would use, and the sums
    // below add them in the order of the points.
    PairPushes pairs;
    pairs.measure(ball.springs(), reach);
    for (int i = 0; i < n; ++i) {
        const PooBallSpring& point = ball.springs()[static_cast<std::size_t>(i)];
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
        sums[i] = vec2(fx, fy);
    }
}

#if defined(__SSE2__)
// The vectors the lanes below work on: N floats at a time, each rounded as it would be alone. Four
// fit every processor the game runs on; eight are worked on only in functions built for the wider
// registers (see PooBall::updateContainer), into which everything taking or giving them is inlined.
template <int N> struct LaneVectors;

template <> struct LaneVectors<4> {
    typedef float F __attribute__((vector_size(16)));
    typedef int32_t M __attribute__((vector_size(16))); // all bits set where a comparison holds
    [[gnu::always_inline]] static F splat(float v) { return F{v, v, v, v}; }
    [[gnu::always_inline]] static F sqrt(const F& a) {
        return reinterpret_cast<F>(_mm_sqrt_ps(reinterpret_cast<__m128>(a)));
    }
    [[gnu::always_inline]] static uint32_t signs(const M& m) {
        return static_cast<uint32_t>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
    }
    // Where a is not at least b, or not above it (not a number in either counts): one comparison each.
    [[gnu::always_inline]] static M notAtLeast(const F& a, const F& b) {
        return reinterpret_cast<M>(_mm_cmpnge_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
    }
    [[gnu::always_inline]] static M notAbove(const F& a, const F& b) {
        return reinterpret_cast<M>(_mm_cmpngt_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
    }
    // Each lane's x, y, u and v side by side, lane l's four at `to + recordAt(l)`.
    [[gnu::always_inline]] static void interleave(const F& x, const F& y, const F& u, const F& v, float* to) {
        const F xy0 = __builtin_shufflevector(x, y, 0, 4, 1, 5);
        const F xy2 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
        const F uv0 = __builtin_shufflevector(u, v, 0, 4, 1, 5);
        const F uv2 = __builtin_shufflevector(u, v, 2, 6, 3, 7);
        const F r0 = __builtin_shufflevector(xy0, uv0, 0, 1, 4, 5);
        const F r1 = __builtin_shufflevector(xy0, uv0, 2, 3, 6, 7);
        const F r2 = __builtin_shufflevector(xy2, uv2, 0, 1, 4, 5);
        const F r3 = __builtin_shufflevector(xy2, uv2, 2, 3, 6, 7);
        std::memcpy(to, &r0, sizeof r0);
        std::memcpy(to + 4, &r1, sizeof r1);
        std::memcpy(to + 8, &r2, sizeof r2);
        std::memcpy(to + 12, &r3, sizeof r3);
    }
    static constexpr int recordAt(int l) { return 4 * l; }
};

#if WILDMERE_DROPPINGS_BY_EIGHTS
// The eight-float vectors are never passed between functions built apart (all is inlined), so how
// such a call would pass them does not matter; the warning about it comes at the end of the file.
#pragma GCC diagnostic ignored "-Wpsabi"
template <> struct LaneVectors<8> {
    typedef float F __attribute__((vector_size(32)));
    typedef int32_t M __attribute__((vector_size(32)));
    [[gnu::always_inline]] static F splat(float v) { return F{v, v, v, v, v, v, v, v}; }
    [[gnu::always_inline]] static F sqrt(const F& a) { return __builtin_ia32_sqrtps256(a); }
    [[gnu::always_inline]] static uint32_t signs(const M& m) {
        return static_cast<uint32_t>(__builtin_ia32_movmskps256(reinterpret_cast<F>(m)));
    }
    [[gnu::always_inline]] static M notAtLeast(const F& a, const F& b) {
        return reinterpret_cast<M>(__builtin_ia32_cmpps256(a, b, _CMP_NGE_UQ));
    }
    [[gnu::always_inline]] static M notAbove(const F& a, const F& b) {
        return reinterpret_cast<M>(__builtin_ia32_cmpps256(a, b, _CMP_NGT_UQ));
    }
    // As for four lanes, each half of the registers on its own (no shuffle crosses halves): the
    // records of lanes l and l + 4 share a vector.
    [[gnu::always_inline]] static void interleave(const F& x, const F& y, const F& u, const F& v, float* to) {
        const F xy0 = __builtin_shufflevector(x, y, 0, 8, 1, 9, 4, 12, 5, 13);
        const F xy2 = __builtin_shufflevector(x, y, 2, 10, 3, 11, 6, 14, 7, 15);
        const F uv0 = __builtin_shufflevector(u, v, 0, 8, 1, 9, 4, 12, 5, 13);
        const F uv2 = __builtin_shufflevector(u, v, 2, 10, 3, 11, 6, 14, 7, 15);
        const F r0 = __builtin_shufflevector(xy0, uv0, 0, 1, 8, 9, 4, 5, 12, 13);
        const F r1 = __builtin_shufflevector(xy0, uv0, 2, 3, 10, 11, 6, 7, 14, 15);
        const F r2 = __builtin_shufflevector(xy2, uv2, 0, 1, 8, 9, 4, 5, 12, 13);
        const F r3 = __builtin_shufflevector(xy2, uv2, 2, 3, 10, 11, 6, 7, 14, 15);
        std::memcpy(to, &r0, sizeof r0);
        std::memcpy(to + 8, &r1, sizeof r1);
        std::memcpy(to + 16, &r2, sizeof r2);
        std::memcpy(to + 24, &r3, sizeof r3);
    }
    static constexpr int recordAt(int l) { return 8 * (l & 3) + 4 * (l >> 2); }
};
#endif

// SumPushesAndPulls for up to N balls at once, balls whose points in the air have the joints
// buildSprings makes, one ball to a lane: every lane does the very operations the sums of its own ball
// do, in the same order, so each ball gets the same floats. Each pair is measured once: what j feels
// from i is the negative of what i feels from j, bit for bit, and going through the pairs (i, j > i) by
// i, then j, brings every point's pushes in the order of the other points. A pair that does not push
// adds zero, which leaves a sum as it is (a sum that starts at +0 never becomes -0). A ball with a point
// in the air on top of another draws from the world's generator, which must happen in its turn: the
// lane of a ball with two points on top of each other is marked and its sums are left to it.
template <int N> struct BallLanes {
    using V = LaneVectors<N>;
    using F = typename V::F;
    using M = typename V::M;
    static constexpr int kLanes = N;
    static constexpr int kJoints = 4 * kRingPoints; // the centre's, then three for each ring point
    int count = 0;                                  // lanes loaded
    int index[kLanes] = {};                         // each lane's ball in the container
    alignas(32) float xs[PooBall::kPointCount][kLanes];
    alignas(32) float ys[PooBall::kPointCount][kLanes];
    alignas(32) uint32_t airPointsOf[kLanes]; // one bit per point in the air, for each lane
    // Each lane's rest lengths, cleared at the start so that no lane reads memory never written (a
    // landed point's are not loaded, see load()).
    alignas(32) float targets[kJoints][kLanes] = {};
    alignas(32) float stiffness[kLanes];
    alignas(32) float fx[PooBall::kPointCount][kLanes];
    alignas(32) float fy[PooBall::kPointCount][kLanes];
    uint32_t touching = 0; // one bit per lane
    uint32_t inTheAir = 0; // one bit per point in the air in any lane
    // The move of every point in the air of a landed ball (see move()): velocities as loaded, then as
    // moved, and the positions moved to. The arrays start cleared, so that no lane ever reads memory
    // never written.
    alignas(32) float vx[PooBall::kPointCount][kLanes] = {};
    alignas(32) float vy[PooBall::kPointCount][kLanes] = {};
    alignas(32) float movedX[PooBall::kPointCount][kLanes];
    alignas(32) float movedY[PooBall::kPointCount][kLanes];
    // The same moves as a point holds them, its position and then its velocity, four floats a lane
    // (LaneVectors::recordAt), so that a ball takes each point's in one copy.
    alignas(32) float moves[PooBall::kPointCount][4 * kLanes];
    // Each lane's ball's kept bound under the ground (PooBall::floorWest, floorEast, floorY).
    alignas(32) float floorWest[kLanes];
    alignas(32) float floorEast[kLanes];
    alignas(32) float floorY[kLanes];
    alignas(32) uint32_t movedPointsOf[kLanes]; // one bit per point moved (see move()), for each lane
    uint32_t landedLanes = 0;                   // one bit per lane whose ball has landed
    uint32_t movedLanes = 0;                    // one bit per lane whose points' move is worked out
    uint32_t heldLanes = 0; // one bit per moved lane whose moved points all lie on its kept bound
    // What the next pass over the same container needs to take a lane as this one leaves it (see
    // gather()): the container, and each lane's ball's id and the stamp its points took when they
    // took every move the lane worked out for them and nothing else (one bit per such lane).
    const EntityVectorV2* container = nullptr;
    uint64_t containerResets = 0;
    uint64_t ids[kLanes] = {};
    uint64_t stamps[kLanes] = {};
    uint32_t keptLanes = 0;

    // Empty, for the balls from another one on.
    void restart() {
        count = 0;
        inTheAir = 0;
        landedLanes = 0;
        movedLanes = 0;
        heldLanes = 0;
        keptLanes = 0;
    }

    // Fills the lanes with the balls from `at` on that move (the one at `at` does, as its caller found),
    // up to kLanes, in the container's order, and returns the index after the last ball looked at. A
    // lane is taken as the last pass over the container left it, its points moved on by that pass's
    // moves, while it holds the ball the scan comes to next and that ball is as that pass left it;
    // every other lane is loaded. Either way the lanes hold what loading every ball would give them.
    [[gnu::always_inline]] int gather(const EntityVectorV2& balls, const PooBall* first, int at, int end,
                                      uint64_t resets) {
        const bool sameContainer = container == &balls && containerResets == resets;
        const int before = sameContainer ? count : 0;
        const uint32_t kept = keptLanes;
        container = &balls;
        containerResets = resets;
        restart();
        uint32_t carried = 0; // the lanes taken as they were left
        int scanned = at;
        for (; scanned < end && count < kLanes; ++scanned) {
            const PooBall& next = first[scanned];
            const int l = count;
            const bool asLeft = l < before && (kept >> l & 1u) != 0 && index[l] == scanned &&
                                holdsAsLeft(l, next, balls.idAtIndexOrZero(scanned));
            // A ball as it was left still has points in the air (they were moved, not landed), so it
            // moves while it has not settled.
            if (scanned != at && !(asLeft ? !HasSettled(next) : MovesThisStep(next))) continue;
            if (asLeft) {
                carried |= 1u << l;
                inTheAir |= airPointsOf[l];
                landedLanes |= 1u << l;
            } else if (!load(l, next)) {
                continue;
            }
            index[count++] = scanned;
        }
        if (carried != 0) takeLastMoves(carried);
        return scanned;
    }

    // After lane l's ball was stepped: whether it took every move worked out for it here and nothing
    // else (`tookMoves`, see MovesHeldAbove), so the next pass may take the lane as it is.
    [[gnu::always_inline]] void noteStep(int l, const PooBall& ball, uint64_t id, bool tookMoves) {
        if (!tookMoves || movedPointsOf[l] != airPointsOf[l] || id == 0) return;
        keptLanes |= 1u << l;
        ids[l] = id;
        stamps[l] = PooBallPoints::stamp(ball);
    }

  private:
    // Whether lane l, which the last pass kept, still holds the ball: the same ball (the container's
    // own), its points as that pass left them (their stamp), their joints the built ones, and the
    // values loaded besides the points as they were.
    [[gnu::always_inline]] bool holdsAsLeft(int l, const PooBall& ball, uint64_t id) const {
        const auto same = [](float a, float b) {
            return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
        };
        return id == ids[l] && id != 0 && PooBallPoints::stamp(ball) == stamps[l] &&
               PooBallPoints::jointsBuilt(ball) && ball.hasLanded &&
               same(JointStiffness(ball), stiffness[l]) && same(ball.floorWest, floorWest[l]) &&
               same(ball.floorEast, floorEast[l]) && same(ball.floorY, floorY[l]);
    }

    // The lanes of `lanes` as a load of their balls after the last pass's moves gives them: the points
    // in the air where they moved to, with the velocities they moved by (which move() left in the
    // lanes); the rest as loaded before.
    [[gnu::always_inline]] void takeLastMoves(uint32_t lanes) {
        alignas(32) int32_t chosen[kLanes];
        for (int l = 0; l < kLanes; ++l)
            chosen[l] = (lanes >> l & 1u) != 0 ? -1 : 0;
        M carried;
        std::memcpy(&carried, chosen, sizeof carried);
        const auto take = [&](float* to, const float* from, const M& where) __attribute__((always_inline)) {
            store(to, reinterpret_cast<F>((where & reinterpret_cast<M>(load(from))) |
                                          (~where & reinterpret_cast<M>(load(to)))));
        };
        for (uint32_t bits = inTheAir; bits != 0; bits &= bits - 1) {
            const int p = std::countr_zero(bits);
            const M where = carried & airMask(p);
            take(xs[p], movedX[p], where);
            take(ys[p], movedY[p], where);
        }
    }

  public:
    [[gnu::always_inline]] static F load(const float* from) {
        F v;
        std::memcpy(&v, from, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void store(float* to, const F& v) { std::memcpy(to, &v, sizeof v); }
    // The lanes of `mask` whose bits are set keep v's; the others are +0.
    [[gnu::always_inline]] static F where(const M& mask, const F& v) {
        return reinterpret_cast<F>(mask & reinterpret_cast<M>(v));
    }

    // All bits set in the lanes where point p is in the air.
    [[gnu::always_inline]] M airMask(int p) const {
        M lanes;
        std::memcpy(&lanes, airPointsOf, sizeof lanes);
        const int32_t bit = static_cast<int32_t>(1u << p);
        return (lanes & bit) == bit;
    }

    // Copies the ball into lane l; false (the lane left to be loaded again) when the joints of a point in
    // the air are not the built ones, which a saved or edited ball's may not be. A landed point's joints
    // and velocity are left out: its pulls and its move are worked out only when another lane's same
    // point is in the air, and nothing reads them (they keep whatever the lane held before).
    [[gnu::always_inline]] bool load(int l, const PooBall& ball) {
        // A ball that knows its joints are the built ones spares the comparisons, most of the load.
        return PooBallPoints::jointsBuilt(ball) ? loadAs<true>(l, ball) : loadAs<false>(l, ball);
    }

  private:
    template <bool kKnownBuilt> [[gnu::always_inline]] bool loadAs(int l, const PooBall& ball) {
        const PooBallSpring* const points = ball.springs().data();
        uint32_t airBits = 0;
        // Sizes and places known here, point by point, so that the comparisons are a few loads.
        const auto joins = [&]<std::size_t p, std::size_t kJoints, int kFirstJoint>()
            __attribute__((always_inline)) {
            const PooBallSpring& point = points[p];
            xs[p][l] = point.position.x;
            ys[p][l] = point.position.y;
            if (point.hasLanded) return true;
            if constexpr (!kKnownBuilt) {
                if (point.neighbors.size() != kJoints || point.targetDistances.size() < kJoints) return false;
                // Compared against the known joints in place (a call to compare memory costs more).
                const int32_t* const neighbors = point.neighbors.data();
                int32_t differ = 0;
                for (std::size_t k = 0; k < kJoints; ++k)
                    differ |= neighbors[k] ^ kBuiltJoints[p][k];
                if (differ != 0) return false;
            }
            const float* const lengths = point.targetDistances.data();
            for (std::size_t k = 0; k < kJoints; ++k)
                targets[kFirstJoint + static_cast<int>(k)][l] = lengths[k];
            vx[p][l] = point.velocity.x;
            vy[p][l] = point.velocity.y;
            airBits |= 1u << p;
            return true;
        };
        const bool built = [&]<std::size_t... kB>(std::index_sequence<kB...>) __attribute__((always_inline)) {
            return joins.template operator()<0, kRingPoints, 0>() &&
                   (joins.template operator()<kB + 1, 3, kRingPoints + 3 * static_cast<int>(kB)>() && ...);
        }
        (std::make_index_sequence<kRingPoints>{});
        if (!built) return false;
        inTheAir |= airBits;
        airPointsOf[l] = airBits;
        stiffness[l] = JointStiffness(ball);
        if (ball.hasLanded) landedLanes |= 1u << l;
        floorWest[l] = ball.floorWest;
        floorEast[l] = ball.floorEast;
        floorY[l] = ball.floorY;
        return true;
    }

  public:
    // The sums of the loaded lanes (the others repeat the first).
    [[gnu::always_inline]] void sum() {
        constexpr int n = PooBall::kPointCount;
        for (int l = count; l < kLanes; ++l) {
            for (int p = 0; p < n; ++p) {
                xs[p][l] = xs[p][0];
                ys[p][l] = ys[p][0];
                vx[p][l] = vx[p][0];
                vy[p][l] = vy[p][0];
            }
            for (float* joint : targets)
                joint[l] = joint[0];
            stiffness[l] = stiffness[0];
            floorWest[l] = floorWest[0];
            floorEast[l] = floorEast[0];
            floorY[l] = floorY[0];
            airPointsOf[l] = airPointsOf[0];
        }
        F x[n];
        F y[n];
        F sumX[n];
        F sumY[n];
        for (int p = 0; p < n; ++p) {
            x[p] = load(xs[p]);
            y[p] = load(ys[p]);
            sumX[p] = F{};
            sumY[p] = F{};
        }
        const F c = load(stiffness);
        const F reach = V::splat(2.5f) * c;
        const F one = V::splat(1.0f);
        const F strength = V::splat(0.8f);
        const F zero = F{};
        // A squared distance at least this far says the distance is at least the reach, for the square
        // root of a float's rounded square is that float again; a reach so small or large that its
        // square leaves the normal floats (or is not a number) says nothing: no square is at least NaN.
        alignas(32) float farEnough[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            const float r = 2.5f * stiffness[l];
            farEnough[l] = r >= 1e-15f && r <= 1e15f ? r * r : std::numeric_limits<float>::quiet_NaN();
        }
        const F farSquare = load(farEnough);
        constexpr uint32_t kAllLanes = (1u << kLanes) - 1u;
        F distance[n][n]; // [i][j] for joined i < j
        M touch = M{};
        // Read once: every vector store below may alias any member, which would have the pairs read it
        // again from memory each.
        const uint32_t airPoints = inTheAir;
        // The pairs are written out one by one (i, then j), so that which ones are joined and which
        // points they are is known where each is measured.
        const auto measurePair = [&]<int i, int j>() __attribute__((always_inline)) {
            if constexpr (j > i) {
                // Only the sums of points in the air are read, and a pair on the ground in every lane
                // touches none of them (its distance is read by no joint of a point in the air either).
                if ((airPoints & (1u << i | 1u << j)) == 0) return;
                const F ax = x[i] - x[j];
                const F ay = y[i] - y[j];
                const F square = ax * ax + ay * ay;
                // A pair of points no joint links, at least the reach apart in every lane, pushes
                // nothing, touches not and its distance is never read.
                if constexpr (!Joined(i, j))
                    if (V::signs(square >= farSquare) == kAllLanes) return;
                const F d = V::sqrt(square);
                const F w = strength * (one - d / reach);
                // A distance that is not a number, or at least the reach, pushes nothing; nor does a
                // pair on top of each other (no distance that is not a number is above zero).
                const M pushes = (d > zero) & V::notAtLeast(d, reach);
                const F px = where(pushes, ax * w / d);
                const F py = where(pushes, ay * w / d);
                sumX[i] = sumX[i] + px;
                sumY[i] = sumY[i] + py;
                sumX[j] = sumX[j] - px;
                sumY[j] = sumY[j] - py;
                // A pair on top of each other marks its lane even where both points are on the ground
                // or where it lies beyond the reach: such a lane's sums are left to its ball, which
                // works them out as they are all the same.
                touch = touch | (square == zero);
                if constexpr (Joined(i, j)) distance[i][j] = d;
            }
        };
        // Written out in place too, so that the pairs reach the points and the sums on the stack
        // directly rather than through the captures.
        [&]<int... kPair>(std::integer_sequence<int, kPair...>) __attribute__((always_inline)) {
            (measurePair.template operator()<kPair / n, kPair % n>(), ...);
        }
        (std::make_integer_sequence<int, n * n>{});
        // The joints, each point's in the order of its neighbours.
        const F k = V::splat(0.03f);
        // Written out joint by joint too, each point's only when it is in the air in some lane; a
        // point's pulls add to its own sums alone, so the points may come in any order.
        const auto pull = [&]<int i, int neighbor, int joint>() __attribute__((always_inline)) {
            const F d = i < neighbor ? distance[i][neighbor] : distance[neighbor][i];
            const F stretch = one - load(targets[joint]) / d;
            const F tx = x[neighbor] - x[i];
            const F ty = y[neighbor] - y[i];
            sumX[i] = sumX[i] + tx * stretch * k * c;
            sumY[i] = sumY[i] + ty * stretch * k * c;
        };
        if ((airPoints & 1u) != 0)
            [&]<int... kB>(std::integer_sequence<int, kB...>) __attribute__((always_inline)) {
                (pull.template operator()<0, kB + 1, kB>(), ...);
            }
        (std::make_integer_sequence<int, kRingPoints>{});
        const auto pullRing = [&]<int b>() __attribute__((always_inline)) {
            if ((airPoints >> b & 1u) == 0) return;
            constexpr int joint = kRingPoints + 3 * (b - 1);
            pull.template operator()<b, 0, joint>();
            pull.template operator()<b, PreviousOnRing(b), joint + 1>();
            pull.template operator()<b, NextOnRing(b), joint + 2>();
        };
        [&]<int... kB>(std::integer_sequence<int, kB...>) __attribute__((always_inline)) {
            (pullRing.template operator()<kB + 1>(), ...);
        }
        (std::make_integer_sequence<int, kRingPoints>{});
        for (int p = 0; p < n; ++p) {
            store(fx[p], sumX[p]);
            store(fy[p], sumY[p]);
        }
        touching = V::signs(touch) & ((1u << count) - 1u);
    }

    // After sum(): the move of every point in the air of each landed ball whose lane holds its sums,
    // as MoveBall makes it, up to where the point meets the ground. Nothing in the move of a landed
    // ball's point reads another point, so the lanes move every point at once: the force is the sum
    // and the landed ball's gravity, the velocity takes it and is damped, and halved over water (in any
    // body: the first body that holds the point halves it once), and the position takes the velocity.
    // `keep` is one less the damping, `pull` the landed gravity force's share a step. It notes too the
    // lanes whose moved points all lie on their ball's kept bound under the ground (see GroundFloor).
    [[gnu::always_inline]] void move(float keep, float pull, const WaterBodies& water) {
        constexpr int n = PooBall::kPointCount;
        movedLanes = landedLanes & ~touching & ((1u << count) - 1u);
        heldLanes = 0;
        if (movedLanes == 0) return;
        const F kept = V::splat(keep);
        const F down = V::splat(pull);
        const F half = V::splat(0.5f);
        const F west = load(floorWest);
        const F east = load(floorEast);
        const F floor = load(floorY);
        M held = ~M{};
        M movedPoints = M{};
        // Only a body that reaches under some point in the air can slow one: the bodies before the
        // first such one and after the last are left out (a point is in no body left out). A point
        // that is not a number is in no body and is left out of the bounds too.
        F airWest = V::splat(std::numeric_limits<float>::infinity());
        F airEast = -airWest;
        F airDeepest = -airWest;
        for (int p = 0; p < n; ++p) {
            if ((inTheAir >> p & 1u) == 0) continue;
            const F x = load(xs[p]);
            const F y = load(ys[p]);
            airWest = x < airWest ? x : airWest;
            airEast = x > airEast ? x : airEast;
            airDeepest = y > airDeepest ? y : airDeepest;
        }
        alignas(32) float bounds[3][kLanes];
        store(bounds[0], airWest);
        store(bounds[1], airEast);
        store(bounds[2], airDeepest);
        const float groupWest = *std::min_element(bounds[0], bounds[0] + kLanes);
        const float groupEast = *std::max_element(bounds[1], bounds[1] + kLanes);
        const float groupDeepest = *std::max_element(bounds[2], bounds[2] + kLanes);
        int firstWet = water.count;
        int lastWet = -1;
        for (int w = 0; w < water.count; ++w) {
            const WaterBody& body = water.bodies[w];
            if (groupEast > body.positionWest.x && groupWest < body.positionEast.x &&
                groupDeepest > body.surfaceY) {
                firstWet = std::min(firstWet, w);
                lastWet = w;
            }
        }
        for (int p = 0; p < n; ++p) {
            if ((inTheAir >> p & 1u) == 0) continue;
            const F forceX = load(fx[p]);
            const F forceY = load(fy[p]) + down;
            const F x = load(xs[p]);
            const F y = load(ys[p]);
            const F velocityX = (load(vx[p]) + forceX) * kept;
            F velocityY = (load(vy[p]) + forceY) * kept;
            M wet = M{};
            for (int w = firstWet; w <= lastWet; ++w) {
                const WaterBody& body = water.bodies[w];
                const M within = (x > V::splat(body.positionWest.x)) & (x < V::splat(body.positionEast.x));
                wet = wet | (within & (y > V::splat(body.surfaceY)));
            }
            velocityY = reinterpret_cast<F>((wet & reinterpret_cast<M>(velocityY * half)) |
                                            (~wet & reinterpret_cast<M>(velocityY)));
            const F toX = x + velocityX;
            const F toY = y + velocityY;
            store(vx[p], velocityX);
            store(vy[p], velocityY);
            store(movedX[p], toX);
            store(movedY[p], toY);
            V::interleave(toX, toY, velocityX, velocityY, moves[p]);
            const M isNumber = (forceX == forceX) & (forceY == forceY);
            // As GroundFloor::holdsUnder asks it, for the points that move.
            const M onBound = (toX >= west) & (toX <= east) & V::notAbove(toY, floor);
            const M moves = airMask(p) & isNumber;
            held = held & (onBound | ~moves);
            movedPoints = movedPoints | (moves & static_cast<int32_t>(1u << p));
        }
        std::memcpy(movedPointsOf, &movedPoints, sizeof movedPoints);
        heldLanes = V::signs(held) & movedLanes;
    }

    // Whether lane l holds its ball's sums; not when the ball must work them out in its turn.
    bool holds(int l) const { return (touching >> l & 1u) == 0; }
    vec2 sumOf(int l, int point) const { return vec2(fx[point][l], fy[point][l]); }
    // Whether lane l holds its points' moves (see move()).
    bool moved(int l) const { return (movedLanes >> l & 1u) != 0; }
    // Whether every point lane l moves lies on its ball's kept bound under the ground as loaded.
    bool held(int l) const { return (heldLanes >> l & 1u) != 0; }
    // The points in the air of lane l whose force was a number, one bit each.
    uint32_t movedPoints(int l) const { return movedPointsOf[l]; }
    vec2 velocityOf(int l, int point) const { return vec2(vx[point][l], vy[point][l]); }
    vec2 positionOf(int l, int point) const { return vec2(movedX[point][l], movedY[point][l]); }
    // Lane l's moved point: its position, then its velocity.
    const float* moveOf(int l, int point) const { return moves[point] + V::recordAt(l); }
    // From one point's moves to the next point's.
    static constexpr int kMoveStride = 4 * kLanes;
};
#else
template <int N> struct BallLanes {
    bool holds(int) const { return false; }
    vec2 sumOf(int, int) const { return vec2(0.0f); }
    bool moved(int) const { return false; }
    bool held(int) const { return false; }
    uint32_t movedPoints(int) const { return 0; }
    vec2 velocityOf(int, int) const { return vec2(0.0f); }
    vec2 positionOf(int, int) const { return vec2(0.0f); }
    const float* moveOf(int, int) const { return kNoMove; }
    static constexpr int kMoveStride = 0;
    static constexpr float kNoMove[4] = {};
};
#endif

// A point of the ball that has just moved, where it meets the ground: it lands there, and the first
// of the ball's points to land lands the ball (slowing the others' fall and leaving a carried seed).
[[gnu::always_inline]] inline void MeetGround(PooBall& ball, PooBallSpring& point, TreeGameState& state,
                                              const Path& ground, GroundFloor& floor) {
    // A point above all the ground search could answer has not reached the ground: most of a landed
    // ball's points hang so until it settles, and the search is left out for them. One bound for the
    // ground under the whole ball, taken where its first point asks and kept from step to step while
    // the ground stays, answers for the points near that one; a point it cannot tell about asks for
    // its own.
    const float x = point.position.x;
    if (floor.holdsUnder(x, point.position.y)) return;
    if (!(point.position.y > LeastClosestYNearX(ground, x))) return;

    vec2 onGround = point.position;
    vec2 normal(Path::kNoNormal);
    float offset = ball.groundOffset;
    ground.findClosestPointNearX(point.position, onGround, normal, offset, false);
    if (!(point.position.y > onGround.y)) return;
    if (!ball.hasLanded) {
        for (PooBallSpring& other : PooBallPoints::of(ball))
            other.velocity.y *= 0.1f;
        LOG_DEBUG("A dropping of a {:s} landed at ({:.0f}, {:.0f})", EntityTypeToString(ball.animalType),
                  onGround.x, onGround.y);
    }
    ball.hasLanded = true;
    point.hasLanded = true;
    point.velocity = vec2(0.0f);
    point.position = onGround;
    ball.position = onGround;
    ball.groundOffset = offset;
    if (ball.seedTreeEntityType != EntityType::None) {
        // A seed the animal ate lies in the ground where its dropping landed.
        if (HasSeedParameters(ball.seedTreeEntityType)) {
            FlyingSeed& seed = state.world.container<FlyingSeed>(EntityType::FlyingSeed)
                                   .addEntity<FlyingSeed>(ball.seedTreeEntityType, ball.position, state);
            seed.position = ball.position;
            seed.groundOffset = offset;
            seed.hasLanded = true;
            seed.comesFromPoop = true;
        }
        ball.seedTreeEntityType = EntityType::None;
    }
}

// Whether the moves worked out before for the ball in lane `lane` meet the ground nowhere: its kept
// bound, which it still has, is the one its first point would take, and every point it moves lies on it.
template <class Ahead>
[[gnu::always_inline]] inline bool MovesHeldAbove(const PooBall& ball, const Path& ground, const Ahead& ahead,
                                                  int lane) {
    return ahead.moved(lane) && ahead.held(lane) && ground.readsCacheStamped(ball.floorStamp);
}

static_assert(offsetof(PooBallSpring, velocity) == offsetof(PooBallSpring, position) + sizeof(vec2) &&
              sizeof(vec2) == 2 * sizeof(float));

// The ball's points take the moves worked out before, when MovesHeldAbove says none meets the ground.
template <class Ahead>
[[gnu::always_inline]] inline void TakeHeldMoves(PooBall& ball, const Ahead& ahead, int lane) {
    // The lane's points in the air are the ball's, which nothing has landed since it was loaded.
    PooBallSpring* const points = PooBallPoints::of(ball).data();
    const float* const moves = ahead.moveOf(lane, 0);
    const uint32_t moved = ahead.movedPoints(lane);
    // Every point asked in turn, so that each copy's places are known where it is made.
#pragma GCC unroll 16
    for (int i = 0; i < PooBall::kPointCount; ++i) {
        if ((moved >> i & 1u) == 0) continue;
        // Position and velocity lie side by side in the point, as in the lane's record.
        float move[4];
        std::memcpy(move, moves + i * Ahead::kMoveStride, sizeof move);
        std::memcpy(reinterpret_cast<std::byte*>(points + i) + offsetof(PooBallSpring, position), move,
                    sizeof move);
    }
    PooBallPoints::changed(ball);
}

// The points' move of one step, for a ball whose points move (MovesThisStep). `ahead`, when given,
// holds in its lane `lane` what SumPushesAndPulls gives for the ball as it is now, worked out before its
// turn, and for a landed ball maybe the points' moves too (BallLanes::move).
template <class Ahead>
[[gnu::noinline]] void MoveBall(PooBall& ball, TreeGameState& state, const Path& ground,
                                const WaterBodies& water, float c, const Ahead* ahead, int lane) {
    const int n = PooBall::kPointCount;
    std::vector<PooBallSpring>& springs = PooBallPoints::of(ball);
    PooBallPoints::changed(ball);
    GroundFloor floor{ball, ground};
    if (ahead != nullptr && ahead->moved(lane)) {
        // A point's landing changes no other point of a landed ball, so taking the moves worked out
        // before meets the ground in the order of the points as moving each in its turn does.
        // The lane's moved points are the ball's points in the air whose force was a number, in order.
        for (uint32_t bits = ahead->movedPoints(lane); bits != 0; bits &= bits - 1) {
            const int i = std::countr_zero(bits);
            PooBallSpring& point = springs[static_cast<std::size_t>(i)];
            point.velocity = ahead->velocityOf(lane, i);
            point.position = ahead->positionOf(lane, i);
            MeetGround(ball, point, state, ground, floor);
        }
        return;
    }
    const float dt = state.stepLength;
    const float damping = state.parameters.animals.pooBall.dampingAmount;
    // Only the points in the air are pushed; a landed point's entry is never read.
    std::vector<vec2>& forces = SharedForces();
    forces.resize(static_cast<std::size_t>(n));
    const bool summed = ahead != nullptr && ahead->holds(lane);
    if (!summed) SumPushesAndPulls(ball, c, state.world.random, forces.data());
    // Only a body that reaches under the ball's points in the air can slow one: the bodies before the
    // first such one and after the last are left out (a point is held by the first body in order
    // that holds it, and no body left out holds any).
    float west = std::numeric_limits<float>::infinity();
    float east = -west;
    float deepest = -west;
    for (int i = 0; i < n; ++i) {
        const PooBallSpring& point = springs[static_cast<std::size_t>(i)];
        if (point.hasLanded) continue;
        vec2& force = forces[static_cast<std::size_t>(i)];
        if (summed) force = ahead->sumOf(lane, i);
        force.y += ball.gravityForce * 0.01f;
        if (!ball.hasLanded) force += ball.velocity * dt * 0.5f;
        if (point.position.x < west) west = point.position.x;
        if (point.position.x > east) east = point.position.x;
        if (point.position.y > deepest) deepest = point.position.y;
    }

    int firstWet = water.count;
    int lastWet = -1;
    for (int w = 0; w < water.count; ++w) {
        const WaterBody& body = water.bodies[w];
        if (east > body.positionWest.x && west < body.positionEast.x && deepest > body.surfaceY) {
            firstWet = std::min(firstWet, w);
            lastWet = w;
        }
    }
    for (int i = 0; i < n; ++i) {
        PooBallSpring& point = springs[static_cast<std::size_t>(i)];
        const vec2 force = forces[static_cast<std::size_t>(i)];
        if (!IsNumber(force) || point.hasLanded) continue;
        point.velocity += force;
        point.velocity *= 1.0f - damping;
        for (int w = firstWet; w <= lastWet; ++w) {
            const WaterBody& body = water.bodies[w];
            if (point.position.x > body.positionWest.x && point.position.x < body.positionEast.x &&
                point.position.y > body.surfaceY) {
                point.velocity.y *= 0.5f;
                break;
            }
        }
        point.position += point.velocity;
        MeetGround(ball, point, state, ground, floor);
    }
}

// One step of one ball; `moves` is what MovesThisStep gives for it, `ahead` and `lane` as for MoveBall.
// `ground` is the ground's path, looked up by the first ball that moves (no ball's step changes it or
// the water bodies). Returns whether the ball took the moves worked out in the lane (MovesHeldAbove).
template <class Ahead = BallLanes<4>>
[[gnu::always_inline]] inline bool StepBall(PooBall& ball, TreeGameState& state, const Path*& ground,
                                            const WaterBodies& water, bool moves,
                                            const Ahead* ahead = nullptr, int lane = 0) {
    const float dt = state.stepLength;
    const float g = state.parameters.animals.pooBall.gravity;
    const float c = JointStiffness(ball);
    if (!ball.hasLanded)
        ball.gravityForce += dt * g;
    else
        ball.gravityForce = LandedGravityForce(state);
    bool tookMoves = false;
    if (moves) {
        if (ground == nullptr) ground = &state.world.ground().path;
        tookMoves = ahead != nullptr && MovesHeldAbove(ball, *ground, *ahead, lane);
        if (tookMoves)
            TakeHeldMoves(ball, *ahead, lane);
        else
            MoveBall(ball, state, *ground, water, c, ahead, lane);
    }

    if (ball.hasLanded && ball.age < kFertilisingAge) ball.fertilizeSoil(state);
    if (ball.hasLanded) {
        ball.age += dt;
        if (ball.age > 0.5f * state.parameters.game.yearDuration)
            state.world.container<PooBall>(EntityType::PooBall).markEntityForDeletion<PooBall>(ball);
    }
    ball.boundsMin = ball.position - vec2(10.0f);
    ball.boundsMax = ball.position + vec2(10.0f);
    return tookMoves;
}

// What the step does with a settled ball, as StepBall does it: it only ages. `landedGravity` is
// LandedGravityForce and `halfYear` half the year's length, read once for the pass (no ball's step
// changes them). A settled ball has landed and is past fertilising.
[[gnu::always_inline]] inline void AgeSettledBall(PooBall& ball, TreeGameState& state, float dt,
                                                  float landedGravity, float halfYear) {
    ball.gravityForce = landedGravity;
    ball.age += dt;
    if (ball.age > halfYear) [[unlikely]]
        state.world.container<PooBall>(EntityType::PooBall).markEntityForDeletion<PooBall>(ball);
#if defined(__SSE2__)
    // position - 10 and position + 10 in one register: x + (-10) is x - 10 to the bit.
    const __m128 at = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&ball.position));
    const __m128 box = _mm_add_ps(_mm_movelh_ps(at, at), _mm_setr_ps(-10.0f, -10.0f, 10.0f, 10.0f));
    _mm_storel_pi(reinterpret_cast<__m64*>(&ball.boundsMin), box);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&ball.boundsMax), box);
#else
    ball.boundsMin = ball.position - vec2(10.0f);
    ball.boundsMax = ball.position + vec2(10.0f);
#endif
}

} // namespace

void PooBall::update(TreeGameState& state) {
    const Path* ground = nullptr;
    StepBall(*this, state, ground, WaterBodiesOf(state), MovesThisStep(*this));
}

namespace {

#if defined(__SSE2__)
// The groups of lanes of the last passes, by their place in the pass: a pass's first group takes the
// first, and so on. A landed ball's points hang a second or two before it settles, moving a little
// every step, and while the same balls move so the groups are the same from one step to the next:
// each lane keeps what it loaded, and the next pass moves it on instead of loading the ball again.
template <int N> std::vector<BallLanes<N>>& KeptGroups() {
    thread_local std::vector<BallLanes<N>> groups;
    return groups;
}

// The step's pass over every ball, in the container's order, with the sums and moves of the balls
// that move worked out N at a time. A ball's step adds no ball and removes none (it only marks
// itself), and changes no other ball: a ball's sums depend on nothing but the ball, so they can be
// worked out before its turn. `balls` holds at least one ball.
template <int N>
[[gnu::always_inline]] inline void StepInGroups(TreeGameState& state, EntityVectorV2& balls) {
    const int count = balls.size();
    PooBall* const first = balls.begin<PooBall>();
    const Path* ground = nullptr;
    const float keep = 1.0f - state.parameters.animals.pooBall.dampingAmount;
    const float landedGravity = LandedGravityForce(state);
    const float pull = landedGravity * 0.01f;
    const float dt = state.stepLength;
    const float halfYear = 0.5f * state.parameters.game.yearDuration;
    const WaterBodies water = WaterBodiesOf(state);
    const uint64_t resets = ContainerResetCount();
    std::vector<BallLanes<N>>& groups = KeptGroups<N>();
    std::size_t formed = 0;        // the groups formed in this pass
    BallLanes<N>* ahead = nullptr; // the last of them
    int lane = 0;                  // the next of `ahead`'s lanes to be used
    int scanned = 0;               // the balls before this one have been looked at for `ahead`
    for (int i = 0; i < count; ++i) {
        // Most balls, once the droppings of a while ago lie still, have settled: their step only ages
        // them. They are taken in a run up to the next ball a lane holds, or one that has not settled.
        const int runEnd = ahead != nullptr && lane < ahead->count ? ahead->index[lane] : count;
        while (i < runEnd && HasSettled(first[i])) {
            AgeSettledBall(first[i], state, dt, landedGravity, halfYear);
            ++i;
        }
        if (i == count) break;
        PooBall& ball = first[i];
        if (i == runEnd) {
            ahead->noteStep(lane, ball, balls.idAtIndexOrZero(i),
                            StepBall(ball, state, ground, water, true, ahead, lane));
            ++lane;
            continue;
        }
        if (HasSettled(ball)) {
            AgeSettledBall(ball, state, dt, landedGravity, halfYear);
            continue;
        }
        const bool moves = MovesThisStep(ball);
        if (moves && (ahead == nullptr || lane == ahead->count) && i >= scanned) {
            if (formed == groups.size()) groups.emplace_back();
            ahead = &groups[formed++];
            lane = 0;
            scanned = ahead->gather(balls, first, i, count, resets);
            if (ahead->count > 0) {
                ahead->sum();
                ahead->move(keep, pull, water);
            }
            if (ahead->count > 0 && ahead->index[0] == i) {
                ahead->noteStep(0, ball, balls.idAtIndexOrZero(i),
                                StepBall(ball, state, ground, water, true, ahead, 0));
                lane = 1;
                continue;
            }
        }
        StepBall<BallLanes<N>>(ball, state, ground, water, moves);
    }
}

[[gnu::noinline]] void StepInFours(TreeGameState& state, EntityVectorV2& balls) {
    StepInGroups<4>(state, balls);
}

#if WILDMERE_DROPPINGS_BY_EIGHTS
// Eight balls to a group, on a processor with the wider registers: the same operations on each lane.
[[gnu::noinline, gnu::target("avx2")]] void StepInEights(TreeGameState& state, EntityVectorV2& balls) {
    StepInGroups<8>(state, balls);
}
#endif

WILDMERE_PROCESS_RESET("the droppings' kept groups of lanes", [] {
    KeptGroups<4>().clear();
#if WILDMERE_DROPPINGS_BY_EIGHTS
    KeptGroups<8>().clear();
#endif
});
#endif

} // namespace

void PooBall::updateContainer(TreeGameState& state, EntityVectorV2& balls) {
    if (balls.size() == 0) return; // without setting up the lanes, which clears their rest lengths
#if WILDMERE_DROPPINGS_BY_EIGHTS
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        StepInEights(state, balls);
    else
        StepInFours(state, balls);
#elif defined(__SSE2__)
    StepInFours(state, balls);
#else
    const Path* ground = nullptr;
    const WaterBodies water = WaterBodiesOf(state);
    PooBall* const first = balls.begin<PooBall>();
    for (int i = 0; i < balls.size(); ++i)
        StepBall(first[i], state, ground, water, MovesThisStep(first[i]));
#endif
}

void PooBall::updateContainerInFours(TreeGameState& state, EntityVectorV2& balls) {
#if defined(__SSE2__)
    if (balls.size() > 0) StepInFours(state, balls);
#else
    updateContainer(state, balls);
#endif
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
            .records("springs", PooBallPoints::kMember, PooBallSpringRecord());
    return record;
}

} // namespace

JSONValue PooBall::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return PooBallRecord().write(*this, allocator);
}

void PooBall::setupFromJSON(const JSONValue& value, TreeGameState&) {
    PooBallRecord().read(value, *this);
    PooBallPoints::changed(*this);
    if (hasSoundSprings()) {
        _jointsBuilt = HasBuiltJoints(_springs);
        return;
    }
    // A hand-made or damaged record: the ball is rebuilt around its position, as it would have been
    // dropped there, and keeps whether it lies on the ground.
    LOG_ERROR("A saved dropping had {} points or a joint to no point; it is rebuilt at ({:.1f}, {:.1f})",
              _springs.size(), position.x, position.y);
    if (!IsNumber(position)) position = vec2(0.0f);
    if (!std::isfinite(size) || size < 0.0f) size = 0.0f;
    buildSprings({});
    for (PooBallSpring& point : _springs)
        point.hasLanded = hasLanded;
}

} // namespace Process

#undef WILDMERE_DROPPINGS_BY_EIGHTS
