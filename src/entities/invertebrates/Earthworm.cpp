#include "entities/invertebrates/Earthworm.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/Tree.h"
#include "model/Campaign.h"
#include "model/Evolution.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Process {

namespace {

// A dropping's look: small and earth-brown.
constexpr float kWormDroppingSize = 2.0f;
const vec4 kWormDroppingColor(94.0f / 255.0f, 74.0f / 255.0f, 41.0f / 255.0f, 1.0f);
// Points for a dropping, and for one next to dead wood, which it breaks down a little.
constexpr int32_t kDroppingPoints = 3;
constexpr int32_t kDecomposingPoints = 20;
constexpr float kDecomposedHealth = 0.001f;
// How close (squared, to the wood's middle) a fallen trunk must lie, and (in x) a dead tree.
constexpr float kTrunkReachSquared = 900.0f;
constexpr float kDeadTreeReach = 40.0f;
constexpr float kWormHalfBox = 12.0f;

// The x range of every tree's stem box, in species and container order.
std::vector<vec2> TreeExtents(TreeGameState& state) {
    std::vector<vec2> extents;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& trees = state.world.untypedContainer(static_cast<EntityType>(type));
        if (!trees.holdsClass<Tree>()) continue;
        for (int i = 0; i < trees.size(); ++i) {
            Tree& tree = trees.at<Tree>(i);
            if (tree.treeBranches.size() == 0) continue;
            const Branch& stem = tree.treeBranches[0];
            extents.emplace_back(std::min(stem.boundsMin.x, stem.boundsMax.x),
                                 std::max(stem.boundsMin.x, stem.boundsMax.x));
        }
    }
    return extents;
}

// The end of an extent nearest to x (the earlier one on a tie) and whether it is a west end.
struct NearestEnd {
    float x = 0.0f;
    bool west = true;
};
NearestEnd NearestExtentEnd(const std::vector<vec2>& extents, float x) {
    NearestEnd best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const vec2 extent : extents) {
        for (const bool west : {true, false}) {
            const float end = west ? extent.x : extent.y;
            const float d = std::abs(end - x);
            if (d < bestDistance) {
                bestDistance = d;
                best = NearestEnd{end, west};
            }
        }
    }
    return best;
}

bool UnderAnyExtent(const std::vector<vec2>& extents, float x) {
    return std::any_of(extents.begin(), extents.end(), [x](vec2 e) { return e.x <= x && x <= e.y; });
}

bool TrunkCovers(const FallenTrunk& trunk, float x) {
    return trunk.boundsMin.x <= x && x <= trunk.boundsMax.x;
}

bool StemCovers(const Tree& tree, float x) {
    if (tree.treeBranches.size() == 0) return false;
    const Branch& stem = tree.treeBranches[0];
    return std::min(stem.boundsMin.x, stem.boundsMax.x) <= x &&
           x <= std::max(stem.boundsMin.x, stem.boundsMax.x);
}

// The first fallen trunk over x, or -1.
int32_t TrunkOver(TreeGameState& state, float x) {
    const EntityRange<FallenTrunk> trunks = state.world.entityVector<FallenTrunk>(EntityType::FallenTrunk);
    for (const FallenTrunk& trunk : trunks)
        if (TrunkCovers(trunk, x)) return static_cast<int32_t>(&trunk - trunks.begin());
    return -1;
}

// The first tree whose stem box lies over x: its species, and its index there (-1 for none).
int32_t TreeOver(TreeGameState& state, float x, EntityType& species) {
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& trees = state.world.untypedContainer(static_cast<EntityType>(type));
        if (!trees.holdsClass<Tree>()) continue;
        for (const Tree *first = trees.begin<Tree>(), *tree = first, *end = trees.end<Tree>(); tree != end;
             ++tree) {
            if (!StemCovers(*tree, x)) continue;
            species = static_cast<EntityType>(type);
            return static_cast<int32_t>(tree - first);
        }
    }
    return -1;
}

// Whether what covered the worm when it last looked still lies over x: any cover will do, since the
// answer is only whether some trunk or tree does.
bool StillCovered(TreeGameState& state, EntityType type, int32_t index, float x) {
    if (index < 0 || type == EntityType::None) return false;
    EntityVectorV2& container = state.world.untypedContainer(type);
    if (index >= container.size()) return false;
    if (type == EntityType::FallenTrunk)
        return container.holdsClass<FallenTrunk>() && TrunkCovers(container.at<FallenTrunk>(index), x);
    return isTreeType(type) && container.holdsClass<Tree>() && StemCovers(container.at<Tree>(index), x);
}

// Under a fallen trunk or a tree: the cover found last time is tried first, then every trunk and tree.
bool UnderCover(TreeGameState& state, Earthworm& worm, float x) {
    if (StillCovered(state, worm.coverType, worm.coverIndex, x)) return true;
    worm.coverType = EntityType::FallenTrunk;
    worm.coverIndex = TrunkOver(state, x);
    if (worm.coverIndex < 0) worm.coverIndex = TreeOver(state, x, worm.coverType);
    if (worm.coverIndex >= 0) return true;
    worm.coverType = EntityType::None;
    return false;
}

// The cell of the ground's cache that a read at x looks in: the floor of (x - x0) / step, as the path
// takes it, or -1 where it cannot tell (not a number, beyond the int range).
int64_t CellAtX(float x, float x0, float step) {
    const float q = (x - x0) / step;
    if (!(q > -2.0e9f && q < 2.0e9f)) return -1;
    return static_cast<int64_t>(std::floor(q));
}

// What ground.distanceAtX(x) answers, through the kept edge. The path reads x in the segment of its
// cell, at the first point beyond x, between it and the point before. Both the cell and that point move
// one way only as x grows, so every x between two that land on one edge lands there too: the stretch
// runs from the farthest of the points before the edge's end (none of them lies beyond such an x) to
// just short of the end, cut back to x where its ends would fall in another cell.
float DistanceAtXKept(const Path& ground, float x, Earthworm::KeptXEdge& kept) {
    if (ground.readsCacheStamped(kept.stamp) && kept.west <= x && x <= kept.east) {
        const float t = (x - kept.from.position.x) / (kept.to.position.x - kept.from.position.x);
        return kept.from.distance + (kept.to.distance - kept.from.distance) * t;
    }
    const float distance = ground.distanceAtX(x);
    kept.stamp = 0;
    const std::vector<PathSegment>& segments = ground.getSegments();
    if (segments.size() < 2) return distance;
    const float x0 = segments[0].keyFrame.value.x;
    const float step = segments[1].keyFrame.value.x - x0;
    const int64_t cell = CellAtX(x, x0, step);
    if (!(step > 0.0f) || cell < 0 || cell >= static_cast<int64_t>(segments.size())) return distance;
    const std::vector<PathPoint>& points = segments[static_cast<std::size_t>(cell)].points;
    float farthest = -std::numeric_limits<float>::infinity();
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!(points[j].position.x > x)) {
            farthest = std::max(farthest, points[j].position.x);
            continue;
        }
        if (j == 0) return distance;
        const PathPoint& a = points[j - 1];
        const PathPoint& b = points[j];
        const float t = (x - a.position.x) / (b.position.x - a.position.x);
        // Kept only where it gives the path's own answer at x.
        if (std::bit_cast<uint32_t>(a.distance + (b.distance - a.distance) * t) !=
            std::bit_cast<uint32_t>(distance))
            return distance;
        const float shortOfEnd = std::nextafter(b.position.x, -std::numeric_limits<float>::infinity());
        kept.west = CellAtX(farthest, x0, step) == cell ? farthest : x;
        kept.east = CellAtX(shortOfEnd, x0, step) == cell ? shortOfEnd : x;
        kept.from = a;
        kept.to = b;
        kept.stamp = ground.cacheStamp();
        return distance;
    }
    return distance;
}

void StandOnGround(TreeGameState& state, Earthworm& worm, float x) {
    worm.position = state.world.ground().path.pointAtXWithDistance(x, worm.groundOffset);
}

} // namespace

// The trees are looked at where they stand, without a list of them all, and the first stem box over x
// answers. A worm's step asks through UnderCover, which tries the cover it found last time first.
bool IsUnderTree(TreeGameState& state, float x) {
    EntityType species = EntityType::None;
    return TreeOver(state, x, species) >= 0;
}

bool Earthworm::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    const std::vector<vec2> extents = TreeExtents(state);
    if (extents.empty()) return false;
    Random& random = state.world.random;
    float x = 0.0f;
    if (fromAnimalList) {
        const float start = state.clampToWorldX().x;
        bool under = false;
        for (const vec2 extent : extents) {
            if (extent.x > start || start > extent.y) continue;
            x = std::clamp(start + random.range(-100.0f, 100.0f), extent.x, extent.y);
            under = true;
        }
        if (!under) {
            const NearestEnd end = NearestExtentEnd(extents, start);
            x = end.west ? end.x + random.range(0.0f, 100.0f) : end.x - (100.0f - random.range(0.0f, 100.0f));
        }
    } else {
        const vec2 extent =
            extents[static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(extents.size()) - 1))];
        x = random.range(extent.x, extent.y);
        x = std::clamp(x, state.unlockedWorldWest(), state.unlockedWorldEast());
    }

    Earthworm& worm = state.world.container<Earthworm>(EntityType::Earthworm).addEntity<Earthworm>();
    StandOnGround(state, worm, x);
    worm.lastPos = worm.position;
    worm.walkCycleOffset = random.range(10.0f, 100.0f);
    worm.directionX = random.chance(0.5f) ? 1.0f : -1.0f;
    worm.speed = kCrawlSpeed * worm.directionX;
    worm.lastFertilizeTime = state.world.t - state.parameters.game.yearDuration;
    return true;
}

bool Earthworm::isRested(const TreeGameState& state) const {
    return state.world.t - lastFertilizeTime >
           state.parameters.animals.earthworm.minFertilizeSpanInYears * state.parameters.game.yearDuration;
}

// What every worm of a pass reads alike: the ground, the unlocked span and the water bodies. Nothing a
// worm does in its step moves or reshapes the ground, unlocks land or adds or takes away water bodies
// (its droppings and notes go to containers of their own), so they stay put for the pass.
struct WormPass {
    Ground& ground;
    const WaterBody* watersBegin = nullptr;
    const WaterBody* watersEnd = nullptr;
    float west = 0.0f;
    float east = 0.0f;

    explicit WormPass(TreeGameState& state)
        : ground(state.world.ground()), west(state.unlockedWorldWest()), east(state.unlockedWorldEast()) {
        EntityVectorV2& waters = state.world.container<WaterBody>(EntityType::WaterBody);
        watersBegin = waters.begin<WaterBody>();
        watersEnd = waters.end<WaterBody>();
    }
};

void Earthworm::update(TreeGameState& state) {
    step(state, WormPass(state));
}

void Earthworm::updateContainer(TreeGameState& state, EntityVectorV2& worms) {
    if (worms.size() == 0 || !worms.holdsClass<Earthworm>()) return;
    const WormPass pass(state);
    Earthworm* const first = worms.begin<Earthworm>();
    const int count = worms.size();
    for (int i = 0; i < count; ++i)
        first[i].step(state, pass);
}

void Earthworm::step(TreeGameState& state, const WormPass& pass) {
    const float dt = state.stepLength;
    const float t = state.world.t;
    const Path& ground = pass.ground.path;
    EntityInfo& info = state.parameters.animals.earthworm.info;

    const float west = pass.west;
    const float east = pass.east;
    if (position.x < west - 1.0f) position.x = west;
    if (position.x > east + 1.0f) position.x = east;

    if (state.winterAmount > 0.0f) {
        Hide(*this);
        return;
    }

    if (position != lastPos) {
        const vec2 d = SafeNormalize(position - lastPos);
        forward = forward == vec2(0.0f) ? d : SafeNormalize(0.95f * forward + 0.05f * d);
    }
    lastPos = position;
    groundOffset = DistanceAtXKept(ground, position.x, xEdge) + speed * dt;
    position = PathPointKept(ground, groundOffset, groundCursor, groundEdge, position);

    const bool underCover = UnderCover(state, *this, position.x);

    bool atWater = false;
    for (const WaterBody* body = pass.watersBegin; body != pass.watersEnd; ++body) {
        const WaterBody& water = *body;
        if (!(water.positionWest.x < position.x && position.x < water.positionEast.x)) continue;
        const bool toWest = position.x - water.positionWest.x < water.positionEast.x - position.x;
        StandOnGround(state, *this, toWest ? water.positionWest.x : water.positionEast.x);
        directionX = toWest ? 1.0f : -1.0f;
        speed = std::abs(speed) * directionX;
        atWater = true;
        break;
    }
    if (underCover) hasBeenUnderTreeLastDirection = true;

    const bool newlySteep = NewlySteep(pass.ground.isSteepAt(position.x), wasOnSteepSegment);
    const bool turnWanted = BeyondHabitatEdge(info, directionX, position.x) || newlySteep || atWater ||
                            (!underCover && hasBeenUnderTreeLastDirection);
    if (turnWanted && TakeTurnSlot(t, lastDirectionSwitchT)) {
        directionX = -directionX;
        speed = -speed;
        forward = -forward;
        hasBeenUnderTreeLastDirection = false;
    }

    timeUntilNextAutoPoop -= dt;
    if (HasAutoActivityLeft(info) && timeUntilNextAutoPoop < 0.0f && isRested(state)) {
        const float span = state.parameters.animals.earthworm.minFertilizeSpanInYears;
        timeUntilNextAutoPoop =
            state.world.random.range(span + 0.1f, span + 0.2f) * state.parameters.game.yearDuration;
        UseAutoActivity(info);
        poop(state, false);
    }

    boundsMin = position - vec2(kWormHalfBox);
    boundsMax = position + vec2(kWormHalfBox);
}

void Earthworm::poop(TreeGameState& state, bool isClick) {
    if (isClick && state.isRectOnScreen(boundsMin, boundsMax)) state.lastPoopTime = state.world.t;
    lastFertilizeTime = state.world.t;
    PooBall& ball = state.world.container<PooBall>(EntityType::PooBall)
                        .addEntity<PooBall>(position, vec2(0.0f), kWormDroppingSize, kWormDroppingColor,
                                            EntityType::Earthworm, state);
    ball.comesFromClick = isClick;

    // The first dropping a player sees explains itself, where the level grows grass.
    const CampaignLevel* level = state.currentCampaignLevel();
    const bool grassLevel = level == nullptr || level->availablePlants.contains(EntityType::TallGrass);
    if (grassLevel && !state.world.disableTutorial &&
        !state.settings.shownEntityPopups.contains(EntityType::PooBall)) {
        state.settings.shownEntityPopups.insert(EntityType::PooBall);
        AddInfoPopup(state, EntityType::None, 0, vec2(position.x, position.y + 40.0f), "poo_ball_ground_info")
            .showUnderground = true;
    }

    int32_t amount = kDroppingPoints;
    EntityVectorV2& pieces = state.world.untypedContainer(EntityType::FallingBranch);
    for (FallenTrunk& trunk : state.world.entityVector<FallenTrunk>(EntityType::FallenTrunk)) {
        if (!pieces.holdsClass<FallingBranch>()) break;
        FallingBranch* wood = FallingBranch::find(pieces, trunk.fallingBranchId, trunk.pieceIndexHint);
        if (wood == nullptr) continue;
        const Branch& branch = wood->branch;
        branch.targetPath.updateSegmentsIfNeeded();
        for (const PathSegment& segment : branch.targetPath.getSegments()) {
            if (branch.breakIndex < 0) break;
            for (const PathPoint& q : segment.points) {
                const float w = branch.widthAtOffset(q.distance);
                const vec2 d = position - vec2(q.position.x, q.position.y + w * 0.5f);
                if (glm::dot(d, d) >= kTrunkReachSquared) continue;
                wood->health -= kDecomposedHealth;
                amount = kDecomposingPoints;
            }
        }
    }
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        EntityVectorV2& trees = state.world.untypedContainer(static_cast<EntityType>(type));
        if (!trees.holdsClass<Tree>()) continue;
        for (int i = 0; i < trees.size(); ++i) {
            Tree& tree = trees.at<Tree>(i);
            if (tree.health > 0.0f || !(std::abs(tree.position.x - position.x) < kDeadTreeReach)) continue;
            tree.health -= kDecomposedHealth;
            amount = kDecomposingPoints;
        }
    }
    if (isClick) amount = ClickAward(amount, state.settings);
    state.registerBPGainedFromActivity(amount, EntityType::Earthworm, Activity::Poop,
                                       isClick ? EntityType::Click : EntityType::Automatic, isClick,
                                       vec2(position.x, position.y - 14.0f), 0.5f);
}

bool Earthworm::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (IsHidden(*this)) return false;
    if (point.x < boundsMin.x || point.x > boundsMax.x || point.y < boundsMin.y || point.y > boundsMax.y)
        return false;
    const bool eraser = state.isEraserSelected();
    if (!eraser && !isRested(state)) return false;
    if (testOnly) return true;
    if (eraser && ClickWithEraser(state, EntityType::Earthworm, *this) == EraserClick::Removed) return true;
    if (isRested(state)) poop(state, true);
    return true;
}

void Earthworm::setPosition(TreeGameState& state, const vec2& point) {
    float x = point.x;
    const std::vector<vec2> extents = TreeExtents(state);
    if (!extents.empty() && !UnderAnyExtent(extents, x)) {
        x = NearestExtentEnd(extents, x).x;
        ShowWarningText(state, state.localization.text("must_be_under_tree"), point);
    }
    StandOnGround(state, *this, x);
    // The heading starts from where it was put down, not from where the drop was refused.
    lastPos = position;
}

} // namespace Process
