#pragma once
// The mesh editor: the authoring tool for the animals' skinned meshes. It edits one Mesh at a time:
// its shape as coloured triangles, its skeleton of joints with two-bone IK handles, the skin weights,
// poses, a walk test on a generated ground and key-frame animations. It reads and writes the mesh
// files the game reads (animation/MeshJson.h) and imports flat SVG drawings as a starting shape.
//
// ShowMeshEditor draws its windows once per GUI frame and edits the state in place. Everything the
// frame does that is worth testing lives in the plain functions below, which the tests call without
// a window. Diagnostics go to the standard output, as a developer running the tool from a terminal
// expects, not to the game's log.
#include "animation/Mesh.h"
#include "animation/DeerWalkAnimator.h"
#include "animation/WalkAnimator.h"
#include "parameters/KeyFrame.h"
#include "parameters/Path.h"
#include "parameters/Random.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct ImDrawList;

namespace Process {

enum class EditorMode : int32_t {
    Mesh = 0,
    Joints = 1,
    Weights = 2,
    Pose = 3,
    Walk = 4,
    Animate = 5,
};
inline constexpr int32_t kEditorModeCount = 6;
const char* EditorModeName(EditorMode mode);
// Pose, Walk and Animate show the posed joints; the others the rest joints.
bool IsPosedMode(EditorMode mode);

// What the host hands the editor each frame.
struct MeshEditorContext {
    float frameRate = 60.0f;       // frames per second, for keyboard scrolling
    float frameSeconds = 1.0f / 60; // the GUI frame's duration, for the walk test
    vec4 groundColor{0.36f, 0.27f, 0.18f, 1.0f};
    std::string assetFolder; // the game's asset folder, ending in '/'
    std::string userFolder;  // the per-user folder for the user's own meshes, ending in '/'
};

struct MeshEditor {
    Mesh mesh;
    WalkAnimator walkAnimator{DeerWalkTraits()};
    std::vector<Mesh> undoStack; // whole-mesh snapshots, oldest first
    std::vector<Mesh> redoStack;
    std::unordered_set<int32_t> selectedVertices;
    std::unordered_set<int32_t> selectedJoints;
    int32_t selectedTriangle = -1;
    vec2 lastMousePos{0.0f};
    vec2 pressPosition{0.0f};
    int32_t pressedVertex = -1;
    int32_t pressedJoint = -1;
    bool initialized = false;
    bool justSaved = false;
    bool showVertices = true;
    bool showJoints = false;
    bool showBackground = true;
    bool smoothNewFrames = false;
    float brushRadius = 30.0f;
    float brushValue = 1.0f;
    float brushHardness = 0.5f;
    std::string filePath; // the file Save writes; empty until a file is opened or saved, and after an import
    // The drawing the mesh was imported from, until the mesh is saved or another file opened: the
    // mesh's name to offer, never its file.
    std::string importedDrawing;
    // The last mesh file opened or saved under a new name, kept between runs and opened again at start.
    std::string lastMeshFilePath;
    EditorMode mode = EditorMode::Mesh;
    int32_t selectedAnimation = -1;
    int32_t currentFrame = 0;
    bool isPlaying = false;
    float playStartTime = 0.0f;
    int32_t playStartFrame = 0;
    bool useIK = true;
    std::vector<ColorStop> newVertexGradient{{vec4(0.45f, 0.30f, 0.18f, 1.0f), 0.0f},
                                             {vec4(0.62f, 0.45f, 0.28f, 1.0f), 1.0f}};
    std::vector<ColorStop> weightGradient{{vec4(0.1f, 0.1f, 0.9f, 1.0f), 0.0f},
                                          {vec4(0.95f, 0.15f, 0.1f, 1.0f), 1.0f}};
    Random random;
    Path walkPath;
    std::unordered_map<int32_t, Joint> jointClipboard;
    vec2 _scrollOffset{-400.0f, -480.0f}; // a mesh standing on y = 0 fills the canvas
    // The view as it was before the Walk mode brought its ground into view; it comes back with the
    // next mode, where the mesh is again drawn where it is modelled.
    vec2 scrollBeforeWalk{0.0f};
    // The value range (min, max) of each joint's first and second curve in the curve list, by joint;
    // kept while the editor lives, so a range set with the Min and Max fields stays.
    std::array<std::vector<vec2>, 2> curveRanges;
    // The curve nodes open in the previous frame (joint × 2 + curve): a node opened anew takes its
    // range from its keys.
    std::unordered_set<int32_t> openCurveNodes;

    // ----- The file field and its questions
    std::string pathField;        // what the user typed: a path under the asset or the user folder
    std::string pendingOverwrite; // a resolved path that exists and waits for the user's yes
    bool pendingOverwriteIsSaveAs = false; // the waiting save keeps the animation start pose
    std::string overwriteAllowed; // the resolved path the user said yes to (or this editor created)
    std::string status;           // the last file message, shown under the field
    std::string saveAsField;      // the path the "Save As" question offers and the user edits
    bool saveAsRequested = false; // Save with no open file: ask for a path as Save As does
    bool saveAsForSave = false;   // the path question answers Save (an empty start pose), not Save As
    bool preferencesChanged = false; // the scroll field or a gradient changed; written at the release

    // Same walker for every mesh kind it fits: the deer's gait when the mesh has an ear and a nose,
    // else the small walkers' gait.
    static const WalkTraits& WalkTraitsForMesh(const Mesh& mesh);
};

// ----- The frame
void ShowMeshEditor(MeshEditor& editor, const MeshEditorContext& context);

// ----- Undo: whole-mesh snapshots, one per left press, pruned at the release when nothing changed
void PushUndoSnapshot(MeshEditor& editor);
void PruneUndoSnapshots(MeshEditor& editor);
bool Undo(MeshEditor& editor);
bool Redo(MeshEditor& editor);

// ----- Modes
void SwitchMode(MeshEditor& editor, EditorMode mode);
// A fresh random ground and a new walker standing on it; the walker's error text says why it cannot walk.
void SetUpWalk(MeshEditor& editor);
// Replaces the mesh (an opened file, undo, an import) and drops every selection that may not fit it.
void ReplaceMesh(MeshEditor& editor, Mesh mesh);
// Copies the rest joints into the pose.
void ResetPose(MeshEditor& editor);

// ----- Key frames (one curve: value = (frame, value), sorted by frame; frames within 0.001 are one)
void InsertKeyFrameAt(std::vector<KeyFrame>& list, float value, float time, bool smooth);
void SmoothKeyFrameHandles(std::vector<KeyFrame>& list, int32_t index, float time);
void RemoveKeyFramesAt(std::vector<KeyFrame>& list, float time);
// Gives one animation a rotation and a distance curve per joint and a curve pair per IK handle, so
// that key frames can be recorded into it. Only lists that are short grow; the absolute keyFramesX and
// keyFramesY lists are left as the file had them. Lists shorter than the joints are valid (the game
// reads a missing curve as no change), so a mesh is never padded just for being opened or saved.
void FitAnimationCurves(const Mesh& mesh, MeshAnimation& animation);
// A joint appended to the rest joints: every animation whose rotation and distance lists matched the
// joints one for one gets an empty curve for it, so the lists stay index for index.
void AppendJointCurves(Mesh& mesh, size_t jointCountBefore);
// Records the posed values of the selected joints into the selected animation at the current frame.
void RecordKeyFrames(MeshEditor& editor);
// The "Insert Key" button (K): records the selected joints' pose as it stands at the current frame,
// without a drag, so a pose can be held or repeated at another frame. Answers how many joints were
// keyed: 0 with no animation or no selected joint.
int32_t KeySelectedJoints(MeshEditor& editor);
// One marker line per key frame across the rectangle from `min` to `max` (screen), its x the key's
// time over `duration`: white when highlighted, grey otherwise.
void DrawKeyFrameMarkers(const Curve& list, float duration, vec2 min, vec2 max, ImDrawList* drawList,
                         bool highlighted);
// The path's curve as one polyline, each point moved by minus `offset`; nothing for fewer than two keys.
void DrawPathPolyline(ImDrawList* drawList, const Path& path, uint32_t color, float thickness, vec2 offset);
// Appends a new animation named "Untitled N" and selects it.
void AddAnimation(MeshEditor& editor);
void RemoveSelectedAnimation(MeshEditor& editor);
// The two curves of joint `j` in animation `a`: a root's X and Y offsets, an IK tip's handle X and Y,
// any other joint's rotation and distance. Null when the animation's lists do not fit the joint.
struct JointCurvePair {
    Curve* curves[2] = {nullptr, nullptr};
    const char* labels[2] = {"", ""};
};
JointCurvePair JointCurvesOf(MeshAnimation& a, const Mesh& mesh, int32_t j);
// One curve of the curve list, edited with the curve widget inside the current window: the "Min" and
// "Max" fields of its value range, then the widget over the whole animation (frames as time 0..1).
// Keys come back snapped to whole frames. `justOpened` starts the range from the curve's keys.
void EditJointCurve(MeshEditor& editor, Curve& curve, vec2& range, bool justOpened, int32_t duration);
// Whether two meshes are the same undo step: every list, animations and decals included.
bool SameUndoStep(const Mesh& a, const Mesh& b);
// Poses the mesh from the selected animation at the current frame.
void PoseFromAnimation(MeshEditor& editor);
// The frame playback shows `seconds` after it started.
int32_t PlaybackFrame(const MeshEditor& editor, double nowSeconds);

// ----- Posing and editing
int32_t HitVertex(const Mesh& mesh, vec2 point);
int32_t HitJoint(const std::vector<Joint>& joints, vec2 point, bool withBones);
// Moves the selected pose joints by `delta` as a drag in the Pose and Animate modes does: a selected
// root carries the body, a selected joint swings its subtree about its parent; IK holds the legs.
void PoseDrag(MeshEditor& editor, vec2 delta, bool alt);
void NormalizeWeights(Mesh& mesh);
void MakeDecals(MeshEditor& editor);
// Copy on Ctrl or Super+C: the selected triangle's colour as "#rrggbbaa".
std::string TriangleColorText(vec4 color);
// Paste on Ctrl or Super+V: leading '#', spaces and tabs skipped, up to four two-digit hexadecimal groups.
vec4 ParseColorText(std::string_view text);
// The joint-tree edit that would make a joint its own ancestor is refused.
bool WouldMakeCycle(const std::vector<Joint>& joints, int32_t child, int32_t newParent);

// ----- Files
// Which save: Save writes the open file with an empty animation start pose, as every saved mesh
// starts its animations from its rest joints; Save As writes the mesh as it is.
enum class MeshSaveKind { Save, SaveAs };
// Resolves a typed path against the asset folder ("meshes/deer.json") or the user folder. A path
// that climbs out with "..", an absolute path elsewhere or a symbolic link that leads out is refused
// with a reason in `error`.
std::string ResolveMeshPath(const MeshEditorContext& context, const std::string& typed, std::string& error);
// Opens a mesh file (or imports an SVG drawing) from the typed path. Returns false with a message in
// editor.status when nothing was opened; the mesh is then unchanged.
bool OpenTypedPath(MeshEditor& editor, const MeshEditorContext& context, const std::string& typed);
// Saves to the typed path. An existing file other than the one just confirmed is not written: the path
// is kept in pendingOverwrite until ConfirmOverwrite.
bool SaveToTypedPath(MeshEditor& editor, const MeshEditorContext& context, const std::string& typed,
                     MeshSaveKind kind = MeshSaveKind::SaveAs);
bool ConfirmOverwrite(MeshEditor& editor);
// The path Save As (and Save without a file) offers: the path typed in the file field unless it names
// a drawing, else the open file, else after an import the drawing's name with ".json" in the user
// folder ("user:fox.json"), else "user:mesh.json". A drawing is never offered: a mesh saved there would
// replace it.
std::string ProposedSavePath(const MeshEditor& editor);
// Whether a path names an SVG drawing (".svg" in any case).
bool IsDrawingPath(const std::string& path);
// A path as the file field takes it: "meshes/deer.json" under the asset folder, "user:name.json" under
// the user folder, else the path itself.
std::string TypedMeshPath(const MeshEditorContext& context, const std::string& path);
// The canvas window's title: "Mesh Editor - NAME" with the open file's name, the drawing's while an
// import is not saved yet, or "Mesh Editor" alone.
std::string MeshEditorTitle(const MeshEditor& editor);
// Save: writes to the file that was opened or last saved. False with a message when there is none
// yet (the window then asks for a path, as Save As does).
bool SaveToOpenedPath(MeshEditor& editor, const MeshEditorContext& context);

// The editor's start: the last mesh file opened or saved as (its "lastMeshFilePath" preference) is
// opened again, its pose set to the rest joints, and shown in the file field. A file that is gone, lies
// outside the two folders or does not read leaves the editor empty with the reason printed, and Save
// without a file of its own.
bool ReopenLastMesh(MeshEditor& editor, const MeshEditorContext& context);

// ----- Preferences kept between runs in the user folder: the scroll offset, the two gradients and the
// last mesh file. Each value is kept as its text under the key it has in the preference store:
// "meshEditor._scrollOffset.x" and ".y" ("%f"), "newVertexGradient" and "weightGradient" (the
// gradient's JSON text) and "lastMeshFilePath".
std::string MeshEditorPreferencesPath(const MeshEditorContext& context);
// Reads the file when there is one. A file or a value that cannot be read leaves the editor's own
// value, with an error on the standard output and in the log.
void LoadMeshEditorPreferences(MeshEditor& editor, const MeshEditorContext& context);
// Writes every value through the safe file writer; false with the reason printed when it could not.
bool SaveMeshEditorPreferences(const MeshEditor& editor, const MeshEditorContext& context);
// A short fingerprint of the mesh as its file would hold it, printed after every open, save, undo and
// redo so that a run can tell two meshes apart or equal from its output.
std::string MeshDigest(const Mesh& mesh);
// The mesh as a file holds it: Save empties the animation start pose, Save As keeps it.
std::string MeshFileText(const Mesh& mesh, MeshSaveKind kind = MeshSaveKind::Save);

} // namespace Process
