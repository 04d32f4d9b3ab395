// The tree tools on a tree: the hover probe that finds the branch under the pointer across every tree
// of a species, and the press that erases, cuts or grows a branch, or hands the branch to the kind
// that acts on it (fire, bark beetles, lichen, bracket fungi).
#include "entities/trees/TreeClick.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/interface/HoveringText.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHitTests.h"
#include "model/PlayerHand.h"
#include "parameters/TreeParameters.h"
#include "registry/TypeRegistration.h"
#include "widgets/TextHelpers.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Process {

namespace {

using T = EntityType;

// The single-precision cosine of a quarter turn, as the turn of the parent's direction computes it.
constexpr float kQuarterTurnCosine = -4.371139e-8f;
// The distance between the two key frames of a new branch, since the direction it is multiplied by
// has length 1.
constexpr float kNewBranchLength = 20.0f;
constexpr float kNewBranchBoundsMargin = 50.0f;
// The green mark that acknowledges a free new branch.
constexpr const char* kGrowBranchGlyph = "\uEDDF";
constexpr int kIconFontSlot = 1;

// Kept across the calls of one hit test: every tree of a species refines it, the tree at index 0
// acts on it and resets it.
BranchHit& SpeciesBestHit() {
    static BranchHit hit;
    WILDMERE_PROCESS_RESET("the trees' hit test choice", [] { hit.reset(); });
    return hit;
}

// Fire, lichen and bracket fungi pass here even on a root; onClick turns them away afterwards,
// because kinds that go through a hook are refused on roots.
bool ActsOnTrees(EntityType kind, bool onRoot) {
    switch (kind) {
    case T::Eraser:
    case T::CutBranch:
    case T::Fire:
    case T::CreateBranch:
    case T::Lichen:
    case T::BracketFungi:
        return true;
    case T::BarkBeetleSwarm:
        return !onRoot;
    default:
        return false;
    }
}

// The segment whose start lies nearest to the offset (ties to the later one).
int NearestSegmentStart(const Branch& branch, float offset) {
    // The loop keeps the last segment that starts at or before the offset, then the next start is
    // compared with it. With starts at 0, 40 and 80, offset 65 first gives segment 1, then segment
    // 2, as 15 is less than 25; offset 60 is a tie and also gives 2.
    const std::vector<PathSegment>& segments = branch.targetPath.getSegments();
    const int count = static_cast<int>(segments.size());
    int c = 0;
    for (int i = 0; i < count; ++i) {
        if (segments[static_cast<size_t>(i)].points.empty()) continue;
        if (segments[static_cast<size_t>(i)].points.front().distance <= offset) c = i;
    }
    if (c + 1 < count && !segments[static_cast<size_t>(c) + 1].points.empty()) {
        const float before = offset - segments[static_cast<size_t>(c)].points.front().distance;
        const float after = segments[static_cast<size_t>(c) + 1].points.front().distance - offset;
        if (after <= before) c += 1;
    }
    // A path without segments gives 0, which is not a valid index there, so the caller must check
    // the segment count before using the result.
    return std::min(c, std::max(count - 1, 0));
}

// Compares only the x of the tree's position with the left and right edges of the view, so a tree
// whose base lies just outside counts as off screen even if its crown reaches in.
bool TreeOnScreen(const TreeGameState& state, const Tree& tree) {
    const float west = state.screenToWorld(vec2(0.0f, 0.0f)).x;
    const float east = state.screenToWorld(vec2(state.viewSize.x, 0.0f)).x;
    return west <= tree.position.x && tree.position.x <= east;
}

void PlayTree(TreeGameState& state) {
    if (state.audio != nullptr) state.audio->playTree();
}

// The hit must hold a branch, which onClick has checked. The click carries ids instead of the
// hit's pointers, and onClick builds it before any tool changes the tree.
BranchClick ClickOn(const BranchHit& hit, Tree& tree, vec2 pressPoint) {
    BranchClick click;
    click.species = tree.treeEntityType;
    click.treeId = tree.treeId;
    click.branchId = tree.containerOf(*hit.branch).idOfEntity(*hit.branch);
    click.offset = hit.offset;
    click.pointOnBranch = hit.closestPoint;
    click.pressPoint = pressPoint;
    return click;
}

// The rising green mark over a free new branch: an overlay entry that ends after 1.5 s.
void ShowGrowMark(TreeGameState& state, vec2 at) {
    const float start = state.time;
    state.overlayCallbacks._entities.push_back([start, at](TreeGameState& s) {
        const float p = std::clamp((s.time - start) / 1.5f, 0.0f, 1.0f);
        // Fully opaque until p reaches 0.7, then fading to 0 at p = 1: at 0.85 it is 255 - 0.15 *
        // 850 = 127.5. The clamp cuts off the values above 255 that come earlier.
        const float alpha = std::clamp(255.0f - (p - 0.7f) * 850.0f, 0.0f, 255.0f);
        if (ImGui::GetCurrentContext() != nullptr) {
            // The rise is divided by the camera scale, so zooming in does not stretch it: the full
            // rise is 50 world units at scale 1 and 25 at scale 2.
            const vec2 screen = s.worldToScreen(vec2(at.x, at.y - 50.0f * p / s.world.cameraScale));
            PushFontIndex(kIconFontSlot);
            ImGui::GetForegroundDrawList()->AddText(ImVec2(screen.x, screen.y),
                                                    IM_COL32(0x50, 0xEE, 0x50, static_cast<int>(alpha)),
                                                    kGrowBranchGlyph);
            ImGui::PopFont();
        }
        // Returned outside the drawing test, so the entry also ends on time when there is no ImGui
        // context.
        return p >= 1.0f;
    });
}

// Erasing the stem takes the whole tree, erasing the first root does nothing, and any other branch
// or root is deleted by itself. The caller must not use the tree or branch afterwards.
void EraseOnTree(TreeGameState& state, Tree& tree, Branch& branch) {
    if (!branch.isRoot && branch.index == 0) {
        state.entityTypeRecord(tree.treeEntityType).removeEntity(&tree, false);
    } else if (!(branch.isRoot && branch.index == 0)) {
        tree.deleteBranch(state, branch);
    }
}

void CutOnTree(TreeGameState& state, Tree& tree, Branch& branch, int segment, vec2 textPoint) {
    // The fraction is dropped, so a cost of 2.9 is checked, shown and charged as 2.
    const int32_t price = static_cast<int32_t>(state.parameters.tools.cutBranch.cost);
    if (state.world.balancePoints < price) {
        state.placementRefused = true;
        ShowNotEnoughBalancePoints(state, price, textPoint);
        return;
    }
    // Read before breakBranch, so the steps after the break do not depend on the branch reference.
    // Index 0 means the stem here, because onClick lets no root through to the cut.
    const bool stem = branch.index == 0;
    if (!stem && TreeOnScreen(state, tree)) PlayTree(state);
    LOG_DEBUG("Breaking a branch with the CutBranch tool");
    tree.breakBranch(state, branch, segment, false);
    LOG_DEBUG("Done breaking branch with the CutBranch tool");
    if (stem) {
        // A cut stem brings a positive health down to 0 and leaves a negative one as it is. The
        // child count is taken after the break, so it describes what the break left on the stump.
        tree.health = std::min(tree.health, 0.0f);
        tree.stumpInitialChildCount = static_cast<int32_t>(tree.stem().childIndices.size());
    }
    if (price > 0) {
        ShowBalancePointsSpent(state, price, textPoint);
        SpendBalancePoints(state, price, T::CutBranch, Activity::Use, 1);
    }
}

void SetBeetlesOnTree(TreeGameState& state, Tree& tree, const BranchClick& click, vec2 textPoint) {
    // Cannot be null here: onClick refuses a kind without a hook before it reaches the switch.
    const BranchClickHook startSwarm = BranchClickHookOf(T::BarkBeetleSwarm);
    // The price follows the tree's health and loses its fraction: a cost of 25 at health 0.5 gives
    // 12.5, charged as 12. A tree at health 0 costs nothing.
    const int32_t price =
        static_cast<int32_t>(state.parameters.animals.barkBeetleSwarm.info.cost * tree.health);
    if (state.world.balancePoints < price) {
        state.placementRefused = true;
        ShowNotEnoughBalancePoints(state, price, textPoint);
        return;
    }
    // Set before the swarm is tried, so it stays set when the start fails; a refusal for lack of
    // points leaves it alone.
    state.settings.hasUsedBarkBeetleSwarm = true;
    LOG_DEBUG("Trying to start bark beetle storm");
    const bool started = startSwarm(state, click);
    LOG_DEBUG("Result from trying to start bark beetle storm: {:d}", started ? 1 : 0);
    // A failed start is neither counted nor paid for.
    if (!started) return;
    // The count goes up first, so the thirtieth started swarm is the first to register the
    // achievement.
    if (++state.world.statistics[StatisticType::BarkBeetleSwarms] >= 30)
        state.world.registerAchievement(state, ACH_BARK_BEETLES_MANY, false);
    if (price >= 1) {
        SpendBalancePoints(state, price, T::BarkBeetleSwarm, Activity::Use, 1);
        ShowBalancePointsSpent(state, price, textPoint);
    }
}

void GrowBranchOnTree(TreeGameState& state, Tree& tree, const BranchHit& hit, vec2 pressPoint,
                      vec2 textPoint) {
    const float cost = state.parameters.tools.createBranch.cost;
    if (static_cast<float>(state.world.balancePoints) < cost) {
        state.placementRefused = true;
        ShowNotEnoughBalancePoints(state, static_cast<int32_t>(cost), textPoint);
        return;
    }
    // The parent is used directly only during the press. The plan stores ids, because the
    // insertion runs later, when pointers into the containers may no longer hold.
    Branch& parent = *hit.branch;
    EntityVector<Branch>& branches = tree.containerOf(parent);
    const vec2 d = parent.targetPath.directionAtDistance(hit.offset);
    NewBranch plan;
    plan.species = tree.treeEntityType;
    plan.treeId = tree.treeId;
    plan.isRoot = hit.isRoot;
    plan.parentId = branches.idOfEntity(parent);
    plan.offset = hit.offset;
    plan.start = hit.closestPoint;
    plan.towards = pressPoint;
    // Turns (x, y) into about (-y, x), so a parent running along (1, 0) gives (0, 1).
    // InsertCreatedBranch uses it to tell on which side of the parent the press lies.
    plan.across = vec2(kQuarterTurnCosine * d.x - d.y, d.x + kQuarterTurnCosine * d.y);
    // The plan is captured by value because the hit and the press point are gone when the queue
    // runs; the state is captured by reference and must outlive the queued entry.
    branches.queueInsertion(
        [&state, plan](Branch& added) { return InsertCreatedBranch(state, plan, added); });
    PlayTree(state);
    if (cost > 0.0f) {
        const int32_t price = static_cast<int32_t>(cost);
        SpendBalancePoints(state, price, T::CreateBranch, Activity::Use, 1);
        ShowBalancePointsSpent(state, price, textPoint);
    } else {
        ShowGrowMark(state, textPoint);
    }
}

} // namespace

void ResetTreeClickHit() {
    // The hit holds pointers to a tree and a branch. onClick clears it only when the tree at index
    // 0 is asked, so a test that ends before that needs this call.
    SpeciesBestHit().reset();
}

bool InsertCreatedBranch(TreeGameState& state, const NewBranch& plan, Branch& added) {
    // Tree and parent are looked up again by id, since either may have been removed between the
    // press and this call.
    Tree* tree = FindTree(state.world, plan.species, plan.treeId);
    if (tree == nullptr) return false;
    EntityVector<Branch>& branches = plan.isRoot ? tree->rootBranches : tree->treeBranches;
    Branch* parent = branches.findEntity(plan.parentId);
    if (parent == nullptr || parent == &added) return false;

    // The container has already appended the record, so its index is the last one. The parent's
    // child list and the record's own lists below all refer to it by this index.
    added.index = branches.size() - 1;
    parent->childIndices.push_back(added.index);
    added.parentIndices = parent->parentIndices;
    // The list runs from the first branch down to the direct parent: a parent with index 9 and
    // list {0, 4} gives {0, 4, 9}. Its size is the depth that randomChildAngle goes by.
    added.parentIndices.push_back(parent->index);
    // Despite the name, this lists the branch's own subtree with itself first, as
    // rebuildAncestorIndices builds it; a new branch has no children yet.
    added.ancestorIndices = {added.index};
    added.isImmuneToBreaking = true;
    added.autoBuildPath = true;
    added.parentOffset = plan.offset;
    added.isRoot = parent->isRoot;

    const TreeParameters& species = tree->parameters(state);
    // Radians, from the range for the parent's depth. It is drawn even for a root off the main
    // root, which does not use it, so the random sequence advances either way.
    const float a = parent->randomChildAngle(species, state.world.random);
    const vec2 toward = plan.towards - plan.start;
    // A press exactly on the parent has no direction and normalizing it would divide by zero, so
    // the branch then points straight up.
    vec2 v = glm::length(toward) > 0.0f ? glm::normalize(toward) : vec2(0.0f, -1.0f);
    if (!(added.isRoot && added.parentIndices.size() <= 1)) {
        // Turns the press direction so that a press square to the parent gives the child angle.
        // With the parent along (1, 0) and a = 60 degrees, a press towards (0, 1) has turned = 120
        // and theta = -30, giving (0.5, 0.87); a press towards (0, -1) has theta = 30 and gives
        // (0.5, -0.87). Both lie 60 degrees off the parent.
        const float turned = glm::dot(v, plan.across) > 0.0f ? std::numbers::pi_v<float> - a : a;
        const float theta = std::numbers::pi_v<float> * 0.5f - turned;
        v = vec2(v.x * std::cos(theta) - v.y * std::sin(theta),
                 v.x * std::sin(theta) + v.y * std::cos(theta));
    }
    vec2 start = plan.start;
    vec2 end = plan.start + kNewBranchLength * v;
    if (added.isRoot && added.parentIndices.size() == 1) {
        // A new root off the main root starts at the tree's base.
        const vec2 shift = tree->position - plan.start;
        // Both ends move by the same amount, which keeps the length and the direction towards the
        // press.
        start += shift;
        end += shift;
    }
    added.targetPath.editKeyFrames() = {KeyFrame{start, vec2(0.0f), vec2(0.0f)},
                                        KeyFrame{end, vec2(0.0f), vec2(0.0f)}};
    // Smoothing changes the key frames, so it has to come before the segments are rebuilt from
    // them.
    Path::smoothLastKeyFrames(added.targetPath.editKeyFrames(), species.branch.smoothness);
    added.targetPath.rebuildSegments();
    added.calcSunshine(*tree, state);
    // A provisional box of 100 by 100 around the pressed spot on the parent. As it is not empty,
    // growBoundsWithAncestors widens it, while a full bounds pass replaces it.
    added.boundsMin = plan.start - vec2(kNewBranchBoundsMargin);
    added.boundsMax = plan.start + vec2(kNewBranchBoundsMargin);
    return true;
}

// Each tree adds its nearest branch to the shared hit and returns false, except the tree at index
// 0, which acts for the whole species. It therefore has to be asked last, or the trees after it
// would not be considered.
bool Tree::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const EntityInfo* armed = SelectedInfo(state);
    if (armed == nullptr) return false;
    const EntityType kind = armed->type;
    const bool shallow = kind == T::BracketFungi;

    BranchHit& best = SpeciesBestHit();
    FindBranchAtPoint(best, point, *this, treeBranches, shallow);
    FindBranchAtPoint(best, point, *this, rootBranches, shallow);

    EntityVectorV2& species = state.world.container<Tree>(treeEntityType);
    if (species.indexOfEntity(*this) != 0) return false;
    const BranchHit hit = best;
    // Cleared before any of the later returns, so a refused click leaves nothing behind for the
    // next test.
    best.reset();
    if (hit.tree == nullptr || hit.branch == nullptr) return false;
    if (hit.isRoot && !state.pointerBelowGround) return false;
    if (!ActsOnTrees(kind, hit.isRoot)) return false;
    // A kind whose own code has not come yet is not offered the click, so nothing is done or paid.
    const bool ownCode = kind == T::Eraser || kind == T::CutBranch || kind == T::CreateBranch;
    // Because kinds without a hook stop here, the default case of the switch can call the hook
    // without a test.
    if (!ownCode && (BranchClickHookOf(kind) == nullptr || hit.isRoot)) return false;

    Tree& target = *hit.tree;
    Branch& branch = *hit.branch;
    PlacementTarget& pointer = state.placementTarget;
    pointer.found = true;
    pointer.point = hit.closestPoint;
    // The tree the tool would act on, whichever of the species' trees answered the hit test.
    state.hoveredType = target.treeEntityType;
    state.hoveredId = target.treeId;
    // The branch to light up: on a root unless `onBranch`.
    if (kind == T::Eraser) {
        pointer.branchIndex = branch.index;
        pointer.onBranch = !branch.isRoot;
    } else if (kind == T::BarkBeetleSwarm || kind == T::BracketFungi) {
        // These kinds light the stem, whichever branch was hit.
        pointer.branchIndex = 0;
        pointer.onBranch = true;
    }

    int segment = 0;
    if (kind == T::CutBranch) {
        // The segment search and the count below read the segment list, so it must be up to date
        // first.
        branch.targetPath.updateSegmentsIfNeeded();
        const int segments = static_cast<int>(branch.targetPath.getSegments().size());
        segment = NearestSegmentStart(branch, hit.offset);
        // The cut must fall before an existing break, and otherwise not in the last segment: five
        // unbroken segments allow 0 to 3, and a break at 3 allows 0 to 2. A single unbroken
        // segment gives -1, so it cannot be cut.
        const int largest = branch.breakIndex != 0 ? branch.breakIndex - 1 : segments - 2;
        if (segment > largest || hit.isRoot) {
            // Takes back the target that was marked as found above, so no cut is shown where none
            // is possible.
            pointer.found = false;
            return false;
        }
        // The target snaps from the pointer's nearest point to the start of the segment handed to
        // breakBranch.
        pointer.point = branch.targetPath.getSegments()[static_cast<size_t>(segment)].points.front().position;
        pointer.onBranch = !hit.isRoot;
    }
    // A hover probe ends here with the target filled in; spending, sounds and changes to the tree
    // come only after this line.
    if (testOnly) return true;

    const float scale = state.world.cameraScale > 0.0f ? state.world.cameraScale : 1.0f;
    // Lifts the text 20 units above the press, scaled to the interface and the zoom: at camera
    // scale 2 and interface scale 1 that is 10 world units.
    const vec2 textPoint(point.x, point.y - 20.0f / scale * state.uiScale);
    const BranchClick click = ClickOn(hit, target, point);
    switch (kind) {
    case T::Eraser:
        EraseOnTree(state, target, branch);
        break;
    case T::CutBranch:
        CutOnTree(state, target, branch, segment, textPoint);
        break;
    case T::BarkBeetleSwarm:
        SetBeetlesOnTree(state, target, click, textPoint);
        break;
    case T::CreateBranch:
        GrowBranchOnTree(state, target, hit, point, textPoint);
        break;
    default: {
        // Fire, lichen and bracket fungi act on branches only, through their own code.
        BranchClickHookOf(kind)(state, click);
        break;
    }
    }
    // The press counts as handled even if the tool refused it for lack of points or the swarm did
    // not start.
    return true;
}

} // namespace Process
