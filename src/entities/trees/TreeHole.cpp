/*
 * Keeps a hole attached to a point on a tree branch and gives it an irregular rim. The hole stores
 * which tree and branch it belongs to, an offset along the branch and a normalized position across
 * it, and each update turns these into a world position. When that lookup fails, a sentinel
 * position comes back and the update marks the hole for deletion. The rim is generated on loading
 * from the world's random source, separately from the saved fields.
 */
#include "entities/trees/TreeHole.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/trees/Tree.h"
#include "parameters/Noise.h"
#include "parameters/Random.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Process {

namespace {

// A hole stays only where the branch reaches at least this far beyond it.
constexpr float kBranchBeyondHole = 5.0f;
// Half-axes of the rim: across the branch, and the stretch along it.
constexpr float kRimRadius = 4.5f;
constexpr float kRimWobble = 0.5f;
constexpr float kAlongStretch = 2.0f;
constexpr float kNoiseScale = 0.7f;
constexpr float kNoiseOffsetSpan = 40.0f;
// A tenth of pi, so twenty steps make a full turn; change it together with the outline's point
// count.
constexpr float kRimStep = 0.31415927f;
// Covers the rim's long end: a noise value of 1 gives a radius of 5, which the stretch of 2
// carries to 10.
constexpr float kBoundsReach = 10.0f;

// Marks a failed lookup. It is passed on unchanged, so an exact comparison on x is enough to
// recognise it.
const vec2 kNowhere(FLT_MAX, FLT_MAX);

const RecordDescription<TreeHole>& TreeHoleRecord() {
    static const auto record =
        RecordDescription<TreeHole>(EntityRecord())
            .name("treeEntityType", &TreeHole::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("treeEntityId", &TreeHole::treeEntityId)
            .value("targetBranchId", &TreeHole::targetBranchId)
            .value("targetBranchOffset", &TreeHole::targetBranchOffset)
            .value("holeNormalizedPositionX", &TreeHole::holeNormalizedPositionX);
    return record;
}

} // namespace

// On failure the direction is left untouched. A branch of length 100 accepts offsets up to 95, so
// one that shrinks or vanishes loses its hole.
template <class State>
vec2 TreeHole::positionOnBranch(State& state, vec2& outDirection, EntityType treeType, uint64_t treeId,
                                uint64_t branchId, float offset, float normalizedPosition) {
    if (!isTreeType(treeType)) return kNowhere;
    Tree* tree = FindTree(state.world, treeType, treeId);
    const Branch* branch = tree != nullptr ? tree->treeBranches.findEntity(branchId) : nullptr;
    if (branch == nullptr || offset > branch->length - kBranchBeyondHole) return kNowhere;
    vec2 p = branch->targetPath.pointAtDistance(offset);
    // Dead trees do not sway.
    if (tree->health > 0.0f) p = branch->windDisplaced(state, p, offset);
    const vec2 d = branch->targetPath.directionAtDistance(offset);
    outDirection = d;
    // Maps 0 to 1 across the branch onto -1 to 1 of its half width, clamped at the edges. At width
    // 8, a position of 0.75 moves 2 units to the side.
    const float w =
        branch->widthAtOffset(offset) * 0.5f * std::clamp(2.0f * normalizedPosition - 1.0f, -1.0f, 1.0f);
    return vec2(p.x - w * d.y, p.y + w * d.x);
}

// The template body lives in this source file, so any further state type needs its own
// instantiation here to link.
template vec2 TreeHole::positionOnBranch(TreeGameState&, vec2&, EntityType, uint64_t, uint64_t, float, float);
template vec2 TreeHole::positionOnBranch(const DrawState&, vec2&, EntityType, uint64_t, uint64_t, float,
                                         float);

// Appends points without clearing, so the outline must be empty beforehand. Noise is sampled
// around a closed loop, which lets the rim meet itself without a jump, and the two random offsets
// vary the shape between holes.
void TreeHole::generateOutline(TreeGameState& state) {
    Random& random = state.world.random;
    const float a = random.uniform(0.0f, kNoiseOffsetSpan);
    const float b = random.uniform(0.0f, kNoiseOffsetSpan);
    const FractalNoise noise{1.0f, 1.0f, 2.0f, 0.5f};
    for (int i = 0; i < kOutlinePoints; ++i) {
        const float theta = static_cast<float>(i) * kRimStep;
        const float c = std::cos(theta);
        const float s2 = kAlongStretch * std::sin(theta);
        const float r =
            kRimRadius + kRimWobble * noise.sample2D(2, kNoiseScale * c + b, kNoiseScale * s2 + a);
        outline.emplace_back(c * r, s2 * r);
    }
}

void TreeHole::update(TreeGameState& state) {
    vec2 direction(0.0f, 1.0f);
    position = positionOnBranch(state, direction, treeEntityType, treeEntityId, targetBranchId,
                                targetBranchOffset, holeNormalizedPositionX);
    if (position.x == FLT_MAX) {
        // Returning here keeps the sentinel out of the bounds.
        state.world.container<TreeHole>(EntityType::TreeHole).markEntityForDeletion<TreeHole>(*this);
        return;
    }
    boundsMin = position - vec2(kBoundsReach);
    boundsMax = position + vec2(kBoundsReach);
}

JSONValue TreeHole::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return TreeHoleRecord().write(*this, allocator);
}

void TreeHole::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    TreeHoleRecord().read(value, *this);
    // Rim points are not in the record, so a reloaded hole draws a new shape from wherever the
    // random stream stands.
    generateOutline(state);
}

} // namespace Process
