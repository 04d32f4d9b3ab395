#pragma once
// The body of an animal: a skinned 2D triangle mesh seen from the side. Vertices are weighted to a
// tree of named joints, triangles are filled with one colour each. `joints` is the rest pose the
// vertices were modelled in, `pose` the posture that animations, two-bone IK and the walk animators
// write; updatePosedVertices() carries every vertex from the one to the other.
//
// The data members are read from mesh files and saves (animation/MeshJson.h), which validate every
// index, so the operations here trust them. The derived buffers after the data only carry results
// between calls and reuse their storage from frame to frame.
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct ImDrawList;

namespace Process {

struct ViewTransform;

using Curve = std::vector<KeyFrame>;

struct Joint {
    std::string name;
    vec2 position{0.0f};
    int32_t parentI = -1; // index in the same list; -1 marks a root

    bool operator==(const Joint&) const = default;
};

struct VertexWeight {
    int32_t jointI = 0;
    float value = 0.0f; // used as stored, never normalised

    bool operator==(const VertexWeight&) const = default;
};

struct Vertex {
    vec2 position{0.0f}; // rest position
    std::array<VertexWeight, 3> weights{};

    bool operator==(const Vertex&) const = default;
};

struct Triangle {
    vec4 color{1.0f};
    std::array<int32_t, 3> indices{0, 0, 0};

    bool operator==(const Triangle&) const = default;
};

struct IKHandle {
    int32_t rootJointI = -1;
    int32_t midJointI = -1;
    int32_t tipJointI = -1;
    float rootToMidLength = 0.0f;
    float midToTipLength = 0.0f;
    // Which side of the root-to-tip line the mid joint bends to: cross(tip - root, mid - root) > 0.
    bool midJointIsLeftOfLine = false;

    bool operator==(const IKHandle&) const = default;
};

// A vertex pinned to the posed surface of a triangle.
struct Decal {
    int32_t vertexI = 0;
    int32_t triangleI = 0;
    vec3 barycentric{0.0f};

    bool operator==(const Decal&) const = default;
};

struct MeshAnimation {
    std::string name;
    int32_t framesPerSecond = 60;
    int32_t durationInFrames = 60;
    std::vector<Curve> keyFramesX; // absolute joint x, per joint index (may be shorter)
    std::vector<Curve> keyFramesY;
    std::vector<Curve> rotations; // added to each joint's bone, per joint index
    std::vector<Curve> distances; // added to each joint's bone length
    Curve rootJointX;
    Curve rootJointY;
    std::vector<Curve> ikHandlesJointX; // tip offsets, per IK handle index
    std::vector<Curve> ikHandlesJointY;

    // Seconds; 0 when the frame rate or the length is not positive, so an action built on it ends at once.
    float durationSeconds() const;
    bool operator==(const MeshAnimation&) const = default;
};

class Mesh {
  public:
    // ----- Data (saved)
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles; // drawing order: later ones cover earlier ones
    std::vector<Joint> joints;       // rest pose
    std::vector<Joint> pose;         // current posture, index for index with joints
    std::vector<Joint> animationStartPose;
    std::vector<IKHandle> ikHandles;
    std::vector<MeshAnimation> animations;
    std::vector<Decal> decals;

    // ----- Derived buffers (never saved)
    std::vector<vec2> posedVertices;
    std::vector<int32_t> outline;
    std::vector<int32_t> jointOrder;
    std::vector<float> animationJointAngles;
    std::vector<mat3> skinTransforms;
    std::vector<mat3> restJointTransforms;
    std::vector<bool> restJointVisited;
    std::vector<float> restJointAngles;
    // The inverted rest transforms and the rest joints they were worked out from (positions by their
    // bits, parents), kept because the rest pose seldom changes between posings.
    std::vector<mat3> restJointInverses;
    std::vector<Joint> restJointsInverted;
    // What a box around the posed mesh takes from the rest mesh alone (restReach()), with the vertices,
    // the rest joints' places and the decals it was worked out from, compared by their bytes: the rest
    // mesh changes only when an animal is dressed, scaled or turned, while the box is asked for every
    // frame the animal might be drawn. Worked out by whoever asks, who holds the mesh alone as for
    // posing it.
    struct RestReach {
        bool vouched = false;      // false: a negative weight or a decal pinned outside its triangle
        float reachSquared = 0.0f; // the farthest a vertex lies from a joint it is weighted to, squared
        float shortfall = 0.0f;    // how far its weights, or a decal's corner shares, fall short of one
    };
    mutable bool restReachKept = false;
    mutable RestReach keptRestReach;
    mutable std::vector<Vertex> restReachVertices;
    mutable std::vector<vec2> restReachJoints;
    mutable std::vector<Decal> restReachDecals;
    std::vector<mat3> posedJointTransforms;
    std::vector<bool> posedJointVisited;
    std::vector<float> posedJointAngles;
    // The legs' knees are due: a walker's step left them for whoever reads the pose next, which is the
    // same as solving every handle now, because a knee is a solve of its hip and its ankle alone and
    // neither has moved since. Only set while no knee is another handle's hip or ankle. The mesh's own
    // operations solve them first; code reading or moving `pose` itself calls solveDueLegs() or reads
    // through posedPosition().
    bool legsDue = false;
    // The knees of the legs left due, as bits over the joint indices below 64 (every bit when a knee lies
    // beyond them): a read of any other joint takes the pose as it stands. Set by leaveLegsDue, the only
    // way legs are left due (a solve leaves the bits as they were, and they are read only while legs
    // are due).
    uint64_t dueKnees = ~uint64_t{0};
    // Turns of joint subtrees left for whoever reads the pose next. A walker's head bob and sways turn a
    // few subtrees at the end of its step, and its next step's tilt sets every one of those joints afresh
    // from the rest shape before anything there reads them: most of those turns are never seen. So they
    // are kept here, in the order they were asked for, and made as they would have been made at once
    // before anything reads or moves the pose: the mesh's own operations, solveDueLegs(), posedPosition(),
    // posedJointBounds() and solvedPose() (and through them a copy's operator==, a save, drawing and
    // clicks). Turns are left due only while no leg is (leaveTurnDue solves due legs first), so they are
    // always made before due legs are solved, as they were before the legs were left. A walk that sets
    // every joint they turn afresh, reading none of them first, drops them unmade (dropDueTurns).
    // The body's tilt that a walk ends its carry with is left the same way, as a turn of the body's rest
    // shape (fromRestOf): the next walk sets those joints afresh too, and a step reads few of them.
    struct DueTurn {
        uint64_t moved = 0; // the joints turned, as bits over the joint indices (each below 64)
        int32_t pivot = -1; // the turn is about where this joint stands once the turns before it are made
        // The angle: `argument` itself for a plain turn, else sin(argument) · factor · amplitude, worked
        // out only when the turn is made (a dropped turn never asks for its sine).
        float argument = 0.0f;
        float factor = 1.0f;
        float amplitude = 1.0f;
        bool sine = false;
        // -1: the joints turn from where they stand. Else each first takes its rest offset from this joint
        // (a root no turn moves), stood at where the joint is posed once the turns before are made.
        int32_t fromRestOf = -1;

        float angle() const { return sine ? std::sin(argument) * factor * amplitude : argument; }
    };
    static constexpr uint32_t kMaxDueTurns = 8;
    // The count and the joints lead, beside the legs' flags: every read of a joint asks them.
    uint32_t dueTurnCount = 0;
    uint64_t dueTurnJoints = 0; // every due turn's `moved` together
    std::array<DueTurn, kMaxDueTurns> dueTurns{};

    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    // Vertices, triangles, joints, pose (as a reader sees it: due turns made, due legs solved) and IK
    // handles.
    bool operator==(const Mesh& other) const;

    // ----- Queries
    int32_t rootJointIndex() const;
    int32_t ikHandleIndexWithTip(int32_t tipJointI) const;
    int32_t jointIndex(const std::string& name) const; // first joint of that name, -1 when none
    vec2 minVertexPosition() const;
    vec2 maxVertexPosition() const;
    void setAnimationStartPose(const std::vector<Joint>& start);
    bool updateJointOrder();
    // 0 for an index that names no animation or an animation that cannot play.
    float animationDuration(int32_t animationI) const;
    // The rest reach of the vertices (see RestReach), kept while the rest mesh keeps its bytes.
    const RestReach& restReach() const;

    // ----- Posing
    static void computeJointTransform(const std::vector<Joint>& list, int32_t i,
                                      std::vector<mat3>& transforms, std::vector<float>& angles,
                                      std::vector<bool>& visited);
    void updatePosedVertices();
    // The box around `around` and every vertex updatePosedVertices() places, each first mirrored about
    // around.x (as 2 * around.x - x) when `mirrored`: the bits of posing the mesh and folding its posed
    // vertices in order into the box, without writing them out (posedVertices is left as it was, but
    // for a mesh with decals or without joints, which is posed in full).
    void posedVertexBounds(vec2 around, bool mirrored, vec2& low, vec2& high);

    // ----- Animation and IK
    // Plays animation `animationI` at `time` seconds on top of animationStartPose (or joints when that is
    // empty). A missing animation, or one whose frame rate or length is not positive, leaves the pose
    // alone and returns 0. Returns the frame position used.
    float applyAnimation(int32_t animationI, float time, bool loop, bool mirrored, bool skipIKHandles,
                         float rotation);
    // What applyAnimationAlong did to the pose.
    enum class PosedAlong { Nothing, Chain, Whole };
    // Poses only joint `jointI` and the joints it hangs from, to the bits applyAnimation (IK played, no
    // rotation) would give them, and leaves the rest of the pose as it was; applyAnimation with the same
    // arguments then makes the whole pose that it would have made. Where the chain alone cannot say
    // that (IK handles, a broken tree) it poses the whole mesh at once. `posed` tells which it did
    // (Nothing for an animation that cannot play). Returns the frame position used.
    float applyAnimationAlong(int32_t animationI, float time, bool loop, bool mirrored, int32_t jointI,
                              PosedAlong& posed);
    // Sets joint positions from the absolute key-frame curves; always loops. Returns the frame, truncated.
    int32_t applyAnimationKeyFrames(int32_t animationI, float time);
    // What applyAnimationKeyFrames would make of joint `jointI` standing at `position`, written into
    // `position` without touching the pose; returns the frame it would return.
    int32_t keyFramePosition(int32_t animationI, float time, int32_t jointI, vec2& position) const;
    // Re-places the mid joint of the handle whose tip is `tipJointI`, or of every handle for -1 (which
    // settles due legs). Due turns are made first.
    void solveIK(int32_t tipJointI);
    // Makes whatever is due, the turns and then the legs: the pose is then what a reader sees. Every
    // operation that reads or moves the pose itself calls it first.
    void solveDueLegs() {
        if (dueTurnCount != 0) makeDueTurnsNow();
        if (legsDue) solveIK(-1);
    }
    // Leaves every leg's knee due (see legsDue); `knees` are the knees' bits as dueKnees holds them
    // (kneeBits(), or a copy a caller keeps).
    void leaveLegsDue(uint64_t knees) {
        dueKnees = knees;
        legsDue = true;
    }
    // The legs' knees as bits over the joint indices below 64; every bit when one lies beyond them.
    uint64_t kneeBits() const;
    // Where posed joint `jointI` stands once due turns are made and due legs solved, without making or
    // solving them. Most reads come while nothing is due, or ask for a joint nothing due moves, and take
    // the pose as it stands without a call.
    vec2 posedPosition(int32_t jointI) const {
        const uint64_t due = (legsDue ? dueKnees : uint64_t{0}) | dueTurnJoints;
        if (due == 0 || (jointI >= 0 && jointI < 64 && ((due >> jointI) & 1u) == 0))
            return pose[static_cast<std::size_t>(jointI)].position;
        return duePosition(jointI);
    }
    // The box around every posed joint as posedPosition gives it, without making what is due; false,
    // with the corners left alone, for an empty pose.
    bool posedJointBounds(vec2& low, vec2& high) const;
    // The pose as a reader sees it: a copy with due turns made and due legs solved, the mesh left as it is.
    std::vector<Joint> solvedPose() const;
    // Whether a turn or a leg is due.
    bool poseDue() const { return legsDue || dueTurnCount != 0; }

    // Leaves `turn` due after those already due (see DueTurn). Due legs are solved first, so that the
    // turn is made before them, as now; a full list is made first to make room.
    void leaveTurnDue(const DueTurn& turn) {
        if (legsDue || dueTurnCount == kMaxDueTurns) solveDueLegs();
        dueTurns[dueTurnCount++] = turn;
        dueTurnJoints |= turn.moved;
    }
    // Makes the due turns now, in order, and leaves due legs as they are.
    void makeDueTurns() {
        if (dueTurnCount != 0) makeDueTurnsNow();
    }
    // Forgets the due turns unmade: for a walk about to set every joint they turn afresh without reading
    // any of them, and for a pose set afresh.
    void dropDueTurns() {
        dueTurnCount = 0;
        dueTurnJoints = 0;
    }

  private:
    // Solves due legs and works out every joint's skin transform from the pose (the rest inverses kept
    // while the rest joints keep their bits); false, with nothing done, for a mesh without joints.
    bool updateSkinTransforms();
    // The key-frame animation `animationI` and its frame position at `time`; null when it cannot play.
    const MeshAnimation* keyFrameAnimation(int32_t animationI, float time, float& frame) const;
    // posedPosition of a joint something due may move.
    vec2 duePosition(int32_t jointI) const;
    // Every posed joint's place once what is due is made, into `places` (one per pose joint).
    void settledPlaces(vec2* places) const;
    void makeDueTurnsNow();

  public:
    // ----- Transforms, hit tests, outline
    void scale(vec2 factor, bool withAnimations);
    void scaleUniform(float factor) { scale(vec2(factor), true); }
    void mirrorX();
    void fixTriangleWinding();
    void fixTriangleWindingReversed();
    bool containsPoint(vec2 point) const;
    void generateOutline();

    // ----- Drawing into a GUI draw list (animation/MeshDrawing.cpp)
    // In the world, through the view (a state passes `state.viewTransform()`).
    void draw(const ViewTransform& view, ImDrawList* list) const;
    void drawTinted(const ViewTransform& view, ImDrawList* list, uint32_t color) const;
    void drawFirstTriangles(const ViewTransform& view, ImDrawList* list, int32_t lastIndex) const;
    void drawFirstTrianglesTinted(const ViewTransform& view, ImDrawList* list, uint32_t color,
                                  int32_t lastIndex) const;
    // With the vertex positions taken as screen pixels.
    void drawScreenSpace(ImDrawList* list) const;
    void drawScreenSpaceTinted(ImDrawList* list, uint32_t color) const;
    void drawTriangleRange(ImDrawList* list, int32_t extraIndex, int32_t first, int32_t last) const;
    void drawTriangleRangeTinted(ImDrawList* list, uint32_t color, int32_t extraIndex, int32_t first,
                                 int32_t last) const;
    void drawRestTransformedColored(vec2 position, vec2 scale, vec2 anchor, float angle,
                                    ImDrawList* list) const;
    void drawRestTransformed(vec2 position, vec2 scale, vec2 anchor, float angle, ImDrawList* list,
                             uint32_t color) const;
};

// M · T(p) · R(angle) · T(-p) for column-major 2D affine matrices.
mat3 RotationAboutPoint(const mat3& m, vec2 point, float angle);
// Points on an edge or a corner are inside; either orientation works.
bool PointInTriangle(vec2 p, vec2 a, vec2 b, vec2 c);
// (wa, wb, wc) with p = wa·a + wb·b + wc·c.
vec3 BarycentricCoordinates(vec2 p, vec2 a, vec2 b, vec2 c);
// A triangle colour as the draw list's packed 32-bit colour: each channel clamped to [0, 1].
uint32_t PackMeshColor(vec4 color);

} // namespace Process
