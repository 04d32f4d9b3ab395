#include "entities/trees/FallingBranch.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerResets.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/Seed.h"
#include "entities/trees/TreeJson.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <utility>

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

// Whether an age that went from `before` to `after` in a step of `dt` passed a whole second, as
// WholePart(before) != WholePart(after) says. A step forward never lowers the age, so the whole part
// changed exactly when the new one lies above the old age (not a number on either side counts as a
// change, as in the comparison of the two): one whole part is worked out instead of two.
bool PassedWholeSecond(float before, float after, float dt) {
    if (dt > 0.0f) return !(WholePart(after) <= before);
    return WholePart(before) != WholePart(after);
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
    // The segments' first points, from the path's dense list of them rather than one heap block a
    // segment: a piece's bounds are made again every second or two, long after its lines left the caches.
    for (const PathPoint& first : branch.targetPath.segmentStarts()) {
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
    const int count = static_cast<int>(path.getKeyFrames().size());
    for (int i = 0; i < count; ++i) {
        KeyFrame& frame = path.editKeyFrames()[static_cast<std::size_t>(i)];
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

namespace {

// What every piece of one step reads alike, read once for a pass over the container: no piece is
// added or moved while pieces are stepped (marking one for deletion moves none).
struct PieceStep {
    PieceStep(TreeGameState& gameState, EntityVectorV2& container)
        : state(gameState), pieces(container), first(container.begin<FallingBranch>()),
          count(container.size()), dt(gameState.stepLength), year(gameState.parameters.game.yearDuration) {}

    TreeGameState& state;
    EntityVectorV2& pieces;
    FallingBranch* first = nullptr;
    int count = 0;
    float dt = 0.0f;
    float year = 0.0f;
};

// The rest of a step that most pieces skip, each out of line so that a resting piece's step stays
// short: the fall and turn (pieces still moving), the yearly rot (once a second at most), the fading
// (a rotted structure) and the bounds made again (every second or two).
[[gnu::noinline]] void Fall(FallingBranch& piece, const FallingBranch& root, const PieceStep& step) {
    FollowRoot(piece, root, step.state, step.dt);
}

[[gnu::noinline]] void RotIfYearEnded(FallingBranch& piece, float before, float year) {
    if (std::floor(std::floor(before) / year) != std::floor(std::floor(piece.age) / year))
        piece.health -= kYearlyRot;
}

[[gnu::noinline]] void Fade(FallingBranch& piece, const PieceStep& step) {
    piece.alpha = std::max(piece.alpha - kFadeRate * step.dt, 0.0f);
    if (piece.alpha <= 0.0f) step.pieces.markEntityForDeletion<FallingBranch>(piece);
}

[[gnu::noinline]] void RecalculateBoundsSoon(FallingBranch& piece, GameWorld& world) {
    piece.nextRecalculateBoundsT = world.t + world.random.uniform(1.0f, 2.0f);
    RecalculateBounds(piece);
}

// The root piece: at the remembered index when the piece there is the one, else from the id table.
// Inlined into the step: every piece asks every step, and the call cost as much as the check.
[[gnu::always_inline]] inline FallingBranch* RootOf(FallingBranch& piece, const PieceStep& step) {
    const uint64_t id = piece.rootFallingBranchId;
    if (id == 0) return &piece;
    const int32_t hint = piece.rootIndexHint;
    if (hint >= 0 && hint < step.count && step.first[hint].ownId.value() == id) return &step.first[hint];
    return FindAndRemember(step.pieces, id, piece.rootIndexHint);
}

// Inlined into the pass, so that the registers a step uses are saved once for all pieces.
[[gnu::always_inline]] inline void StepPiece(FallingBranch& piece, const PieceStep& step) {
    const float dt = step.dt;
    piece.framesUpdated += 1;
    piece.velocity.y += kGravity * dt;

    FallingBranch* const root = RootOf(piece, step);
    if (root == nullptr) {
        step.pieces.markEntityForDeletion<FallingBranch>(piece);
        return;
    }

    const float before = piece.age;
    piece.age += dt;
    // The yearly rot can only come when the age passes a whole second.
    if (step.year > 0.0f && PassedWholeSecond(before, piece.age, dt))
        RotIfYearEnded(piece, before, step.year);
    if (piece.intersectionIndex1 != -1) piece.timeInGround += dt;

    // A resting piece neither shifts nor turns, and its segments were brought up to date in its last
    // update before it came to rest (a ground edit moves key frames and segments together).
    const bool resting = piece.isResting();
    if (!resting) Fall(piece, *root, step);
    piece.intersectionIndex1 = root->intersectionIndex1;
    piece.intersectionIndex2 = root->intersectionIndex2;

    piece.oldPosition = piece.position;
    const std::vector<KeyFrame>& frames = piece.branch.targetPath.getKeyFrames();
    if (!frames.empty()) piece.position = frames.front().value;
    piece.fallSpeed += piece.intersectionIndex1 == -1 ? 0.02f : 0.03f;
    if (!resting) piece.branch.targetPath.updateSegmentsIfNeeded();

    if (root->health <= piece.minHealth && piece.isResting()) Fade(piece, step);

    GameWorld& world = step.state.world;
    if (piece.nextRecalculateBoundsT < world.t) RecalculateBoundsSoon(piece, world);
}

} // namespace

// ----- Still pieces left alone

namespace {

constexpr uint64_t kNeverFrame = std::numeric_limits<uint64_t>::max();

// The first step from which the piece's yearly rot may come, for a piece whose step of `frame` has
// just made its age `age`: the steps before it keep floor(floor(age) / year) as it is. No step adds
// more than dt and a unit of the largest age on the way, and the age that year's end needs is taken
// a little lower than it is (a millionth, more than the rounding of the division), so the step found
// is never later than the true one.
uint64_t FirstRotFrame(float age, uint64_t frame, float dt, float year) {
    if (!(year > 0.0f)) return kNeverFrame;
    if (!(dt > 0.0f) || !std::isfinite(age)) return frame + 1;
    const float yearsPassed = std::floor(std::floor(age) / year);
    const double below = (static_cast<double>(yearsPassed) + 1.0) * static_cast<double>(year) * (1.0 - 1e-6);
    if (!(below > static_cast<double>(age))) return frame + 1;
    // Twice the unit of the floats in the power of two `below` lies in, 2^(field - 149).
    const auto field = static_cast<int>((std::bit_cast<uint32_t>(static_cast<float>(below)) >> 23) & 0xFFu);
    const double unit = std::bit_cast<double>(static_cast<uint64_t>(field + 874) << 52);
    const double most = static_cast<double>(dt) + unit;
    const double safe = std::floor((below - static_cast<double>(age)) / most);
    if (!(safe < 1e15)) return kNeverFrame;
    return frame + 1 + static_cast<uint64_t>(std::max(safe, 0.0));
}

// What the last pass left, for the next one to tell whether it may leave the pieces alone: the
// container as it stood (no piece added or gone since), every piece lying still and its root found.
// Then a step changes nothing but the sums, a piece's bounds when they are due, its yearly rot, and
// the pieces of a structure whose root's health is at one of their fading points (they fade), which
// the pass steps (a root piece that rots to such a point makes the rest of the pass step every piece
// after it, as a walk over all of them meets its fading); the wood moves only with its root piece (a
// beaver's push, a ground edit), whose path then has a new stamp.
struct RestingPieces {
    const EntityVectorV2* pieces = nullptr;
    uint64_t resets = 0;
    int count = 0;
    uint64_t nextId = 0;
    uint64_t nextFrame = 0;
    float dt = 0.0f;
    float year = 0.0f;
    bool settled = false;
    // When each piece makes its bounds again, with its index: a heap, soonest first (a time that is
    // not a number never comes, and is left out).
    std::vector<std::pair<float, int32_t>> boundsDue;
    // When each piece's yearly rot may come, with its index: a heap, soonest first.
    std::vector<std::pair<uint64_t, int32_t>> rotDue;
    // By piece index: its structure's slot in `roots`.
    std::vector<int32_t> pieceRoot;
    // Scratch of a step: the pieces with something due (index and flags), and the fading structures.
    std::vector<std::pair<int32_t, uint8_t>> due;
    std::vector<uint8_t> fading;
    // Each structure's root piece: the highest fading point of its pieces and its path's stamp.
    struct Root {
        int32_t index = 0;
        float fadesAt = 0.0f;
        uint64_t stamp = 0;
    };
    std::vector<Root> roots;
    // By piece index: the slot in `roots` of a piece that is a root, or -1.
    std::vector<int32_t> rootSlot;
};

RestingPieces restingPieces;
WILDMERE_PROCESS_RESET("the still falling pieces", [] { restingPieces = RestingPieces(); });

// Whether this step may leave every piece alone but those with something due.
bool QuietStep(const RestingPieces& rest, const PieceStep& step, uint64_t frame) {
    if (!rest.settled || rest.pieces != &step.pieces || rest.resets != ContainerResetCount() ||
        rest.count != step.count || rest.nextId != step.pieces.nextEntityId() || rest.nextFrame != frame ||
        rest.dt != step.dt || rest.year != step.year)
        return false;
    for (const RestingPieces::Root& root : rest.roots)
        if (!step.first[root.index].branch.targetPath.readsCacheStamped(root.stamp)) return false;
    return true;
}

// What a quiet step takes a piece up for, as flags.
constexpr uint8_t kBoundsDue = 1;
constexpr uint8_t kRotDue = 2;
constexpr uint8_t kFading = 4;

// Notes when the piece at `index`, just stepped in `frame`, next makes its bounds (a piece's time
// changes only in the step its bounds are made, which took it out of the heap).
void NoteBounds(RestingPieces& rest, const FallingBranch& piece, int index) {
    if (std::isnan(piece.nextRecalculateBoundsT)) return;
    rest.boundsDue.emplace_back(piece.nextRecalculateBoundsT, index);
    std::push_heap(rest.boundsDue.begin(), rest.boundsDue.end(), std::greater<>());
}

// Notes the first step the piece's rot may come in (the last note holds until that step comes).
void NoteRot(RestingPieces& rest, const FallingBranch& piece, int index, uint64_t frame,
             const PieceStep& step) {
    const uint64_t rot = FirstRotFrame(piece.age, frame, step.dt, step.year);
    if (rot == kNeverFrame) return;
    rest.rotDue.emplace_back(rot, index);
    std::push_heap(rest.rotDue.begin(), rest.rotDue.end(), std::greater<>());
}

// The step before which the pieces of the container were last counted or left alone: the one after
// the last pass over them, even if the step count was set anew since; for another container's pieces
// (a pass over another world's came between) the step count.
uint64_t LeftUntil(const RestingPieces& rest, const EntityVectorV2& pieces, uint64_t frame) {
    return rest.pieces == &pieces ? rest.nextFrame : frame;
}

// A piece's step with the steps it was left alone in (each `leftDt` long, the last before
// `leftUntil`) counted up first.
void StepCountedPiece(FallingBranch& piece, const PieceStep& step, uint64_t frame, float leftDt,
                      uint64_t leftUntil) {
    piece.countUpTo(leftDt, leftUntil);
    StepPiece(piece, step);
    piece.firstUncountedFrame = frame + 1;
}

} // namespace

void FallingBranch::countUpTo(float stepLength, uint64_t endFrame) {
    if (firstUncountedFrame >= endFrame) return;
    const uint64_t steps = endFrame - firstUncountedFrame;
    constexpr float kNoCap = std::numeric_limits<float>::infinity();
    // A still piece's step: as StepPiece adds for a piece lying with both contacts found.
    framesUpdated = static_cast<int32_t>(static_cast<uint32_t>(framesUpdated) + static_cast<uint32_t>(steps));
    velocity.y = AddedStepByStep(velocity.y, kGravity * stepLength, steps, kNoCap);
    age = AddedStepByStep(age, stepLength, steps, kNoCap);
    timeInGround = AddedStepByStep(timeInGround, stepLength, steps, kNoCap);
    fallSpeed = AddedStepByStep(fallSpeed, 0.03f, steps, kNoCap);
    oldPosition = position;
    firstUncountedFrame = endFrame;
}

float FallingBranch::ageAt(float stepLength, uint64_t endFrame) const {
    if (firstUncountedFrame >= endFrame) return age;
    return AddedStepByStep(age, stepLength, endFrame - firstUncountedFrame,
                           std::numeric_limits<float>::infinity());
}

uint64_t FallingBranch::countedUntil(const EntityVectorV2& pieces, uint64_t frame) {
    return LeftUntil(restingPieces, pieces, frame);
}

FallingBranch FallingBranch::savedCopy(TreeGameState& state) const {
    FallingBranch settled = *this;
    settled.countUpTo(state.stepLength,
                      LeftUntil(restingPieces, state.world.untypedContainer(EntityType::FallingBranch),
                                state.world.frameNumber));
    return settled;
}

void FallingBranch::update(TreeGameState& state) {
    const uint64_t frame = state.world.frameNumber;
    EntityVectorV2& pieces = state.world.untypedContainer(EntityType::FallingBranch);
    StepCountedPiece(*this, PieceStep(state, pieces), frame, state.stepLength,
                     LeftUntil(restingPieces, pieces, frame));
    // The pass's notes no longer say what this piece is due for.
    restingPieces.settled = false;
}

void FallingBranch::updateContainer(TreeGameState& state, EntityVectorV2& pieces) {
    if (!pieces.holdsClass<FallingBranch>()) return;
    const PieceStep step(state, pieces);
    const uint64_t frame = state.world.frameNumber;
    RestingPieces& rest = restingPieces;
    const float t = state.world.t;
    if (QuietStep(rest, step, frame)) {
        // The pieces whose bounds or rot are due, and every piece of a structure whose root has rotted
        // to a fading point (its pieces fade), in index order, as a walk over all of them meets them.
        rest.due.clear();
        while (!rest.boundsDue.empty() && rest.boundsDue.front().first < t) {
            std::pop_heap(rest.boundsDue.begin(), rest.boundsDue.end(), std::greater<>());
            rest.due.emplace_back(rest.boundsDue.back().second, kBoundsDue);
            rest.boundsDue.pop_back();
        }
        while (!rest.rotDue.empty() && rest.rotDue.front().first <= frame) {
            std::pop_heap(rest.rotDue.begin(), rest.rotDue.end(), std::greater<>());
            rest.due.emplace_back(rest.rotDue.back().second, kRotDue);
            rest.rotDue.pop_back();
        }
        bool anyFading = false;
        rest.fading.assign(rest.roots.size(), 0);
        for (std::size_t r = 0; r < rest.roots.size(); ++r)
            if (!(step.first[rest.roots[r].index].health > rest.roots[r].fadesAt)) {
                rest.fading[r] = 1;
                anyFading = true;
            }
        if (anyFading)
            for (int i = 0; i < step.count; ++i)
                if (rest.fading[static_cast<std::size_t>(rest.pieceRoot[static_cast<std::size_t>(i)])] != 0)
                    rest.due.emplace_back(i, kFading);
        std::sort(rest.due.begin(), rest.due.end());
        for (std::size_t k = 0; k < rest.due.size();) {
            const int32_t i = rest.due[k].first;
            uint8_t flags = 0;
            for (; k < rest.due.size() && rest.due[k].first == i; ++k)
                flags |= rest.due[k].second;
            FallingBranch& piece = step.first[i];
            StepCountedPiece(piece, step, frame, step.dt, frame);
            if ((flags & kBoundsDue) != 0) NoteBounds(rest, piece, i);
            if ((flags & kRotDue) != 0) NoteRot(rest, piece, i, frame, step);
            const int32_t slot = rest.rootSlot[static_cast<std::size_t>(i)];
            if (slot < 0 || rest.fading[static_cast<std::size_t>(slot)] != 0 ||
                piece.health > rest.roots[static_cast<std::size_t>(slot)].fadesAt)
                continue;
            // It rotted to a fading point: every piece after it steps now, and the next pass is full.
            for (int j = i + 1; j < step.count; ++j)
                StepCountedPiece(step.first[j], step, frame, step.dt, frame);
            rest.settled = false;
            break;
        }
        rest.nextFrame = frame + 1;
        return;
    }

    // The steps the pieces were left alone in were as long as those of the last pass over them.
    const float leftDt = rest.pieces == &pieces ? rest.dt : step.dt;
    const uint64_t leftUntil = LeftUntil(rest, pieces, frame);
    const auto count = static_cast<std::size_t>(step.count);
    rest.boundsDue.clear();
    rest.rotDue.clear();
    rest.roots.clear();
    rest.rootSlot.assign(count, -1);
    rest.pieceRoot.assign(count, -1);
    bool settled = step.dt > 0.0f;
    for (int i = 0; i < step.count; ++i) {
        FallingBranch& piece = step.first[i];
        StepCountedPiece(piece, step, frame, leftDt, leftUntil);
        NoteBounds(rest, piece, i);
        NoteRot(rest, piece, i, frame, step);
        if (!settled) continue;
        const FallingBranch* root = RootOf(piece, step);
        if (root == nullptr || !piece.isResting() || !root->isResting()) {
            settled = false;
            continue;
        }
        const auto at = static_cast<std::size_t>(root - step.first);
        int32_t& slot = rest.rootSlot[at];
        if (slot < 0) {
            slot = static_cast<int32_t>(rest.roots.size());
            rest.roots.push_back({static_cast<int32_t>(at), -std::numeric_limits<float>::infinity(), 0});
        }
        rest.pieceRoot[static_cast<std::size_t>(i)] = slot;
        float& fadesAt = rest.roots[static_cast<std::size_t>(slot)].fadesAt;
        fadesAt = std::max(fadesAt, piece.minHealth);
    }
    for (RestingPieces::Root& root : rest.roots) {
        const Path& path = step.first[root.index].branch.targetPath;
        root.stamp = path.cacheStamp();
        if (!path.readsCacheStamped(root.stamp)) settled = false;
    }
    rest.settled = settled;
    rest.pieces = &pieces;
    rest.resets = ContainerResetCount();
    rest.count = step.count;
    rest.nextId = pieces.nextEntityId();
    rest.nextFrame = frame + 1;
    rest.dt = step.dt;
    rest.year = step.year;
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

void FallingBranch::writeSavedRecord(JsonTextWriter& out) const {
    FallingBranchRecord().stream(*this, out);
}

// A save holds the piece as of the last finished step, its sums counted up.
JSONValue FallingBranch::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    const uint64_t counted = LeftUntil(restingPieces, state.world.untypedContainer(EntityType::FallingBranch),
                                       state.world.frameNumber);
    if (firstUncountedFrame >= counted) return FallingBranchRecord().write(*this, allocator);
    return FallingBranchRecord().write(savedCopy(state), allocator);
}

void FallingBranch::setupFromJSON(const JSONValue& value, TreeGameState&) {
    FallingBranchRecord().read(value, *this);
}

WILDMERE_RECORD_CHECK(FallingBranch,
                      [](const JSONValue& value) { return FallingBranchRecord().check(value); })

} // namespace Process
