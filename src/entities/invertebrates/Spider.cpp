/*
 * Settles a spider on a tree, walks it through spinning a web thread by thread, then lets it wait,
 * wander and eat what gets stuck. Each step runs one state of a machine, and a state's first step
 * is known by the current state differing from the last one. The spider's place is kept as weights
 * of the web's three anchors and turned into a world position at the end of a step. The web lives
 * in its own container and is looked up by id, so a web that has gone sends its spider back to
 * searching.
 */
#include "entities/invertebrates/Spider.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/trees/LivingTrees.h"
#include "parameters/GameParameters.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Process {

namespace {

using T = EntityType;
using SpiderPhase = Spider::State;

// Web places are looked for on branch points within this height of the tree's foot.
constexpr float kSpiderSiteHeight = 500.0f;
// Rays between branches reach this far.
constexpr float kSpiderRayMin = 70.0f;
constexpr float kSpiderRayMax = 120.0f;
// A spider without a web looks again after this long (world seconds).
constexpr float kSpiderRetrySeconds = 1.0f;
// An idle move aims this share of the way towards the hub from a random point of the web.
constexpr float kSpiderIdlePull = 0.15f;

// Places on a web are weights of its first top, second top and bottom anchor, in that order, and
// these are the three corners. The weights sum to 1, so (0.5, 0.5, 0) lies halfway along the top
// edge.
constexpr vec3 kWebA(1.0f, 0.0f, 0.0f);
constexpr vec3 kWebB(0.0f, 1.0f, 0.0f);
constexpr vec3 kWebC(0.0f, 0.0f, 1.0f);
constexpr vec3 kBridgeMiddle(0.5f, 0.5f, 0.0f);

// Mixing two weight triples that each sum to 1 gives another that does, so a walk between two web
// points stays in the web's plane: a quarter of the way from (1, 0, 0) to (0, 1, 0) is (0.75,
// 0.25, 0).
vec3 SpiderLerp(vec3 from, vec3 to, float p) {
    return from + (to - from) * p;
}

// Moves a web point one step towards the target; the distance left afterwards.
float StepOnWeb(vec3& point, vec3 target) {
    // The step has a fixed length in weights, not in world units or seconds, so a large web is
    // crossed in as many steps as a small one of the same shape. A step is not cut short at the
    // target and may pass it, which is why callers test the distance left against an arrival
    // radius instead of zero.
    const vec3 toTarget = target - point;
    const float d = glm::length(toTarget);
    // A point already on its target has no direction to go, and dividing by its zero distance
    // would fill the weights with NaN.
    if (d > 0.0f) point += toTarget / d * Spider::kWebStep;
    return glm::length(target - point);
}

// Casts a sideways ray for the second top anchor. With sideX at 1 or -1 the division gives a unit
// vector, so a slope of 0.2 becomes about (0.98, 0.20). Only the branch and the offset along it
// are kept from the hit; the anchor's position is worked out from them later.
bool SpiderRayHit(const Tree& tree, vec2 from, float slope, float sideX, SpiderWebAnchor& hit) {
    const vec2 direction = vec2(sideX, slope) / std::sqrt(1.0f + slope * slope);
    vec2 point(0.0f);
    return tree.raycastBranches(from, direction, kSpiderRayMin, kSpiderRayMax, true, true, &point, &hit.branchId,
                                &hit.offset) > 0;
}

// Same ray downwards: the direction (slope, 1).
bool SpiderDownwardRayHit(const Tree& tree, vec2 from, float slope, SpiderWebAnchor& hit) {
    const vec2 direction = vec2(slope, 1.0f) / std::sqrt(1.0f + slope * slope);
    vec2 point(0.0f);
    return tree.raycastBranches(from, direction, kSpiderRayMin, kSpiderRayMax, true, true, &point, &hit.branchId,
                                &hit.offset) > 0;
}

// Turns a branch id and a distance along the branch into a point on its target path. A branch that
// is no longer there gives (0, 0), not an error.
vec2 SpiderAnchorPoint(Tree& tree, const SpiderWebAnchor& anchor) {
    const Branch* branch = tree.treeBranches.findEntity(anchor.branchId);
    return branch != nullptr ? branch->targetPath.pointAtDistance(anchor.offset) : vec2(0.0f);
}

// The box a web would take: x between the top anchors, y from the higher top anchor to the bottom one.
void SpiderWebBox(vec2 p1, vec2 p2, vec2 p3, vec2& low, vec2& high) {
    low = vec2(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
    high = vec2(std::max(p1.x, p2.x), p3.y);
}

// Completes a pair of top anchors into a web place: a ray down from the middle between them must
// find a branch for the bottom anchor, and the box must be free of existing webs. Candidates are
// not compared with each other, because setupWeb takes just one of them.
void TryAddWebLocation(TreeGameState& state, Tree& tree, const SpiderWebAnchor& first,
                       const SpiderWebAnchor& second, std::vector<SpiderWebLocation>& locations) {
    const vec2 p1 = SpiderAnchorPoint(tree, first);
    const vec2 p2 = SpiderAnchorPoint(tree, second);
    const vec2 middle = p1 + (p2 - p1) * 0.5f;
    SpiderWebLocation location{first, second, {}};
    if (!SpiderDownwardRayHit(tree, middle, state.world.random.uniform(-0.2f, 0.2f), location.bottomAnchor)) return;
    const vec2 p3 = SpiderAnchorPoint(tree, location.bottomAnchor);
    // The positions are stored with the anchors because setupWeb needs them again for the new
    // web's bounds.
    location.firstTopAnchor.rawPosition = p1;
    location.secondTopAnchor.rawPosition = p2;
    location.bottomAnchor.rawPosition = p3;
    vec2 low;
    vec2 high;
    SpiderWebBox(p1, p2, p3, low, high);
    // Webs never overlap when they are placed.
    EntityVectorV2& webs = state.world.container<SpiderWeb>(T::SpiderWeb);
    // Two boxes overlap when they do so on both axes. The comparisons are strict, so boxes that
    // only touch are accepted: beside a web reaching from x 100 to 180, a new one may start at
    // exactly 180.
    for (int i = 0; i < webs.size(); ++i) {
        const SpiderWeb& web = webs.at<SpiderWeb>(i);
        if (low.x < web.boundsMax.x && high.x > web.boundsMin.x && low.y < web.boundsMax.y &&
            high.y > web.boundsMin.y)
            return;
    }
    locations.push_back(location);
}

// The end of the silk the wind carries from the first top anchor towards the second: it swings around
// straight down, growing as it goes, and reaches the second anchor at p = 1.
vec3 DriftingSilkEnd(const WebTriangle& raw, float p) {
    // Angles are measured with y growing downwards, so half pi points straight down. The angle of
    // the second anchor is brought within half a turn of that, so that the silk swings the short
    // way round.
    constexpr float pi = std::numbers::pi_v<float>;
    const vec2 across = raw.b - raw.a;
    float e = std::atan2(across.y, across.x);
    if (e - pi / 2.0f > pi) e -= 2.0f * pi;
    if (pi / 2.0f - e > pi) e += 2.0f * pi;
    const float d = pi / 2.0f + (pi * p / 2.0f) * std::cos(4.0f * pi * p - 1.1f * pi);
    // The swinging angle d is blended into the anchor's angle e as p grows, and the clamp keeps
    // rounding from leaving the range between them. For a level second anchor to the east (e = 0)
    // at p = 0.5, d is about 0.82 and c about 0.41, with the silk at 0.59 of its full length. At p
    // = 1 the blend is e itself at full length.
    const float c = std::clamp(d + (e - d) * p, std::min(d, e), std::max(d, e));
    const float length = glm::length(across) * std::pow(p, 0.75f);
    return raw.weightsOf(raw.a + vec2(std::cos(c), std::sin(c)) * length);
}

// Relies on the order of the enum: the building states must stay in one run between these two.
// None lies outside it, although update sends None down the building path too.
bool IsSpiderBuildingState(SpiderPhase state) {
    return state >= SpiderPhase::BuildingWebReleaseTopAnchorSilk && state <= SpiderPhase::BuildingWebBuildSpiral;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Settling
// ---------------------------------------------------------------------------------------------------

bool Spider::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    // The spider is added before it looks for a web, since setupWeb asks the container for the
    // spider's own id. Spawning succeeds even when no place is found; the spider then keeps
    // searching in its later steps.
    EntityVectorV2& spiders = state.world.container<Spider>(T::Spider);
    spiders.addEntity<Spider>();
    spiders.last<Spider>().setupWeb(state, fromAnimalList);
    return true;
}

// Tries once to find a web place on the tree nearest to a chosen x and, if it succeeds, creates
// the web and starts building. Whenever there is no tree or no place, the spider is left in the
// looking state, and update calls this again after a pause.
void Spider::setupWeb(TreeGameState& state, bool nearView) {
    GameWorld& world = state.world;
    const float west = state.unlockedWorldWest();
    const float east = state.unlockedWorldEast();
    const float x = nearView ? state.clampToWorldX().x : world.random.uniform(west, east);

    Tree* nearest = nullptr;
    EntityType species = T::None;
    uint64_t treeId = 0;
    ForEachTreeWithId(world, [&](EntityType type, uint64_t id, Tree& tree) {
        // The comparison is strict, so of two trees equally far away the one visited first is
        // kept. The species and id are noted along with the pointer because the web refers to its
        // tree by those.
        if (nearest == nullptr || std::abs(tree.position.x - x) < std::abs(nearest->position.x - x)) {
            nearest = &tree;
            species = type;
            treeId = id;
        }
    });
    if (nearest == nullptr) {
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        return;
    }
    // One buffer for the whole run, emptied before each search.
    static std::vector<SpiderWebLocation> locations;
    locations.clear();
    findWebLocations(state, *nearest, locations);
    if (locations.empty()) {
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        return;
    }
    // The choice is copied out of the shared buffer, which the next search empties. The list is
    // known not to be empty here, so the upper bound of the draw is at least 0.
    const SpiderWebLocation chosen =
        locations[static_cast<std::size_t>(world.random.intRange(0, static_cast<int32_t>(locations.size()) - 1))];
    if (chosen.firstTopAnchor.branchId == 0) {
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        return;
    }

    currentState = SpiderPhase::BuildingWebReleaseTopAnchorSilk;
    const uint64_t selfId = world.container<Spider>(T::Spider).idOfEntity(*this);
    EntityVectorV2& webs = world.container<SpiderWeb>(T::SpiderWeb);
    SpiderWeb& web = webs.addEntity<SpiderWeb>();
    // The id is read straight after the web is added, while it is still the last one in the
    // container.
    webId = webs.lastEntityId();
    web.creationT = world.t;
    // The life of a web is drawn in game years: with a year of 100 seconds it would last between
    // 600 and 800.
    web.maxAge = world.random.uniform(6.0f, 8.0f) * state.parameters.game.yearDuration;
    web.treeEntityType = species;
    web.treeEntityId = treeId;
    web.firstTopAnchor = chosen.firstTopAnchor;
    web.secondTopAnchor = chosen.secondTopAnchor;
    web.bottomAnchor = chosen.bottomAnchor;
    SpiderWebBox(chosen.firstTopAnchor.rawPosition, chosen.secondTopAnchor.rawPosition, chosen.bottomAnchor.rawPosition,
           web.boundsMin, web.boundsMax);
    web.spiderEntityId = selfId;
    web.generateGeometry(state);

    // The four numbers are drawn into named values first because C++ leaves the order of
    // evaluating function arguments open; drawn inside the vec2 calls, the same random sequence
    // could give different offsets.
    const float a = world.random.uniform(0.0f, 20.0f);
    const float b = world.random.uniform(0.0f, 20.0f);
    const float c = world.random.uniform(0.0f, 20.0f);
    const float d = world.random.uniform(0.0f, 20.0f);
    leg1NoiseOffset = vec2(b, a);
    leg2NoiseOffset = vec2(d, c);
    // Building begins at the first top anchor, and the position is set at once so that the spider
    // has a valid place before its first step.
    webPosition = kWebA;
    updatePosition(state);
    LOG_DEBUG("A spider began a web on a {:s} at ({:.0f}, {:.0f})", EntityTypeToString(species),
              web.rawCenterPoint.x, web.rawCenterPoint.y);
}

// Collects web places from the points where a branch's path changes segment. Each point serves as
// a first top anchor, and a ray to one side looks for the second. The random numbers used depend
// on the branches met, since each ray that hits leads to one more draw for the ray downwards.
void Spider::findWebLocations(TreeGameState& state, Tree& tree, std::vector<SpiderWebLocation>& locations) {
    GameWorld& world = state.world;
    for (int i = 0; i < tree.treeBranches.size(); ++i) {
        const Branch& branch = tree.treeBranches[i];
        const uint64_t branchId = tree.treeBranches.idOfEntityAtIndex(i);
        branch.targetPath.updateSegmentsIfNeeded();
        const std::vector<PathPoint>& starts = branch.targetPath.segmentStarts();
        // The walk starts at the second point because each point is judged by the run leading up
        // to it.
        for (std::size_t s = 1; s < starts.size(); ++s) {
            const PathPoint& point = starts[s];
            // Points beyond the branch's present length are not reached yet, and distances grow
            // along the path, so the rest can be skipped.
            if (point.distance > branch.length) break;
            if (std::abs(point.position.y - tree.position.y) > kSpiderSiteHeight) continue;
            const vec2 run = point.position - starts[s - 1].position;
            // Only runs at least as steep as they are wide can hold a web's side: a run of (4, 10)
            // is used and one of (10, 4) is passed over.
            if (std::abs(run.x) > std::abs(run.y)) continue;
            // The web is spun on the downwind side; with no wind, on both. Both numbers are drawn
            // whatever the wind.
            const float windX = world.windVelocity.x;
            const SpiderWebAnchor first{vec2(0.0f), branchId, point.distance};
            SpiderWebAnchor second;
            const float a = world.random.uniform(-0.2f, 0.2f);
            if (windX >= 0.0f && SpiderRayHit(tree, point.position, a, 1.0f, second))
                TryAddWebLocation(state, tree, first, second, locations);
            const float b = world.random.uniform(-0.2f, 0.2f);
            if (windX <= 0.0f && SpiderRayHit(tree, point.position, b, -1.0f, second))
                TryAddWebLocation(state, tree, first, second, locations);
        }
    }
}

// Looks the web up by id, for callers that hold no web or whose pointer may have become stale. If
// the web is gone, the spider stays where it was.
void Spider::updatePosition(TreeGameState& state) {
    const SpiderWeb* web = FindLivingAs<SpiderWeb>(state.world, T::SpiderWeb, webId);
    if (web == nullptr) return;
    updatePosition(state, *web);
}

void Spider::updatePosition(TreeGameState& state, const SpiderWeb& web) {
    position = web.anchorPositions(state).at(webPosition);
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void Spider::update(TreeGameState& state) {
    const float now = state.world.t;
    // A state set during one step is noticed in the next, which restarts the clock. A timed move
    // therefore begins at phase 0 in its first step, and the state's one-time work is done in that
    // same step.
    const bool stateChanged = currentState != lastState;
    if (stateChanged) lastStateSwitchT = now;
    lastState = currentState;

    // This comparison also depends on the order of the enum. None falls in here as well, so a
    // spider in that state without a web is sent looking for one.
    if (currentState <= SpiderPhase::BuildingWebBuildSpiral) {
        updateBuildingWeb(state, stateChanged);
    } else if (currentState == SpiderPhase::LookingForSpiderWebLocation) {
        if (now - lastStateSwitchT > kSpiderRetrySeconds) {
            setupWeb(state, false);
            // A failed search leaves the state unchanged, so the clock would not restart by itself
            // and the search would run in every step. Setting it here spaces the tries out.
            if (currentState == SpiderPhase::LookingForSpiderWebLocation) lastStateSwitchT = now;
        }
    } else {
        waitOrHunt(state, stateChanged);
    }
    // The bounds follow the position, so they are taken after the state's work: a box of 24 by 24
    // units centred on the spider.
    boundsMin = position - vec2(12.0f);
    boundsMax = position + vec2(12.0f);
}

// Tells whether the coming building step would index only points that exist in the web. On
// entering, some states first add a thread or a point of their own, so they ask less of the
// threads already there. It must be kept in line with updateBuildingWeb: a state that reads
// another element there needs its condition here.
bool Spider::buildReadsInside(const SpiderWeb& web, bool entering) const {
    const std::size_t lineCount = web.lines.size();
    const std::size_t lastPoints = lineCount > 0 ? web.lines.back().points.size() : 0;
    const int32_t i = radiEdgePointBuildI;
    const auto n = static_cast<int32_t>(web.radiEdgePoints.size());
    switch (currentState) {
    case SpiderPhase::BuildingWebReleaseTopAnchorSilk:
    case SpiderPhase::BuildingWebMoveToSecondTopAnchor:
        return entering || lastPoints >= 1;
    case SpiderPhase::BuildingWebMoveFromTopMidToWebCenter:
        // The first step adds a point before moving the second one, so one point is enough on
        // entering; afterwards two must be there.
        return lastPoints >= (entering ? 1u : 2u);
    case SpiderPhase::BuildingWebMoveFromWebCenterToBottom:
    case SpiderPhase::BuildingWebMoveFromWebBottomToCenter1:
    case SpiderPhase::BuildingWebMoveFromWebBottomToCenter2:
        return entering || lastPoints >= 2;
    case SpiderPhase::BuildingWebMoveFromWebCenterToFirstAnchor:
    case SpiderPhase::BuildingWebMoveFromWebCenterToSecondAnchor:
        // These two walks carry on the thread spun by the state before them and add none, so its
        // two points are needed even in the first step.
        return lastPoints >= 2;
    case SpiderPhase::BuildingWebBuildRadiLinesFromCenter:
    case SpiderPhase::BuildingWebBuildRadiLinesToCenter:
        return i >= 0 && i < n && (entering || lastPoints >= 2);
    case SpiderPhase::BuildingWebMoveToNextRadiLine:
        // This move reads the end of the current radius and of the next one, hence the check on i
        // + 1.
        return i >= 0 && i + 1 < n;
    case SpiderPhase::BuildingWebMoveFromRadiLineToCenter:
        return i >= 0 && i < n;
    case SpiderPhase::BuildingWebBuildSpiral:
        // An index at or past the spiral's end finishes the build; only a negative one reads outside.
        return i >= 0 && (i >= static_cast<int32_t>(web.spiralPoints.size()) || lastPoints >= 1);
    // The remaining states move between fixed corners or the hub and touch neither the threads nor
    // the lists by index.
    default:
        return true;
    }
}

// Runs one step of the building sequence: the state's first step may start a thread, its phase
// gives the place on the web, and the thread's free point follows the spider. Reaching phase 1
// picks the next state, which begins in the following step.
void Spider::updateBuildingWeb(TreeGameState& state, bool stateChanged) {
    GameWorld& world = state.world;
    SpiderWeb* found = FindLivingAs<SpiderWeb>(world, T::SpiderWeb, webId);
    if (found == nullptr) {
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        webId = 0;
        return;
    }
    SpiderWeb& web = *found;
    // This has to come before the switch, whose cases index the threads and radius ends without
    // checks of their own.
    if (!buildReadsInside(web, stateChanged)) {
        LOG_ERROR("A spider in state {:s} has a building index {:d} its web cannot hold ({:d} threads, {:d} "
                  "radius ends, {:d} spiral points); the web is dropped",
                  SpiderStateToString(currentState), radiEdgePointBuildI, static_cast<int>(web.lines.size()),
                  static_cast<int>(web.radiEdgePoints.size()), static_cast<int>(web.spiralPoints.size()));
        world.container<SpiderWeb>(T::SpiderWeb).markEntityForDeletion(web);
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        webId = 0;
        return;
    }
    const WebTriangle raw = web.rawTriangle();
    const vec3 hub = web.centerPoint;
    const std::vector<vec3>& ends = web.radiEdgePoints;
    const auto n = static_cast<int32_t>(ends.size());
    // A reference to the member, so counting up here carries over to later steps.
    int32_t& i = radiEdgePointBuildI;
    const auto phase = [&](float duration) {
        // The clamp makes the last step of a move land exactly on its end, however late that step
        // comes: 2 seconds into a 5 second move gives 0.4, and 5.3 seconds gives 1.
        return std::clamp((world.t - lastStateSwitchT) / duration, 0.0f, 1.0f);
    };
    const auto newThread = [&](vec3 from, vec3 to) { web.lines.push_back(SpiderWebLine{{from, to}}); };
    const auto lastPointFollows = [&] { web.lines.back().points.back() = webPosition; };
    const auto secondPointFollows = [&] { web.lines.back().points[1] = webPosition; };
    // Goes on to the next radius outwards, or to the spiral when all are done. The spiral's first
    // thread is started here because the spiral state starts one only after reaching a point.
    // Without spiral points the web counts as finished.
    const auto nextRadius = [&] {
        if (i < n) {
            currentState = SpiderPhase::BuildingWebBuildRadiLinesFromCenter;
            return;
        }
        currentState = SpiderPhase::BuildingWebBuildSpiral;
        if (web.spiralPoints.empty())
            currentState = SpiderPhase::WaitingForPrey;
        else
            newThread(webPosition, webPosition);
    };
    // A timed move: its phase, and whether it ends in this step.
    float p = 0.0f;
    const auto timed = [&](float duration) {
        // Sets p as well as giving the answer, so each case calls this before it uses p.
        p = phase(duration);
        return p >= 1.0f;
    };

    switch (currentState) {
    case SpiderPhase::None:
    case SpiderPhase::BuildingWebMoveOnWeb:
    case SpiderPhase::LookingForSpiderWebLocation:
    case SpiderPhase::WaitingForPrey:
    case SpiderPhase::MovingToPrey:
        break;
    case SpiderPhase::BuildingWebReleaseTopAnchorSilk: {
        if (stateChanged) newThread(kWebA, kWebA);
        const bool done = timed(5.0f);
        webPosition = kWebA;
        web.lines.back().points.back() = DriftingSilkEnd(raw, p);
        if (done) currentState = SpiderPhase::BuildingWebMoveToSecondTopAnchor;
        break;
    }
    case SpiderPhase::BuildingWebMoveToSecondTopAnchor: {
        // A second thread is drawn out behind the spider as it walks across, alongside the one the
        // wind carried over.
        if (stateChanged) newThread(kWebA, kWebA);
        const bool done = timed(4.0f);
        webPosition = vec3(1.0f - p, p, 0.0f);
        lastPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromSecondAnchorToTopMid;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromSecondAnchorToTopMid: {
        const bool done = timed(2.0f);
        webPosition = vec3(p / 2.0f, 1.0f - p / 2.0f, 0.0f);
        if (done) currentState = SpiderPhase::BuildingWebMoveFromTopMidToWebCenter;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromTopMidToWebCenter: {
        // The bridge's last point is doubled, which turns the thread from A, B into A, B, B. The
        // middle one then follows the spider from the middle of the top edge to the hub, pulling
        // the straight thread into a V whose arms are the web's two upper spokes.
        if (stateChanged) web.lines.back().points.push_back(web.lines.back().points.back());
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(kBridgeMiddle, hub, p);
        secondPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromWebCenterToBottom;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromWebCenterToBottom: {
        if (stateChanged) newThread(hub, hub);
        const bool done = timed(3.0f);
        webPosition = SpiderLerp(hub, kWebC, p);
        secondPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromWebBottomToCenter1;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromWebBottomToCenter1: {
        // This thread starts at the bottom, and its other end goes with the spider to the hub and
        // then, in the next state, on to the first anchor. It ends up as the side of the frame
        // between those two corners.
        if (stateChanged) newThread(kWebC, kWebC);
        const bool done = timed(3.0f);
        webPosition = SpiderLerp(kWebC, hub, p);
        secondPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromWebCenterToFirstAnchor;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromWebCenterToFirstAnchor: {
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(hub, kWebA, p);
        secondPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromFirstAnchorToBottom;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromFirstAnchorToBottom: {
        const bool done = timed(4.0f);
        webPosition = vec3(1.0f - p, 0.0f, p);
        if (done) currentState = SpiderPhase::BuildingWebMoveFromWebBottomToCenter2;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromWebBottomToCenter2: {
        // The other side of the frame is made the same way: from the bottom through the hub to the
        // second anchor.
        if (stateChanged) newThread(kWebC, kWebC);
        const bool done = timed(3.0f);
        webPosition = SpiderLerp(kWebC, hub, p);
        secondPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromWebCenterToSecondAnchor;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromWebCenterToSecondAnchor: {
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(hub, kWebB, p);
        secondPointFollows();
        if (done) currentState = SpiderPhase::BuildingWebMoveFromSecondAnchorToCenter;
        break;
    }
    case SpiderPhase::BuildingWebMoveFromSecondAnchorToCenter: {
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(kWebB, hub, p);
        if (done) {
            // The radii are counted from here, so whatever the index held before has no effect on
            // them.
            radiEdgePointBuildI = 0;
            spiralPointBuildI = 0;
            currentState = n == 0 ? SpiderPhase::BuildingWebBuildSpiral : SpiderPhase::BuildingWebBuildRadiLinesFromCenter;
        }
        break;
    }
    case SpiderPhase::BuildingWebBuildRadiLinesFromCenter: {
        if (stateChanged) newThread(hub, hub);
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(hub, ends[static_cast<std::size_t>(i)], p);
        secondPointFollows();
        // Radii are spun in pairs, one on the way out and the next on the way in. With five ends,
        // 0 goes out, 1 in, 2 out, 3 in and 4 out; no partner is left for the last, so the spider
        // walks back to the hub without spinning.
        if (done)
            currentState = i >= n - 1 ? SpiderPhase::BuildingWebMoveFromRadiLineToCenter : SpiderPhase::BuildingWebMoveToNextRadiLine;
        break;
    }
    case SpiderPhase::BuildingWebMoveToNextRadiLine: {
        const bool done = timed(0.7f);
        webPosition = SpiderLerp(ends[static_cast<std::size_t>(i)], ends[static_cast<std::size_t>(i + 1)], p);
        if (done) {
            i += 1;
            currentState = SpiderPhase::BuildingWebBuildRadiLinesToCenter;
        }
        break;
    }
    case SpiderPhase::BuildingWebBuildRadiLinesToCenter: {
        const vec3 end = ends[static_cast<std::size_t>(i)];
        if (stateChanged) newThread(end, end);
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(end, hub, p);
        secondPointFollows();
        if (done) {
            i += 1;
            nextRadius();
        }
        break;
    }
    case SpiderPhase::BuildingWebMoveFromRadiLineToCenter: {
        const bool done = timed(2.0f);
        webPosition = SpiderLerp(ends[static_cast<std::size_t>(i)], hub, p);
        if (done) {
            i += 1;
            nextRadius();
        }
        break;
    }
    case SpiderPhase::BuildingWebBuildSpiral: {
        // The walk goes on from the index the radii left, so the innermost turn is never walked.
        if (i >= static_cast<int32_t>(web.spiralPoints.size())) {
            currentState = SpiderPhase::WaitingForPrey;
            break;
        }
        const vec3 target = web.spiralPoints[static_cast<std::size_t>(i)];
        const float left = StepOnWeb(webPosition, target);
        lastPointFollows();
        if (left < kWebArrival) {
            // Snapping to the target takes away the rest of the distance, so each piece of the
            // spiral starts exactly where the one before it ended.
            webPosition = target;
            i += 1;
            if (i < static_cast<int32_t>(web.spiralPoints.size()))
                newThread(webPosition, webPosition);
            else
                currentState = SpiderPhase::WaitingForPrey;
        }
        break;
    }
    }
    // Building adds threads to the web and nothing to any container: the web found above still holds.
    updatePosition(state, web);
}

// Runs a step on a finished web, either resting and wandering or going for stuck prey. The web's
// age is checked only here, so a web is not given up for its age while it is being built.
void Spider::waitOrHunt(TreeGameState& state, bool stateChanged) {
    GameWorld& world = state.world;
    EntityVectorV2& webs = world.container<SpiderWeb>(T::SpiderWeb);
    SpiderWeb* web = FindLivingAs<SpiderWeb>(world, T::SpiderWeb, webId);
    if (web == nullptr) {
        webId = 0;
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        return;
    }
    if (world.t - web->creationT > web->maxAge) {
        webs.markEntityForDeletion(*web);
        webId = 0;
        currentState = SpiderPhase::LookingForSpiderWebLocation;
        return;
    }

    if (currentState == SpiderPhase::WaitingForPrey) {
        // This also runs after each hunt, since that comes back through the waiting state. The
        // spider therefore rests for one to two seconds before it moves again or goes for the next
        // catch.
        if (stateChanged) {
            web->isBuilt = true;
            isIdleMoving = false;
            nextIdleMoveT = world.t + world.random.uniform(1.0f, 2.0f);
        }
        if (isIdleMoving) {
            if (StepOnWeb(webPosition, idleMoveTargetPos) < kWebArrival) {
                isIdleMoving = false;
                nextIdleMoveT = world.t + world.random.uniform(1.0f, 2.0f);
            }
        } else if (world.t > nextIdleMoveT) {
            // Stuck prey is noticed only once the rest is over and no idle move is under way, so a
            // catch can wait for a moment.
            if (!web->stuckEntities.empty()) {
                currentState = SpiderPhase::MovingToPrey;
            } else {
                float r1 = world.random.uniform(0.0f, 1.0f);
                float r2 = world.random.uniform(0.0f, 1.0f);
                // Two free draws cover a parallelogram twice the size of the web. Folding the far
                // half back keeps the point inside the triangle and evenly spread: 0.7 and 0.6
                // become 0.3 and 0.4.
                if (r1 + r2 > 1.0f) {
                    r1 = 1.0f - r1;
                    r2 = 1.0f - r2;
                }
                const WebTriangle raw = web->rawTriangle();
                vec2 aim = raw.a + (raw.b - raw.a) * r1 + (raw.c - raw.a) * r2;
                // A point 100 units from the hub is drawn in to 85.
                aim += (web->rawCenterPoint - aim) * kSpiderIdlePull;
                idleMoveTargetPos = raw.weightsOf(aim);
                isIdleMoving = true;
            }
        }
    } else {
        // Eating may have added entities elsewhere: the web is looked up again then.
        bool ate = false;
        if (web->stuckEntities.empty()) {
            currentState = SpiderPhase::WaitingForPrey;
        } else {
            // A copy, because the entry is still needed while eating, which may change the lists
            // it came from.
            const StuckEntity prey = web->stuckEntities.front();
            if (FindLiving(state, prey.entityType, prey.entityId) == nullptr) {
                currentState = SpiderPhase::WaitingForPrey;
            } else if (StepOnWeb(webPosition, prey.stuckPosition) < kWebArrival) {
                eat(state, prey);
                ate = true;
                if (SpiderWeb* still = FindLivingAs<SpiderWeb>(world, T::SpiderWeb, webId);
                    still != nullptr && !still->stuckEntities.empty())
                    still->stuckEntities.erase(still->stuckEntities.begin());
                currentState = SpiderPhase::WaitingForPrey;
            }
        }
        // The web pointer from the start of the step may no longer hold, so the position is
        // updated through a fresh lookup by id.
        if (ate) {
            updatePosition(state);
            return;
        }
    }
    updatePosition(state, *web);
}

void Spider::eat(TreeGameState& state, const StuckEntity& prey) {
    Entity* insect = FindLiving(state, prey.entityType, prey.entityId);
    // Someone else took it first: nothing is counted or paid.
    if (insect == nullptr || !MarkForRemoval(state, prey.entityType, *insect)) return;
    // The prey's worth after its counters fell with the catch.
    const EntityInfo* info = state.entityInfo(prey.entityType);
    // A kind without an info entry is worth 0, and the catch is still passed on to be registered.
    const int32_t worth = info != nullptr ? info->currentCost(state.settings.evolutions) : 0;
    const int32_t amount = HuntingAward(worth, state.parameters.animals.spider.extraHuntingPoints, state.settings);
    state.registerBPGainedFromActivity(amount, T::Spider, Activity::Hunt, prey.entityType, false, position, 1.5f,
                                       Activity::Hunted, amount);
}

// ---------------------------------------------------------------------------------------------------
// After loading
// ---------------------------------------------------------------------------------------------------

void CheckSpidersAfterLoading(TreeGameState& state) {
    // Checks loaded spiders that are in the middle of building with the same test their next step
    // will use, including whether that step will count as entering the state. A spider whose web
    // is missing is passed over, because its first step sends it looking anyway.
    EntityVectorV2& spiders = state.world.untypedContainer(T::Spider);
    if (!spiders.holdsClass<Spider>()) return;
    for (int k = 0; k < spiders.size(); ++k) {
        Spider& spider = spiders.at<Spider>(k);
        if (!IsSpiderBuildingState(spider.currentState)) continue;
        SpiderWeb* web = FindLivingAs<SpiderWeb>(state.world, T::SpiderWeb, spider.webId);
        if (web == nullptr || spider.buildReadsInside(*web, spider.currentState != spider.lastState)) continue;
        LOG_ERROR("Spider {:d} was saved in state {:s} with building index {:d}, outside its web ({:d} threads, "
                  "{:d} radius ends, {:d} spiral points); its web is dropped",
                  spiders.idOfEntityAtIndex(k), SpiderStateToString(spider.currentState), spider.radiEdgePointBuildI,
                  static_cast<int>(web->lines.size()), static_cast<int>(web->radiEdgePoints.size()),
                  static_cast<int>(web->spiralPoints.size()));
        state.world.container<SpiderWeb>(T::SpiderWeb).markEntityForDeletion(*web);
        spider.webId = 0;
        spider.radiEdgePointBuildI = 0;
        spider.spiralPointBuildI = 0;
        spider.currentState = SpiderPhase::LookingForSpiderWebLocation;
    }
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* SpiderStateToString(Spider::State state) {
    // The names stand in the order of the enum's values, which index this table. A state added to
    // the enum needs its name at the same place: a missing one at the end would leave a null
    // pointer, which SpiderStateFromString would then compare as text.
    static constexpr const char* kNames[Spider::kStateCount] = {
        "None",
        "BuildingWebReleaseTopAnchorSilk",
        "BuildingWebMoveOnWeb",
        "BuildingWebMoveToSecondTopAnchor",
        "BuildingWebMoveFromSecondAnchorToTopMid",
        "BuildingWebMoveFromTopMidToWebCenter",
        "BuildingWebMoveFromWebCenterToBottom",
        "BuildingWebMoveFromWebBottomToCenter1",
        "BuildingWebMoveFromWebCenterToFirstAnchor",
        "BuildingWebMoveFromFirstAnchorToBottom",
        "BuildingWebMoveFromWebBottomToCenter2",
        "BuildingWebMoveFromWebCenterToSecondAnchor",
        "BuildingWebMoveFromSecondAnchorToCenter",
        "BuildingWebBuildRadiLinesFromCenter",
        "BuildingWebMoveToNextRadiLine",
        "BuildingWebMoveFromRadiLineToCenter",
        "BuildingWebBuildRadiLinesToCenter",
        "BuildingWebBuildSpiral",
        "LookingForSpiderWebLocation",
        "WaitingForPrey",
        "MovingToPrey",
    };
    const auto value = static_cast<int32_t>(state);
    return value >= 0 && value < Spider::kStateCount ? kNames[value] : "Unknown";
}

Spider::State SpiderStateFromString(std::string_view name) {
    // The search starts after None because None is also the answer when nothing matches, so
    // "None", "Unknown" and any unfamiliar name give the same result.
    for (int32_t value = 1; value < Spider::kStateCount; ++value) {
        const auto state = static_cast<SpiderPhase>(value);
        if (name == SpiderStateToString(state)) return state;
    }
    return SpiderPhase::None;
}

} // namespace Process
