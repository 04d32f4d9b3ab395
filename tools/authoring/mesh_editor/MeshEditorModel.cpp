// The mesh editor's operations that need no window: undo, modes, the walk test, key frames, posing,
// weights, decals and colours.
#include "MeshEditor.h"

#include "animation/BeaverWalkAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Process {

namespace {

// Changes the editor's mesh, selection and view in place, with no drawing. Undo works on whole
// mesh copies: a copy is pushed before an edit, pruned if nothing changed, and swapped back
// through ReplaceMesh, which also repairs the indices the editor holds into the mesh. Posing rests
// on two parallel joint lists, mesh.joints at rest and mesh.pose as moved. PoseFromAnimation fills
// the pose from the curves at the current frame, PoseDrag moves it, and RecordKeyFrames measures
// it against the rest joints and writes the difference back as keys. Key lists must stay sorted by
// time, and curve lists must be grown to the joint count before they are indexed.
constexpr float kSameFrame = 0.001f;

bool MeshEditorSelected(const std::unordered_set<int32_t>& set, int32_t i) {
    return set.count(i) != 0;
}

} // namespace

// The names stand in the order of the enum's values, so a mode added or moved there needs the same
// change here. A value outside the range reads as "Mesh" instead of indexing past the table.
const char* EditorModeName(EditorMode mode) {
    static const char* const kNames[kEditorModeCount] = {"Mesh", "Joints", "Weights",
                                                         "Pose", "Walk",   "Animate"};
    const int32_t i = static_cast<int32_t>(mode);
    return i >= 0 && i < kEditorModeCount ? kNames[i] : "Mesh";
}

bool IsPosedMode(EditorMode mode) {
    return mode == EditorMode::Pose || mode == EditorMode::Walk || mode == EditorMode::Animate;
}

// The joint names alone decide: a mesh with both an "Ear" and a "Nose" joint walks as a deer, and
// one lacking either walks as a beaver. Renaming one of those joints therefore changes the walk.
const WalkTraits& MeshEditor::WalkTraitsForMesh(const Mesh& mesh) {
    if (mesh.jointIndex("Ear") >= 0 && mesh.jointIndex("Nose") >= 0) return DeerWalkTraits();
    return BeaverWalkTraits();
}

// ----- Undo

void PushUndoSnapshot(MeshEditor& editor) {
    // This stores the mesh as it is before the edit, so the call has to come before the first
    // change.
    editor.undoStack.push_back(editor.mesh);
    // The redo steps continue from the state that is about to be edited, so they no longer follow
    // from it.
    editor.redoStack.clear();
}

bool SameUndoStep(const Mesh& a, const Mesh& b) {
    // The mesh's own comparison leaves out the animations and decals; an edit of a curve alone would
    // then be pruned as no change and could not be undone by itself.
    return a == b && a.animations == b.animations && a.decals == b.decals;
}

// Meant to run after an edit: it compares the newest snapshot with the mesh as it now stands.
void PruneUndoSnapshots(MeshEditor& editor) {
    auto& stack = editor.undoStack;
    // A press that changed nothing leaves no step of its own (neither now nor at the next release).
    if (!stack.empty() && SameUndoStep(stack.back(), editor.mesh)) stack.pop_back();
    // Equal neighbours are folded at the top of the stack only; the loop stops at the first pair
    // that differs.
    while (stack.size() >= 2 && SameUndoStep(stack[stack.size() - 1], stack[stack.size() - 2]))
        stack.pop_back();
    std::printf("undo stack size: %d\n", static_cast<int>(stack.size()));
    std::fflush(stdout);
}

// The current mesh goes to the redo stack and the newest snapshot takes its place. With snapshots
// A, B and the mesh at C, one undo leaves A on the undo stack, B in the editor and C ready for
// redo. An empty stack changes nothing and returns false.
bool Undo(MeshEditor& editor) {
    if (editor.undoStack.empty()) return false;
    editor.redoStack.push_back(editor.mesh);
    Mesh previous = std::move(editor.undoStack.back());
    editor.undoStack.pop_back();
    ReplaceMesh(editor, std::move(previous));
    std::printf("JUST FINISHED UNDO: undo stack size: %d, redo stack size: %d\n",
                static_cast<int>(editor.undoStack.size()), static_cast<int>(editor.redoStack.size()));
    std::printf("mesh digest: %s\n", MeshDigest(editor.mesh).c_str());
    std::fflush(stdout);
    return true;
}

bool Redo(MeshEditor& editor) {
    if (editor.redoStack.empty()) return false;
    // Pushed directly, because PushUndoSnapshot would clear the redo stack that the next mesh is
    // about to be taken from.
    editor.undoStack.push_back(editor.mesh);
    Mesh next = std::move(editor.redoStack.back());
    editor.redoStack.pop_back();
    ReplaceMesh(editor, std::move(next));
    std::printf("JUST FINISHED REDO: undo stack size: %d, redo stack size: %d\n",
                static_cast<int>(editor.undoStack.size()), static_cast<int>(editor.redoStack.size()));
    std::printf("mesh digest: %s\n", MeshDigest(editor.mesh).c_str());
    std::fflush(stdout);
    return true;
}

// ----- Modes

void ResetPose(MeshEditor& editor) {
    editor.mesh.pose = editor.mesh.joints;
    // The joint order is derived from the parents, so it is dropped here and worked out again by
    // updateJointOrder before RecordKeyFrames walks it.
    editor.mesh.jointOrder.clear();
}

// Every index the editor keeps into the old mesh has to be checked here, since the new one may
// have fewer vertices, joints, triangles or animations. A new index field in the editor needs its
// own check in this function.
void ReplaceMesh(MeshEditor& editor, Mesh mesh) {
    editor.mesh = std::move(mesh);
    Mesh& m = editor.mesh;
    const auto nv = static_cast<int32_t>(m.vertices.size());
    const auto nj = static_cast<int32_t>(m.joints.size());
    // Selected indices that still fit are kept, so an undo does not lose the selection. They are
    // matched by number only.
    std::erase_if(editor.selectedVertices, [nv](int32_t i) { return i < 0 || i >= nv; });
    std::erase_if(editor.selectedJoints, [nj](int32_t i) { return i < 0 || i >= nj; });
    if (editor.selectedTriangle >= static_cast<int32_t>(m.triangles.size())) editor.selectedTriangle = -1;
    editor.pressedVertex = -1;
    editor.pressedJoint = -1;
    // A pose with one entry per joint is kept, so undo brings back the pose stored in the
    // snapshot; otherwise the rest joints stand in for it.
    if (m.pose.size() != m.joints.size()) m.pose = m.joints;
    m.jointOrder.clear();
    if (m.animations.empty()) {
        editor.selectedAnimation = -1;
    } else {
        // A mesh with animations ends up with one selected: -1 becomes 0, and 4 becomes 1 when
        // only two animations exist.
        editor.selectedAnimation =
            std::clamp(editor.selectedAnimation, 0, static_cast<int32_t>(m.animations.size()) - 1);
    }
    editor.isPlaying = false;
    // The walker's joint indices belong to the mesh it was set up on.
    if (editor.mode == EditorMode::Walk) SetUpWalk(editor);
}

// Choosing the mode already shown returns at once, so the selection and the walk in progress
// survive. A real change drops the selection, because the modes show different kinds of points.
void SwitchMode(MeshEditor& editor, EditorMode mode) {
    if (mode == editor.mode) return;
    // The walk test moved the view to its ground and along with the walker; every other mode draws
    // the mesh where it is modelled, so the view goes back to where it was before the walk.
    if (editor.mode == EditorMode::Walk) editor._scrollOffset = editor.scrollBeforeWalk;
    editor.selectedJoints.clear();
    editor.selectedVertices.clear();
    editor.selectedTriangle = -1;
    editor.pressedVertex = -1;
    editor.pressedJoint = -1;
    editor.isPlaying = false;
    editor.mode = mode;
    std::printf("mode: %s\n", EditorModeName(mode));
    std::fflush(stdout);
    switch (mode) {
    case EditorMode::Mesh:
        editor.showVertices = true;
        editor.showJoints = false;
        break;
    case EditorMode::Joints:
        editor.showVertices = false;
        editor.showJoints = true;
        break;
    case EditorMode::Weights:
        editor.showVertices = true;
        editor.showJoints = true;
        break;
    case EditorMode::Pose:
    case EditorMode::Animate:
        editor.showVertices = false;
        editor.showJoints = true;
        // A pose that fits the joints is left alone, so one made earlier is still there on
        // entering Pose. Animate then replaces it with the selected animation's pose at the
        // current frame.
        if (editor.mesh.pose.size() != editor.mesh.joints.size()) ResetPose(editor);
        if (mode == EditorMode::Animate) PoseFromAnimation(editor);
        break;
    case EditorMode::Walk:
        editor.showVertices = false;
        editor.showJoints = false;
        // Must come before SetUpWalk, which moves the view. ReplaceMesh calls SetUpWalk directly
        // while walking and leaves this value alone, so leaving the walk still returns to the view
        // from before it.
        editor.scrollBeforeWalk = editor._scrollOffset;
        SetUpWalk(editor);
        break;
    }
}

// Builds a fresh random ground and places the walker on it. It discards the current pose, and each
// call gives a different ground unless the random source is in the same state.
void SetUpWalk(MeshEditor& editor) {
    std::vector<KeyFrame>& keys = editor.walkPath.editKeyFrames();
    keys.clear();
    // The first test passes on the empty list, so back() is not reached before a key exists. Keys
    // are then added every 200 units until one lies at 1300 or beyond, which gives eight keys from
    // 0 to 1400.
    for (float x = 0.0f; keys.empty() || keys.back().value.x < 1300.0f; x += 200.0f) {
        KeyFrame k;
        const float h = editor.random.uniform(650.0f, 700.0f);
        const float a = editor.random.uniform(20.0f, 60.0f);
        const float b = editor.random.uniform(20.0f, 60.0f);
        k.value = vec2(x, h);
        // Both handles are horizontal, so the ground is level at each key and its slope has no
        // kink there.
        k.inDir = vec2(-a, 0.0f);
        k.outDir = vec2(b, 0.0f);
        keys.push_back(k);
    }
    // The path's segments have to match the new keys before its length is read below.
    editor.walkPath.updateSegmentsIfNeeded();
    ResetPose(editor);
    editor.walkAnimator = WalkAnimator(MeshEditor::WalkTraitsForMesh(editor.mesh));
    // The walker starts four fifths of the way along: on a path 1500 long, that is at 1200.
    const float start = static_cast<float>(0.8 * static_cast<double>(editor.walkPath.getLength()));
    editor.walkAnimator.setup(editor.mesh, editor.walkPath, start);
    if (!editor.walkAnimator.error.empty()) {
        std::printf("Error setting up walk animator: %s\n", editor.walkAnimator.error.c_str());
        std::fflush(stdout);
    }
    editor.walkAnimator.loopWalk = true;
    // The walker steps the feet that trail behind the way the animal faces; walked the other way (the
    // deer faces -x) no foot ever trails, so the feet stayed planted while the body slid off them.
    if (editor.walkAnimator.error.empty())
        editor.walkAnimator.speed =
            editor.walkAnimator.facingDirection(editor.mesh) * std::fabs(editor.walkAnimator.speed);
    // The ground lies far below where meshes are modelled: bring it into the lower part of the view.
    const int32_t root = editor.mesh.rootJointIndex();
    // Without a root joint the view stays where it is. A root at x = 1100 gives a horizontal
    // offset of 670.
    if (root >= 0 && static_cast<size_t>(root) < editor.mesh.pose.size())
        editor._scrollOffset = vec2(editor.mesh.pose[static_cast<size_t>(root)].position.x - 430.0f, 200.0f);
}

// ----- Key frames

void InsertKeyFrameAt(std::vector<KeyFrame>& list, float value, float time, bool smooth) {
    // The list must be sorted by time, as the scan stops at the first later key. With keys at 0,
    // 10 and 20, time 12 gives i = 2, between 10 and 20; a time after the last key, or an empty
    // list, appends.
    size_t i = 0;
    for (; i < list.size(); ++i) {
        // A key within a thousandth of a frame counts as the same one. Only its value changes: its
        // time and handles stay as the author shaped them, and no second key appears at that time.
        if (std::fabs(list[i].value.x - time) < kSameFrame) {
            list[i].value.y = value;
            return;
        }
        if (list[i].value.x > time) break;
    }
    KeyFrame k;
    k.value = vec2(time, value);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), k);
    if (smooth) SmoothKeyFrameHandles(list, static_cast<int32_t>(i), time);
}

// Sets the horizontal handle lengths to half the gap on each side of the key. With keys at 0, 10
// and 30 and index 1, the key gets -5 and 10, the key before gets an outgoing 5 and the key after
// an incoming -10. The neighbours' handles keep their y parts, and a first or last key skips the
// side it lacks. The time passed in must be the key's own.
void SmoothKeyFrameHandles(std::vector<KeyFrame>& list, int32_t index, float time) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    const auto a = static_cast<size_t>(index);
    list[a].inDir.y = 0.0f;
    if (a > 0) {
        const float b = list[a - 1].value.x;
        list[a].inDir.x = (b - time) / 2.0f;
        list[a - 1].outDir.x = (time - b) / 2.0f;
    }
    if (a + 1 < list.size()) {
        const float b = list[a + 1].value.x;
        list[a].outDir.x = (b - time) / 2.0f;
        list[a + 1].inDir.x = (time - b) / 2.0f;
    }
}

// Uses the same tolerance as InsertKeyFrameAt, so a key that would be overwritten at this time is
// also one that is removed at it.
void RemoveKeyFramesAt(std::vector<KeyFrame>& list, float time) {
    std::erase_if(list, [time](const KeyFrame& k) { return std::fabs(k.value.x - time) < kSameFrame; });
}

// Lists are only ever grown here, never cut, so existing keys are not lost. RecordKeyFrames relies
// on this before it indexes the curves by joint and by IK handle.
void FitAnimationCurves(const Mesh& mesh, MeshAnimation& animation) {
    auto grow = [](std::vector<Curve>& lists, size_t count) {
        if (lists.size() < count) lists.resize(count);
    };
    grow(animation.rotations, mesh.joints.size());
    grow(animation.distances, mesh.joints.size());
    grow(animation.ikHandlesJointX, mesh.ikHandles.size());
    grow(animation.ikHandlesJointY, mesh.ikHandles.size());
}

// A list gets its new curve only if it had exactly one per joint before. With five joints before,
// a list of five becomes six, while a list of three stays at three until FitAnimationCurves fills
// it up.
void AppendJointCurves(Mesh& mesh, size_t jointCountBefore) {
    for (MeshAnimation& a : mesh.animations) {
        if (a.rotations.size() == jointCountBefore) a.rotations.emplace_back();
        if (a.distances.size() == jointCountBefore) a.distances.emplace_back();
    }
}

// The reverse of PoseFromAnimation: it turns the pose into offsets from the rest joints and keys
// them at the current frame. It walks all joints but writes keys for selected ones only. An
// invalid animation or a pose that does not match the joints leaves the curves untouched.
void RecordKeyFrames(MeshEditor& editor) {
    Mesh& mesh = editor.mesh;
    if (editor.selectedAnimation < 0 ||
        static_cast<size_t>(editor.selectedAnimation) >= mesh.animations.size())
        return;
    if (mesh.pose.size() != mesh.joints.size()) return;
    if (!mesh.updateJointOrder()) return; // a parent cycle: nothing can be measured
    MeshAnimation& a = mesh.animations[static_cast<size_t>(editor.selectedAnimation)];
    FitAnimationCurves(mesh, a);
    std::vector<float>& angles = mesh.animationJointAngles;
    // Holds how far each joint's bone has turned from rest in total. Roots and IK tips stay at
    // zero. Parents must come before children in the joint order, as a child reads its parent's
    // entry.
    angles.assign(mesh.pose.size(), 0.0f);
    const auto f = static_cast<float>(editor.currentFrame);
    const bool smooth = editor.smoothNewFrames;
    auto angleOf = [](vec2 v) { return std::atan2(v.y, v.x); };
    for (const int32_t j : mesh.jointOrder) {
        const auto ju = static_cast<size_t>(j);
        const vec2 P = mesh.pose[ju].position;
        const vec2 R = mesh.joints[ju].position;
        const bool selected = MeshEditorSelected(editor.selectedJoints, j);
        const int32_t parent = mesh.pose[ju].parentI;
        const int32_t handle = mesh.ikHandleIndexWithTip(j);
        if (parent < 0) {
            if (selected) {
                InsertKeyFrameAt(a.rootJointX, P.x - R.x, f, smooth);
                InsertKeyFrameAt(a.rootJointY, P.y - R.y, f, smooth);
            }
        } else if (handle >= 0) {
            // An IK tip is keyed by its x and y offset from rest, not by an angle.
            if (selected) {
                InsertKeyFrameAt(a.ikHandlesJointX[static_cast<size_t>(handle)], P.x - R.x, f, smooth);
                InsertKeyFrameAt(a.ikHandlesJointY[static_cast<size_t>(handle)], P.y - R.y, f, smooth);
            }
        } else {
            const auto pu = static_cast<size_t>(parent);
            const vec2 Pp = mesh.pose[pu].position;
            const vec2 Rp = mesh.joints[pu].position;
            // The joint's own turn is what remains after the parent's total turn. If the parent
            // has turned 0.5, the bone rests at angle 0 and now points at 0.8, the key is 0.3 and
            // the total becomes 0.8.
            float angle = angleOf(P - Pp) - (angles[pu] + angleOf(R - Rp));
            // Directions from atan2 jump at half a turn. A bone going from -3.0 to 3.0 would read
            // as 6.0; taking off a full turn gives about -0.28, the short way round.
            if (static_cast<double>(angle) > 3.141592653589793) angle -= 6.2831855f;
            if (static_cast<double>(angle) < -3.141592653589793) angle += 6.2831855f;
            // Needed for unselected joints as well, since a selected child further down measures
            // against this total.
            angles[ju] = angles[pu] + angle;
            if (selected) {
                InsertKeyFrameAt(a.rotations[ju], angle, f, smooth);
                // The distance key is the change in bone length, so a pure rotation records 0.
                InsertKeyFrameAt(a.distances[ju], glm::length(P - Pp) - glm::length(R - Rp), f, smooth);
            }
        }
    }
}

int32_t KeySelectedJoints(MeshEditor& editor) {
    const Mesh& mesh = editor.mesh;
    if (editor.selectedAnimation < 0 ||
        static_cast<size_t>(editor.selectedAnimation) >= mesh.animations.size())
        return 0;
    // Counts only the selected indices that name a joint; when none does, nothing is recorded and
    // 0 is returned.
    const auto keyed = static_cast<int32_t>(
        std::count_if(editor.selectedJoints.begin(), editor.selectedJoints.end(),
                      [&](int32_t j) { return j >= 0 && static_cast<size_t>(j) < mesh.joints.size(); }));
    if (keyed == 0) return 0;
    RecordKeyFrames(editor);
    return keyed;
}

void AddAnimation(MeshEditor& editor) {
    MeshAnimation a;
    // The number is the new animation's place in the list: with two already there it is "Untitled
    // 3".
    a.name = "Untitled " + std::to_string(editor.mesh.animations.size() + 1);
    // A new animation has the shape of the game's own: a rotation and a distance curve per joint and a
    // curve pair per IK handle, all empty until keyed.
    FitAnimationCurves(editor.mesh, a);
    editor.mesh.animations.push_back(std::move(a));
    editor.selectedAnimation = static_cast<int32_t>(editor.mesh.animations.size()) - 1;
    // The canvas shows the selected animation: still showing the one selected before would put the
    // joints where the new one does not, and a drag would record from that foreign pose.
    PoseFromAnimation(editor);
}

void RemoveSelectedAnimation(MeshEditor& editor) {
    auto& list = editor.mesh.animations;
    if (editor.selectedAnimation < 0 || static_cast<size_t>(editor.selectedAnimation) >= list.size()) return;
    list.erase(list.begin() + editor.selectedAnimation);
    // The one before takes its place; with the first gone the new first is selected, not none.
    editor.selectedAnimation = list.empty() ? -1 : std::max(0, editor.selectedAnimation - 1);
    // With no animation left this simply returns the mesh to its rest pose.
    PoseFromAnimation(editor);
}

// Resetting first means that no selection, or a frame rate of zero or less, shows the rest pose
// and not the remains of the previous one. The frame is handed on in seconds: frame 12 at 24
// frames per second is 0.5.
void PoseFromAnimation(MeshEditor& editor) {
    ResetPose(editor);
    const int32_t i = editor.selectedAnimation;
    if (i < 0 || static_cast<size_t>(i) >= editor.mesh.animations.size()) return;
    const MeshAnimation& a = editor.mesh.animations[static_cast<size_t>(i)];
    if (a.framesPerSecond <= 0) return;
    editor.mesh.applyAnimation(
        i, static_cast<float>(editor.currentFrame) / static_cast<float>(a.framesPerSecond), false, false,
        false, 0.0f);
}

// The frame is computed from the start time, not stepped per call, so slow drawing skips frames
// without slowing the animation. Starting at frame 20 with 30 frames per second, half a second
// later is 20 + 15 = 35, which in a 24-frame animation wraps to 11.
int32_t PlaybackFrame(const MeshEditor& editor, double nowSeconds) {
    const int32_t i = editor.selectedAnimation;
    if (i < 0 || static_cast<size_t>(i) >= editor.mesh.animations.size()) return editor.currentFrame;
    const MeshAnimation& a = editor.mesh.animations[static_cast<size_t>(i)];
    if (a.durationInFrames <= 0 || a.framesPerSecond <= 0) return 0;
    const double elapsed = (nowSeconds - static_cast<double>(editor.playStartTime)) * a.framesPerSecond;
    // A clock reading before the start counts as no time passed, which also keeps the remainder
    // below from going negative through it.
    const auto frames =
        static_cast<int64_t>(editor.playStartFrame) + static_cast<int64_t>(std::max(0.0, elapsed));
    return static_cast<int32_t>(frames % a.durationInFrames);
}

// ----- Hit tests and posing

int32_t HitVertex(const Mesh& mesh, vec2 point) {
    int32_t best = -1;
    // Distances are compared squared, so 36 is a reach of 6 units; a point exactly 6 away misses.
    // On a tie the lower index wins.
    float bestD = 36.0f;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const vec2 d = mesh.vertices[i].position - point;
        const float d2 = glm::dot(d, d);
        if (d2 < bestD) {
            bestD = d2;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

int32_t HitJoint(const std::vector<Joint>& joints, vec2 point, bool withBones) {
    int32_t best = -1;
    // A squared reach of 9 units, used for the joints and then for the bones.
    float bestD = 81.0f;
    for (size_t i = 0; i < joints.size(); ++i) {
        const vec2 d = joints[i].position - point;
        const float d2 = glm::dot(d, d);
        if (d2 < bestD) {
            bestD = d2;
            best = static_cast<int32_t>(i);
        }
    }
    // Bones are tried only when no joint is in reach, so a joint is not hidden by a bone passing
    // close to it.
    if (best >= 0 || !withBones) return best;
    for (size_t j = 0; j < joints.size(); ++j) {
        const int32_t p = joints[j].parentI;
        if (p < 0 || static_cast<size_t>(p) >= joints.size()) continue;
        const vec2 a = joints[static_cast<size_t>(p)].position;
        const vec2 b = joints[j].position;
        const float length = glm::length(b - a);
        vec2 closest = a;
        // A joint lying on its parent has no direction; the parent's position is used and the
        // division by zero avoided.
        if (length > 0.0f) {
            // The distance along the bone at which the point projects, limited to its two ends.
            // For a bone from (0, 0) to (40, 0) and a point at (20, 3), t is 20, the closest point
            // is (20, 0) and the squared distance 9, a hit.
            const float t = glm::dot(point - a, (b - a) / length);
            closest = t <= 0.0f ? a : (t >= length ? b : a + (b - a) / length * t);
        }
        const vec2 d = closest - point;
        const float d2 = glm::dot(d, d);
        if (d2 < bestD) {
            bestD = d2;
            // A bone is reported as the joint at its child end.
            best = static_cast<int32_t>(j);
        }
    }
    return best;
}

// Finds each joint's new place by climbing from it to the nearest selected joint that has a
// parent, then turning it about that parent. Whole limbs therefore follow a dragged joint. With IK
// on, the climb ends at a handle's middle or tip joint, and solveIK settles the limb afterwards.
void PoseDrag(MeshEditor& editor, vec2 delta, bool alt) {
    Mesh& mesh = editor.mesh;
    std::vector<Joint>& pose = mesh.pose;
    const size_t n = pose.size();
    const bool ik = editor.useIK && !mesh.ikHandles.empty();
    std::vector<vec2> moved(n);
    std::vector<bool> held(n, false);
    auto angleOf = [](vec2 v) { return std::atan2(v.y, v.x); };
    for (size_t i = 0; i < n; ++i) {
        vec2 p = pose[i].position;
        auto w = static_cast<int32_t>(i);
        // A parent chain longer than the list is a cycle (the readers refuse those; this keeps a drag safe).
        for (size_t steps = 0; steps <= n; ++steps) {
            const auto wu = static_cast<size_t>(w);
            if (ik) {
                bool onHandle = false;
                for (const IKHandle& h : mesh.ikHandles) {
                    // A selected tip moves by the full drag, and joints below it reach it on their
                    // climb and go along.
                    if (h.tipJointI == w && MeshEditorSelected(editor.selectedJoints, w)) p += delta;
                }
                for (const IKHandle& h : mesh.ikHandles)
                    onHandle = onHandle || h.tipJointI == w || h.midJointI == w;
                if (onHandle) {
                    // Held joints are left out of the root's shift below, so unselected feet stay
                    // planted while the body is dragged.
                    held[i] = true;
                    break;
                }
            }
            const int32_t parent = pose[wu].parentI;
            if (parent < 0 || static_cast<size_t>(parent) >= n) break;
            if (MeshEditorSelected(editor.selectedJoints, w)) {
                const vec2 pivot = pose[static_cast<size_t>(parent)].position;
                // The angle the drag covers as seen from the pivot. With the pivot at (0, 0), a
                // joint at (10, 0) and a drag of (0, 10), it is 45 degrees; without alt the joint
                // lands near (7.07, 7.07) and its bone keeps its length.
                const float theta =
                    angleOf(pose[wu].position + delta - pivot) - angleOf(pose[wu].position - pivot);
                const float c = std::cos(theta), s = std::sin(theta);
                const vec2 x = p + (alt ? delta : vec2(0.0f)) - pivot;
                p = pivot + vec2(c * x.x - s * x.y, s * x.x + c * x.y);
                // Only the nearest selected joint turns this one, so selecting a joint and its
                // ancestor does not add their rotations up.
                break;
            }
            w = parent;
        }
        moved[i] = p;
    }
    // Written back only now, because every joint above had to be computed from the pose before the
    // drag.
    for (size_t i = 0; i < n; ++i)
        pose[i].position = moved[i];
    // A selected root has no pivot to turn about, so dragging it shifts the pose instead.
    for (const int32_t r : editor.selectedJoints) {
        if (r < 0 || static_cast<size_t>(r) >= n || pose[static_cast<size_t>(r)].parentI >= 0) continue;
        for (size_t i = 0; i < n; ++i) {
            if (!held[i]) pose[i].position += delta;
        }
    }
    if (editor.useIK) mesh.solveIK(-1);
}

// Scales each vertex's weights to a sum of 1: 2, 1 and 1 become 0.5, 0.25 and 0.25. A sum of zero
// or less is left as it is, which avoids the division.
void NormalizeWeights(Mesh& mesh) {
    for (Vertex& v : mesh.vertices) {
        float sum = 0.0f;
        for (const VertexWeight& w : v.weights)
            sum += w.value;
        if (sum > 0.0f) {
            for (VertexWeight& w : v.weights)
                w.value *= 1.0f / sum;
        }
    }
}

// Pins each selected vertex to the triangles it lies in, with one decal per triangle where several
// overlap. Triangle indices must lie within the vertex list.
void MakeDecals(MeshEditor& editor) {
    Mesh& mesh = editor.mesh;
    for (const int32_t v : editor.selectedVertices) {
        if (v < 0 || static_cast<size_t>(v) >= mesh.vertices.size()) continue;
        const vec2 P = mesh.vertices[static_cast<size_t>(v)].position;
        for (size_t t = 0; t < mesh.triangles.size(); ++t) {
            const auto& idx = mesh.triangles[t].indices;
            // A vertex is a corner of its own triangles and would be pinned to itself there.
            if (idx[0] == v || idx[1] == v || idx[2] == v) continue;
            const vec2 A = mesh.vertices[static_cast<size_t>(idx[0])].position;
            const vec2 B = mesh.vertices[static_cast<size_t>(idx[1])].position;
            const vec2 C = mesh.vertices[static_cast<size_t>(idx[2])].position;
            const vec2 e1 = B - A, e2 = C - A, d = P - A;
            const float det = e1.x * e2.y - e1.y * e2.x;
            if (det == 0.0f) continue; // a flat triangle has no inside to pin to
            if (!PointInTriangle(P, A, B, C)) continue;
            // Solves P = A + w1 * e1 + w2 * e2. For A (0, 0), B (10, 0), C (0, 10) and P (2, 3),
            // det is 100, w1 is 0.2 and w2 is 0.3, so the weights of A, B and C are 0.5, 0.2 and
            // 0.3.
            const float k = 1.0f / det;
            const float w1 = (d.x * e2.y - e2.x * d.y) * k;
            const float w2 = (e1.x * d.y - e1.y * d.x) * k;
            Decal decal;
            decal.vertexI = v;
            decal.triangleI = static_cast<int32_t>(t);
            decal.barycentric = vec3(1.0f - w1 - w2, w1, w2);
            mesh.decals.push_back(decal);
        }
    }
}

std::string TriangleColorText(vec4 color) {
    char buffer[64];
    auto byte = [](float c) {
        // Clamping keeps each channel to two hex digits, and the fraction is cut off, not rounded:
        // 0.5 gives 127, written 7f.
        return static_cast<unsigned>(static_cast<int>(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b),
                  byte(color.a));
    return buffer;
}

vec4 ParseColorText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == '#' || text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Channels the text does not reach keep these values, so empty text is opaque black and six
    // digits give full alpha.
    int channels[4] = {0, 0, 0, 255};
    for (int c = 0; c < 4; ++c) {
        int value = 0;
        int digits = 0;
        // Digits are taken in pairs from the left, with no three-digit short form: "#f80" reads as
        // f8 and then 0, giving 248, 0, 0 and alpha 255.
        while (digits < 2 && i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            value = value * 16 + (ch <= '9' ? ch - '0' : ch - 'a' + 10);
            ++digits;
            ++i;
        }
        if (digits == 0) break;
        channels[c] = value;
    }
    return vec4(channels[0], channels[1], channels[2], channels[3]) * (1.0f / 255.0f);
}

// Climbs from the proposed parent and reports a cycle on meeting the child, which includes a joint
// made its own parent. If 2 hangs from 1 and 1 from 0, putting 0 under 2 climbs 2, 1, 0 and
// returns true. A parent of -1 returns false at once.
bool WouldMakeCycle(const std::vector<Joint>& joints, int32_t child, int32_t newParent) {
    for (int32_t j = newParent, steps = 0; j >= 0 && static_cast<size_t>(j) < joints.size();
         j = joints[static_cast<size_t>(j)].parentI) {
        // The step count ends the climb when the list already contains a cycle that does not pass
        // through the child; that too is reported as true.
        if (j == child || ++steps > static_cast<int32_t>(joints.size())) return true;
    }
    return false;
}

} // namespace Process
