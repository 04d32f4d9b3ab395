#include "entities/invertebrates/SpiderWeb.h"

#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/NoiseLanes.h"
#include "view/DrawState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace Process {

namespace {

using T = EntityType;

// A click on a finished web lets it catch beyond the allowance for this long (world seconds).
constexpr float kWebClickWindow = 1.0f;
// The spiral stops once its radius outgrows the next radius end's distance by this factor.
constexpr float kSpiralOvershoot = 1.3f;
// Insects are caught only this close to the hub, as a share of the spiral's radius.
constexpr float kWebCatchShare = 0.95f;
// The eraser's reach around the web's bounds.
constexpr float kWebClickMargin = 10.0f;

bool WebBoxesOverlap(vec2 minA, vec2 maxA, vec2 minB, vec2 maxB) {
    return maxA.x > minB.x && maxB.x > minA.x && maxA.y > minB.y && maxB.y > minA.y;
}

// A caught insect of either kind the web takes: its shared flight members and its state set to stuck.
FlyingInsect* FindCatchableInsect(GameWorld& world, EntityType type, uint64_t id) {
    if (type == T::Mosquito) return FindLivingAs<Mosquito>(world, type, id);
    if (type == T::Housefly) return FindLivingAs<Housefly>(world, type, id);
    return nullptr;
}

} // namespace

vec3 WebTriangle::weightsOf(vec2 p) const {
    const float d = (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
    if (d == 0.0f || !std::isfinite(d)) return vec3(1.0f, 0.0f, 0.0f);
    const float v = ((p.x - a.x) * (c.y - a.y) - (p.y - a.y) * (c.x - a.x)) / d;
    const float w = ((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y)) / d;
    return vec3(1.0f - v - w, v, w);
}

// ---------------------------------------------------------------------------------------------------
// Anchors
// ---------------------------------------------------------------------------------------------------

bool SpiderWeb::findAnchorBranches(GameWorld& world, std::array<const Branch*, 3>& branches) const {
    // The web asks each step, and its spider asks again: the tree and the branches are tried first
    // where they stood last time, taken there only while those places hold the same ids, and looked
    // up by id otherwise.
    if (!isTreeType(treeEntityType)) return false;
    EntityVectorV2& trees = world.untypedContainer(treeEntityType);
    if (!trees.holdsClass<Tree>()) return false;
    Tree* tree = nullptr;
    if (_treeIndexHint >= 0 && _treeIndexHint < trees.size() &&
        trees.idAtIndexOrZero(_treeIndexHint) == treeEntityId) {
        tree = &trees.operator[]<Tree>(_treeIndexHint);
    } else {
        tree = trees.findEntity<Tree>(treeEntityId);
        if (tree == nullptr) return false;
        _treeIndexHint = trees.indexOfEntity(*tree);
    }
    const std::array<const SpiderWebAnchor*, 3> anchors = {&firstTopAnchor, &secondTopAnchor, &bottomAnchor};
    EntityVector<Branch>& list = tree->treeBranches;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const uint64_t id = anchors[i]->branchId;
        int32_t& hint = _branchIndexHints[i];
        const Branch* branch = nullptr;
        if (hint >= 0 && hint < list.size() && list.idAtIndexOrZero(hint) == id) {
            branch = &list[hint];
        } else {
            branch = list.findEntity(id);
            if (branch != nullptr) hint = list.indexOfEntity(*branch);
        }
        if (branch == nullptr || branch->length < anchors[i]->offset) return false;
        branches[i] = branch;
    }
    return true;
}

bool SpiderWeb::anchorsAreValid(GameWorld& world) const {
    std::array<const Branch*, 3> branches{};
    return findAnchorBranches(world, branches);
}

namespace {

// The anchors in the order of WebTriangle's points.
std::array<const SpiderWebAnchor*, 3> WebAnchors(const SpiderWeb& web) {
    return {&web.firstTopAnchor, &web.secondTopAnchor, &web.bottomAnchor};
}

// The anchors' points on their branches (found by findAnchorBranches), without wind.
std::array<vec2, 3> UnswayedAnchors(const SpiderWeb& web, const std::array<const Branch*, 3>& branches) {
    const std::array<const SpiderWebAnchor*, 3> anchors = WebAnchors(web);
    std::array<vec2, 3> points{};
    for (std::size_t i = 0; i < anchors.size(); ++i)
        points[i] = branches[i]->targetPath.pointAtDistance(anchors[i]->offset);
    return points;
}

// Those points (UnswayedAnchors) swayed by the wind at time t.
WebTriangle SwayedAnchors(const SpiderWeb& web, const std::array<const Branch*, 3>& branches,
                          const std::array<vec2, 3>& points, const WindParameters& wind, float t,
                          float windNoiseOffset) {
    const std::array<const SpiderWebAnchor*, 3> anchors = WebAnchors(web);
    std::array<vec2, 3> swayed{};
    for (std::size_t i = 0; i < anchors.size(); ++i)
        swayed[i] = branches[i]->windDisplaced(wind, t, windNoiseOffset, points[i], anchors[i]->offset);
    return WebTriangle{swayed[0], swayed[1], swayed[2]};
}

} // namespace

WebTriangle SpiderWeb::anchorPositions(GameWorld& world, const WindParameters& wind,
                                       float windNoiseOffset) const {
    // The tree and the branches are looked up once, for the check and the positions alike.
    std::array<const Branch*, 3> branches{};
    if (!findAnchorBranches(world, branches)) return WebTriangle{};
    return SwayedAnchors(*this, branches, UnswayedAnchors(*this, branches), wind, world.t, windNoiseOffset);
}

WebTriangle SpiderWeb::anchorPositions(TreeGameState& state) const {
    std::array<const Branch*, 3> branches{};
    if (!findAnchorBranches(state.world, branches)) return WebTriangle{};
    return keptSwayedAnchors(state, branches);
}

WebTriangle SpiderWeb::keptSwayedAnchors(TreeGameState& state,
                                         const std::array<const Branch*, 3>& branches) const {
    GameWorld& world = state.world;
    const WindParameters& wind = state.parameters.game.currentWind;
    const std::array<const SpiderWebAnchor*, 3> anchors = WebAnchors(*this);
    // The second asking in a step mostly finds every input as it was, bit for bit: the kept points
    // are returned then. Otherwise the clock has moved or something else has.
    const auto sameBits = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    bool unchanged =
        sameBits(world.t, _kept.clock[0]) && sameBits(state.windNoiseOffset, _kept.clock[1]) &&
        sameBits(wind.noiseFrequency, _kept.clock[2]) && sameBits(wind.noiseIntensity.x, _kept.clock[3]) &&
        sameBits(wind.noiseIntensity.y, _kept.clock[4]) && sameBits(wind.noiseSpeed, _kept.clock[5]);
    for (std::size_t i = 0; i < anchors.size() && unchanged; ++i) {
        unchanged = sameBits(anchors[i]->offset, _kept.anchors[3 * i]) &&
                    sameBits(branches[i]->length, _kept.anchors[3 * i + 1]) &&
                    sameBits(branches[i]->rootNoiseProgress, _kept.anchors[3 * i + 2]) &&
                    branches[i]->targetPath.readsCacheStamped(_kept.stamps[i]);
    }
    if (unchanged) return _kept.swayed;
    // Everything a swayed point is worked out from besides the branch paths' points, which their
    // cache stamps stand for (a read rebuilds a stale cache first, under a new stamp).
    const std::array<float, 6> clock = {world.t,
                                        state.windNoiseOffset,
                                        wind.noiseFrequency,
                                        wind.noiseIntensity.x,
                                        wind.noiseIntensity.y,
                                        wind.noiseSpeed};
    std::array<float, 9> shape{};
    // An anchor's point without wind is read from its branch path's cache at its offset alone: it is
    // the one kept while both are the same, though the clock moves the sway every step.
    // Its share of the sway is kept while its offset, its branch's length and root share are (a kept
    // point, stamp not 0, says one was worked out).
    std::array<bool, 3> pointKept{};
    std::array<bool, 3> shareKept{};
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        shape[3 * i] = anchors[i]->offset;
        shape[3 * i + 1] = branches[i]->length;
        shape[3 * i + 2] = branches[i]->rootNoiseProgress;
        pointKept[i] = branches[i]->targetPath.readsCacheStamped(_kept.stamps[i]) &&
                       std::memcmp(&shape[3 * i], &_kept.anchors[3 * i], sizeof(float)) == 0;
        shareKept[i] =
            _kept.stamps[i] != 0 && std::memcmp(&shape[3 * i], &_kept.anchors[3 * i], 3 * sizeof(float)) == 0;
    }
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (!shareKept[i]) _kept.shares[i] = branches[i]->windShareAtOffset(anchors[i]->offset);
        if (pointKept[i]) continue;
        _kept.points[i] = branches[i]->targetPath.pointAtDistance(anchors[i]->offset);
        _kept.stamps[i] = branches[i]->targetPath.cacheStamp();
    }
    // The branch's sway (Branch::windDisplaced) with the kept shares, the very operations in its order:
    // the spider stands on these numbers, and the drawing works them out the branch's way.
    const float drift = wind.noiseSpeed * world.t;
    // Each anchor's noise across and down in one paired asking, as its branch asks for both.
    std::array<vec2, 3> noise{};
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const float x = drift + wind.noiseFrequency * _kept.points[i].x;
        const float height = wind.noiseFrequency * _kept.points[i].y;
        const NoisePair n = SimplexNoise2DPair(x, height, x + state.windNoiseOffset, height);
        noise[i] = vec2(n.a, n.b);
    }
    std::array<vec2, 3> swayed{};
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const vec2 point = _kept.points[i];
        const float k = _kept.shares[i];
        swayed[i] = vec2(point.x + noise[i].x * wind.noiseIntensity.x * k,
                         point.y + noise[i].y * wind.noiseIntensity.y * k);
    }
    _kept.swayed = WebTriangle{swayed[0], swayed[1], swayed[2]};
    _kept.clock = clock;
    _kept.anchors = shape;
    return _kept.swayed;
}

WebTriangle SpiderWeb::anchorPositions(const DrawState& state) const {
    return anchorPositions(state.world, state.parameters.game.currentWind, state.windNoiseOffset);
}

// ---------------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------------

void SpiderWeb::generateGeometry(TreeGameState& state) {
    Random& random = state.world.random;
    const WebTriangle raw = rawTriangle();
    const vec2 middle = (raw.a + raw.b) * 0.5f;
    const vec2 hub = middle + (raw.c - middle) * random.uniform(0.35f, 0.45f);
    rawCenterPoint = hub;
    centerPoint = raw.weightsOf(hub);

    // Seven ends along each side: from the first top anchor to the second, on to the bottom, and back.
    for (int i = 1; i <= 7; ++i) {
        const float s = 0.125f * static_cast<float>(i);
        radiEdgePoints.emplace_back(1.0f - s, s, 0.0f);
    }
    for (int i = 1; i <= 7; ++i) {
        const float s = 0.125f * static_cast<float>(i);
        radiEdgePoints.emplace_back(0.0f, 1.0f - s, s);
    }
    for (int i = 1; i <= 7; ++i) {
        const float s = 0.125f * static_cast<float>(i);
        radiEdgePoints.emplace_back(s, 0.0f, 1.0f - s);
    }

    // The capture spiral winds out from the hub around the radius ends until its radius outgrows the
    // end it comes to; points beyond an end are held on it.
    float r = radius;
    for (std::size_t i = 0;; i = (i + 1) % radiEdgePoints.size()) {
        const vec2 end = raw.at(radiEdgePoints[i]);
        const float d = glm::length(end - hub);
        if (r > kSpiralOvershoot * d) break;
        const float f = d > 0.0f ? std::min(r / d, 1.0f) : 1.0f;
        spiralPoints.push_back(raw.weightsOf(hub + (end - hub) * f));
        r += random.uniform(0.1f, 0.2f);
        if (random.chance(0.1f)) r += r * random.uniform(0.01f, 0.04f);
    }
    radius = r;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void SpiderWeb::update(TreeGameState& state) {
    EntityVectorV2& webs = state.world.container<SpiderWeb>(T::SpiderWeb);
    // The branches found for the check serve the anchors' points too: catching changes no tree.
    std::array<const Branch*, 3> branches{};
    if (!findAnchorBranches(state.world, branches) ||
        FindLiving(state, T::Spider, spiderEntityId) == nullptr) {
        webs.markEntityForDeletion(*this);
        return;
    }
    // While the spider builds, the web neither catches nor follows its anchors with its bounds.
    if (!isBuilt) return;

    catchInsects(state, webs.idOfEntity(*this));
    const WebTriangle now = keptSwayedAnchors(state, branches);
    pinCaughtInsects(state, now);
    boundsMin = vec2(std::min(now.a.x, now.b.x), std::min(now.a.y, now.b.y));
    boundsMax = vec2(std::max(now.a.x, now.b.x), now.c.y);
}

void SpiderWeb::catchInsects(TreeGameState& state, uint64_t id) {
    EntityInfo* spiders = state.entityInfo(T::Spider);
    const bool clickWindow = state.world.t - lastClickT < kWebClickWindow;
    // The allowance is looked at once: one step may catch several insects and go past it.
    if (!clickWindow && (spiders == nullptr || !HasAutoActivityLeft(*spiders))) return;
    const WebTriangle raw = rawTriangle();
    const float reach = kWebCatchShare * radius;
    for (const EntityType kind : {T::Mosquito, T::Housefly}) {
        EntityVectorV2& insects = state.world.untypedContainer(kind);
        const bool mosquitoes = kind == T::Mosquito;
        if (mosquitoes ? !insects.holdsClass<Mosquito>() : !insects.holdsClass<Housefly>()) continue;
        for (int i = 0; i < insects.size(); ++i) {
            FlyingInsect& insect = mosquitoes ? static_cast<FlyingInsect&>(insects.at<Mosquito>(i))
                                              : static_cast<FlyingInsect&>(insects.at<Housefly>(i));
            if (insect.spiderWebId == id) continue;
            if (!WebBoxesOverlap(boundsMin, boundsMax, insect.boundsMin, insect.boundsMax)) continue;
            if (!(glm::length(insect.position - rawCenterPoint) < reach)) continue;
            if (!PointInTriangle(insect.position, raw.a, raw.b, raw.c)) continue;
            if (!state.world.random.chance(1.0f)) continue;
            if (mosquitoes)
                static_cast<Mosquito&>(insect).currentState = Mosquito::State::StuckInSpiderWeb;
            else
                static_cast<Housefly&>(insect).currentState = Housefly::State::StuckInSpiderWeb;
            insect.spiderWebId = id;
            stuckEntities.push_back(
                StuckEntity{kind, insects.idOfEntityAtIndex(i), raw.weightsOf(insect.position)});
            if (!clickWindow && spiders != nullptr) spiders->dynamicInfo.autoAbilitiesTriggeredThisYear += 1;
        }
    }
}

void SpiderWeb::pinCaughtInsects(TreeGameState& state, const WebTriangle& now) {
    for (std::size_t i = 0; i < stuckEntities.size();) {
        const StuckEntity& stuck = stuckEntities[i];
        FlyingInsect* insect = FindCatchableInsect(state.world, stuck.entityType, stuck.entityId);
        if (insect == nullptr) {
            stuckEntities.erase(stuckEntities.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        insect->position = now.at(stuck.stuckPosition);
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------------
// Click
// ---------------------------------------------------------------------------------------------------

bool SpiderWeb::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const vec2 low = boundsMin - vec2(kWebClickMargin);
    const vec2 high = boundsMax + vec2(kWebClickMargin);
    if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y) return false;
    if (!isBuilt && !state.isEraserSelected()) return false;
    if (testOnly) return true;
    if (state.isEraserSelected()) {
        // The web itself goes in its next step, when it finds its spider gone.
        if (Entity* spider = FindLiving(state, T::Spider, spiderEntityId))
            MarkForRemoval(state, T::Spider, *spider);
        return true;
    }
    lastClickT = state.world.t;
    return true;
}

} // namespace Process
