/*
 * Keeps the standing water on the ground: measures a basin against the ground profile, finds the
 * lakes formed at y = 0, turns the shared preview into a real body, and saves and compares bodies.
 * The level sweep gathers measured lakes, then passes them one by one through that preview, which
 * creation copies and then marks invalid. Creation charges for the water, removes swallowed
 * bodies, drowns plants and breaks branches. A queued body takes none of those steps. Measuring
 * must come first, since price, bounds and validity all follow from it.
 */
#include "entities/terrain/WaterBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "TreeGameState.h"
#include "entities/interface/HoveringText.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/LivingTrees.h"
#include "model/PlayerHand.h"
#include "parameters/Path.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// Y grows downward, so the surface is the top edge of the box and surface plus depth the bottom.
// The branch test relies on this box, so it has to match the shores and the depth.
void UpdateBounds(WaterBody& body) {
    body.boundsMin = vec2(body.positionWest.x, body.surfaceY);
    body.boundsMax = vec2(body.positionEast.x, body.surfaceY + body.depth);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shape
// ---------------------------------------------------------------------------------------------

void WaterBody::measure(const TreeGameState& state) {
    depth = 0.0f;
    volume = 0.0f;
    const Path& ground = state.world.ground().path;
    float a = 0.0f;
    float b = 0.0f;
    // The shores are turned into distances along the profile, because the samples below are picked
    // by distance and not by x.
    ground.pointAtXWithDistance(positionWest.x, a);
    ground.pointAtXWithDistance(positionEast.x, b);

    bool done = false;
    for (const PathSegment& segment : ground.getSegments()) {
        if (segment.points.empty() || segment.points.back().distance < a) {
            continue;
        }
        for (size_t i = 0; i < segment.points.size(); ++i) {
            const PathPoint& point = segment.points[i];
            if (point.distance < a) {
                continue;
            }
            if (point.distance > b) {
                done = true;
                break;
            }
            // A rise of up to one unit above the surface is tolerated; anything higher inside the
            // span makes the basin unusable.
            const float diff = point.position.y - surfaceY; // positive below the surface
            if (diff < -kMaxRiseAboveSurface) {
                isInvalid = true;
            }
            depth = std::max({depth, diff, 0.0f});
            // Each strip is as wide as the step from the previous sample and as high as the depth
            // at its eastern one: samples at x 100 and 110 lying 30 and 40 under the surface add
            // 40 * 10 = 400. The first sample of a segment has no predecessor there and adds
            // nothing.
            if (i > 0) {
                volume += std::abs(diff) * (point.position.x - segment.points[i - 1].position.x);
            }
        }
        if (done) {
            break;
        }
    }
    if (volume < kMinVolume) {
        isInvalid = true;
    }
    cost = volumeCost(state);
    UpdateBounds(*this);
    width = positionEast.x - positionWest.x;
}

int32_t WaterBody::volumeCost(const TreeGameState& state) const {
    // The description's cost is the price of 100 000 units of volume.
    const float pricePerUnit = state.parameters.tools.waterBody.info.cost * 0.00001f;
    // Rounding comes before the factor of ten, so prices are multiples of 10: a product of 12.4
    // becomes 12 and then 120, and one under 0.5 costs nothing.
    return static_cast<int32_t>(std::round(volume * pricePerUnit)) * 10;
}

// The reference leads into the container itself, so writing to it changes the preview in place.
WaterBody& WaterBodyPreview(TreeGameState& state) {
    return state.world.container<WaterBody>(EntityType::WaterBodyPreview).last<WaterBody>();
}

// The result points into the container, which may move its entities when one is added, so it
// should not be kept across an insertion.
const WaterBody* WaterBodyAtX(const TreeGameState& state, float x) {
    // Only read; the container's typed access is not const.
    EntityVectorV2& bodies = const_cast<GameWorld&>(state.world).container<WaterBody>(EntityType::WaterBody);
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        if (body.containsX(x)) {
            return &body;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

namespace {

// Types without a container or without iterator functions are passed over. The end is fetched
// once, so a visitor must not do anything that invalidates the iterators.
template <class Visit> void ForEachEntity(EntityTypeRecord& record, Visit&& visit) {
    if (record.hasNoContainer || !record.begin || !record.end) return;
    const EntityIterator end = record.end();
    for (EntityIterator it = record.begin(); it != end; ++it)
        visit(*it);
}

// There is no lower limit: a point in the ground beneath the lake counts too. Points exactly on a
// shore or on the surface do not, unlike in containsX, which includes both shores.
bool UnderSurface(const WaterBody& body, vec2 p) {
    return body.positionWest.x < p.x && p.x < body.positionEast.x && p.y > body.surfaceY;
}

// Trees drown through their health (they die by their own update); small plants that cannot live
// under water are removed after the step. Groundwater pockets lie in the ground and stay.
void DrownLandPlants(TreeGameState& state, const WaterBody& body) {
    ForEachTree(state.world, [&](Tree& tree) {
        // Only the x of the tree's position counts, not how high its crown stands above the water.
        if (!state.entityInfo(tree.treeEntityType)->canBeUnderwater && body.containsX(tree.position.x))
            tree.health = 0.0f;
    });
    // The two enum values are markers around the small plant types, so both ends are left out.
    for (int value = ToInt(EntityType::SmallPlantTypeStart) + 1; value < ToInt(EntityType::SmallPlantTypeEnd);
         ++value) {
        const EntityType type = ToEntityType(value);
        EntityTypeRecord& record = state.entityTypeRecord(type);
        if (type == EntityType::Groundwater || record.info == nullptr || record.info->canBeUnderwater)
            continue;
        ForEachEntity(record, [&](Entity& e) {
            if (body.containsX(e.position.x)) record.removeEntity(&e, false);
        });
    }
    // What grows on the wood under the new surface goes with it.
    for (const EntityType type : {EntityType::BracketFungi, EntityType::Lichen}) {
        EntityTypeRecord& record = state.entityTypeRecord(type);
        ForEachEntity(record, [&](Entity& e) {
            // These are judged by height as well as x, because they can sit on wood that stays
            // above the surface.
            if (UnderSurface(body, e.position)) record.removeEntity(&e, false);
        });
    }
}

// A branch (never the stem) whose grown part reaches under the surface breaks off with everything on
// it; the walk skips what it has marked.
void BreakBranchesUnderWater(TreeGameState& state, const WaterBody& body) {
    ForEachTree(state.world, [&](Tree& tree) {
        if (tree.treeBranches.empty()) return;
        // A copy, so that deleting a branch cannot alter the list being walked. The skip further
        // down relies on a branch being followed in it directly by everything that grows on it.
        const std::vector<int32_t> order = tree.stem().ancestorIndices;
        std::size_t position = 0;
        while (position < order.size()) {
            Branch& branch = tree.treeBranches[order[position]];
            // Read before the deletion, and at least 1 so that the walk always moves on.
            const std::size_t subtree = std::max<std::size_t>(1, branch.ancestorIndices.size());
            const bool overlaps =
                branch.boundsMin.x <= body.boundsMax.x && branch.boundsMax.x >= body.boundsMin.x &&
                branch.boundsMin.y <= body.boundsMax.y && branch.boundsMax.y >= body.boundsMin.y;
            // The box test spares the point-by-point check for branches far from the water, and a
            // branch without parents is the stem. Only this one entry is passed, so the branches
            // on it still get their own test.
            if (!overlaps || branch.parentIndices.empty()) {
                ++position;
                continue;
            }
            bool drowned = false;
            branch.targetPath.updateSegmentsIfNeeded();
            for (const PathSegment& segment : branch.targetPath.getSegments()) {
                for (const PathPoint& point : segment.points) {
                    // The target path also holds the part that has not grown yet; points beyond
                    // the current length cannot be under water.
                    if (point.distance > branch.length) break;
                    if (UnderSurface(body, point.position)) {
                        drowned = true;
                        break;
                    }
                }
                if (drowned) break;
            }
            if (drowned) {
                tree.deleteBranch(state, branch);
                // With a branch of four entries at position 7, the walk goes on at 11.
                position += subtree;
            } else {
                ++position;
            }
        }
    });
}

} // namespace

void CreateWaterBodyFromPreview(TreeGameState& state, bool free) {
    WaterBody& preview = WaterBodyPreview(state);
    if (preview.isInvalid || (!free && state.world.balancePoints < preview.cost)) {
        return;
    }
    const WaterBody source = preview;
    // The preview is used up here, so a second call does nothing until it is rebuilt. The copy
    // above was taken first and keeps its cleared flag.
    preview.isInvalid = true;

    EntityVectorV2& bodies = state.world.container<WaterBody>(EntityType::WaterBody);
    WaterBody& added = bodies.addEntity<WaterBody>();
    added = source;
    UpdateBounds(added);
    // The stored cost is that of the whole volume, while the player is charged the preview's
    // price, which can differ from it.
    added.cost = added.volumeCost(state);
    const WaterBody created = added; // the container may move its entities below

    if (!free) SpendBalancePoints(state, source.cost, EntityType::WaterBody, Activity::Use, 1);

    // Ponds that the new body swallows whole are gone.
    for (int i = 0; i < bodies.size() - 1; ++i) {
        const WaterBody& other = bodies.at<WaterBody>(i);
        if (created.positionWest.x < other.positionWest.x && created.positionEast.x > other.positionEast.x) {
            bodies.markEntityForDeletion(i);
        }
    }
    DrownLandPlants(state, created);
    BreakBranchesUnderWater(state, created);

    if (!free && source.cost > 0) {
        const std::string price =
            std::string("-") + std::to_string(source.cost) + state.localization.text("bp_suffix");
        ShowCenteredText(state, price, state.pointerWorldPosition, kPriceTextColor);
    }
}

void QueueWaterBody(TreeGameState& state, const WaterBody& body) {
    EntityVectorV2& bodies = state.world.container<WaterBody>(EntityType::WaterBody);
    // The body is captured by value because the insertion runs later, when the caller's object may
    // be gone. The container is held by reference and must still exist then.
    bodies.queueInsertion([&bodies, body]() {
        WaterBody& added = bodies.addEntity<WaterBody>();
        added = body;
    });
}

namespace {

// Where the profile crosses y = 0, in profile order, and whether it goes down into the water there.
struct WaterLevelCrossing {
    float x;
    bool entersWater;
};

std::vector<WaterLevelCrossing> WaterLevelCrossings(const Path& ground) {
    std::vector<WaterLevelCrossing> crossings;
    // Carried over from one segment to the next, so a crossing between the last point of one and
    // the first of the other is found as well.
    const PathPoint* previous = nullptr;
    for (const PathSegment& segment : ground.getSegments()) {
        for (const PathPoint& point : segment.points) {
            if (previous != nullptr) {
                const vec2 a = previous->position;
                const vec2 b = point.position;
                // Zero counts on both sides, so a sample lying exactly on the level yields a
                // crossing for each sloping step that touches it. Level steps are dropped below,
                // which also avoids dividing by zero.
                const bool crosses = (a.y <= 0.0f && b.y >= 0.0f) || (a.y >= 0.0f && b.y <= 0.0f);
                if (crosses && a.y != b.y) {
                    // Linear interpolation: from (100, -4) to (110, 6) the crossing is at 100 + 10
                    // * 0.4 = 104, and it enters the water because y increases.
                    const float x = a.x + (b.x - a.x) * (-a.y / (b.y - a.y));
                    crossings.push_back({x, b.y > a.y});
                }
            }
            previous = &point;
        }
    }
    // The shore search is a binary search by x and needs this order; crossings at equal x keep
    // their profile order.
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const WaterLevelCrossing& l, const WaterLevelCrossing& r) { return l.x < r.x; });
    return crossings;
}

bool OverlapsExistingBody(const TreeGameState& state, const WaterBody& lake) {
    // Only read; the container's typed access is not const.
    EntityVectorV2& bodies = const_cast<GameWorld&>(state.world).container<WaterBody>(EntityType::WaterBody);
    for (int i = 0; i < bodies.size(); ++i) {
        const WaterBody& body = bodies.at<WaterBody>(i);
        // Catches a near-identical lake that is slightly shifted, such as 100.4 to 200.3 against
        // 100 to 200, where neither lies within the other. A mere partial overlap is not a match.
        const bool sameShores = std::abs(body.positionWest.x - lake.positionWest.x) < 1.0f &&
                                std::abs(body.positionEast.x - lake.positionEast.x) < 1.0f;
        if (lake.liesWithin(body) || body.liesWithin(lake) || sameShores) {
            return true;
        }
    }
    return false;
}

} // namespace

void CreateWaterLevelLakes(TreeGameState& state, float fromX, float toX) {
    // Written as a negation so that a NaN bound also ends here.
    if (!(fromX < toX)) {
        return;
    }
    // A shore is looked for at least this far east of the last one, and at most the span's width.
    constexpr float kMinShoreStep = 10.0f;
    const float maxReach = toX - fromX;
    const std::vector<WaterLevelCrossing> crossings = WaterLevelCrossings(state.world.ground().path);

    // The lakes are found first and created afterwards, so the water-body container is never
    // changed while it is being searched.
    std::vector<WaterBody> lakes;
    float x = fromX;
    std::optional<float> westShore;
    while (x < toX) {
        const float minX = x + kMinShoreStep;
        // Starting ten units on makes x grow with every round, so the loop ends, and it passes
        // over doubled crossings at one spot. The hit itself may lie past toX: in a span of 0 to
        // 1000, an entry at 950 and an exit at 1300 still make a lake.
        auto hit = std::lower_bound(crossings.begin(), crossings.end(), minX,
                                    [](const WaterLevelCrossing& c, float value) { return c.x < value; });
        if (hit == crossings.end() || hit->x - x > maxReach) {
            break;
        }
        x = hit->x;
        if (hit->entersWater) {
            westShore = x;
            continue;
        }
        // The profile rises out of water whose west shore was not met in this sweep, so there is
        // no lake to close.
        if (!westShore) {
            continue;
        }
        WaterBody lake;
        lake.positionWest = vec2(*westShore, 0.0f);
        lake.positionEast = vec2(x, 0.0f);
        lake.surfaceY = 0.0f;
        lake.measure(state);
        westShore.reset();
        if (!lake.isInvalid) {
            lakes.push_back(lake);
        }
    }

    for (const WaterBody& lake : lakes) {
        // Checked just before each creation, so lakes made earlier in this same loop count too.
        if (OverlapsExistingBody(state, lake)) {
            continue;
        }
        WaterBody& preview = WaterBodyPreview(state);
        // Whatever the water tool had in the preview is overwritten and left invalid afterwards.
        // Only valid lakes were collected, so the creation is not refused.
        preview = lake;
        CreateWaterBodyFromPreview(state, true);
        // The generated edges only ever widen, and a lake skipped above does not move them.
        state.world.maxGeneratedWaterEdge = std::max(state.world.maxGeneratedWaterEdge, lake.positionEast.x);
        state.world.minGeneratedWaterEdge = std::min(state.world.minGeneratedWaterEdge, lake.positionWest.x);
    }
}

// ---------------------------------------------------------------------------------------------
// Save record
// ---------------------------------------------------------------------------------------------

namespace {

const RecordDescription<WaterBody>& WaterBodyRecord() {
    static const auto record = RecordDescription<WaterBody>(EntityRecord())
                                   .value("isInvalid", &WaterBody::isInvalid)
                                   .value("positionWest", &WaterBody::positionWest)
                                   .within(-Path::kLargestCoordinate, Path::kLargestCoordinate)
                                   .value("positionEast", &WaterBody::positionEast)
                                   .within(-Path::kLargestCoordinate, Path::kLargestCoordinate)
                                   .value("surfaceY", &WaterBody::surfaceY)
                                   .within(-Path::kLargestCoordinate, Path::kLargestCoordinate)
                                   .value("cost", &WaterBody::cost)
                                   .value("depth", &WaterBody::depth)
                                   .value("width", &WaterBody::width)
                                   .value("volume", &WaterBody::volume);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(WaterBody, WaterBodyRecord)

bool WaterBody::operator==(const WaterBody& o) const {
    // Floats are compared exactly, so the slightest difference after measuring again makes two
    // bodies unequal. A new field has to be added here to take part.
    return position == o.position && boundsMin == o.boundsMin && boundsMax == o.boundsMax &&
           isInvalid == o.isInvalid && positionWest == o.positionWest && positionEast == o.positionEast &&
           surfaceY == o.surfaceY && cost == o.cost && depth == o.depth && width == o.width &&
           volume == o.volume;
}

} // namespace Process
