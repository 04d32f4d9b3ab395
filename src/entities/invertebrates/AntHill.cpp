#include "entities/invertebrates/AntHill.h"

#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "container/ContainerMark.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "entities/AnimalKit.h"
#include "entities/birds/FlyingBird.h"
#include "entities/invertebrates/Ant.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeWorldQueries.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

// The outline's handles: drawn in this order from the hill's generator after a reset, in world units
// at scale 1.
constexpr float kHillHandleMin = 30.0f;
constexpr float kHillHandleMax = 100.0f;
// How far the flanks reach beyond the mound's own width, and how deep the base line lies under its
// foot.
constexpr float kHillSkirt = 150.0f;
// Samples of a flank for the click test (every 5 % of its width) and for the drawing (every 2.5 %).
constexpr int kHillClickSamplesWest = 21;
constexpr int kHillClickSamplesEast = 20;
constexpr float kHillClickSampleStep = 0.05f;

EntityVectorV2& Hills(GameWorld& world) {
    return world.container<AntHill>(T::AntHill);
}

EntityVectorV2& Ants(GameWorld& world) {
    return world.container<Ant>(T::Ant);
}

// Whether the hill may send out its next ant now, should it have fewer out than it keeps: the least
// time between two ants has passed since its last one, and the weather is calm. Its count of ants out
// is read for nothing else.
bool AntSpawnDue(const TreeGameState& state, const AntHill& hill) {
    return state.world.t - hill.lastAntSpawnTime > state.parameters.animals.ant.antSpawnInterval &&
           state.winterAmount == 0.0f && state.world.stormEndT == -1.0f;
}

// The count of each hill's ants by the hill's index, kept from the last pass that counted, with what
// the hills and the ants were then. Between resets of containers (ContainerResets.h) an ant leaves its
// container only by a removal and comes only appended, its hill is set when it is sent out (a record
// read, which resets the container, aside) and never changes, and a hill keeps its index while none
// has left the hills. So while neither container has lost one since and the hills are as many, the
// counts of the ants counted then still hold, and only the ants appended since are counted anew: a
// removal, a hill added or a reset counts them all again. Process-wide, as the counts of the
// containers' changes it compares are.
struct KeptAntsOut {
    ContainerMark hills;
    ContainerMark ants;
    std::vector<int> out;
};

KeptAntsOut keptAntsOut;
WILDMERE_PROCESS_RESET("the ant hills' kept counts of their ants", [] { keptAntsOut = KeptAntsOut(); });

uint64_t antHillPlacesTried = 0;
WILDMERE_PROCESS_RESET("the count of places tried for ant hills", [] { antHillPlacesTried = 0; });

// Adds the ants at [from, to) to the counts of their hills. An ant's hint names its hill's index while
// the id there is still its hill's; otherwise its hill is looked up by id among the hills (sorted by
// id, each beside its index, once a hint misses) and the hint takes the index found, as the ant's own
// lookup would.
void CountAntsOf(EntityVectorV2& hills, Ant* from, Ant* to, std::vector<int>& out) {
    std::vector<std::pair<uint64_t, int>> byId;
    for (Ant* ant = from; ant != to; ++ant) {
        const uint64_t hill = ant->hillId;
        if (hill != 0 && hills.idAtIndexOrZero(ant->hillIndexHint) == hill) {
            ++out[static_cast<std::size_t>(ant->hillIndexHint)];
            continue;
        }
        if (byId.empty()) {
            const int hillCount = hills.size();
            byId.reserve(static_cast<std::size_t>(hillCount));
            for (int i = 0; i < hillCount; ++i)
                byId.emplace_back(hills.idOfEntityAtIndex(i), i);
            std::sort(byId.begin(), byId.end());
        }
        const auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(hill, 0));
        if (found != byId.end() && found->first == hill) {
            ++out[static_cast<std::size_t>(found->second)];
            ant->hillIndexHint = found->second;
        }
    }
}

} // namespace

uint64_t AntHillPlacesTried() {
    return antHillPlacesTried;
}

const std::vector<int>& AntsOutByHill(GameWorld& world, EntityVectorV2& hills) {
    KeptAntsOut& kept = keptAntsOut;
    EntityVectorV2& ants = Ants(world);
    if (!ants.holdsClass<Ant>()) {
        kept = KeptAntsOut();
        kept.out.assign(static_cast<std::size_t>(hills.size()), 0);
        return kept.out;
    }
    int from = 0;
    if (kept.hills.lostNoneSince(hills) && kept.hills.size == hills.size() && kept.ants.lostNoneSince(ants)) {
        from = kept.ants.size;
    } else {
        kept.out.assign(static_cast<std::size_t>(hills.size()), 0);
    }
    CountAntsOf(hills, ants.begin<Ant>() + from, ants.end<Ant>(), kept.out);
    kept.hills = ContainerMark::Of(hills);
    kept.ants = ContainerMark::Of(ants);
    return kept.out;
}

namespace {

// Sets the hill back on the ground at its x (Path::sampleAtX into its position and offset), which reads
// only its point and offset (both left as they are where nothing lies under x) and the ground's cache.
// So while it stands at the very point and offset it was last set from and the cache is the one read
// then, the answer is the one kept: a hill on a ground that does not change stands still after a step
// or two.
void SetOnGround(const Path& ground, AntHill& hill) {
    AntHill::KeptFoot& kept = hill.keptFoot;
    if (std::bit_cast<uint64_t>(hill.position) == std::bit_cast<uint64_t>(kept.from) &&
        std::bit_cast<uint32_t>(hill.groundOffset) == std::bit_cast<uint32_t>(kept.fromOffset) &&
        ground.readsCacheStamped(kept.stamp)) {
        hill.position = kept.to;
        hill.groundOffset = kept.toOffset;
        return;
    }
    kept.from = hill.position;
    kept.fromOffset = hill.groundOffset;
    ground.sampleAtX(hill.position.x, hill.position, hill.groundOffset);
    kept.to = hill.position;
    kept.toOffset = hill.groundOffset;
    kept.stamp = ground.cacheStamp();
}

// A living tree of one of the twelve species, by (type, id).
struct HillTreeRef {
    EntityType type = T::None;
    uint64_t id = 0;
};

// The foot of a tree's stem: the first key frame of its planned path; false for a tree without one.
bool TreeBase(const Tree& tree, vec2& base) {
    if (tree.treeBranches.empty()) return false;
    const auto& keys = tree.treeBranches[0].targetPath.getKeyFrames();
    if (keys.empty()) return false;
    base = keys.front().value;
    return true;
}

// The kind and id of a tree of the world's containers, found by where its record lies: the container is
// the one whose records hold the address. The kind the tree names is tried first; it is taken only when
// its container holds the address.
HillTreeRef TreeRefOf(GameWorld& world, const Tree& tree) {
    const auto at = reinterpret_cast<std::uintptr_t>(&tree);
    const auto held = [&world, at](EntityType type, HillTreeRef& ref) {
        EntityVectorV2& trees = world.untypedContainer(type);
        if (!HoldsTrees(trees) || trees.size() == 0) return false;
        const auto first = reinterpret_cast<std::uintptr_t>(trees.begin<Tree>());
        if (at < first || at >= first + static_cast<std::uintptr_t>(trees.size()) * sizeof(Tree))
            return false;
        ref = HillTreeRef{type, trees.idOfEntityAtIndex(static_cast<int>((at - first) / sizeof(Tree)))};
        return true;
    };
    HillTreeRef ref;
    if (isTreeType(tree.treeEntityType) && held(tree.treeEntityType, ref)) return ref;
    for (int value = ToInt(EntityType::Birch); value <= ToInt(EntityType::MountainBirch); ++value)
        if (held(ToEntityType(value), ref)) return ref;
    GAME_ASSERT(false);
    return ref;
}

// Whether a water body's shore lies strictly between the two x values: an ant does not swim.
bool WaterBetween(TreeGameState& state, float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    EntityVectorV2& bodies = state.world.untypedContainer(T::WaterBody);
    if (!bodies.holdsClass<WaterBody>()) return false;
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        for (const float shore : {body.positionWest.x, body.positionEast.x})
            if (lo < shore && shore < hi) return true;
    }
    return false;
}

// The range a hill may rise in: the kind's habitat, or the unlocked forest while the habitat spans
// nothing yet (a hill bought before its kind's range was first set).
vec2 HillRange(const TreeGameState& state) {
    const EntityInfo* info = state.entityInfo(T::AntHill);
    if (info != nullptr && info->dynamicInfo.habitatEdgeWest < info->dynamicInfo.habitatEdgeEast)
        return vec2(info->dynamicInfo.habitatEdgeWest, info->dynamicInfo.habitatEdgeEast);
    return vec2(state.unlockedWorldWest(), state.unlockedWorldEast());
}

// Whether a hill's foot may stand at the point: not in water, not on a stone above ground, and no
// steep step at it or 200 to either side.
bool HillPlaceAllowed(TreeGameState& state, const Ground& ground, vec2 point) {
    if (InsideWaterBody(state, point)) return false;
    if (IsInsideStone(state, point, false)) return false;
    for (const float dx : {0.0f, AntHill::kSteepClearance, -AntHill::kSteepClearance})
        if (ground.isSteepAt(point.x + dx)) return false;
    return true;
}

// The arc length of the ground at x, x held to the ground's own span: a view or a tree's reach past
// the end of the ground counts as its end, not (as the path answers off its ends) as its start.
float HillOffsetAtX(const Path& ground, float x) {
    const auto& keys = ground.getKeyFrames();
    const float west = std::min(keys.front().value.x, keys.back().value.x);
    const float east = std::max(keys.front().value.x, keys.back().value.x);
    return ground.distanceAtX(std::min(std::max(x, west), east));
}

// A hill's rolled properties and the place found for it.
struct HillPlan {
    float maxSize = 0.0f;
    float colorMixFactor = 0.0f;
    float maxAntCount = 0.0f;
    float lastAntSpawnTime = 0.0f;
    float maxAgeInYears = 0.0f;
    float groundOffset = 0.0f;
    vec2 position{0.0f, 0.0f};
    bool placed = false;
};

// Rolls the properties, then tries places: each attempt narrows the range around another random tree
// (the range is not widened again, so the attempts close in) and, for a hill the player is buying, to
// the view. Once the range is inverted the draw falls between its two ends.
HillPlan PlanHill(TreeGameState& state, bool inView) {
    const AntParameters& p = state.parameters.animals.ant;
    GameWorld& world = state.world;
    Random& random = world.random;
    HillPlan plan;
    plan.maxSize = random.rangeIn(p.hillSizeSpan);
    plan.colorMixFactor = random.uniform(0.0f, 1.0f);
    plan.maxAntCount = random.rangeIn(p.maxAntCountSpan);
    plan.lastAntSpawnTime = world.t;
    plan.maxAgeInYears = random.rangeIn(p.maxAgeSpanInYears);

    const Path* groundPath = GroundPathOf(state);
    if (groundPath == nullptr || groundPath->getKeyFrames().size() < 2) return plan;
    const Path& path = *groundPath;
    const Ground& ground = world.ground();

    std::vector<float> treeXs;
    ForEachTreeWithId(world,
                      [&](EntityType, uint64_t, const Tree& tree) { treeXs.push_back(tree.position.x); });

    const vec2 range = HillRange(state);
    float lo = HillOffsetAtX(path, range.x) + plan.maxSize * 0.5f;
    float hi = HillOffsetAtX(path, range.y) - plan.maxSize * 0.5f;
    const float halfView =
        state.world.cameraScale > 0.0f ? state.viewSize.x * 0.5f / world.cameraScale : 0.0f;
    for (int attempt = 0; attempt < AntHill::kPlacementAttempts; ++attempt) {
        if (!treeXs.empty()) {
            const float x =
                treeXs[static_cast<std::size_t>(random.intRange(0, static_cast<int>(treeXs.size()) - 1))];
            lo = std::max(lo, HillOffsetAtX(path, x - AntHill::kTreeReach));
            hi = std::min(hi, HillOffsetAtX(path, x + AntHill::kTreeReach));
        }
        if (inView) {
            lo = std::max(lo, HillOffsetAtX(path, world.cameraCenter.x - halfView));
            hi = std::min(hi, HillOffsetAtX(path, world.cameraCenter.x + halfView));
        }
        const float offset = random.uniform(lo, hi);
        const vec2 point = path.pointAtDistance(offset);
        ++antHillPlacesTried;
        if (!HillPlaceAllowed(state, ground, point)) continue;
        plan.groundOffset = offset;
        plan.position = point;
        plan.placed = true;
        break;
    }
    return plan;
}

// A hill as new, keeping nothing but what the caller keeps (its id lives in the container).
void RaiseHill(AntHill& hill, const HillPlan& plan, bool moveThere) {
    const vec2 position = hill.position;
    const float groundOffset = hill.groundOffset;
    const uint64_t warningCircleId = hill.warningCircleId;
    const float placementRetryT = hill.placementRetryT;
    const bool placementStuck = hill.placementStuck;
    hill = AntHill();
    hill.warningCircleId = warningCircleId;
    hill.placementRetryT = placementRetryT;
    hill.placementStuck = placementStuck;
    hill.maxSize = plan.maxSize;
    hill.colorMixFactor = plan.colorMixFactor;
    hill.maxAntCount = plan.maxAntCount;
    hill.lastAntSpawnTime = plan.lastAntSpawnTime;
    hill.maxAgeInYears = plan.maxAgeInYears;
    hill.position = moveThere ? plan.position : position;
    hill.groundOffset = moveThere ? plan.groundOffset : groundOffset;
    hill.boundsMin = hill.boundsMax = hill.position;
}

// The flank's x as a share u of its width at the Bézier parameter t, and its slope.
struct FlankCurve {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float x(float t) const { return ((a * t + b) * t + c) * t; }
    float slope(float t) const { return (3.0f * a * t + 2.0f * b) * t + c; }
};

// The parameter t at which the flank reaches the share u of its width: Newton's steps from t = u, then
// halving where they do not settle. Both are bounded, so a flank whose handles cross still ends.
float FlankParameter(const FlankCurve& curve, float u) {
    constexpr float kTolerance = 1e-4f;
    float t = u;
    for (int i = 0; i < 8; ++i) {
        const float error = curve.x(t) - u;
        if (std::abs(error) < kTolerance) return t;
        const float slope = curve.slope(t);
        if (std::abs(slope) < 1e-6f) break;
        t -= error / slope;
    }
    if (u < 0.0f) return 0.0f;
    if (u > 1.0f) return 1.0f;
    float lo = 0.0f;
    float hi = 1.0f;
    t = u;
    for (int i = 0; i < 64 && lo < hi; ++i) {
        const float value = curve.x(t);
        if (std::abs(value - u) < kTolerance) break;
        if (u > value)
            lo = t;
        else
            hi = t;
        t = lo + (hi - lo) * 0.5f;
    }
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The outline
// ---------------------------------------------------------------------------------------------------

AntHillOutline::AntHillOutline(Random random, float size, vec2 reference, float scale) {
    foot = reference;
    baseY = reference.y + kHillSkirt * scale;
    topY = reference.y - size * scale;
    flankWidth = size * scale * 0.5f + kHillSkirt * scale;
    left = reference.x - flankWidth;
    right = reference.x + flankWidth;
    random.reset();
    const float s = scale;
    const float r1 = random.uniform(kHillHandleMin * s, kHillHandleMax * s);
    const float r2 = random.uniform(0.0f, kHillHandleMax * s);
    const float r3 = random.uniform(0.0f, kHillHandleMax * s);
    const float r4 = random.uniform(0.0f, kHillHandleMax * s);
    const float r5 = random.uniform(0.0f, kHillHandleMax * s);
    const float r6 = random.uniform(kHillHandleMin * s, kHillHandleMax * s);
    const float x = reference.x;
    west = {vec2(left, baseY), vec2(left + r3, baseY - r2), vec2(x - r1, topY), vec2(x, topY)};
    east = {vec2(x, topY), vec2(x + r6, topY), vec2(right - r5, baseY - r4), vec2(right, baseY)};
}

float AntHillOutline::flankY(const std::array<vec2, 4>& flank, float x) const {
    if (!(flankWidth > 0.0f)) return flank[0].y;
    const float w = flankWidth;
    FlankCurve curve;
    curve.c = 3.0f * (flank[1].x - flank[0].x) / w;
    curve.b = 3.0f * (flank[2].x - flank[1].x) / w - curve.c;
    curve.a = 1.0f - curve.c - curve.b;
    const float t = FlankParameter(curve, (x - flank[0].x) / w);
    const float m = 1.0f - t;
    return m * m * m * flank[0].y + 3.0f * m * m * t * flank[1].y + 3.0f * m * t * t * flank[2].y +
           t * t * t * flank[3].y;
}

// ---------------------------------------------------------------------------------------------------
// Placing
// ---------------------------------------------------------------------------------------------------

bool AntHill::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    return PlaceHill(state, fromAnimalList, nullptr);
}

bool AntHill::PlaceHill(TreeGameState& state, bool inView, AntHill* existing) {
    const HillPlan plan = PlanHill(state, inView);
    if (existing != nullptr) {
        // A hill that finds no new place rises again where it stood. One that must move (it stands in
        // water) waits there before it looks again, and says so once until it finds a place.
        if (!plan.placed) {
            if (!existing->placementStuck) {
                std::fputs("Couldn't find ant hill pos!\n", stdout);
                LOG_INFO("An ant hill at ({:.0f}, {:.0f}) found no place to move to in {:d} tries; it stays "
                         "and looks again every {:.0f} s",
                         existing->position.x, existing->position.y, kPlacementAttempts, kStuckRetrySeconds);
            }
            existing->placementStuck = true;
            existing->placementRetryT = state.world.t + kStuckRetrySeconds;
        } else {
            existing->placementStuck = false;
            existing->placementRetryT = 0.0f;
        }
        RaiseHill(*existing, plan, plan.placed);
        return plan.placed;
    }
    if (!plan.placed) {
        std::fputs("Couldn't find ant hill pos!\n", stdout);
        LOG_INFO("Found no place for an ant hill in {:d} tries; none was placed", kPlacementAttempts);
        return false;
    }
    AntHill& hill = Hills(state.world).addEntity<AntHill>();
    RaiseHill(hill, plan, true);
    LOG_INFO("Placed an ant hill at ({:.0f}, {:.0f})", hill.position.x, hill.position.y);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Clicking
// ---------------------------------------------------------------------------------------------------

bool AntHill::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // Only above the ground line, and between a flank and the base line at the flank's sample nearest
    // to the point (the samples cover a flank's width from 2.5 % on).
    const Path* ground = GroundPathOf(state);
    if (ground == nullptr) return false;
    vec2 onGround = point;
    vec2 normal(0.0f);
    float distance = 0.0f;
    ground->findClosestPointNearX(point, onGround, normal, distance, false);
    if (onGround.y < point.y) return false;

    const AntHillOutline shape = outline();
    const float w = shape.flankWidth;
    const float half = 0.5f * kHillClickSampleStep * w;
    bool hit = false;
    const auto testFlank = [&](const std::array<vec2, 4>& flank, float start, int samples) {
        float previous = start;
        for (int j = 0; j < samples && !hit; ++j) {
            const float x = start + static_cast<float>(j) * w * kHillClickSampleStep;
            if (previous + half <= point.x && point.x <= x + half) {
                const float y = shape.flankY(flank, x);
                hit = y <= point.y && point.y <= shape.baseY;
            }
            previous = x;
        }
    };
    testFlank(shape.west, shape.left, kHillClickSamplesWest);
    testFlank(shape.east, position.x, kHillClickSamplesEast);
    if (!hit) return false;
    if (testOnly) return true;

    if (ClickWithEraser(state, T::AntHill, *this) == EraserClick::Removed) return true;
    // Deep in winter the ants stay in.
    if (state.winterAmount == 1.0f) return true;
    const int asked = state.settings.hasEvolution(Evolution::MoreBeesAndAntsPerClick) ? kAntsPerClickEvolved
                                                                                      : kAntsPerClick;
    const int before = Ants(state.world).size();
    // The hill stays where it is while ants are added: they live in a container of their own.
    for (int i = 0; i < asked; ++i)
        spawnAnt(state);
    const int award = ClickAward(1, state.settings);
    state.registerBPGainedFromActivity(award, T::AntHill, Activity::SpawnWorker, T::None, true,
                                       vec2(point.x, point.y - 14.0f), 0.5f);
    LOG_INFO("An ant hill sent out {:d} ants for {:d} BP", Ants(state.world).size() - before, award);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void AntHill::update(TreeGameState& state) {
    const uint64_t id = Hills(state.world).idOfEntity(*this);
    EntityVectorV2& ants = Ants(state.world);
    int antsOut = 0;
    if (AntSpawnDue(state, *this)) {
        for (int i = 0; i < ants.size(); ++i)
            antsOut += ants.at<Ant>(i).hillId == id;
    }
    updateWithAntsOut(state, antsOut);
}

void AntHill::updateContainer(TreeGameState& state, EntityVectorV2& hills) {
    if (!hills.holdsClass<AntHill>() || hills.size() == 0) return;
    // Only a hill whose next ant is due reads its count, and a hill's update changes no other hill's
    // time of its last ant: a pass in which none is due counts nothing.
    const int hillCount = hills.size();
    bool anyDue = false;
    for (int i = 0; i < hillCount && !anyDue; ++i)
        anyDue = AntSpawnDue(state, hills.at<AntHill>(i));
    // Counted before any hill sends an ant: the ants this pass sends are counted at the next.
    const std::vector<int>* out = anyDue ? &AntsOutByHill(state.world, hills) : nullptr;
    for (int i = 0; i < hillCount; ++i)
        hills.at<AntHill>(i).updateWithAntsOut(state,
                                               out != nullptr ? (*out)[static_cast<std::size_t>(i)] : 0);
}

void AntHill::updateWithAntsOut(TreeGameState& state, int antsOut) {
    GameWorld& world = state.world;
    const AntParameters& p = state.parameters.animals.ant;
    const float dt = state.stepLength;
    age += dt;
    bool old = age > state.parameters.game.yearDuration * maxAgeInYears;
    // Asked every step: the water bodies' own container is walked, not the world's every kind.
    if (InsideWaterBody(state, position)) {
        size = 0.0f;
        old = true;
    }
    size = std::clamp(size + (old ? -1.0f : 1.0f) * p.hillBuildSpeed * dt, 0.0f, maxSize);

    const int antCount = antsOut;

    // Back on the ground, which may have been raised or lowered under it.
    if (const Path* ground = GroundPathOf(state)) SetOnGround(*ground, *this);

    // A hill that must move but found nowhere to go waits where it is, without ants, until it looks
    // again: a stuck hill's step stays as cheap as any other's.
    const bool waitingToMove = old && size == 0.0f && world.t < placementRetryT;
    if (!waitingToMove && static_cast<float>(antCount) < maxAntCount && AntSpawnDue(state, *this))
        spawnAnt(state);

    if (old && size == 0.0f && !waitingToMove) {
        // Its own id is looked up only here: the ant just sent out, if any, went to a container of
        // its own, so the hill is where it was.
        const uint64_t id = Hills(world).idOfEntity(*this);
        EntityVectorV2& ants = Ants(world);
        for (int i = 0; i < ants.size(); ++i) {
            Ant& ant = ants.at<Ant>(i);
            if (ant.hillId == id) MarkForRemoval(state, T::Ant, ant);
        }
        PlaceHill(state, false, this);
    }

    boundsMin = vec2(position.x - 0.66f * size, position.y - size);
    boundsMax = vec2(position.x + 0.66f * size, position.y);
}

void AntHill::spawnAnt(TreeGameState& state) {
    GameWorld& world = state.world;
    const AntParameters& p = state.parameters.animals.ant;
    std::vector<HillTreeRef> candidates;
    const float reach = p.antMaxTreeDistance;
    // A foot this much farther than the reach in x lies beyond it whatever the rounding of the distance:
    // most trees are passed over on that alone, without the distance worked out.
    const float beyondX = reach * 1.001f + 1.0f;
    // A tree's foot lies in its boxes, which the grid's ranges hold, so the grid lists every tree whose
    // foot is within beyondX in x, in the order a walk over every tree takes them: the same candidates
    // in the same order, without reading each tree's record.
    for (Tree* const listed : state.treeGrid.treesAlong(state, position.x - beyondX, position.x + beyondX)) {
        const Tree& tree = *listed;
        vec2 base(0.0f);
        if (!(tree.health > 0.0f) || !TreeBase(tree, base)) continue;
        if (std::abs(base.x - position.x) > beyondX) continue;
        if (!(glm::distance(base, position) < reach)) continue;
        if (WaterBetween(state, position.x, base.x)) continue;
        candidates.push_back(TreeRefOf(world, tree));
    }
    if (candidates.empty()) return;

    // Everything the ant needs of the hill is read before the ant is added.
    const uint64_t id = Hills(world).idOfEntity(*this);
    const vec2 foot = position;
    lastAntSpawnTime = world.t;
    Random& random = world.random;
    Ant ant;
    ant.position = ant.lastPos = foot;
    ant.hillId = id;
    const HillTreeRef chosen =
        candidates[static_cast<std::size_t>(random.intRange(0, static_cast<int>(candidates.size()) - 1))];
    const Tree& tree = world.get<Tree>(chosen.type, chosen.id);
    ant.targetTreeId = chosen.id;
    ant.targetTreeEntityType = chosen.type;
    const int branch = random.intRange(0, tree.treeBranches.size() - 1);
    ant.targetBranchId = tree.treeBranches.idOfEntityAtIndex(branch);
    ant.currentBranchParentIndex = Ant::kOnGround;
    ant.currentPathOffset = 0.0f;
    ant.spawnPoint = randomPointOnHill(state);
    const Path& ground = world.ground().path;
    ant.hillGroundPoint = ground.pointAtDistance(groundOffset + random.uniform(-0.4f * size, 0.4f * size));
    ant.targetPathOffset = glm::distance(ant.spawnPoint, ant.hillGroundPoint);
    ant.isOnAntHill = true;
    ant.maxWinterAmount = random.uniform(0.5f, 0.99f);
    ant.walkCycleOffset = random.uniform(0.0f, 6.2831855f);
    Ants(world).addEntity<Ant>() = ant;
}

vec2 AntHill::randomPointOnHill(TreeGameState& state) const {
    Random& random = state.world.random;
    const float r1 = random.uniform(0.0f, 1.0f);
    const float r2 = random.uniform(0.0f, 1.0f);
    const float q = std::sqrt(r1);
    const vec2 a(position.x - size * 0.5f, position.y);
    const vec2 b(position.x, position.y - size);
    const vec2 c(position.x + size * 0.5f, position.y);
    return (1.0f - q) * a + q * (1.0f - r2) * b + q * r2 * c;
}

} // namespace Process
