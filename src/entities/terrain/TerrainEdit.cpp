#include "entities/terrain/TerrainEdit.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/fungi/Mycelium.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/SmallPlantMoves.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Seed.h"
#include "entities/trees/SeedIndex.h"
#include "entities/trees/TreeBoxChanges.h"
#include "model/GroundOffsets.h"
#include "model/PlayerHand.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

// A ray from a shore across the water to find the other shore.
constexpr float kShoreRayMin = 50.0f;
constexpr float kShoreRayMax = 100000.0f;
// A split leaves two lakes only when each keeps at least this much of the old span.
constexpr float kSplitMargin = 50.0f;

// The stretch the edit changes: from the key frame before to the one after, and the heights the three
// key frames span.
struct EditBox {
    float xmin = 0.0f;
    float xmax = 0.0f;
    float ymin = 0.0f;
    float ymax = 0.0f;

    bool holdsX(float x) const { return xmin <= x && x <= xmax; }
    bool overlaps(vec2 lo, vec2 hi) const { return xmin < hi.x && xmax > lo.x && ymin < hi.y && ymax > lo.y; }
};

EditBox BoxAround(const std::vector<KeyFrame>& keys, int k) {
    EditBox box;
    box.xmin = keys[static_cast<size_t>(k - 1)].value.x;
    box.xmax = keys[static_cast<size_t>(k + 1)].value.x;
    box.ymin = box.ymax = keys[static_cast<size_t>(k)].value.y;
    for (int i = k - 1; i <= k + 1; ++i) {
        const float y = keys[static_cast<size_t>(i)].value.y;
        box.ymin = std::min(box.ymin, y);
        box.ymax = std::max(box.ymax, y);
    }
    return box;
}

template <class Visit> void ForEachOfType(TreeGameState& state, EntityType type, Visit&& visit) {
    EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end) return;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        visit(*it);
}

// ---------------------------------------------------------------------------------------------------
// The lakes, worked out on copies first: nothing of the world's water changes before the edit is paid.
// ---------------------------------------------------------------------------------------------------

struct PlannedLake {
    WaterBody body;
    int containerIndex = -1; // −1: a lake the edit makes (one half of a split)
    bool gone = false;
};

struct WaterPlan {
    std::vector<PlannedLake> lakes;
    bool changed = false;
    bool outsideForest = false;
};

// The ground met by a ray from `from` going `direction` beyond the shore itself; false for none.
bool FindShore(const Path& ground, vec2 from, vec2 direction, vec2& shore) {
    vec2 hit(0.0f);
    if (ground.raycast(from, direction, kShoreRayMin, kShoreRayMax, hit) < 0.0f) return false;
    shore = hit;
    return true;
}

void Remeasure(const TreeGameState& state, PlannedLake& lake) {
    lake.body.isInvalid = false;
    lake.body.measure(state);
    if (lake.body.isInvalid) lake.gone = true;
}

// A shore in the stretch is found again: the ground met going from the other shore across the water.
// A lake whose new shore would lie beyond the unlocked forest is gone, and the edit is refused.
void FindMovedShore(const TreeGameState& state, const Path& ground, PlannedLake& lake, bool westShore,
                    WaterPlan& plan) {
    WaterBody& b = lake.body;
    const vec2 from = westShore ? b.positionEast : b.positionWest;
    vec2 shore(0.0f);
    if (FindShore(ground, from, vec2(westShore ? -1.0f : 1.0f, 0.0f), shore) &&
        state.isInsideWorldX(shore.x)) {
        (westShore ? b.positionWest : b.positionEast) = shore;
        Remeasure(state, lake);
    } else {
        lake.gone = true;
        plan.outsideForest = true;
    }
}

WaterPlan PlanWater(TreeGameState& state, const Path& ground, const EditBox& box, bool raise) {
    WaterPlan plan;
    EntityVectorV2& bodies = state.world.container<WaterBody>(T::WaterBody);
    // Room for every lake to split, so references into the list stay good while halves are added.
    plan.lakes.reserve(static_cast<size_t>(bodies.size()) * 3);
    for (int i = 0; i < bodies.size(); ++i)
        plan.lakes.push_back({bodies.at<WaterBody>(i), i, false});

    const size_t before = plan.lakes.size();
    for (size_t i = 0; i < before; ++i) {
        PlannedLake& lake = plan.lakes[i];
        WaterBody& b = lake.body;
        bool applied = false;
        if (raise && box.xmin <= b.positionWest.x && b.positionEast.x <= box.xmax) {
            // The whole basin was lifted: the lake is gone.
            lake.gone = true;
            applied = true;
        }
        if (!lake.gone && box.holdsX(b.positionWest.x)) {
            FindMovedShore(state, ground, lake, true, plan);
            applied = true;
        }
        if (!lake.gone && box.holdsX(b.positionEast.x)) {
            FindMovedShore(state, ground, lake, false, plan);
            applied = true;
        }
        if (!applied && !lake.gone && box.xmin > b.positionWest.x && box.xmax < b.positionEast.x) {
            // The stretch lies under the lake: raised ground that reaches the surface splits it.
            vec2 h1(0.0f);
            vec2 h2(0.0f);
            const bool hit1 = FindShore(ground, b.positionWest, vec2(1.0f, 0.0f), h1);
            const bool hit2 = FindShore(ground, b.positionEast, vec2(-1.0f, 0.0f), h2);
            if (hit1 && hit2 && h1.x <= b.positionEast.x - kSplitMargin && h2.x > h1.x &&
                h2.x >= b.positionWest.x + kSplitMargin) {
                const WaterBody whole = b;
                lake.gone = true;
                PlannedLake west{whole, -1, false};
                west.body.positionEast = h1;
                west.body.surfaceY = whole.positionWest.y;
                PlannedLake east{whole, -1, false};
                east.body.positionWest = h2;
                east.body.surfaceY = h2.y;
                Remeasure(state, west);
                Remeasure(state, east);
                plan.lakes.push_back(west);
                plan.lakes.push_back(east);
            } else {
                Remeasure(state, lake);
            }
            applied = true;
        }
        plan.changed = plan.changed || applied;
    }
    if (!plan.changed) return plan;
    // A lake that now lies within another, or has the same shores, is the same water once.
    for (size_t l = 0; l < plan.lakes.size(); ++l) {
        if (plan.lakes[l].gone) continue;
        const WaterBody& outer = plan.lakes[l].body;
        for (size_t m = 0; m < plan.lakes.size(); ++m) {
            PlannedLake& other = plan.lakes[m];
            if (m == l || other.gone) continue;
            const WaterBody& inner = other.body;
            const bool within =
                inner.positionWest.x >= outer.positionWest.x && inner.positionEast.x <= outer.positionEast.x;
            const bool sameShores = std::abs(inner.positionWest.x - outer.positionWest.x) < 1.0f &&
                                    std::abs(inner.positionEast.x - outer.positionEast.x) < 1.0f;
            if (within || sameShores) other.gone = true;
        }
    }
    return plan;
}

int64_t PlannedWaterCost(const WaterPlan& plan) {
    int64_t total = 0;
    for (const PlannedLake& lake : plan.lakes)
        if (!lake.gone) total += lake.body.cost;
    return total;
}

int64_t CurrentWaterCost(TreeGameState& state) {
    int64_t total = 0;
    EntityVectorV2& bodies = state.world.container<WaterBody>(T::WaterBody);
    for (int i = 0; i < bodies.size(); ++i)
        total += bodies.at<WaterBody>(i).cost;
    return total;
}

// Makes the plan the world's water: reshaped lakes take their new shape, removed ones go now, the
// halves of a split are added after the removals.
void ApplyWaterPlan(TreeGameState& state, const WaterPlan& plan) {
    EntityVectorV2& bodies = state.world.container<WaterBody>(T::WaterBody);
    for (const PlannedLake& lake : plan.lakes) {
        if (lake.containerIndex < 0) continue;
        if (lake.gone) {
            bodies.markEntityForDeletion(lake.containerIndex);
        } else {
            bodies.at<WaterBody>(lake.containerIndex) = lake.body;
        }
    }
    state.entityTypeRecord(T::WaterBody).processPendingDeletions();
    for (const PlannedLake& lake : plan.lakes) {
        if (lake.containerIndex >= 0 || lake.gone) continue;
        WaterBody& added = bodies.addEntity<WaterBody>();
        added = lake.body;
    }
}

// ---------------------------------------------------------------------------------------------------
// What rests on the stretch
// ---------------------------------------------------------------------------------------------------

// Whether any sampled point of the path inside the stretch lies on the wrong side of the new ground:
// below it for a branch (`below`), above it for a root. Outside the stretch the ground did not move.
bool CrossesGround(const Path& ground, const Path& path, const EditBox& box, bool below) {
    path.updateSegmentsIfNeeded();
    for (const PathSegment& segment : path.getSegments()) {
        for (const PathPoint& point : segment.points) {
            if (!box.holdsX(point.position.x)) continue;
            const float groundY = ground.pointAtX(point.position.x).y;
            if (below ? groundY < point.position.y : groundY > point.position.y) return true;
        }
    }
    return false;
}

// Cuts, with their subtrees, the branches (never the stem or the main root) that the new ground buries
// or, for roots, bares.
void CutCrossingBranches(TreeGameState& state, Tree& tree, EntityVector<Branch>& branches, const Path& ground,
                         const EditBox& box, bool roots) {
    if (branches.empty()) return;
    const std::vector<int32_t> order = branches[0].ancestorIndices;
    bool cut = false;
    size_t position = 0;
    while (position < order.size()) {
        Branch& branch = branches[order[position]];
        const size_t subtree = std::max<size_t>(1, branch.ancestorIndices.size());
        if (!branch.parentIndices.empty() && box.overlaps(branch.boundsMin, branch.boundsMax) &&
            CrossesGround(ground, branch.targetPath, box, !roots)) {
            tree.deleteBranch(state, branch);
            cut = true;
            position += subtree;
        } else {
            ++position;
        }
    }
    if (cut) tree.pruneAndUpdateInternalIndices(state, branches);
}

// Stands the entity on the new ground at its x (`depth` below it for what lies in the ground): its
// position, arc length and bounds move together. Returns how far it moved.
vec2 PutOnGround(Entity& e, const Path& ground, float depth = 0.0f) {
    float s = 0.0f;
    const vec2 onGround = ground.pointAtXWithDistance(e.position.x, s);
    const vec2 o = vec2(onGround.x, onGround.y + depth) - e.position;
    e.position += o;
    e.groundOffset = s;
    e.boundsMin += o;
    e.boundsMax += o;
    return o;
}

void MoveBranches(EntityVector<Branch>& branches, vec2 offset, bool withLeaves) {
    // Rays find trees through a grid of their boxes, which learns of moved boxes by this count.
    CountTreeBoxChange();
    for (Branch& branch : branches.entities()) {
        branch.targetPath.translate(offset);
        branch.boundsMin += offset;
        branch.boundsMax += offset;
        if (withLeaves)
            for (TreeLeaf& leaf : branch.leaves)
                leaf.position += offset;
    }
}

void FollowTrees(TreeGameState& state, const Path& ground, const EditBox& box, bool waterChanged) {
    EntityVectorV2& seeds = state.world.untypedContainer(T::Seed);
    ForEachTree(state.world, [&](Tree& tree) {
        if (box.holdsX(tree.position.x)) {
            const vec2 o = PutOnGround(tree, ground);
            MoveBranches(tree.treeBranches, o, true);
            tree.pruneAndUpdateInternalIndices(state, tree.treeBranches);
            MoveBranches(tree.rootBranches, o, false);
            if (seeds.holdsClass<Seed>())
                for (int i = 0; i < seeds.size(); ++i) {
                    Seed& seed = seeds.at<Seed>(i);
                    // Tree ids are counted per species: the seeds of this tree are those of its
                    // species with its id.
                    if (seed.treeEntityType == tree.treeEntityType && seed.treeId == tree.treeId)
                        seed.position += o;
                }
            NoteSeedsMoved(seeds);
        }
        CutCrossingBranches(state, tree, tree.treeBranches, ground, box, false);
        CutCrossingBranches(state, tree, tree.rootBranches, ground, box, true);
        if (waterChanged && state.isInsideWaterBody(tree.position))
            state.world.untypedContainer(tree.treeEntityType).markEntityForDeletion(tree);
    });
}

// Small plants and objects stand on the new ground; those that cannot live under water drown. Stones
// and groundwater pockets lie in the ground and follow it below.
void FollowSmallPlants(TreeGameState& state, const Path& ground, const EditBox& box, bool waterChanged) {
    // The plants' passes that keep a still container from one step to the next learn of the moves here.
    CountSmallPlantMoves();
    for (int value = ToInt(T::Stone); value <= ToInt(T::Sundew); ++value) {
        const EntityType type = ToEntityType(value);
        if (type == T::Stone || type == T::Groundwater) continue;
        EntityTypeRecord& record = state.entityTypeRecord(type);
        const bool drowns = record.info != nullptr && !record.info->canBeUnderwater;
        ForEachOfType(state, type, [&](Entity& e) {
            const bool inside = box.holdsX(e.position.x);
            if (inside) {
                if (type == T::Moss && static_cast<Moss&>(e).surfaceEntityType != T::Ground) return;
                PutOnGround(e, ground);
            }
            if ((inside || waterChanged) && drowns && state.isInsideWaterBody(e.position))
                record.removeEntity(&e, false);
        });
    }
}

void FollowLyingThings(TreeGameState& state, const Path& ground, const EditBox& box) {
    // A dropping on the ground lies on it with its whole shape; one still falling lands on the new ground.
    EntityVectorV2& droppings = state.world.untypedContainer(T::PooBall);
    if (droppings.holdsClass<PooBall>())
        for (int i = 0; i < droppings.size(); ++i) {
            PooBall& ball = droppings.at<PooBall>(i);
            if (ball.hasLanded && box.holdsX(ball.position.x)) ball.carryPoints(PutOnGround(ball, ground));
        }
    EntityVectorV2& flying = state.world.untypedContainer(T::FlyingSeed);
    if (flying.holdsClass<FlyingSeed>())
        for (int i = 0; i < flying.size(); ++i) {
            FlyingSeed& seed = flying.at<FlyingSeed>(i);
            if (seed.hasLanded && box.holdsX(seed.position.x)) PutOnGround(seed, ground);
        }
    EntityVectorV2& mycelia = state.world.untypedContainer(T::Mycelium);
    if (mycelia.holdsClass<Mycelium>())
        for (int i = 0; i < mycelia.size(); ++i) {
            Mycelium& mycelium = mycelia.at<Mycelium>(i);
            if (box.holdsX(mycelium.position.x))
                mycelium.translate(ground.pointAtX(mycelium.position.x) - mycelium.position);
            if (box.overlaps(mycelium.boundsMin, mycelium.boundsMax)) mycelium.trimAboveGround(state);
        }
}

// Stones and groundwater pockets keep their depth under the ground; returns how far each stone in the
// stretch moved, by id, for the moss growing on it.
template <class Buried>
std::map<uint64_t, vec2> FollowBuried(TreeGameState& state, EntityType type, const Path& ground,
                                      const EditBox& box) {
    std::map<uint64_t, vec2> moved;
    EntityVectorV2& list = state.world.untypedContainer(type);
    if (!list.holdsClass<Buried>()) return moved;
    for (int i = 0; i < list.size(); ++i) {
        Buried& e = list.at<Buried>(i);
        if (box.holdsX(e.position.x))
            moved[list.idOfEntityAtIndex(i)] = PutOnGround(e, ground, e.groundDepth);
    }
    return moved;
}

template <class Buried>
void MeasureDepths(TreeGameState& state, EntityType type, const Path& ground, const EditBox& box) {
    EntityVectorV2& list = state.world.untypedContainer(type);
    if (!list.holdsClass<Buried>()) return;
    for (int i = 0; i < list.size(); ++i) {
        Buried& e = list.at<Buried>(i);
        if (box.holdsX(e.position.x)) e.groundDepth = e.position.y - ground.pointAtX(e.position.x).y;
    }
}

// A trunk lying across the stretch follows the ground at the point where it rests in it; the pieces
// that broke off with it and the moss on it move the same way.
void FollowFallenTrunks(TreeGameState& state, const Path& ground, const EditBox& box) {
    EntityVectorV2& trunks = state.world.untypedContainer(T::FallenTrunk);
    EntityVectorV2& falling = state.world.untypedContainer(T::FallingBranch);
    if (!trunks.holdsClass<FallenTrunk>() || !falling.holdsClass<FallingBranch>()) return;
    const vec2 centre((box.xmin + box.xmax) * 0.5f, (box.ymin + box.ymax) * 0.5f);
    for (int i = 0; i < trunks.size(); ++i) {
        FallenTrunk& trunk = trunks.at<FallenTrunk>(i);
        FallingBranch* wood = falling.findEntity<FallingBranch>(trunk.fallingBranchId);
        if (wood == nullptr || wood->intersectionIndex1 == -1 || wood->intersectionIndex2 == -1) continue;
        const std::vector<KeyFrame>& keys = wood->branch.targetPath.getKeyFrames();
        const auto i1 = static_cast<size_t>(wood->intersectionIndex1);
        const auto i2 = static_cast<size_t>(wood->intersectionIndex2);
        if (i1 >= keys.size() || i2 >= keys.size()) continue;
        const vec2 q1 = keys[i1].value;
        const vec2 q2 = keys[i2].value;
        const bool in1 = box.holdsX(q1.x);
        const bool in2 = box.holdsX(q2.x);
        if (!in1 && !in2) continue;
        vec2 anchor = in1 ? q1 : q2;
        if (in1 && in2) anchor = glm::length(q1 - centre) < glm::length(q2 - centre) ? q1 : q2;
        const vec2 o = ground.pointAtX(anchor.x) - anchor;
        wood->branch.targetPath.translate(o);
        wood->position += o;
        trunk.position += o;
        for (int j = 0; j < falling.size(); ++j) {
            FallingBranch& piece = falling.at<FallingBranch>(j);
            if (piece.rootFallingBranchId == trunk.fallingBranchId) piece.branch.targetPath.translate(o);
        }
        const uint64_t trunkId = trunks.idOfEntityAtIndex(i);
        ForEachOfType(state, T::Moss, [&](Entity& e) {
            const Moss& moss = static_cast<Moss&>(e);
            if (moss.surfaceEntityType == T::FallenTrunk && moss.surfaceEntityId == trunkId) e.position += o;
        });
    }
}

void FollowMossOnStones(TreeGameState& state, const std::map<uint64_t, vec2>& movedStones) {
    if (movedStones.empty()) return;
    EntityVectorV2& stones = state.world.untypedContainer(T::Stone);
    ForEachOfType(state, T::Moss, [&](Entity& e) {
        const Moss& moss = static_cast<Moss&>(e);
        if (moss.surfaceEntityType != T::Stone) return;
        const auto it = movedStones.find(moss.surfaceEntityId);
        if (it == movedStones.end()) return;
        if (const Stone* stone = stones.findEntity<Stone>(moss.surfaceEntityId))
            e.position = stone->outlinePointToward(e.position + it->second);
    });
}

} // namespace

void EditTerrainAtKeyFrame(TreeGameState& state, EntityType tool, int32_t keyFrame, vec2 pressPoint) {
    Ground& ground = state.world.ground();
    Path& path = ground.path;
    const int last = static_cast<int>(path.getKeyFrames().size()) - 1;
    if (keyFrame <= 0 || keyFrame >= last) return;
    const bool raise = tool == T::RaiseGround;
    const float d = raise ? -kTerrainEditStep : kTerrainEditStep;

    path.updateSegmentsIfNeeded();
    const Path original = path;
    // The box spans the ground both before and after the move, so wood lying on the old surface that
    // the raised ground now covers lies in it too.
    EditBox box = BoxAround(path.getKeyFrames(), keyFrame);
    box.ymin += std::min(d, 0.0f);
    box.ymax += std::max(d, 0.0f);
    const float lengthBefore = path.distanceAtX(box.xmax);
    MeasureDepths<Stone>(state, T::Stone, path, box);
    MeasureDepths<Groundwater>(state, T::Groundwater, path, box);

    path.editKeyFrames()[static_cast<size_t>(keyFrame)].value.y += d;
    path.rebuildSegments();

    const int64_t costBefore = CurrentWaterCost(state);
    const WaterPlan water = PlanWater(state, path, box, raise);
    const int64_t costAfter = PlannedWaterCost(water);
    const int64_t price = costAfter > costBefore ? costAfter - costBefore + kTerrainEditBasePrice
                                                 : static_cast<int64_t>(kTerrainEditBasePrice);

    std::string refusal;
    if (water.outsideForest) refusal = state.localization.text("water_outside_forest");
    if (state.world.balancePoints < price)
        refusal = FormatWithNumber(state.localization.text("not_enough_bp"), static_cast<int>(price));
    if (!refusal.empty()) {
        state.placementRefused = true;
        path = original;
        path.rebuildSegments();
        LOG_INFO("{:s} at key frame {:d} refused: {:s}", EntityTypeToString(tool), keyFrame, refusal);
        ShowCenteredText(state, refusal, pressPoint, kRefusalTextColor);
        return;
    }

    SpendBalancePoints(state, static_cast<int>(price), tool, Activity::Use, 1);
    ShowCenteredText(state, std::string("-") + std::to_string(price) + state.localization.text("bp_suffix"),
                     pressPoint, kPriceTextColor);
    LOG_INFO("{:s} at key frame {:d} for {:d} BP", EntityTypeToString(tool), keyFrame,
             static_cast<int>(price));
    ApplyWaterPlan(state, water);
    state.lastPlacementTime = state.world.t;

    // Everything east of the stretch keeps its place: its arc lengths move by what the path gained or
    // lost. Shifted before what lies in the stretch is put back on the ground, so those get their new
    // arc lengths and are not shifted twice.
    const float lengthAfter = path.distanceAtX(box.xmax);
    if (lengthAfter != lengthBefore)
        ShiftGroundOffsetsFrom(ground, state, lengthAfter - lengthBefore, lengthBefore);

    FollowTrees(state, path, box, water.changed);
    FollowSmallPlants(state, path, box, water.changed);
    FollowLyingThings(state, path, box);
    FollowBuried<Groundwater>(state, T::Groundwater, path, box);
    const std::map<uint64_t, vec2> movedStones = FollowBuried<Stone>(state, T::Stone, path, box);
    FollowFallenTrunks(state, path, box);
    FollowMossOnStones(state, movedStones);
}

} // namespace Process
