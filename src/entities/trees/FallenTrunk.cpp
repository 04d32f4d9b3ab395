/*
 * Ties a trunk entity to the falling branch that serves as its wood. The trunk stores that
 * branch's id and no shape of its own, so each update and each click that concerns it looks the
 * branch up again and must cope with its being gone. Updates copy place and bounds from the
 * branch, while clicks are measured against the branch's path through the closest-point helper.
 * The cliff test reads the same path against the ground, once the wood has come to rest.
 */
#include "entities/trees/FallenTrunk.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/AnimalKit.h"
#include "entities/fungi/BracketFungi.h"
#include "entities/mammals/Beaver.h"
#include "entities/smallplants/Moss.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallingBranch.h"
#include "model/Achievement.h"
#include "model/EntityInfo.h"
#include "model/PlayerHand.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

#include <cfloat>
#include <cmath>

namespace Process {

namespace {

// A key frame this close to the ground lies on it.
constexpr float kLyingDistance = 70.0f;
// A click this close to the wood concerns the trunk.
constexpr float kClickRadius = 29.0f;

} // namespace

// The path can run on past what has grown, and the search covers the whole path. A hit beyond the
// grown length is therefore pulled back to the tip: with a length of 80, a nearest offset of 120
// comes back as offset 80 and the point there.
vec2 ClosestPointOnWood(const Branch& wood, vec2 query, float& outOffset) {
    vec2 point(0.0f);
    vec2 normal(Path::kNoNormal);
    outOffset = 0.0f;
    wood.targetPath.findClosestPoint(query, point, normal, outOffset, false);
    if (outOffset > wood.length) {
        outOffset = wood.length;
        point = wood.targetPath.pointAtDistance(outOffset);
    }
    return point;
}

bool SpansCliff(TreeGameState& state, const FallingBranch& piece) {
    const Ground& ground = state.world.ground();
    float westX = FLT_MAX;
    float westY = 0.0f;
    float eastX = -FLT_MAX;
    float eastY = 0.0f;
    // Each key frame is compared with the ground at its own x. The extreme start values let the
    // first frame that qualifies set both ends.
    for (const KeyFrame& frame : piece.branch.targetPath.getKeyFrames()) {
        const vec2 g = ground.path.pointAtX(frame.value.x);
        if (ground.isSteepAt(g.x) || WaterBodyAtX(state, g.x) != nullptr ||
            std::abs(g.y - frame.value.y) >= kLyingDistance)
            continue;
        if (g.x < westX) {
            westX = g.x;
            westY = g.y;
        }
        if (g.x > eastX) {
            eastX = g.x;
            eastY = g.y;
        }
    }
    // No contact at all, or a single contact point, leaves nothing to span.
    if (westX == FLT_MAX || (westX == eastX && westY == eastY)) return false;
    // Only steps between neighbouring ground key frames i0 to i1 are compared. Indices 3 and 7 for
    // the ends give i0 = 4 and i1 = 7, so the pairs 4-5, 5-6 and 6-7. The check below needs at
    // least one such pair and keeps i + 1 inside the list.
    const int i0 = ground.keyFrameIndexAt(westX) + 1;
    const int i1 = ground.keyFrameIndexAt(eastX);
    const std::vector<KeyFrame>& frames = ground.path.getKeyFrames();
    if (!(0 <= i0 && i0 < i1 && i1 < static_cast<int>(frames.size()))) return false;
    for (int i = i0; i < i1; ++i) {
        const float step =
            frames[static_cast<std::size_t>(i + 1)].value.y - frames[static_cast<std::size_t>(i)].value.y;
        if (std::abs(step) >= Ground::kCliffHeight) return true;
    }
    return false;
}

void FallenTrunk::update(TreeGameState& state) {
    EntityVectorV2& pieces = state.world.untypedContainer(EntityType::FallingBranch);
    FallingBranch* piece = FallingBranch::find(pieces, fallingBranchId, pieceIndexHint);
    if (piece == nullptr) {
        state.world.container<FallenTrunk>(EntityType::FallenTrunk).markEntityForDeletion<FallenTrunk>(*this);
        return;
    }
    if (carriedByBeaverID != 0) {
        // A beaver that is gone, or pushes another trunk now, carries this one no longer.
        const Beaver* beaver = FindLivingAs<Beaver>(state.world, EntityType::Beaver, carriedByBeaverID);
        const EntityVectorV2& trunks = state.world.untypedContainer(EntityType::FallenTrunk);
        if (beaver == nullptr || beaver->fallenTrunkId != trunks.idOfEntity<FallenTrunk>(*this)) carriedByBeaverID = 0;
    }
    // The flag is set before the test and is saved with the trunk, so the test is not repeated
    // after a load. The achievement is asked about first, which spares the walk over the key
    // frames once it is held.
    if (!hasDetectedFallComplete && piece->isResting()) {
        hasDetectedFallComplete = true;
        if (!state.world.hasAchievement(ACH_TREE_BRIDGE) && SpansCliff(state, *piece))
            state.world.registerAchievement(state, ACH_TREE_BRIDGE, false);
    }
    // Copied at every update, even at rest, because the wood can still be moved after it has
    // settled.
    position = piece->position;
    boundsMin = piece->boundsMin;
    boundsMax = piece->boundsMax;
}

bool FallenTrunk::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    const EntityInfo* armed = SelectedInfo(state);
    const EntityType kind = armed != nullptr ? armed->type : EntityType::None;
    if (kind != EntityType::Eraser && kind != EntityType::BracketFungi && kind != EntityType::Moss)
        return false;
    FallingBranch* piece = state.world.find<FallingBranch>(EntityType::FallingBranch, fallingBranchId);
    if (piece == nullptr) return false;
    float s = 0.0f;
    const vec2 onWood = ClosestPointOnWood(piece->branch, point, s);
    const vec2 d = point - onWood;
    // Compared as squares, with the limit itself still a hit: a click off by (20, 21) gives 400 +
    // 441 = 841 = 29 * 29 and counts.
    if (glm::dot(d, d) > kClickRadius * kClickRadius) return false;
    EntityVectorV2& trunks = state.world.container<FallenTrunk>(EntityType::FallenTrunk);
    const uint64_t id = trunks.idOfEntity<FallenTrunk>(*this);
    if (kind == EntityType::Eraser) {
        state.hoveredType = EntityType::FallenTrunk;
        state.hoveredId = id;
        state.placementTarget.found = false;
    } else {
        state.placementTarget.found = true;
        state.placementTarget.point = onWood;
    }
    // The hover and placement state above is written for a test as well; only the changes to the
    // world below are held back.
    if (testOnly) return true;
    if (kind == EntityType::Eraser) {
        trunks.markEntityForDeletion<FallenTrunk>(*this);
        // Other pieces of the same structure need no marking here: each marks itself in its own
        // step once its root can no longer be found.
        state.world.container<FallingBranch>(EntityType::FallingBranch)
            .markEntityForDeletion<FallingBranch>(*piece);
        return true;
    }
    if (kind == EntityType::Moss) {
        // Moss is given the raw click point, whereas the fungi below get the point on the wood and
        // its arc length.
        PlaceMossOnSurface(state, point, EntityType::FallenTrunk, id);
        return true;
    }
    PlaceBracketFungi(state, onWood, EntityType::FallenTrunk, id, 0, s, true);
    return true;
}

namespace {

// Built once, on first use. The index hint is left out, so a loaded trunk starts at -1 and its
// first lookup goes through the id table.
const RecordDescription<FallenTrunk>& FallenTrunkRecord() {
    static const auto record = RecordDescription<FallenTrunk>(EntityRecord())
                                   .value("fallingBranchId", &FallenTrunk::fallingBranchId)
                                   .value("cutByBeaver", &FallenTrunk::cutByBeaver)
                                   .value("carriedByBeaverID", &FallenTrunk::carriedByBeaverID)
                                   .value("hasDetectedFallComplete", &FallenTrunk::hasDetectedFallComplete);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FallenTrunk, FallenTrunkRecord)

} // namespace Process
