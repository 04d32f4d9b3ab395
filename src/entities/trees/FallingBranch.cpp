#include "entities/trees/FallingBranch.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/TreeJson.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Process {

FallingBranch::FallingBranch(Random&, const Branch& broken, EntityType species)
    : treeEntityType(species), branch(broken) {
    // It turns the way its base points, so a piece leaning east falls east.
    rotationDirection = branch.targetPath.directionAtDistance(0.0f).x > 0.0f ? 1.0f : -1.0f;
}

namespace {

// Falling pieces pull downwards at this many units per second squared.
constexpr float kGravity = 250.0f;
// Turn per step at turning speed 1, while falling and (added) once pinned to the ground.
constexpr float kTurnRate = 0.007f;
constexpr float kPinnedTurn = 0.0049f;
// Health a piece loses each game year it lies around.
constexpr float kYearlyRot = 0.01f;
// Fading takes 1 / kFadeRate seconds.
constexpr float kFadeRate = 0.5f;
// A long piece pinned near its first contact keeps turning for this long before any key frame counts
// as its second contact.
constexpr float kLongPieceLength = 150.0f;
constexpr float kSettleTime = 3.0f;

// floor(x) without the library call for the ages pieces reach; equal to std::floor wherever the two
// are compared (every float of magnitude 2^23 or more is whole; NaN goes to the library).
float WholePart(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return std::floor(x);
    const float truncated = static_cast<float>(static_cast<int32_t>(x));
    return truncated > x ? truncated - 1.0f : truncated;
}

// The fewest key frames between the two resting contacts of a piece.
int MinimumContactGap(const Branch& branch) {
    const int n = branch.breakIndex != 0 ? branch.breakIndex
                                         : static_cast<int>(branch.targetPath.getKeyFrames().size());
    return n < 6 ? 1 : std::max(1, std::min(4, n / 2 - 1));
}

// Where the piece's wood lies: the first point of each segment up to the grown length.
void RecalculateBounds(FallingBranch& piece) {
    Branch& branch = piece.branch;
    branch.targetPath.updateSegmentsIfNeeded();
    branch.boundsMin = vec2(FLT_MAX);
    branch.boundsMax = vec2(-FLT_MAX);
    for (const PathSegment& segment : branch.targetPath.getSegments()) {
        if (segment.points.empty()) continue;
        const PathPoint& first = segment.points.front();
        branch.boundsMin = glm::min(branch.boundsMin, first.position);
        branch.boundsMax = glm::max(branch.boundsMax, first.position);
        if (first.distance >= branch.length) break;
    }
    piece.boundsMin = branch.boundsMin;
    piece.boundsMax = branch.boundsMax;
}

} // namespace

namespace {

// The piece at the remembered index when it is the one with the id, else null.
FallingBranch* PieceAtHint(EntityVectorV2& pieces, uint64_t id, int32_t indexHint) {
    if (indexHint < 0 || indexHint >= pieces.size()) return nullptr;
    FallingBranch& candidate = pieces.begin<FallingBranch>()[indexHint];
    return candidate.ownId.value() == id ? &candidate : nullptr;
}

// The piece with the id from the container's id table; it learns its id and the hint its index.
FallingBranch* FindAndRemember(EntityVectorV2& pieces, uint64_t id, int32_t& indexHint) {
    FallingBranch* found = pieces.findEntity<FallingBranch>(id);
    if (found != nullptr) {
        found->ownId.learn(id);
        indexHint = static_cast<int32_t>(found - pieces.begin<FallingBranch>());
    }
    return found;
}

} // namespace

FallingBranch* FallingBranch::find(EntityVectorV2& pieces, uint64_t id, int32_t& indexHint) {
    if (FallingBranch* piece = PieceAtHint(pieces, id, indexHint)) return piece;
    return FindAndRemember(pieces, id, indexHint);
}

namespace {

// The piece's share of its structure's fall: shifted with the root piece's velocity and turned about
// the pivot, or once pinned turned about the root's first ground contact; the root piece also looks
// for its ground contacts.
void FollowRoot(FallingBranch& piece, const FallingBranch& root, TreeGameState& state, float dt) {
    const bool isRoot = &root == &piece;
    vec2 pivot = isRoot ? piece.position : root.oldPosition;
    vec2 shift = root.velocity;
    float turn = piece.fallSpeed * kTurnRate * root.rotationDirection;
    if (piece.intersectionIndex1 != -1) {
        const std::vector<KeyFrame>& rootFrames = root.branch.targetPath.getKeyFrames();
        if (piece.intersectionIndex1 < static_cast<int>(rootFrames.size()))
            pivot = rootFrames[static_cast<std::size_t>(piece.intersectionIndex1)].value;
        shift = vec2(0.0f);
        turn = root.rotationDirectionAfterGroundHit * (kTurnRate * piece.fallSpeed + kPinnedTurn);
    }
    if (piece.intersectionIndex2 != -1) turn = 0.0f;
    if (shift == vec2(0.0f) && turn == 0.0f) return;
    if (root.framesUpdated < piece.framesUpdated) {
        // The root piece comes later in the container and has not moved yet: replay its motion one
        // step late rather than tear the structure apart.
        piece.framesUpdated -= 1;
        return;
    }

    Branch& branch = piece.branch;
    Path& path = branch.targetPath;
    path.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = path.getSegments();
    const Path& ground = state.world.ground().path;
    const int gap = MinimumContactGap(branch);
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    auto rotate = [c, s](vec2 v) { return vec2(v.x * c - v.y * s, v.x * s + v.y * c); };
    const int count = static_cast<int>(path._keyFrames.size());
    for (int i = 0; i < count; ++i) {
        KeyFrame& frame = path._keyFrames[static_cast<std::size_t>(i)];
        frame.value = pivot + rotate(frame.value + shift * dt - pivot);
        frame.inDir = rotate(frame.inDir);
        frame.outDir = rotate(frame.outDir);
        if (!isRoot || static_cast<std::size_t>(i) >= segments.size() ||
            segments[static_cast<std::size_t>(i)].points.empty())
            continue;
        const float a = segments[static_cast<std::size_t>(i)].points.front().distance;
        // Only grown wood touches the ground; a piece cut beyond what had grown still has its base,
        // which would otherwise fall for ever.
        if (a > std::max(branch.length, 0.0f)) continue;
        const vec2 test(frame.value.x, frame.value.y + branch.widthAtOffset(a) * 0.5f);
        if (!(test.y > ground.pointAtX(test.x).y)) continue;
        if (piece.intersectionIndex1 == -1) {
            piece.intersectionIndex1 = i;
            // Pinned at this key frame, the piece tips over towards the side it leans to.
            piece.rotationDirectionAfterGroundHit = path.directionAtDistance(a).x > 0.0f ? -1.0f : 1.0f;
            if (i < count / 2) piece.rotationDirectionAfterGroundHit = -piece.rotationDirectionAfterGroundHit;
        } else if (piece.intersectionIndex2 == -1) {
            const bool nearFirst = std::abs(i - piece.intersectionIndex1) < gap;
            if (!(nearFirst && branch.length >= kLongPieceLength && piece.timeInGround <= kSettleTime))
                piece.intersectionIndex2 = i;
        }
    }
}

} // namespace

void FallingBranch::update(TreeGameState& state) {
    const float dt = state.stepLength;
    EntityVectorV2& pieces = state.world.untypedContainer(EntityType::FallingBranch);
    framesUpdated += 1;
    velocity.y += kGravity * dt;

    FallingBranch* root = this;
    if (rootFallingBranchId != 0) {
        root = PieceAtHint(pieces, rootFallingBranchId, rootIndexHint);
        if (root == nullptr) root = FindAndRemember(pieces, rootFallingBranchId, rootIndexHint);
    }
    if (root == nullptr) {
        pieces.markEntityForDeletion<FallingBranch>(*this);
        return;
    }

    const float year = state.parameters.game.yearDuration;
    const float before = age;
    age += dt;
    // The yearly rot can only come when the age passes a whole second.
    if (year > 0.0f && WholePart(before) != WholePart(age) &&
        std::floor(std::floor(before) / year) != std::floor(std::floor(age) / year))
        health -= kYearlyRot;
    if (intersectionIndex1 != -1) timeInGround += dt;

    // A resting piece neither shifts nor turns, and its segments were brought up to date in its last
    // update before it came to rest (a ground edit moves key frames and segments together).
    const bool resting = isResting();
    if (!resting) FollowRoot(*this, *root, state, dt);
    intersectionIndex1 = root->intersectionIndex1;
    intersectionIndex2 = root->intersectionIndex2;

    oldPosition = position;
    if (!branch.targetPath._keyFrames.empty()) position = branch.targetPath._keyFrames.front().value;
    fallSpeed += intersectionIndex1 == -1 ? 0.02f : 0.03f;
    if (!resting) branch.targetPath.updateSegmentsIfNeeded();

    if (root->health <= minHealth && isResting()) {
        alpha = std::max(alpha - kFadeRate * dt, 0.0f);
        if (alpha <= 0.0f) pieces.markEntityForDeletion<FallingBranch>(*this);
    }

    if (nextRecalculateBoundsT < state.world.t) {
        nextRecalculateBoundsT = state.world.t + state.world.random.uniform(1.0f, 2.0f);
        RecalculateBounds(*this);
    }
}

namespace {

const RecordDescription<FallingBranch>& FallingBranchRecord() {
    static const auto record =
        RecordDescription<FallingBranch>(EntityRecord())
            .name("treeEntityType", &FallingBranch::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .record("branch", &FallingBranch::branch, BranchRecord())
            .value("oldPosition", &FallingBranch::oldPosition)
            .value("alpha", &FallingBranch::alpha)
            .value("velocity", &FallingBranch::velocity)
            .value("rotationDirection", &FallingBranch::rotationDirection)
            .value("rotationDirectionAfterGroundHit", &FallingBranch::rotationDirectionAfterGroundHit)
            .value("health", &FallingBranch::health)
            .value("minHealth", &FallingBranch::minHealth)
            .value("rootFallingBranchId", &FallingBranch::rootFallingBranchId)
            .value("intersectionIndex1", &FallingBranch::intersectionIndex1)
            .value("intersectionIndex2", &FallingBranch::intersectionIndex2)
            .value("age", &FallingBranch::age)
            .value("fallSpeed", &FallingBranch::fallSpeed)
            .value("timeInGround", &FallingBranch::timeInGround)
            .value("nextRecalculateBoundsT", &FallingBranch::nextRecalculateBoundsT)
            .value("framesUpdated", &FallingBranch::framesUpdated);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FallingBranch, FallingBranchRecord)

} // namespace Process
