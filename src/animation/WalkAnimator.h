#pragma once
// The procedural gait of the four-legged animals. A walk animator stands its animal's mesh on the
// ground path at an arc length (the path offset), carries the body while the planted feet stay put,
// lifts the feet in diagonal pairs and plays each step out along a half-sine arc, tilts the body with
// the slope, bobs the head, swims in deep water and runs the nose-target actions (walk until the nose
// is over a leaf, lower the head, eat, raise it again).
//
// One animator serves every legged animal. What differs between animals (their tuning, the depth at
// which they swim, how they pick a landing spot, their action names and the order of their saved
// record) is a `WalkTraits` table; an animal's own actions run through its traits' action hook. The
// animator keeps no reference to the mesh: every operation receives it, and the joint indices found
// by `setup` are valid only for that mesh (mirroring it keeps them valid).
#include "animation/Mesh.h"
#include "animation/PivotRotation.h"
#include "base/JSONTypes.h"
#include "base/MathTypes.h"
#include "parameters/PathCursor.h"
#include "parameters/PathEdge.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Process {

class Mesh;
class Path;
class WalkAnimator;
struct TreeGameState;

// One foot in the air.
struct LegMovement {
    float t = 0.0f;      // seconds since the foot left the ground
    vec2 endPos{0.0f};   // where the ankle lands
    vec2 startPos{0.0f}; // where the ankle left the ground

    bool operator==(const LegMovement&) const = default;
};

// The feet in the air, by ankle joint, kept in ankle order. A walker has four feet, so a short vector
// searched in order does what a hash map did without allocating a node for every step a foot takes:
// once it has grown, lifting and landing a foot allocate nothing. The interface is the map's own
// subset the walkers use. The ankles up are also kept as bits, which the carry asks of every leg every
// step; an ankle is never changed through an iterator, only its step.
class FeetInTheAir {
  public:
    using value_type = std::pair<int32_t, LegMovement>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return _feet.begin(); }
    iterator end() { return _feet.end(); }
    const_iterator begin() const { return _feet.begin(); }
    const_iterator end() const { return _feet.end(); }
    bool empty() const { return _feet.empty(); }
    std::size_t size() const { return _feet.size(); }
    void clear() { // keeps the room
        _feet.clear();
        _upBits = 0;
        _upBeyondBits = false;
    }
    void reserve(std::size_t n) { _feet.reserve(n); }

    iterator find(int32_t ankle) {
        auto it = lowerBound(ankle);
        return it != _feet.end() && it->first == ankle ? it : _feet.end();
    }
    const_iterator find(int32_t ankle) const { return const_cast<FeetInTheAir*>(this)->find(ankle); }
    std::size_t count(int32_t ankle) const { return find(ankle) != end() ? 1 : 0; }
    // Whether the ankle's foot is up, from the bits for an ankle below 64.
    bool isUp(int32_t ankle) const {
        if (ankle >= 0 && ankle < 64) return ((_upBits >> ankle) & 1u) != 0;
        return _upBeyondBits && count(ankle) != 0;
    }
    // The ankles up below 64 as bits, and whether one lies beyond them.
    uint64_t upBits() const { return _upBits; }
    bool upBeyondBits() const { return _upBeyondBits; }
    LegMovement& at(int32_t ankle);
    const LegMovement& at(int32_t ankle) const { return const_cast<FeetInTheAir*>(this)->at(ankle); }
    // The foot's step, a new one at zero when the foot was down.
    LegMovement& operator[](int32_t ankle) {
        auto it = lowerBound(ankle);
        if (it != _feet.end() && it->first == ankle) return it->second;
        if (_feet.capacity() == 0) {
            _feet.reserve(4);
            it = _feet.begin();
        }
        noteUp(ankle);
        return _feet.insert(it, value_type{ankle, LegMovement{}})->second;
    }
    // Removes the feet `pred` holds for; the others keep their order.
    template <class Pred> std::size_t eraseIf(Pred pred) {
        const std::size_t erased = std::erase_if(_feet, pred);
        if (erased != 0) {
            _upBits = 0;
            _upBeyondBits = false;
            for (const value_type& foot : _feet)
                noteUp(foot.first);
        }
        return erased;
    }

    bool operator==(const FeetInTheAir& other) const { return _feet == other._feet; }

  private:
    iterator lowerBound(int32_t ankle) {
        auto it = _feet.begin();
        while (it != _feet.end() && it->first < ankle)
            ++it;
        return it;
    }
    void noteUp(int32_t ankle) {
        if (ankle >= 0 && ankle < 64)
            _upBits |= uint64_t{1} << ankle;
        else
            _upBeyondBits = true;
    }

    std::vector<value_type> _feet;
    uint64_t _upBits = 0;
    bool _upBeyondBits = false;
};

// The actions every walker shares; an animal's own actions take the codes after these.
namespace WalkActionCode {
inline constexpr int32_t kIdle = 0;
inline constexpr int32_t kMoveForwards = 1;
} // namespace WalkActionCode

// Where a lifted foot is set down: the ground point nearest the aimed spot, or the ground straight
// above or below it.
enum class LandingQuery { ClosestPoint, StraightDown };

inline constexpr std::array<const char*, 4> kTailJointNames{"Tail Base", "Tail Mid 1", "Tail Mid 2",
                                                            "Tail Tip"};

// How far the neck, head, ear and nose turn with the stride, per unit of the walker's head bob: the neck
// by sin(phase), the head and the ear by sin(phase + 0.5), the nose by sin(phase + 1), each times the
// bob factor and its own amplitude. A joint whose amplitude is 0 is not turned at all.
struct HeadBob {
    float neck = 0.0f;
    float head = 0.0f;
    float ear = 0.0f;
    float nose = 0.0f;
    // The neck is first turned back by the body's tilt, so the head is carried level on a slope.
    bool levelNeck = false;
};

// The deer's head bob, which most walkers keep.
inline constexpr HeadBob kDeerHeadBob{0.04f, 0.03f, 0.06f, 0.03f};

// How a lunge's landing sets an ankle down: on the ground point itself, or moved by the offset to it
// (the same spot but for rounding, which a replayed run would see).
enum class FootDrop { ToGroundPoint, ByOffset };

struct WalkTraits {
    const char* name = "";

    // ----- Constructor values
    float stepLength = 220.0f;
    float stepDuration = 0.3f;
    float stepHeight = 20.0f;
    float forwardsEdge = 0.8f;
    float backwardsEdge = 0.2f;
    float speed = 120.0f;
    int32_t firstAction = WalkActionCode::kIdle;

    // Whether the mesh has "Ear" and "Nose" joints. The small walkers have neither: their ear and nose
    // indices then name the head, by which they also judge their facing, and their record leaves both out.
    bool earAndNose = true;
    // Whether a mesh with a "Nose" also has an "Ear" (the wolverine's has none): without one the ear index
    // names the head and the record leaves it out.
    bool hasEar = true;

    // Front Left, Front Right, Back Left, Back Right.
    std::array<const char*, 4> ankleNames{"Front Left Ankle", "Front Right Ankle", "Back Left Ankle",
                                          "Back Right Ankle"};

    // ----- Gait
    float swimDepth = 120.0f;  // the root stays this far below the water surface at most
    float paddleReach = 40.0f; // a swimming foot strokes this far ahead of its rest spot
    // A swimmer faster than it walks: each swimming step goes this fraction of its walking step further.
    float swimSpeedUp = 0.0f;
    // The speed-up only while `canSwimFast` holds (a newt with its tail); there the body is held at the
    // swimming depth also where the further step reaches shallower ground.
    bool swimSpeedUpNeedsFastSwim = false;
    bool resetWhenFeetFarOff = true;   // a foot 400 units off its rest spot puts every foot down afresh
    bool restShapeLegsOnReset = true;  // on a reset the lower legs take their rest shape under the root
    bool deviationInBodyFrame = false; // trailing and ahead are judged along the tilted body
    LandingQuery landingQuery = LandingQuery::ClosestPoint;
    // Steep back legs (tilt beyond a quarter turn) land on the closest point even when the query
    // above is StraightDown.
    bool steepBackLegsUseClosestPoint = false;
    int reachRetries = 1;             // tries to pull an out-of-reach landing spot towards the start
    int reachRetriesClosestPoint = 1; // the same when the query was the closest point
    float reachPull = 0.75f;          // a retry aims at start + pull × (landing − start)
    // A leg reaches 1.4 × 1.5 × its length times the walker's normalised speed E, but never less than
    // this many times: the slow small walkers reach as far as at E = 1.
    float reachFloor = 0.72f;
    // The climbers' landing spots are the closest points over the whole path (a branch doubles back in
    // x), not only over the segments near the spot's x.
    bool landsOnWholePath = false;
    // A walker with a gait of its own (the marten's climbing stands): every stand of the shared machine
    // (the set-up's, a wrap) goes through it instead of the shared one.
    void (*ownStepTo)(WalkAnimator& animator, Mesh& mesh, const Path& ground, float pathOffset, bool reset,
                      float dt) = nullptr;
    // What such a gait adds to a step of the shared one (a walk step of the machine, or its own call
    // without a reset), after it.
    void (*afterWalk)(WalkAnimator& animator, Mesh& mesh, const Path& ground, float pathOffset,
                      float dt) = nullptr;
    // Step length, height and duration and the head bob from the animal's size and its speed E
    // relative to 300 × size per second.
    void (*tuneGait)(WalkAnimator& animator, float size, float e) = nullptr;

    // ----- Actions
    // The nose-target actions' codes; -1 for an animal that has none.
    int32_t moveToNoseTarget = -1;
    int32_t moveHeadToNoseTarget = -1;
    int32_t eating = -1;
    int32_t moveHeadFromNoseTarget = -1;
    // Their pace: the neck turns down and up at these rates (radians a second), and the animal eats
    // until it has eaten this long.
    float noseLowerRate = 2.0f;
    float eatingSeconds = 1.5f;
    float noseRaiseRate = 1.5f;
    // What follows once the head is back up, and whether that action starts from its beginning.
    int32_t afterNoseRaised = WalkActionCode::kIdle;
    bool afterNoseRaisedFromStart = false;
    // `moveNoseToTarget` starts the walk even where no ground lies under the target or the nose, keeping
    // the missed ray's -1 as an arc length.
    bool noseTargetUnchecked = false;
    // An action of the animal's own that walks like MoveToNoseTarget and bobs and sways as it walks
    // (the bear's walk to a trunk); -1 for none.
    int32_t walksAndSwaysIn = -1;
    // Runs an action the shared machine does not know; may be null.
    void (*ownAction)(WalkAnimator& animator, Mesh& mesh, const Path& ground, float dt) = nullptr;
    // The action names of the saved record, index = code.
    const char* const* actionNames = nullptr;
    int32_t actionCount = 0;

    // ----- Tail, pounce and sway
    // The tail joints the animal needs, in the order "Tail Base", "Tail Mid 1", "Tail Mid 2", "Tail Tip".
    // They are looked for right after the head, and the saved record keeps them after the body centre.
    std::array<bool, 4> tailJoints{};
    // The mesh's names of those joints (a tail with one middle joint may call it "Tail Mid"); a missing
    // one is reported by its name in lower case. The record keys the first middle joint by `tailMid1Key`.
    std::array<const char*, 4> tailJointNames = kTailJointNames;
    const char* tailMid1Key = "_tailMid1JointI";
    // The record keeps whether a jump has landed (`_jumpHasLanded`): the pouncers read it, the small
    // walkers only carry it.
    bool keepsJumpLanded = false;
    // The tail is looked for after the body centre, before the ankles, and its joints are saved after
    // "_jumpHasLanded" (the newt's); otherwise right after the head and after the body centre.
    bool tailAfterBody = false;
    // The deer's head bob while walking. An animal may turn it off and sway in its own way, or add to it.
    bool deerHeadBob = true;
    void (*sway)(WalkAnimator& animator, Mesh& mesh) = nullptr;

    // ----- Level walking and tilt
    // The animal can walk level at `digY` while its arc length runs on along the ground (a digger walking
    // into a hill): the body is held there, stepping feet are set down on that line and the head bob is
    // twice as strong. The record keeps `digY`.
    bool digs = false;
    // The body tilts toward the path a little ahead of it (by its speed); false: the path under it.
    bool tiltLooksAhead = true;
    float tiltWeight = 0.98f; // the tilt filter's weight per 1/60 s
    // The speed filter also runs on a reset (a forced stand), not only on a step.
    bool speedFilterOnReset = false;

    // ----- Saved record
    bool waterSurfaceFirstInRecord = false;
    // The animal keeps the action it had before the last change (`_prevAction`, saved before "_action").
    bool keepsPreviousAction = false;
    // The animal rises out of a crouch it landed in: it keeps the standing pose it crouched from
    // (`_crouchAnimationStartPose`, saved when not empty) and two body-centre positions.
    bool keepsCrouchPose = false;
    // The animal climbs: the record keeps `isInTree`, the path's direction and normal, the forced
    // reset and the scrabbling time.
    bool climbs = false;
    // The record keeps `canSwimFast`.
    bool keepsFastSwim = false;
    // The bear's back rub: "Body Back" is a needed joint (looked for after the body centre), the hind
    // lower legs are kept as a set of their own, a hind paw bends toward its lower leg as the foot comes
    // forward, and the nose-target members are the back target's (saved under the back's names).
    bool rubsBack = false;
};

class WalkAnimator {
  public:
    // ----- Tuning and state, in the order of the saved record
    float waterSurfaceY = FLT_MAX; // FLT_MAX: no water under the animal
    float stepLength = 0.0f;
    float stepDuration = 0.0f;
    float stepHeight = 0.0f;
    float forwardsEdge = 0.0f;
    float backwardsEdge = 0.0f;
    float speed = 0.0f; // arc length per second; the sign is the direction along the path
    bool loopWalk = false;
    bool allowBackwardsLegMomement = false;
    std::string error; // why setup failed; an animator with an error does nothing
    int32_t _rootJointI = -1;
    int32_t _headJointI = -1;
    int32_t _neckJointI = -1;
    int32_t _earJointI = -1;
    int32_t _noseJointI = -1;
    int32_t _bodyCenterJointI = -1;
    // Only for animals whose traits name tail joints; -1 otherwise.
    int32_t _tailBaseJointI = -1;
    int32_t _tailMid1JointI = -1;
    int32_t _tailMid2JointI = -1;
    int32_t _tailTipJointI = -1;
    bool _jumpHasLanded = false; // a pouncing animal's running jump has been put down
    float _lowPassedBodyRotation = 0.0f;
    float _headToNoseTargetRotation = 0.0f;
    int32_t _action = WalkActionCode::kIdle;
    float _lowPassedSpeed = 0.0f;
    float _bobFactor = 0.0f;
    FeetInTheAir _legMovements; // by ankle joint, while the foot is up
    std::vector<int32_t> _ankleJointIndices;                // FL, FR, BL, BR
    // Joints the subtree operations never move: the ankles, their knees and everything below an ankle.
    std::unordered_set<int32_t> _kneeDescendantJointIndices;
    // Per ankle, the joints below it (hooves, toes), which follow it at their rest offset.
    std::unordered_map<int32_t, std::unordered_set<int32_t>> _ankleDescendantJoints;
    vec2 _noseTargetPosition{0.0f};
    float _targetNosePathOffset = 0.0f;
    float _startNosePathOffset = 0.0f;
    float _actionT = 0.0f;
    float _pathOffset = 0.0f;
    // Only for animals whose traits keep them (see WalkTraits).
    int32_t _prevAction = WalkActionCode::kIdle;
    std::vector<Joint> _crouchAnimationStartPose; // empty, or one joint per joint of the mesh
    vec2 _bodyCenterInitialPos{0.0f};             // saved and read back; nothing moves by them
    vec2 _bodyCenterCrouchPos{0.0f};
    // The diggers': the height the body is held at while walking level; FLT_MAX while it follows the
    // ground.
    float digY = FLT_MAX;
    bool canSwimFast = false; // a newt with its tail swims half as fast again
    // The climber's: set by the animal while it climbs (a forced stand then scrabbles the feet), the
    // path's direction at the last stand and the normal taken from it, the forced reset of a landing and
    // the seconds of scrabbling.
    bool isInTree = false;
    vec2 pathForward{0.0f};
    vec2 pathUp{0.0f};
    bool timeToForcePoseReset = false;
    float _footAnimationT = 0.0f;
    // The bear's: its hindquarters and the hind lower legs (the hind ankles, their knees and every
    // joint below either ankle), which the rub's subtree moves leave where they stand.
    int32_t _bodyBackJointI = -1;
    std::unordered_set<int32_t> _backKneeDescendantJointIndices;

    explicit WalkAnimator(const WalkTraits& traits);
    const WalkTraits& traits() const { return *_traits; }

    // Binds the animator, made fresh (whatever it was set up on before), to a mesh whose rest joints are
    // final (scaled, mirrored) and stands it on the ground at the path offset. A failure sets `error`.
    void setup(Mesh& mesh, const Path& ground, float pathOffset);

    // ----- Per step
    void update(Mesh& mesh, const Path& ground, float dt);
    // Carries the body to the path offset and starts the steps the feet need (see WalkAnimator.cpp).
    void stepTo(Mesh& mesh, const Path& ground, float pathOffset, bool reset, float dt);
    void startMoving() { _action = WalkActionCode::kMoveForwards; }
    // Walks until the nose is over the target, then lowers the head to it; turns the animal first
    // when the target lies behind. Ignored when there is no ground under the target or the nose
    // (unless the traits keep a missed ray).
    void moveNoseToTarget(Mesh& mesh, const Path& ground, vec2 target);
    // Lowers the head to the target at once, where the animal stands (for an animal with the
    // nose-target actions).
    void moveHeadToNoseTarget(vec2 target);
    // Any height but the largest float (and not a NaN a damaged save may hold) is a level walk.
    bool isDigging() const { return digY < FLT_MAX || digY > FLT_MAX; }

    // ----- Joint-tree operations. The subtree operations leave the lower legs alone.
    // +1 when the animal faces +x. Inline: the step and the sways ask it several times a step.
    float facingDirection(const Mesh& mesh) const {
        return mesh.joints[static_cast<std::size_t>(_rootJointI)].position.x >=
                       mesh.joints[static_cast<std::size_t>(_noseJointI)].position.x
                   ? -1.0f
                   : 1.0f;
    }
    // Where the stride stands, 0 to 2π: how far the first ankle has come between its step edges. The
    // head bobs and the sways follow it.
    float stridePhase(const Mesh& mesh) const;
    int32_t& tailJoint(size_t which); // 0 base, 1 first middle, 2 second middle, 3 tip
    static bool isJointDescendant(const Mesh& mesh, int32_t joint, int32_t ancestor);
    void translateJointSubtree(Mesh& mesh, int32_t joint, vec2 offset) const;
    // One turn of a run of subtree turns.
    struct SubtreeTurn {
        int32_t joint = -1;
        float angle = 0.0f;
    };
    // Each turn in order, about the joint's parent. Inline, with the single turn: the sways and nods turn
    // a few small subtrees every step, where the call and the walk over the run cost about as much as
    // the arithmetic; built where they turn, a run of a fixed length unrolls.
    [[gnu::always_inline]] void rotateJointSubtrees(Mesh& mesh, std::span<const SubtreeTurn> turns) const {
        mesh.solveDueLegs();
        Joint* const pose = mesh.pose.data();
        for (const SubtreeTurn& t : turns) {
            const int32_t parent = mesh.joints[static_cast<std::size_t>(t.joint)].parentI;
            if (parent == -1) continue;
            PivotTurns::TurnInPlace(pose, movedSubtree(mesh, t.joint),
                                    PivotRotation(pose[parent].position, t.angle));
        }
    }
    void rotateJointSubtree(Mesh& mesh, int32_t joint, float angle) const {
        const SubtreeTurn turn{joint, angle};
        rotateJointSubtrees(mesh, std::span<const SubtreeTurn>(&turn, 1));
    }
    // One turn of a sway: the joint's subtree about its parent by sin(argument) · factor · amplitude.
    struct SwayTurn {
        int32_t joint = -1;
        float argument = 0.0f;
        float factor = 1.0f;
        float amplitude = 1.0f;
    };
    // The turns in order, each what rotateJointSubtree makes of its angle, left due on the mesh (see
    // Mesh::DueTurn) where they can wait: for the end of a step, whose next walk sets the turned joints
    // afresh. The head bob leaves its turns the same way.
    void leaveSwayDue(Mesh& mesh, std::span<const SwayTurn> turns) const;
    // The subtree in its rest shape around the posed root, turned by angle about the joint's parent.
    void rotateJointSubtreeRelativeToRoot(Mesh& mesh, int32_t joint, float angle) const;
    // Moves an ankle, re-solves its leg and carries the hooves along (the bear's hind paws bend toward
    // the lower leg as the foot comes forward).
    void placeJoint(Mesh& mesh, int32_t joint, vec2 position) const;
    // Pulls every leg back to its bone lengths (a carried animal's legs hang instead of stretching).
    void keepIKHandleLengths(Mesh& mesh) const;

    // ----- Poses the walkers share
    // Turns the neck, head, ear and nose with the stride (see HeadBob).
    void bobHead(Mesh& mesh, const HeadBob& bob = kDeerHeadBob);
    // Sets every ankle on the ground point nearest it, carrying the joints below it along (a lunge
    // coming down).
    void dropFeetOnGround(Mesh& mesh, const Path& ground, FootDrop drop);
    // Stands the animal on the ground point nearest its root, feet under it and none in the air (a lunge
    // that is over); dt is the step time the stand is taken in.
    void seatOnGroundUnderRoot(Mesh& mesh, const Path& ground, float dt);
    // A jump's end: every step in the air is dropped and the ankles and what hangs below them go to
    // their rest offsets under the posed root.
    void putFeetUnderRoot(Mesh& mesh);

    // "" when every joint index fits the mesh and every ankle is the tip of one of its legs; else the
    // first mismatch. A saved record is checked with it before its animator runs.
    std::string checkAgainstMesh(const Mesh& mesh) const;

    // The name of an action code in the saved record ("Unknown" outside the table) and back (0 for a
    // name the table lacks).
    const char* actionName(int32_t action) const;
    int32_t actionFromName(std::string_view name) const;

    // ----- Saved record "animator" (animation/WalkAnimatorRecord.cpp). The game state is not used.
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const;
    // Reads the members the record names; the others keep their values. Trusts nothing but checks
    // nothing against the mesh either: see ReadWalkAnimatorRecord for a loaded animal.
    void setupFromJSON(const JSONValue& value, TreeGameState& state);

  protected:
    // The shared gait's stepTo, for a walker whose traits name a gait of its own that builds on it.
    void sharedStepTo(Mesh& mesh, const Path& ground, float pathOffset, bool reset, float dt);
    // The steps of update, for animals whose own update adds to them.
    void runAction(Mesh& mesh, const Path& ground, float dt);
    void wrapLoopWalk(Mesh& mesh, const Path& ground, float dt);
    void advanceFeetInTheAir(Mesh& mesh, float dt);
    // Whether a walk may leave its legs unsolved for the step's close: no knee is another leg's hip or
    // ankle, nor carries a joint a turn of the head or a sway pivots on it, so a knee solved before the
    // close is never read and is solved afresh.
    bool legsSolvedLater(const Mesh& mesh) const;
    // runAction, its walks leaving the legs unsolved when `legsSolvedLater` said so.
    void runAction(Mesh& mesh, const Path& ground, float dt, bool legsSolvedLater);
    // stepTo without a reset, leaving the legs unsolved when `legsSolvedLater` said so.
    void walkTo(Mesh& mesh, const Path& ground, float pathOffset, float dt, bool legsSolvedLater) {
        carryTo(mesh, ground, pathOffset, false, dt, !legsSolvedLater);
    }
    // The step's close: every leg solved for where its foot ends up, the feet in the air carried on.
    // Where the solve may wait for a reader (see `Mesh::legsDue`), it is left to it.
    void closeStep(Mesh& mesh, float dt);
    // A step's first word on legs left due by the last close: a step that reads no knee before its own
    // close (`shared`: the shared walk or head actions with `legsSolvedLater`, no wrap) leaves them, as
    // that close solves them afresh; any other solves them now, as they stood.
    void openStep(Mesh& mesh, bool shared) const;
    // Whether the action is one the shared machine runs (not the animal's own).
    bool sharedAction() const;

    // For the span of one step: the kept lists and leg facts are brought up to date with the mesh here,
    // once, and trusted until the scope ends instead of being checked at every subtree turn. A step
    // writes positions and never replaces a list of the mesh or changes the lower-leg set; the one
    // replacement an animation may make, the pose list when its length differs from the rest joints',
    // cannot happen while the lengths agree, which the trust asks.
    class KeptForStep {
      public:
        KeptForStep(const WalkAnimator& animator, const Mesh& mesh);
        ~KeptForStep() { _animator._kept.trusted = _previous; }
        KeptForStep(const KeptForStep&) = delete;
        KeptForStep& operator=(const KeptForStep&) = delete;

      private:
        const WalkAnimator& _animator;
        const Mesh* _previous;
    };

  private:
    // stepTo; without its closing solve of every leg when `solveLegs` is false, for a caller that
    // solves every leg later in the step and reads no knee before that.
    void carryTo(Mesh& mesh, const Path& ground, float pathOffset, bool reset, float dt, bool solveLegs);
    // advanceFeetInTheAir with the knees' independence already known; some foot is in the air. Without
    // `solveLegs` the final solve of every leg is left to the caller.
    void advanceFeet(Mesh& mesh, float dt, bool kneesStandAlone, bool solveLegs);

    // What the step asks of the mesh's joint tree and of the lower-leg set, worked out once and kept
    // (see KeptJoints below) instead of every step.
    struct LegFacts {
        // No leg's knee is the hip or the ankle of a leg: a knee follows from its own leg's hip and
        // ankle alone, so the last solve of a leg decides it whatever solves came before.
        bool kneesStandAlone = true;
        // Every joint hanging from a knee is a lower-leg joint: no subtree turn above the legs pivots on
        // a knee.
        bool kneesCarryOnlyLowerLegs = true;
        // No joint the shared step reads or turns about by name (the root, head, neck, ear, nose, body
        // centre and tail joints and their parents) and no joint below an ankle is a knee.
        bool namedJointsAreNoKnees = true;
        uint64_t kneeBits = 0; // Mesh::kneeBits
        // The lower-leg set as bits over the joint indices below 64; `beyondBits` when it also holds
        // an index the bits cannot.
        uint64_t lowerLegBits = 0;
        bool beyondBits = false;
        // Per ankle, the joints below it (hooves, toes), as `_ankleDescendantJoints` lists them.
        std::vector<std::pair<int32_t, std::vector<int32_t>>> belowAnkle;
        // Per joint below 64, its entry in belowAnkle; -1 while it has none. A foot in the air is
        // placed every step, and a search of the entries cost more than the placing.
        std::array<int8_t, 64> belowSlot = [] {
            std::array<int8_t, 64> none;
            none.fill(-1);
            return none;
        }();
    };
    // The lower-leg facts for the mesh, brought up to date with it first.
    const LegFacts& legFacts(const Mesh& mesh) const {
        if (!keptFits(mesh)) keepFor(mesh);
        return _kept.facts;
    }
    // The joints a carry of the body must move itself, in rising order: every joint but the lower legs
    // and those the body centre's turn, which follows the carry, puts in place from their rest offsets.
    const std::vector<int32_t>& carriedJoints(const Mesh& mesh) const {
        if (keptFits(mesh) && _kept.carriedKept && _kept.carriedFor == _bodyCenterJointI)
            return _kept.carried;
        return keepCarried(mesh);
    }
    const std::vector<int32_t>& keepCarried(const Mesh& mesh) const; // carriedJoints, kept afresh
    bool isLowerLeg(const LegFacts& facts, int32_t joint) const;
    // Puts an ankle at `position` and carries the joints below it along, as they stand from it at rest.
    void moveAnkleAndBelow(Mesh& mesh, const LegFacts& facts, int32_t ankle, vec2 position) const;
    // The joints a subtree operation on `joint` moves (its subtree less the lower legs), in rising
    // order: worked out once and kept, since the head bob turns the same few subtrees every step. The
    // usual answer, a kept list of a joint with a slot, is found here; the rest in keepSubtree.
    struct MovedSubtree;
    const MovedSubtree& movedEntry(const Mesh& mesh, int32_t joint) const {
        if (joint >= 0 && joint < 64 && keptFits(mesh)) {
            if (const int8_t slot = _kept.movedSlot[static_cast<std::size_t>(joint)]; slot >= 0)
                return _kept.movedSubtrees[static_cast<std::size_t>(slot)];
        }
        return keepSubtree(mesh, joint);
    }
    const std::vector<int32_t>& movedSubtree(const Mesh& mesh, int32_t joint) const {
        return movedEntry(mesh, joint).moved;
    }
    const MovedSubtree& keepSubtree(const Mesh& mesh, int32_t joint) const;
    // Leaves the turn of `joint`'s subtree about its parent by `angle`'s angle due on the mesh, or makes
    // it now where it cannot wait (see leaveSwayDue).
    void leaveTurnDue(Mesh& mesh, int32_t joint, const Mesh::DueTurn& angle) const;
    // Keeps the head bob's turns for `joints` (neck, head, ear, nose) from their kept lists.
    void keepBob(const Mesh& mesh, const std::array<int32_t, 4>& joints) const;
    // bobHead, inline where the step bobs the head with the deer's bob, whose amplitudes are then known.
    void bobHeadWith(Mesh& mesh, const HeadBob& bob);
    // Whether the carry and the tilt of the body set every joint of `joints` afresh from the rest shape,
    // reading none of them first.
    bool tiltSetsAfresh(const Mesh& mesh, uint64_t joints) const;

    std::string missingTailJoint(); // the set-up's text for the first needed tail joint not found
    bool landsOnClosestPoint(int32_t ankleSlot) const;
    // `wholePath`: the closest point over every segment (a climber's branch), not only those near x.
    static vec2 groundPoint(const Path& ground, bool closest, bool wholePath, vec2 query, vec2 fallback);
    // The bear's placing of the joints below a hind ankle: they bend toward the lower leg as the foot
    // comes forward of its rest spot (see placeJoint). The ankle stands at its place and its leg is solved.
    void bendBelowHindAnkle(Mesh& mesh, const LegFacts& facts, int32_t ankle, vec2 position) const;

    const WalkTraits* _traits;

    // What movedSubtree and legFacts keep, not saved. It holds for one joint list, one pose, one list of
    // legs and one lower-leg set: it is worked out again when the operations receive another joint, pose
    // or leg list (another address or length, as a copied animal's) or the lower-leg set changes size,
    // and setup and a record read drop it. A copied or moved animator starts without it, so a record read
    // into a copy never keeps what the copy's source had worked out.
    struct MovedSubtree {
        int32_t joint = -1;
        std::vector<int32_t> moved;
        uint64_t bits = 0;   // `moved` as bits over the joint indices,
        bool inBits = false; // when every one of them lies below 64
        // The joint's parent, about which its subtree turns; -1 for a root (or a joint the mesh lacks),
        // which a turn leaves alone.
        int32_t pivot = -1;
        // A turn of the subtree may be left due on the mesh (see leaveTurnDue): the head bob and the sways
        // leave several every step, and the facts deciding it hold as long as the list.
        bool waits = false;
        // A turn of the subtree's rest shape stood at the root may be left due too (the body's tilt): it
        // may wait, neither its pivot nor the root lies in it or among the lower legs, and every leg's
        // foot is a lower leg.
        bool tiltWaits = false;
    };
    struct KeptJoints {
        bool valid = false;
        // The lists' ends, compared rather than their lengths, which cost a division each.
        const Joint* joints = nullptr;
        const Joint* jointsEnd = nullptr;
        const Joint* pose = nullptr;
        const Joint* poseEnd = nullptr;
        const IKHandle* legs = nullptr;
        const IKHandle* legsEnd = nullptr;
        std::size_t kneeCount = 0;
        bool poseMatchesJoints = false; // the pose and rest lists have the same length
        // The mesh a step is running on, whose fit was checked when the step began (KeptForStep).
        const Mesh* trusted = nullptr;
        LegFacts facts;
        std::vector<MovedSubtree> movedSubtrees;
        // Per joint below 64, its entry in movedSubtrees; -1 while it has none.
        std::array<int8_t, 64> movedSlot;
        bool carriedKept = false;
        int32_t carriedFor = -1; // the body centre `carried` was worked out for
        std::vector<int32_t> carried;
        // The head bob's four turns (neck, head, ear, nose) for the joints named here, worked out from
        // their kept lists: each turn's joints as bits and its pivot, and whether all four may wait.
        bool bobKept = false;
        bool bobWaits = false;
        std::array<int32_t, 4> bobJoints{};
        std::array<uint64_t, 4> bobMoved{};
        std::array<int32_t, 4> bobPivots{};

        KeptJoints() { movedSlot.fill(-1); }
        KeptJoints(const KeptJoints&) : KeptJoints() {}
        KeptJoints& operator=(const KeptJoints&) {
            forget();
            return *this;
        }
        void forget() {
            valid = false;
            trusted = nullptr;
            movedSubtrees.clear();
            movedSlot.fill(-1);
            carriedKept = false;
            bobKept = false;
        }
    };
    // Whether the kept lists and facts were worked out for this mesh and the present lower-leg set.
    bool keptFits(const Mesh& mesh) const {
        const KeptJoints& k = _kept;
        if (k.trusted == &mesh) return true;
        return k.valid && k.joints == std::to_address(mesh.joints.begin()) &&
               k.jointsEnd == std::to_address(mesh.joints.end()) &&
               k.pose == std::to_address(mesh.pose.begin()) &&
               k.poseEnd == std::to_address(mesh.pose.end()) &&
               k.legs == std::to_address(mesh.ikHandles.begin()) &&
               k.legsEnd == std::to_address(mesh.ikHandles.end()) &&
               k.kneeCount == _kneeDescendantJointIndices.size();
    }
    void keepFor(const Mesh& mesh) const;
    mutable KeptJoints _kept;
    // Where the body's last read of the ground landed; a hint only, not saved.
    mutable PathCursor _groundCursor;
    mutable KeptPathEdge _groundEdge; // the edge the last read of the ground landed on
    // The edge the look ahead for the tilt landed on, with the direction read there.
    mutable KeptPathDirection _groundAhead;
    // The filters' weights k^(60 dt) last worked out, by the bits of k and dt: every step asks for the
    // same two, and a power is dear. Not saved.
    struct KeptWeight {
        bool kept = false;
        uint32_t k = 0;
        uint32_t dt = 0;
        float weight = 0.0f;
    };
    mutable std::array<KeptWeight, 2> _keptWeights{};
    float stepWeight(float k, float dt) const {
        const auto kBits = std::bit_cast<uint32_t>(k);
        const auto dtBits = std::bit_cast<uint32_t>(dt);
        for (const KeptWeight& w : _keptWeights)
            if (w.kept && w.k == kBits && w.dt == dtBits) return w.weight;
        return keepWeight(k, dt);
    }
    float keepWeight(float k, float dt) const; // stepWeight for a weight not kept
    // Trigonometry the step asks again and again, kept by the bits of what it was worked out from, so a
    // kept answer is the answer. The ground is straight between its points: the direction ahead of the
    // body repeats until the walker reaches the next one, and the filtered tilt settles on one angle on an
    // even slope. Every step of every foot runs through the same few fractions of its arc while the
    // step's time and the step rate stay; those are kept in a small table, where a fraction pushes out
    // the one sharing its place. Not saved; a copied or moved animator starts without them.
    struct KeptArc {
        uint64_t key = 0; // the fraction's bits with the bit above them set; 0 for an empty place
        double sine = 0.0;
    };
    struct KeptTrig {
        bool slopeKept = false;
        uint64_t ahead = 0; // the direction's bits
        float slope = 0.0f;
        bool turnKept = false;
        uint32_t angle = 0;
        float cosine = 1.0f;
        float sine = 0.0f;
        // The body's frame for a walker judging its feet along the tilted body: the cosine and sine of
        // the negated tilt, by its bits.
        bool frameKept = false;
        uint32_t frameAngle = 0;
        float frameCosine = 1.0f;
        float frameSine = 0.0f;
        std::array<KeptArc, 64> arcs{};

        KeptTrig() = default;
        KeptTrig(const KeptTrig&) {}
        KeptTrig& operator=(const KeptTrig&) {
            slopeKept = false;
            turnKept = false;
            frameKept = false;
            arcs.fill(KeptArc{});
            return *this;
        }
    };
    mutable KeptTrig _keptTrig;
    float slopeOf(vec2 ahead) const; // atan2(ahead.y, ahead.x)
    double arcOf(float u) const;     // sin(u π), the height of a foot's arc at the fraction u of its step

  public:
    // Drops the kept subtree lists and leg facts; for whoever changes the mesh's parent links, its legs,
    // the lower-leg set or the joints below the ankles in place.
    void forgetMovedSubtrees() const { _kept.forget(); }
};

// The gait tables' clamp: the upper bound is applied first, so a range given upside down yields its
// lower bound.
inline float GaitClamp(float v, float lo, float hi) {
    return v < hi ? (v > lo ? v : lo) : (hi > lo ? hi : lo);
}

// How long the mesh's animation lasts in seconds: its frames over its frame rate; 0 for a missing
// animation or one without a positive frame rate.
float AnimationSeconds(const Mesh& mesh, int32_t animation);

// The arc length of the ground straight below a point; -1 when there is none.
float GroundDistanceBelow(const Path& ground, vec2 point);

} // namespace Process
