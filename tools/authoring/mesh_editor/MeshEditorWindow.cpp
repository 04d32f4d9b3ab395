// The mesh editor's windows: "Mesh Editor" (the canvas and what the pointer does on it in each
// mode), "Mesh Data" (files, modes, settings and the raw lists) and, in the Animate mode,
// "Animations" (the timeline and the per-joint curves).
#include "widgets/ImGuiCompat.h"

#include "MeshEditor.h"

#include "widgets/CurveWidget.h"
#include "widgets/GradientWidget.h"

#include "parameters/Path.h"
#include "view/Keys.h"
#include "widgets/DrawListAdditions.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace Process {

namespace {

// Yellow marks what is selected, here the vertex dots and the outline of the chosen triangle; red
// is for the dots that are not. In Weights mode the weight gradient replaces both for the dots.
constexpr ImU32 kMeshEditorYellow = IM_COL32(255, 255, 20, 255);
constexpr ImU32 kMeshEditorRed = IM_COL32(255, 20, 20, 255);
// The canvas fills the left of the display; the data and animation windows stand to its right.
constexpr float kMeshDataX = 800.0f;
constexpr float kMeshDataWidth = 480.0f;

// Turns a canvas point into a screen point; ShowMeshCanvas does the exact reverse for the pointer,
// so the two must change together. With the window at (0, 40) and a scroll of (100, 0), the canvas
// point (430, 200) lands on screen at (330, 240).
ImVec2 MeshEditorToScreen(const MeshEditor& editor, ImVec2 windowPos, vec2 p) {
    return ImVec2(windowPos.x + p.x - editor._scrollOffset.x, windowPos.y + p.y - editor._scrollOffset.y);
}

// A text field has the keys: its own copy, paste and undo answer them.
bool MeshEditorTyping() {
    return ImGui::GetIO().WantTextInput;
}

bool MeshEditorHas(const std::unordered_set<int32_t>& set, int32_t i) {
    return set.count(i) != 0;
}

// What the pointer did with the left and right buttons this frame.
struct CanvasInput {
    // In canvas units, scroll included, so it compares directly with vertex and joint positions.
    vec2 point{0.0f};
    bool hovered = false;
    bool focused = false;
    bool leftPressed = false;
    bool rightPressed = false;
    bool leftReleased = false;
    bool rightReleased = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool click = false; // the left button's release (or the right's) without movement since the press
    // Stays true once the pointer has moved at all during the press, even if it comes back to
    // where it started.
    bool movedSincePress = false;
};

// Selection by press and release, shared by the vertex and joint modes.
template <typename PositionOf, typename HitAt>
void SelectByPressAndRelease(std::unordered_set<int32_t>& selection, int32_t& pressed, vec2& pressPosition,
                             const CanvasInput& in, bool acceptRight, float grow, size_t count,
                             const PositionOf& positionOf, const HitAt& hitAt,
                             const std::function<void(int32_t)>& onShiftClickHit,
                             const std::function<void()>& onEmptyClick) {
    // The press only notes what lies under the pointer; the release decides between a click, a
    // rectangle and the end of a drag. The caller does the dragging itself, with the pressed index
    // left here for it.
    const bool shift = ShiftHeld();
    if ((in.leftPressed || (acceptRight && in.rightPressed)) && in.hovered) {
        pressPosition = in.point;
        pressed = hitAt(in.point);
        // An unselected item is selected already on the press, so the same gesture can drag it. An
        // item that is part of the selection leaves it alone, since the drag that may follow has
        // to move the whole group.
        if (!shift && pressed >= 0 && !MeshEditorHas(selection, pressed)) selection = {pressed};
    }
    if (!((in.leftReleased || (acceptRight && in.rightReleased)) && in.focused)) return;
    if (!in.click) {
        // The press landed on an item, so this was a drag of the selection and not a rectangle;
        // the selection stays as it is.
        if (pressed >= 0) return;
        if (!shift) selection.clear();
        // Taking the minimum and maximum lets the rectangle be drawn in any direction, and grow
        // widens it so that items count by their size and not just their centre. A press at (100,
        // 100) released at (50, 150) with a grow of 7 covers (43, 93) to (107, 157).
        const vec2 lo = glm::min(pressPosition, in.point) - vec2(grow);
        const vec2 hi = glm::max(pressPosition, in.point) + vec2(grow);
        for (size_t i = 0; i < count; ++i) {
            const vec2 p = positionOf(i);
            if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) continue;
            const auto id = static_cast<int32_t>(i);
            // A toggle: erase returns 0 when the item was not there, and then it is inserted.
            // Without Shift the set has just been emptied, so each item inside is simply added;
            // with Shift, items already selected drop out.
            if (!selection.erase(id)) selection.insert(id);
        }
        return;
    }
    const int32_t hit = hitAt(in.point);
    if (hit >= 0) {
        if (shift) {
            if (onShiftClickHit) {
                onShiftClickHit(hit);
            } else if (!selection.erase(hit)) {
                selection.insert(hit);
            }
        } else {
            // The press kept a larger selection for a possible drag. As no drag came, a plain
            // click on one of its members narrows the selection to that member.
            selection = {hit};
        }
        return;
    }
    // The selection is settled before the callback runs, so the callback sees it empty after a
    // plain click and untouched after a Shift click. Both callers rely on that difference.
    if (!shift) selection.clear();
    if (onEmptyClick) onEmptyClick();
}

// Adds a triangle over three existing vertices, coloured from a random place on the new-triangle
// gradient. The indices must be valid, since the positions are read without a check.
void AppendNewTriangle(MeshEditor& editor, int32_t a, int32_t b, int32_t c) {
    const auto& v = editor.mesh.vertices;
    const vec2 A = v[static_cast<size_t>(a)].position, B = v[static_cast<size_t>(b)].position,
               C = v[static_cast<size_t>(c)].position;
    // Gives new triangles one winding whatever order the corners arrive in, which matters because
    // they come from an unordered set. For A (0, 0), B (10, 0) and C (0, 10) the expression is 10
    // * 10 - 0 * 0 = 100, so a and c change places. Corners on one line give 0 and stay as they
    // are.
    if ((C.y - A.y) * (B.x - A.x) - (B.y - A.y) * (C.x - A.x) > 0.0f) std::swap(a, c);
    Triangle t;
    t.color = EvaluateGradient(editor.newVertexGradient, editor.random.unit());
    t.indices = {a, b, c};
    editor.mesh.triangles.push_back(t);
}

// The order is whatever the set iterates in, neither sorted nor the order of selection, so callers
// must work for any order. Having a copy lets the deletion loops renumber the remaining entries as
// they go.
std::vector<int32_t> SelectionInOrder(const std::unordered_set<int32_t>& set) {
    return std::vector<int32_t>(set.begin(), set.end());
}

void MeshEditorPasteColor(MeshEditor& editor) {
    // Without a valid selected triangle there is nothing to colour, so the paste does nothing.
    if (editor.selectedTriangle < 0 || static_cast<size_t>(editor.selectedTriangle) >= editor.mesh.triangles.size())
        return;
    const char* text = ImGui::GetClipboardText();
    if (!text) return;
    editor.mesh.triangles[static_cast<size_t>(editor.selectedTriangle)].color = ParseColorText(text);
}

void EditMesh(MeshEditor& editor, const CanvasInput& in) {
    Mesh& mesh = editor.mesh;
    // When both buttons come up in the same frame, the left one decides, and the colour picker
    // does not open.
    const bool rightRelease = in.rightReleased && !in.leftReleased;
    // Dropped before the click is looked at, so a click on a vertex or on bare canvas leaves no
    // triangle selected; a click inside a triangle selects it again further down.
    if ((in.leftReleased || in.rightReleased) && in.focused) editor.selectedTriangle = -1;
    // The callback only raises this flag. The work waits until the shared selection code has
    // returned, because it adds to the vertices and to the selection.
    bool emptyClick = false;
    SelectByPressAndRelease(
        editor.selectedVertices, editor.pressedVertex, editor.pressPosition, in, true, 0.0f, mesh.vertices.size(),
        [&](size_t i) { return mesh.vertices[i].position; }, [&](vec2 p) { return HitVertex(mesh, p); }, nullptr,
        [&] { emptyClick = true; });
    if (emptyClick) {
        // A plain click has emptied the selection by now, so triangles are tried first. A Shift
        // click that kept some vertices selected skips them and goes straight to adding a vertex,
        // which is how a new vertex can be put inside an existing triangle and join the selection.
        if (editor.selectedVertices.empty()) {
            for (size_t t = 0; t < mesh.triangles.size(); ++t) {
                const auto& idx = mesh.triangles[t].indices;
                if (!PointInTriangle(in.point, mesh.vertices[static_cast<size_t>(idx[0])].position,
                                     mesh.vertices[static_cast<size_t>(idx[1])].position,
                                     mesh.vertices[static_cast<size_t>(idx[2])].position))
                    continue;
                // Triangles are drawn in list order, so letting later hits overwrite earlier ones
                // picks the one seen on top. With Shift the search stops at the first hit, the one
                // lowest in the stack.
                editor.selectedTriangle = static_cast<int32_t>(t);
                if (rightRelease) ImGui::OpenPopup("Triangle Color Picker");
                if (ShiftHeld()) break;
            }
        }
        // Only a click that hit neither a vertex nor a triangle adds a vertex, and not at a canvas
        // height of 20 or less. The new vertex is selected at once, so three clicks with Shift
        // followed by Enter make a triangle.
        if (editor.selectedTriangle < 0 && in.point.y > 20.0f) {
            Vertex v;
            v.position = in.point;
            mesh.vertices.push_back(v);
            editor.selectedVertices.insert(static_cast<int32_t>(mesh.vertices.size() - 1));
        }
    }
    if (editor.selectedTriangle >= 0 && ImGui::BeginPopup("Triangle Color Picker")) {
        ImGui::SetNextItemWidth(300.0f);
        // The picker writes four floats starting at r, straight into the mesh, so the colour's
        // components must stay next to each other in memory in this order.
        ImGui::ColorPicker4("##Triangle_Color_Picker",
                            &mesh.triangles[static_cast<size_t>(editor.selectedTriangle)].color.r);
        ImGui::EndPopup();
    }
    if (in.focused && KeyPressedOrRepeated(Key::Escape)) {
        editor.selectedVertices.clear();
        editor.selectedTriangle = -1;
    }
    // Enter needs exactly three vertices and makes nothing when a triangle already has all its
    // corners among them, whatever their order. The paste shortcut below has no such check.
    if (in.focused && KeyPressedOrRepeated(Key::Enter) && editor.selectedVertices.size() == 3) {
        const std::vector<int32_t> s = SelectionInOrder(editor.selectedVertices);
        const bool exists = std::any_of(mesh.triangles.begin(), mesh.triangles.end(), [&](const Triangle& t) {
            return std::all_of(t.indices.begin(), t.indices.end(),
                               [&](int32_t i) { return MeshEditorHas(editor.selectedVertices, i); });
        });
        if (!exists) AppendNewTriangle(editor, s[0], s[1], s[2]);
    }
    bool skipDrag = false;
    if (in.focused && KeyPressedOrRepeated(Key::Backspace)) {
        if (editor.selectedTriangle >= 0) {
            mesh.triangles.erase(mesh.triangles.begin() + editor.selectedTriangle);
            editor.selectedTriangle = -1;
        }
        skipDrag = editor.selectedVertices.empty();
        std::vector<int32_t> doomed = SelectionInOrder(editor.selectedVertices);
        // Removing a vertex shifts all higher indices down by one, so every list that names
        // vertices is corrected before the next removal. With 2 and 5 doomed, removing 2 turns the
        // later 5 into 4, which is where that vertex now stands. This makes the result independent
        // of the order of the set.
        for (size_t k = 0; k < doomed.size(); ++k) {
            const int32_t e = doomed[k];
            std::erase_if(mesh.triangles, [e](const Triangle& t) {
                return t.indices[0] == e || t.indices[1] == e || t.indices[2] == e;
            });
            // Triangles that use the removed vertex are already gone, so no index equals e here
            // and only higher ones need to move. With e = 2, the corners 1, 3, 6 become 1, 2, 5.
            for (Triangle& t : mesh.triangles) {
                for (int32_t& i : t.indices) i -= i > e ? 1 : 0;
            }
            for (size_t later = k + 1; later < doomed.size(); ++later) doomed[later] -= doomed[later] > e ? 1 : 0;
            mesh.vertices.erase(mesh.vertices.begin() + e);
            // Decals that named the vertex go with it; the rest follow the renumbering.
            std::erase_if(mesh.decals, [e](const Decal& d) { return d.vertexI == e; });
            for (Decal& d : mesh.decals) d.vertexI -= d.vertexI > e ? 1 : 0;
        }
        std::erase_if(mesh.decals, [&](const Decal& d) { return static_cast<size_t>(d.triangleI) >= mesh.triangles.size(); });
        editor.selectedVertices.clear();
    }
    // The frame of the press is left out because the difference to lastMousePos would still hold
    // the movement made before the button went down. The pressed vertex has to be selected; a
    // press on bare canvas leaves -1, which is never in the set, and draws a rectangle instead.
    if (!skipDrag && !editor.selectedVertices.empty() && !in.leftPressed && in.leftHeld && in.focused &&
        MeshEditorHas(editor.selectedVertices, editor.pressedVertex)) {
        // With Alt the selection is scaled about its centre, so that the pressed vertex ends up as
        // far from the centre as the pointer. With the centre at (0, 0), the pressed vertex at
        // (10, 0) and the pointer at (15, 0), the factor is 1.5 and a vertex at (-4, 0) moves to
        // (-6, 0). Nothing rotates.
        if (AltHeld() && editor.selectedVertices.size() >= 2) {
            vec2 c(0.0f);
            for (const int32_t i : editor.selectedVertices) c += mesh.vertices[static_cast<size_t>(i)].position;
            c /= static_cast<float>(editor.selectedVertices.size());
            const float from = glm::length(mesh.vertices[static_cast<size_t>(editor.pressedVertex)].position - c);
            // A pressed vertex practically on the centre gives no usable scale, and dividing by
            // its distance would throw the points far away.
            if (from > 1e-3f) {
                const float factor = glm::length(in.point - c) / from;
                for (const int32_t i : editor.selectedVertices) {
                    vec2& p = mesh.vertices[static_cast<size_t>(i)].position;
                    p = c + (p - c) * factor;
                }
            }
        } else {
            // lastMousePos still holds the pointer of the previous frame, as ShowMeshEditor
            // updates it last, so the difference is this frame's movement.
            for (const int32_t i : editor.selectedVertices) mesh.vertices[static_cast<size_t>(i)].position += in.point - editor.lastMousePos;
        }
    }
    if (AltHeld() && KeyPressed(Key::V)) editor.showVertices = !editor.showVertices;
    if (AltHeld() && KeyPressed(Key::J)) editor.showJoints = !editor.showJoints;
    if (AltHeld() && KeyPressed(Key::B)) {
        if (editor.selectedTriangle < 0) {
            editor.showBackground = !editor.showBackground;
        } else {
            // Position in the list is depth: the front of the list is drawn first and so lies
            // behind the rest. The triangle is copied by value because the erase would leave a
            // reference pointing at its neighbour, and the selection follows it to index 0.
            const Triangle t = mesh.triangles[static_cast<size_t>(editor.selectedTriangle)];
            mesh.triangles.erase(mesh.triangles.begin() + editor.selectedTriangle);
            mesh.triangles.insert(mesh.triangles.begin(), t);
            editor.selectedTriangle = 0;
        }
    }
    // The counterpart of Alt+B: the triangle goes to the end of the list, is drawn last and covers
    // the others.
    if (AltHeld() && KeyPressed(Key::F) && editor.selectedTriangle >= 0) {
        const Triangle t = mesh.triangles[static_cast<size_t>(editor.selectedTriangle)];
        mesh.triangles.erase(mesh.triangles.begin() + editor.selectedTriangle);
        mesh.triangles.push_back(t);
        editor.selectedTriangle = static_cast<int32_t>(mesh.triangles.size()) - 1;
    }
    // With three vertices selected, the paste first makes a triangle over them and selects it, so
    // the colour from the clipboard goes to the new one. Otherwise it recolours the triangle
    // already selected, if there is one.
    if (CommandHeld() && !MeshEditorTyping() && KeyPressedOrRepeated(Key::V)) {
        if (editor.selectedVertices.size() == 3) {
            const std::vector<int32_t> s = SelectionInOrder(editor.selectedVertices);
            AppendNewTriangle(editor, s[0], s[1], s[2]);
            editor.selectedTriangle = static_cast<int32_t>(mesh.triangles.size()) - 1;
        }
        MeshEditorPasteColor(editor);
    }
}

// Joints, Pose and Animate. True when the joints changed in a way the Animate mode records.
bool EditJoints(MeshEditor& editor, const CanvasInput& in) {
    Mesh& mesh = editor.mesh;
    const bool rest = editor.mode == EditorMode::Joints;
    // In Joints mode the edits go to the rest skeleton; in Pose and Animate they go to the pose.
    // Selection and hit tests use the same list, so the pointer meets the joints where they are
    // drawn.
    std::vector<Joint>& list = rest ? mesh.joints : mesh.pose;
    bool changed = false;
    // Stays empty outside Joints mode, where a Shift click therefore falls back to the plain
    // toggle and cannot change a parent.
    std::function<void(int32_t)> shiftClick;
    if (rest) {
        shiftClick = [&](int32_t hit) {
            // With one joint selected, a Shift click on another makes the selected one its parent.
            // A link that would close a loop is refused, as walking up the parents would then not
            // end, but the clicked joint still joins the selection.
            if (editor.selectedJoints.size() == 1 && !MeshEditorHas(editor.selectedJoints, hit)) {
                const int32_t parent = *editor.selectedJoints.begin();
                if (!WouldMakeCycle(mesh.joints, hit, parent)) mesh.joints[static_cast<size_t>(hit)].parentI = parent;
                editor.selectedJoints.insert(hit);
            } else if (!editor.selectedJoints.erase(hit)) {
                editor.selectedJoints.insert(hit);
            }
        };
    }
    const size_t before = editor.selectedJoints.size();
    // Read before the shared code runs, since it may change the selection; the callback below uses
    // it as the parent of a new joint.
    const int32_t onlySelected = before == 1 ? *editor.selectedJoints.begin() : -1;
    SelectByPressAndRelease(
        editor.selectedJoints, editor.pressedJoint, editor.pressPosition, in, false, 7.0f, list.size(),
        [&](size_t i) { return list[i].position; }, [&](vec2 p) { return HitJoint(list, p, true); }, shiftClick,
        [&] {
            if (!rest || in.point.y <= 20.0f) return;
            Joint j;
            j.position = in.point;
            // A Shift click on bare canvas hangs the new joint on the one that was selected, and
            // leaves only the new one selected. Repeated Shift clicks thus draw a chain, each
            // joint the child of the one before.
            if (ShiftHeld() && onlySelected >= 0) {
                j.parentI = onlySelected;
                editor.selectedJoints.clear();
            }
            mesh.joints.push_back(j);
            // The pose must have as many joints as the skeleton, or the canvas stops drawing the
            // mesh posed, so it is copied afresh. Any posing done so far is replaced by the rest
            // positions.
            mesh.pose = mesh.joints;
            AppendJointCurves(mesh, mesh.joints.size() - 1);
            editor.selectedJoints.insert(static_cast<int32_t>(mesh.joints.size()) - 1);
            changed = true;
        });
    if (in.focused && KeyPressedOrRepeated(Key::Escape)) editor.selectedJoints.clear();
    // Makes an IK handle from the selected joint as tip, its parent as middle and its grandparent
    // as root; without both ancestors nothing happens. The positions come from the rest skeleton
    // in all three modes, so the stored lengths are those at rest.
    if (in.focused && KeyPressedOrRepeated(Key::Enter) && editor.selectedJoints.size() == 1) {
        const int32_t t = *editor.selectedJoints.begin();
        const int32_t m = mesh.joints[static_cast<size_t>(t)].parentI;
        const int32_t r = m >= 0 ? mesh.joints[static_cast<size_t>(m)].parentI : -1;
        if (m >= 0 && r >= 0) {
            const vec2 T = mesh.joints[static_cast<size_t>(t)].position, M = mesh.joints[static_cast<size_t>(m)].position,
                       R = mesh.joints[static_cast<size_t>(r)].position;
            // The last value tells on which side of the line from root to tip the middle joint
            // lies. With R (0, 0) and T (0, 10), a middle joint at (-3, 5) gives 0 * 5 - 10 * -3 =
            // 30 and true, and one at (3, 5) gives -30 and false.
            IKHandle h{r, m, t, glm::length(M - R), glm::length(T - M),
                       (T.x - R.x) * (M.y - R.y) - (T.y - R.y) * (M.x - R.x) > 0.0f};
            mesh.ikHandles.push_back(h);
            changed = true;
        }
    }
    bool skipDrag = false;
    if (in.focused && KeyPressedOrRepeated(Key::Backspace)) {
        skipDrag = editor.selectedJoints.empty();
        // Joints are deleted only from the rest skeleton. In Pose and Animate, Backspace leaves
        // them alone, and the Animations window uses the key for key frames.
        if (rest && !editor.selectedJoints.empty()) {
            std::vector<int32_t> doomed = SelectionInOrder(editor.selectedJoints);
            for (size_t k = 0; k < doomed.size(); ++k) {
                const int32_t w = doomed[k];
                // Children of the removed joint become roots; parents with a higher index move
                // down by one, and -1 stays -1. Vertex weights, IK handles, curves and the indices
                // still to be removed get the same correction below, each before the next joint
                // goes.
                for (Joint& j : mesh.joints) j.parentI = j.parentI == w ? -1 : j.parentI - (j.parentI > w ? 1 : 0);
                for (size_t later = k + 1; later < doomed.size(); ++later) doomed[later] -= doomed[later] > w ? 1 : 0;
                for (Vertex& v : mesh.vertices) {
                    for (VertexWeight& weight : v.weights) {
                        // A slot that named the joint is reset as a whole, so no weight is left
                        // pointing at whichever joint moves into the freed index.
                        if (weight.jointI == w) weight = VertexWeight{};
                        else if (weight.jointI > w) --weight.jointI;
                    }
                }
                mesh.joints.erase(mesh.joints.begin() + w);
                // Handles through the joint go; the others and the per-joint curves follow the renumbering.
                std::vector<size_t> keptHandles;
                // The old positions of the surviving handles are remembered because each animation
                // keeps its handle curves in the same order as the handles. If handle 1 of three
                // goes, the kept positions are 0 and 2, and the curve lists are cut to those two
                // as well.
                for (size_t h = 0; h < mesh.ikHandles.size(); ++h) {
                    IKHandle& ik = mesh.ikHandles[h];
                    if (ik.rootJointI == w || ik.midJointI == w || ik.tipJointI == w) continue;
                    for (int32_t* i : {&ik.rootJointI, &ik.midJointI, &ik.tipJointI}) *i -= *i > w ? 1 : 0;
                    keptHandles.push_back(h);
                }
                for (MeshAnimation& a : mesh.animations) {
                    // These four lists have one curve per joint, so the entry of the removed joint
                    // is cut out to keep index and joint together. A list too short to hold it is
                    // left alone.
                    for (auto* lists : {&a.keyFramesX, &a.keyFramesY, &a.rotations, &a.distances}) {
                        if (static_cast<size_t>(w) < lists->size()) lists->erase(lists->begin() + w);
                    }
                    // The curves of the handles that stay, as far as the animation had them.
                    for (auto* lists : {&a.ikHandlesJointX, &a.ikHandlesJointY}) {
                        std::vector<Curve> kept;
                        for (const size_t h : keptHandles) {
                            // The kept positions rise, so the first one beyond the end of the list
                            // means the later ones are beyond it too.
                            if (h < lists->size())
                                kept.push_back((*lists)[h]);
                            else
                                break;
                        }
                        *lists = std::move(kept);
                    }
                }
                // Rebuilt only after all the animations, whose loop above still goes by the old
                // handle positions.
                std::vector<IKHandle> handles;
                for (const size_t h : keptHandles) handles.push_back(mesh.ikHandles[h]);
                mesh.ikHandles = std::move(handles);
            }
            mesh.pose = mesh.joints;
            mesh.jointOrder.clear();
            editor.selectedJoints.clear();
        }
    }
    if (!skipDrag && !editor.selectedJoints.empty() && !in.leftPressed && in.leftHeld && in.focused &&
        MeshEditorHas(editor.selectedJoints, editor.pressedJoint)) {
        const vec2 delta = in.point - editor.lastMousePos;
        // Holding the button without moving is no change, so in Animate mode a joint held still
        // records no key frames.
        if (delta != vec2(0.0f)) changed = true;
        if (rest) {
            if (AltHeld() && editor.selectedJoints.size() >= 2) {
                vec2 c(0.0f);
                for (const int32_t i : editor.selectedJoints) c += mesh.joints[static_cast<size_t>(i)].position;
                c /= static_cast<float>(editor.selectedJoints.size());
                const float from = glm::length(mesh.joints[static_cast<size_t>(editor.pressedJoint)].position - c);
                if (from > 1e-3f) {
                    const float factor = glm::length(in.point - c) / from;
                    for (const int32_t i : editor.selectedJoints) {
                        vec2& p = mesh.joints[static_cast<size_t>(i)].position;
                        p = c + (p - c) * factor;
                    }
                }
            } else {
                for (const int32_t i : editor.selectedJoints) mesh.joints[static_cast<size_t>(i)].position += delta;
            }
            mesh.pose = mesh.joints;
        } else {
            PoseDrag(editor, delta, AltHeld());
        }
    }
    if (AltHeld() && KeyPressed(Key::J)) editor.showJoints = !editor.showJoints;
    if (AltHeld() && KeyPressed(Key::V)) editor.showVertices = !editor.showVertices;
    if (AltHeld() && KeyPressed(Key::B)) editor.showBackground = !editor.showBackground;
    if (CommandHeld() && !MeshEditorTyping() && KeyPressedOrRepeated(Key::V) && !editor.jointClipboard.empty()) {
        // Copied joints are stored under their index and go back to the same joint, which carries
        // a pose from one frame to another. An entry whose joint or parent index does not exist in
        // this mesh is passed over. In Animate mode the paste is recorded like a drag.
        for (const auto& [i, joint] : editor.jointClipboard) {
            if (i < 0 || static_cast<size_t>(i) >= mesh.pose.size()) continue; // copied from another mesh
            if (joint.parentI >= static_cast<int32_t>(mesh.pose.size())) continue;
            mesh.pose[static_cast<size_t>(i)] = joint;
        }
        changed = true;
    }
    return changed;
}

void PaintWeights(MeshEditor& editor, const CanvasInput& in) {
    Mesh& mesh = editor.mesh;
    // The press looks for a joint first, because the left button both picks the joint to paint for
    // and paints.
    if (in.leftPressed && in.hovered) {
        editor.pressPosition = in.point;
        editor.pressedJoint = HitJoint(mesh.joints, in.point, false);
    }
    // Erasing starts at once: with no pressed joint, the wait for movement below does not apply.
    if (in.rightPressed && in.hovered) editor.pressedJoint = -1;
    if (in.leftReleased && in.click && in.focused && editor.pressedJoint >= 0) {
        // Clicking the selected joint deselects it, and with no joint selected the brush does
        // nothing.
        if (MeshEditorHas(editor.selectedJoints, editor.pressedJoint)) editor.selectedJoints.clear();
        else editor.selectedJoints = {editor.pressedJoint};
    }
    if (!(in.leftHeld || in.rightHeld) || editor.selectedJoints.empty()) return;
    // A press on a joint may still turn out to be a click that selects it, so painting waits until
    // the pointer moves. Elsewhere the brush acts from the first frame.
    if (editor.pressedJoint >= 0 && !in.movedSincePress) return;
    const int32_t j = *editor.selectedJoints.begin();
    const bool erasing = in.rightHeld || editor.brushValue == 0.0f;
    const float v = erasing ? 0.0f : editor.brushValue;
    const float radius = editor.brushRadius;
    // Inside this inner radius the brush works at full strength; from there to the outer radius
    // its effect falls to nothing. A hardness of 1 removes the soft rim. The canvas draws both
    // circles.
    const float core = radius * editor.brushHardness;
    for (Vertex& vertex : mesh.vertices) {
        const vec2 d = vertex.position - in.point;
        const float d2 = glm::dot(d, d);
        // Compared squared, which saves the square root for the vertices the brush does not reach.
        if (d2 >= radius * radius) continue;
        VertexWeight* slot = nullptr;
        for (VertexWeight& w : vertex.weights) {
            // When painting, a slot with no weight in it is as good as the joint's own. When
            // erasing, only the joint's own slot will do, so other joints' weights stay untouched.
            if (w.jointI == j || (!erasing && w.value == 0.0f)) {
                slot = &w;
                break;
            }
        }
        if (!slot) {
            if (erasing) continue;
            // All slots are taken by other joints, so the weakest gives way. Its value is reset
            // first, so that the new joint starts from 0 and does not inherit the weight of the
            // old one.
            slot = &*std::min_element(vertex.weights.begin(), vertex.weights.end(),
                                      [](const VertexWeight& a, const VertexWeight& b) { return a.value < b.value; });
            slot->value = 0.0f;
        }
        slot->jointI = j;
        const float c = slot->value;
        // t is 0 at the edge of the core and 1 at the outer radius, negative inside the core.
        // Equal radii would divide by zero and count as full strength.
        const float t = radius > core ? (std::sqrt(d2) - core) / (radius - core) : 0.0f;
        // Blends from the brush value v to the present value c. With a radius of 40 and a core of
        // 20, a vertex at distance 30 has t = 0.5, so brushing 1 over 0 gives 0.5. The next frame
        // starts from 0.5 and gives 0.75: holding the button keeps moving the weight towards the
        // brush value, and the clamp stops it from passing that.
        const float value = std::max(t, 0.0f) * (c - v) + v;
        slot->value = std::clamp(value, std::min(c, v), std::max(c, v));
    }
}

void EditWalk(MeshEditor& editor, const CanvasInput& in) {
    // An animator that reports an error cannot drive this mesh, so the pointer and the keys do
    // nothing here; Mesh Data shows the reason.
    if (!editor.walkAnimator.error.empty()) return;
    Mesh& mesh = editor.mesh;
    if (in.leftPressed && in.hovered) {
        editor.pressPosition = in.point;
        editor.pressedJoint = -1;
        // A squared distance, so a joint must be within 9 units of the pointer. It shrinks with
        // each hit, which leaves the nearest candidate. Only these candidates can be grabbed, at
        // their posed positions.
        float best = 81.0f;
        std::vector<int32_t> candidates{5};
        for (const int32_t a : editor.walkAnimator._ankleJointIndices) candidates.push_back(a);
        for (const int32_t c : candidates) {
            if (c < 0 || static_cast<size_t>(c) >= mesh.pose.size()) continue;
            const vec2 d = mesh.pose[static_cast<size_t>(c)].position - in.point;
            if (glm::dot(d, d) < best) {
                best = glm::dot(d, d);
                editor.pressedJoint = c;
            }
        }
    }
    if (in.leftReleased) {
        editor.pressedJoint = -1;
        if (in.click) {
            editor.walkAnimator.startMoving();
            std::printf("walk started\n");
            std::fflush(stdout);
        }
    }
    // Dragging with no joint grabbed moves the walk along its path by the pointer's horizontal
    // movement: 12 units to the right add 12 to the path offset. The time passed along is a fixed
    // sixtieth of a second, not the length of the frame. With a joint grabbed, that joint is put
    // under the pointer instead.
    if (in.leftHeld && in.focused && in.movedSincePress) {
        if (editor.pressedJoint < 0) {
            editor.walkAnimator.stepTo(mesh, editor.walkPath,
                                       editor.walkAnimator._pathOffset + (in.point.x - editor.lastMousePos.x), ShiftHeld(),
                                       1.0f / 60.0f);
        } else {
            editor.walkAnimator.placeJoint(mesh, editor.pressedJoint, in.point);
        }
    }
    // In Walk mode these keys work without Alt, so they have to be ignored while a text field has
    // the keyboard.
    if (!AltHeld() && !CommandHeld() && !MeshEditorTyping() && KeyPressed(Key::V))
        editor.showVertices = !editor.showVertices;
    if (!AltHeld() && !CommandHeld() && !MeshEditorTyping() && KeyPressed(Key::J))
        editor.showJoints = !editor.showJoints;
}

// The canvas window.
void ShowMeshCanvas(MeshEditor& editor, const MeshEditorContext& context, vec2& pointerOut) {
    ImGui::SetNextWindowPos(ImVec2(0, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kMeshDataX, 760), ImGuiCond_FirstUseEver);
    // Fixed in place: a press on the canvas is the editor's (a joint, a rectangle), and ImGui would
    // otherwise also drag the whole window along with it, so every canvas point shifts under the pointer.
    // Titled with the open file, as the other editors' windows are; the id after "###" keeps the window
    // one whatever the title says.
    ImGui::Begin((MeshEditorTitle(editor) + "###Mesh Editor").c_str(), nullptr,
                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove);
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    const ImGuiIO& io = ImGui::GetIO();
    CanvasInput in;
    // The reverse of MeshEditorToScreen. With the window at (0, 40) and a scroll of (100, 0), the
    // mouse at (330, 240) is over the canvas point (430, 200).
    in.point = vec2(io.MousePos.x - windowPos.x + editor._scrollOffset.x, io.MousePos.y - windowPos.y + editor._scrollOffset.y);
    pointerOut = in.point;
    in.hovered = ImGui::IsWindowHovered();
    in.focused = ImGui::IsWindowFocused();
    in.leftPressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    in.rightPressed = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    in.leftReleased = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    in.rightReleased = ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    in.leftHeld = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    in.rightHeld = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    // ImGui keeps the greatest squared distance from the press, so a single pixel of movement is
    // enough to make the gesture a drag.
    in.movedSincePress = io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] > 0.0f;
    in.click = (in.leftReleased || in.rightReleased) && !in.movedSincePress;

    // Taken before the mode's handler can change anything, so the snapshot holds the state from
    // before the gesture. ImGui reports the press wherever it lands, so a drag on a field in the
    // other windows gets one too.
    if (in.leftPressed) PushUndoSnapshot(editor);
    if (in.leftReleased) PruneUndoSnapshots(editor);

    switch (editor.mode) {
    case EditorMode::Mesh:
        EditMesh(editor, in);
        break;
    case EditorMode::Joints:
    case EditorMode::Pose:
        EditJoints(editor, in);
        break;
    case EditorMode::Animate:
        // Key frames are written only when the joints really changed; otherwise merely looking at
        // a frame would fill the curves.
        if (EditJoints(editor, in)) {
            RecordKeyFrames(editor);
            std::printf("key frames recorded at frame %d\n", editor.currentFrame);
            std::fflush(stdout);
        }
        break;
    case EditorMode::Weights:
        PaintWeights(editor, in);
        break;
    case EditorMode::Walk:
        EditWalk(editor, in);
        if (editor.walkAnimator.error.empty()) {
            // Runs each frame in this mode, after the pointer has been handled, so a walk started
            // or a joint placed just now is already taken into account when the mesh is drawn.
            editor.walkAnimator.update(editor.mesh, editor.walkPath, context.frameSeconds);
            // While it walks, the view keeps the animal in the middle.
            const int32_t root = editor.mesh.rootJointIndex();
            if (editor.walkAnimator._action == WalkActionCode::kMoveForwards && root >= 0 &&
                static_cast<size_t>(root) < editor.mesh.pose.size())
                editor._scrollOffset.x = editor.mesh.pose[static_cast<size_t>(root)].position.x - 430.0f;
        }
        break;
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    // Saved because only the shapes of this canvas should be drawn without smoothing; the flags
    // are put back before the window ends.
    const ImDrawListFlags savedFlags = list->Flags;
    list->Flags &= ~ImDrawListFlags_AntiAliasedFill; // neighbouring triangles meet without seams
    const ImVec2 windowMax(windowPos.x + windowSize.x, windowPos.y + windowSize.y);
    if (editor.showBackground) {
        list->AddRectFilled(windowPos, windowMax, IM_COL32(97, 158, 190, 255));
        // The ground begins at canvas height 479 and scrolls with the mesh: with the window at 40
        // and no scroll, it starts at 519 on screen. The maximum below keeps it from starting
        // above the window.
        const float groundTop = windowPos.y + 479.0f - editor._scrollOffset.y;
        list->AddRectFilled(ImVec2(windowPos.x, std::max(groundTop, windowPos.y)), ImVec2(windowMax.x, std::max(groundTop + windowSize.y, windowPos.y)),
                            PackMeshColor(context.groundColor));
    } else {
        // The checkerboard belongs to the window and not to the canvas, so it stays still while
        // the mesh scrolls over it.
        for (float y = 0; y < windowSize.y; y += 20.0f) {
            for (float x = 0; x < windowSize.x; x += 20.0f) {
                const bool dark = (static_cast<int>(x / 20) + static_cast<int>(y / 20)) % 2 != 0;
                list->AddRectFilled(ImVec2(windowPos.x + x, windowPos.y + y), ImVec2(windowPos.x + x + 20, windowPos.y + y + 20),
                                    dark ? IM_COL32(150, 150, 150, 255) : IM_COL32(200, 200, 200, 255));
            }
        }
    }
    Mesh& mesh = editor.mesh;
    // A pose whose size differs from the skeleton's cannot be applied, so the mesh is then drawn
    // at rest.
    const bool posed = IsPosedMode(editor.mode) && !mesh.joints.empty() && mesh.pose.size() == mesh.joints.size();
    if (posed) mesh.updatePosedVertices();
    // Drawn in list order, so a later triangle covers an earlier one. Picking by click and Alt+B
    // and Alt+F depend on this order.
    for (const Triangle& t : mesh.triangles) {
        ImVec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const auto i = static_cast<size_t>(t.indices[static_cast<size_t>(k)]);
            const vec2 v = posed && i < mesh.posedVertices.size() ? mesh.posedVertices[i] : mesh.vertices[i].position;
            p[k] = MeshEditorToScreen(editor, windowPos, v);
        }
        list->AddTriangleFilled(p[0], p[1], p[2], PackMeshColor(t.color));
    }

    if (in.focused && !io.KeyCtrl && !io.KeyShift && !io.KeyAlt && !io.KeySuper) {
        // Scrolls 500 units a second at any frame rate, about 8.3 a frame at 60. The lower bound
        // of 1 avoids dividing by zero while no rate is known yet. Modifier keys are excluded
        // above so that Command+S saves without also scrolling.
        const float step = 500.0f / std::max(context.frameRate, 1.0f);
        if (KeyHeld(Key::W)) editor._scrollOffset.y -= step;
        if (KeyHeld(Key::S)) editor._scrollOffset.y += step;
        if (KeyHeld(Key::A)) editor._scrollOffset.x -= step;
        if (KeyHeld(Key::D)) editor._scrollOffset.x += step;
    }

    if (editor.selectedTriangle >= 0 && static_cast<size_t>(editor.selectedTriangle) < mesh.triangles.size()) {
        const auto& idx = mesh.triangles[static_cast<size_t>(editor.selectedTriangle)].indices;
        for (int k = 0; k < 3; ++k) {
            list->AddLine(MeshEditorToScreen(editor, windowPos, mesh.vertices[static_cast<size_t>(idx[k])].position),
                          MeshEditorToScreen(editor, windowPos, mesh.vertices[static_cast<size_t>(idx[(k + 1) % 3])].position),
                          kMeshEditorYellow, 3.0f);
        }
    }
    if (editor.showVertices) {
        const bool byWeight = editor.mode == EditorMode::Weights && !editor.selectedJoints.empty();
        // The same joint that PaintWeights paints for, so the colours show what the brush changes.
        // A vertex with no slot for this joint counts as weight 0.
        const int32_t joint = byWeight ? *editor.selectedJoints.begin() : -1;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            ImU32 color = MeshEditorHas(editor.selectedVertices, static_cast<int32_t>(i)) ? kMeshEditorYellow : kMeshEditorRed;
            if (byWeight) {
                float w = 0.0f;
                for (const VertexWeight& weight : mesh.vertices[i].weights) {
                    if (weight.jointI == joint) {
                        w = weight.value;
                        break;
                    }
                }
                color = PackMeshColor(EvaluateGradient(editor.weightGradient, w));
            }
            list->AddCircleFilled(MeshEditorToScreen(editor, windowPos, mesh.vertices[i].position), 2.0f, color);
        }
    }
    if (editor.showJoints) {
        const std::vector<Joint>& joints = IsPosedMode(editor.mode) ? mesh.pose : mesh.joints;
        for (size_t i = 0; i < joints.size(); ++i) {
            const bool selected = MeshEditorHas(editor.selectedJoints, static_cast<int32_t>(i));
            const vec2 J = joints[i].position;
            list->AddCircle(MeshEditorToScreen(editor, windowPos, J), 7.0f,
                            selected ? IM_COL32(255, 255, 20, 200) : IM_COL32(255, 20, 20, 200), 0, 1.0f);
            const int32_t parent = joints[i].parentI;
            if (parent < 0 || static_cast<size_t>(parent) >= joints.size()) continue;
            const vec2 P = joints[static_cast<size_t>(parent)].position;
            const float length = glm::length(J - P);
            // Two joints on the same spot have no direction between them, and the division below
            // would fail.
            if (length <= 0.0f) continue;
            const vec2 u = (J - P) / length;
            // The bone is a narrow wedge, wide at the parent and pointed at the child, stopping at
            // the child's circle. For P (0, 0) and J (100, 0), A is (8, 0), B is (93, 0), and the
            // wide end runs from (8, -4) to (8, 4).
            const vec2 A = P + 8.0f * u, B = J - 7.0f * u;
            const vec2 C = A + 4.0f * vec2(u.y, -u.x), D = A + 4.0f * vec2(-u.y, u.x);
            const ImU32 color = editor.mode == EditorMode::Weights ? IM_COL32(255, 20, 20, 50)
                                : selected                         ? IM_COL32(255, 255, 20, 200)
                                                                   : IM_COL32(255, 20, 20, 200);
            list->AddLine(MeshEditorToScreen(editor, windowPos, C), MeshEditorToScreen(editor, windowPos, D), color);
            list->AddLine(MeshEditorToScreen(editor, windowPos, D), MeshEditorToScreen(editor, windowPos, B), color);
            list->AddLine(MeshEditorToScreen(editor, windowPos, B), MeshEditorToScreen(editor, windowPos, C), color);
        }
    }
    const bool rectangleMode = editor.mode == EditorMode::Mesh || editor.mode == EditorMode::Joints ||
                               editor.mode == EditorMode::Pose || editor.mode == EditorMode::Animate;
    // Shown under the same condition by which SelectByPressAndRelease treats the gesture as a
    // rectangle: the press hit no item.
    if (in.focused && in.leftHeld && editor.pressedVertex < 0 && editor.pressedJoint < 0 && rectangleMode) {
        const ImVec2 a = MeshEditorToScreen(editor, windowPos, editor.pressPosition);
        const ImVec2 b = MeshEditorToScreen(editor, windowPos, in.point);
        list->AddRectFilled(ImMin(a, b), ImMax(a, b), IM_COL32(255, 255, 255, 100));
        list->AddRect(ImMin(a, b), ImMax(a, b), IM_COL32(0, 0, 0, 100), 0.0f, 0, 1.0f);
    }
    if (editor.mode == EditorMode::Weights && in.hovered) {
        list->AddCircle(io.MousePos, editor.brushRadius * editor.brushHardness, IM_COL32(255, 255, 0, 255), 0, 1.0f);
        list->AddCircle(io.MousePos, editor.brushRadius, IM_COL32(255, 255, 0, 255), 0, 2.0f);
    }
    if (editor.mode == EditorMode::Walk) {
        // The path drawing subtracts its offset, so scroll minus window position here yields the
        // same screen points as MeshEditorToScreen.
        DrawPathPolyline(list, editor.walkPath, IM_COL32(255, 0, 0, 255), 1.0f,
                         vec2(editor._scrollOffset.x - windowPos.x, editor._scrollOffset.y - windowPos.y));
        if (editor.walkAnimator._action == WalkActionCode::kMoveForwards) {
            list->AddCircle(MeshEditorToScreen(editor, windowPos,
                                               editor.walkPath.pointAtDistance(editor.walkAnimator._targetNosePathOffset)),
                            6.0f, IM_COL32(255, 0, 0, 255), 0, 1.0f);
            list->AddCircle(MeshEditorToScreen(editor, windowPos, editor.walkAnimator._noseTargetPosition), 6.0f,
                            IM_COL32(255, 0, 0, 255), 0, 1.0f);
        }
    }
    list->Flags = savedFlags;
    ImGui::End();
}

void MeshEditorDragRow(const char* label, const char* id, float* value, float speed, float lo, float hi, float x) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine(x);
    ImGui::SetNextItemWidth(70.0f);
    // ImGui treats a lower limit equal to the upper one as no limit, which is what the rows that
    // pass 0 and 0 ask for.
    ImGui::DragFloat(id, value, speed, lo, hi, "%.3f");
}

float ButtonWidth(const char* label) {
    // The flag leaves out whatever follows "##" in the label, so the hidden id does not widen the
    // button.
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// The next item, `width` wide, goes on the line of the last one when it fits inside the window, else
// it starts the next line: a narrow window or a large font never cuts a button off at the edge.
void SameLineIfItFits(float width, float spacing = -1.0f) {
    // Must be called right after one item and before the next, because it measures from the end of
    // the last item. If that ends at 300 with a gap of 8, a button 100 wide needs 408; with the
    // edge at 400 it goes to the next line.
    const float gap = spacing < 0.0f ? ImGui::GetStyle().ItemSpacing.x : spacing;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + gap + width <= right) ImGui::SameLine(0.0f, gap);
}

// Save As asks for the path in a small window of its own, offering ProposedSavePath.
void MeshEditorAskSaveAs(MeshEditor& editor) {
    editor.saveAsField = ProposedSavePath(editor);
    // ImGui finds a popup by the window it was opened in, so this has to be called inside the Mesh
    // Data window, where ShowSaveAsQuestion looks for it.
    ImGui::OpenPopup("Save As");
    std::printf("save as: asking for a path, offering %s\n", editor.saveAsField.c_str());
    std::fflush(stdout);
}

void ShowSaveAsQuestion(MeshEditor& editor, const MeshEditorContext& context) {
    if (!ImGui::BeginPopup("Save As")) return;
    ImGui::TextUnformatted("Save the mesh as (under the assets folder, or user:name.json)");
    // Only on the popup's first frame; asking for the focus in each frame would never let it go to
    // the buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(360.0f);
    const bool entered = ImGui::InputText("##save_as", &editor.saveAsField, ImGuiInputTextFlags_EnterReturnsTrue);
    // The button comes first in the expression so that it is drawn in each frame. The other way
    // round, pressing Enter would skip the call and the button would vanish for that frame.
    const bool save = ImGui::Button("Save##save_as") || entered;
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel");
    if (save) {
        editor.pathField = editor.saveAsField;
        // The question is shared by Save As and by a Save that has no file yet; saveAsForSave
        // remembers which one asked and so decides the kind of save.
        SaveToTypedPath(editor, context, editor.saveAsField,
                        editor.saveAsForSave ? MeshSaveKind::Save : MeshSaveKind::SaveAs);
    }
    if (save || cancel) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void ShowMeshData(MeshEditor& editor, const MeshEditorContext& context, bool& saveRequested) {
    ImGui::SetNextWindowPos(ImVec2(kMeshDataX, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kMeshDataWidth, 480), ImGuiCond_FirstUseEver);
    ImGui::Begin("Mesh Data");
    // The path that Open reads and Save As offers: under the asset folder, or "user:" and a path under
    // the user's folder.
    ImGui::TextUnformatted("File");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##file", "meshes/deer.json, or user:name.json", &editor.pathField);
    if (editor.justSaved) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(255, 255, 255, 255));
    // Only a request: ShowMeshEditor does the saving after the windows are drawn, together with
    // the keyboard shortcut. Nothing between the push and the pop of the colour may change
    // justSaved, or the style stack would be left uneven.
    if (ImGui::Button("Save")) saveRequested = true;
    if (editor.justSaved) ImGui::PopStyleColor();
    SameLineIfItFits(ButtonWidth("Save As..."));
    if (ImGui::Button("Save As...")) {
        editor.saveAsForSave = false;
        MeshEditorAskSaveAs(editor);
    } else if (editor.saveAsRequested) {
        editor.saveAsForSave = true;
        MeshEditorAskSaveAs(editor);
    }
    editor.saveAsRequested = false;
    SameLineIfItFits(ButtonWidth("Open"));
    if (ImGui::Button("Open")) OpenTypedPath(editor, context, editor.pathField);
    SameLineIfItFits(ButtonWidth("Make Decals"));
    if (ImGui::Button("Make Decals")) MakeDecals(editor);
    SameLineIfItFits(ImGui::CalcTextSize("Scroll").x + ImGui::GetStyle().ItemSpacing.x + 80.0f);
    ImGui::TextUnformatted("Scroll");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80.0f);
    if (ImGui::DragFloat2("##_scrollOffset", &editor._scrollOffset.x, 1.0f, 0.0f, 0.0f, "%.0f"))
        editor.preferencesChanged = true;
    ShowSaveAsQuestion(editor, context);

    ImGui::Separator();
    ImGui::TextUnformatted("Mode");
    for (int32_t m = 0; m < kEditorModeCount; ++m) {
        const auto mode = static_cast<EditorMode>(m);
        SameLineIfItFits(ButtonWidth(EditorModeName(mode)));
        // Kept in a variable because the button can switch the mode, and the pop below must match
        // the push decided before that.
        const bool current = mode == editor.mode;
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(120, 120, 120, 255));
        if (ImGui::Button(EditorModeName(mode)) && !current) SwitchMode(editor, mode);
        if (current) ImGui::PopStyleColor();
    }
    if (editor.mode == EditorMode::Mesh) ImGui::Checkbox("Show Vertices", &editor.showVertices);
    if (editor.mode == EditorMode::Animate) {
        ImGui::Checkbox("Show Joints", &editor.showJoints);
        ImGui::SameLine();
        ImGui::Checkbox("Smooth New Frames", &editor.smoothNewFrames);
    }
    if (editor.mode == EditorMode::Pose || editor.mode == EditorMode::Animate) {
        if (ImGui::Button("Reset Pose")) {
            ResetPose(editor);
            std::printf("pose reset\n");
            std::fflush(stdout);
        }
        ImGui::SameLine();
        ImGui::Checkbox("Use IK", &editor.useIK);
    }
    if (editor.mode == EditorMode::Weights) {
        MeshEditorDragRow("Brush Radius", "##brush_radius", &editor.brushRadius, 0.1f, 0.0f, 1000.0f, 110.0f);
        MeshEditorDragRow("Brush Value", "##brush_strength", &editor.brushValue, 0.01f, 0.0f, 1.0f, 110.0f);
        MeshEditorDragRow("Brush Hardness", "##brush_hardness", &editor.brushHardness, 0.01f, 0.0f, 1.0f, 110.0f);
        if (ImGui::Button("Normalize Weights")) NormalizeWeights(editor.mesh);
    }
    // The file messages come below the mode row, so the rows above never move.
    if (!editor.pendingOverwrite.empty()) {
        ImGui::TextWrapped("%s exists.", editor.pendingOverwrite.c_str());
        if (ImGui::Button("Replace it")) {
            // Copied together with the kind before ConfirmOverwrite is called, since both are read
            // from the editor's state about the pending overwrite, which that call is there to
            // settle.
            const std::string target = editor.pendingOverwrite;
            const MeshSaveKind kind =
                editor.pendingOverwriteIsSaveAs ? MeshSaveKind::SaveAs : MeshSaveKind::Save;
            ConfirmOverwrite(editor);
            SaveToTypedPath(editor, context, target, kind);
        }
        ImGui::SameLine();
        if (ImGui::Button("Keep it")) editor.pendingOverwrite.clear();
    }
    if (!editor.status.empty()) ImGui::TextWrapped("%s", editor.status.c_str());
    ImGui::Separator();
    if (editor.mode == EditorMode::Mesh || editor.mode == EditorMode::Weights) {
        const bool mesh = editor.mode == EditorMode::Mesh;
        ImGui::TextUnformatted(mesh ? "New triangles take a colour from" : "Vertex dots by weight, 0 to 1");
        std::vector<ColorStop>& gradient = mesh ? editor.newVertexGradient : editor.weightGradient;
        // The widget edits two stops or more; an emptied list gets its two ends back.
        if (gradient.size() < 2) gradient = mesh ? MeshEditor().newVertexGradient : MeshEditor().weightGradient;
        // Compared after the widget has run, so that the preferences are written only when the
        // gradient really changed.
        const std::vector<ColorStop> before = gradient;
        ImGui::PushID(mesh ? "newVertexGradient" : "weightGradient");
        const float width = ImGui::GetWindowSize().x - ImGui::GetCursorPosX() - 20.0f;
        GradientWidget(gradient, ImVec2(std::max(width, 40.0f), 20.0f), vec4(0.0f), true, -1.0f);
        ImGui::PopID();
        if (gradient != before) editor.preferencesChanged = true;
    }
    if (editor.mode == EditorMode::Walk) {
        if (!editor.walkAnimator.error.empty()) ImGui::TextWrapped("Cannot walk: %s", editor.walkAnimator.error.c_str());
        MeshEditorDragRow("Step Length", "##step_length", &editor.walkAnimator.stepLength, 1.0f, 0.0f, 0.0f, 120.0f);
        MeshEditorDragRow("Step Duration", "##step_duration", &editor.walkAnimator.stepDuration, 0.01f, 0.0f, 0.0f, 120.0f);
        MeshEditorDragRow("Step Height", "##step_height", &editor.walkAnimator.stepHeight, 1.0f, 0.0f, 0.0f, 120.0f);
        MeshEditorDragRow("Speed", "##speed", &editor.walkAnimator.speed, 1.0f, 0.0f, 0.0f, 120.0f);
    }
    Mesh& mesh = editor.mesh;
    // The rows of the selected vertices, triangle and joints are marked with a yellow band behind them:
    // the rows are drawn in front, the bands (known once each row's height is) behind.
    ImDrawList* dataList = ImGui::GetWindowDrawList();
    std::vector<std::pair<float, float>> marked; // screen top and bottom of each marked row
    // Channel 1 takes the rows and channel 0 the bands; the merge at the end puts channel 0
    // behind. The split, the channel switches and the merge must all happen on this window's draw
    // list, before the window ends.
    dataList->ChannelsSplit(2);
    dataList->ChannelsSetCurrent(1);
    // Called after a row is complete: the cursor then stands one item spacing below it. For a row
    // starting at 100 with the cursor at 146 and a spacing of 4, the band covers 100 to 142. Rows
    // under a closed header are never measured and so get no band.
    auto markRow = [&](bool selected, float top) {
        if (selected)
            marked.emplace_back(top, ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y);
    };
    if (ImGui::CollapsingHeader("Vertices")) {
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const float top = ImGui::GetCursorScreenPos().y;
            ImGui::PushID(static_cast<int>(i));
            ImGui::Text("[%d].p", static_cast<int>(i));
            ImGui::SameLine(70);
            ImGui::DragFloat2("##value", &mesh.vertices[i].position.x, 1.0f, 0.0f, 0.0f, "%.3f");
            ImGui::Text("[%d].w", static_cast<int>(i));
            for (int k = 0; k < 3; ++k) {
                ImGui::PushID(k);
                ImGui::SameLine(k == 0 ? 70.0f : 0.0f);
                ImGui::SetNextItemWidth(30);
                VertexWeight& w = mesh.vertices[i].weights[static_cast<size_t>(k)];
                // The clamp flag holds typed numbers to the existing joints too, not only dragged
                // ones.
                ImGui::DragInt("##index", &w.jointI, 1.0f, 0, std::max(0, static_cast<int>(mesh.joints.size()) - 1), "%d",
                               ImGuiSliderFlags_AlwaysClamp);
                ImGui::SameLine();
                ImGui::SetNextItemWidth(30);
                ImGui::DragFloat("##weight", &w.value, 0.01f, 0.0f, 1.0f, "%.2f");
                ImGui::PopID();
            }
            ImGui::PopID();
            markRow(MeshEditorHas(editor.selectedVertices, static_cast<int32_t>(i)), top);
        }
    }
    if (ImGui::CollapsingHeader("Triangles")) {
        const int maxIndex = std::max(0, static_cast<int>(mesh.vertices.size()) - 1);
        for (size_t i = 0; i < mesh.triangles.size(); ++i) {
            const float top = ImGui::GetCursorScreenPos().y;
            ImGui::PushID(static_cast<int>(i));
            ImGui::Text("[%d].i", static_cast<int>(i));
            ImGui::SameLine(60);
            if (ImGui::InputInt3("##indices", mesh.triangles[i].indices.data())) {
                // The canvas reads the vertices through these indices without checking them, so a
                // typed index is brought back into range at once, before the next frame is drawn.
                for (int32_t& index : mesh.triangles[i].indices) index = std::clamp(index, 0, maxIndex);
            }
            ImGui::Text("[%d].c", static_cast<int>(i));
            ImGui::SameLine(60);
            ImGui::ColorEdit4("##color", &mesh.triangles[i].color.r);
            ImGui::PopID();
            markRow(static_cast<int32_t>(i) == editor.selectedTriangle, top);
        }
    }
    if (ImGui::CollapsingHeader("Joints###JointsId")) {
        for (size_t i = 0; i < mesh.joints.size(); ++i) {
            const float top = ImGui::GetCursorScreenPos().y;
            ImGui::PushID(static_cast<int>(i));
            Joint& j = mesh.joints[i];
            ImGui::Text("[%d].na", static_cast<int>(i));
            ImGui::SameLine(65);
            ImGui::InputText("##name", &j.name);
            ImGui::Text("[%d].po", static_cast<int>(i));
            ImGui::SameLine(65);
            ImGui::InputFloat2("##position", &j.position.x, "%.3f");
            ImGui::Text("[%d].pa", static_cast<int>(i));
            ImGui::SameLine(65);
            ImGui::SetNextItemWidth(50);
            // The field edits a copy, so a parent that would close a loop is dropped and the next
            // frame shows the old one again. A value of -1 makes the joint a root.
            int parent = j.parentI;
            if (ImGui::DragInt("##parent", &parent, 1.0f, -1, static_cast<int>(mesh.joints.size()) - 1, "%d",
                               ImGuiSliderFlags_AlwaysClamp) &&
                !WouldMakeCycle(mesh.joints, static_cast<int32_t>(i), parent)) {
                j.parentI = parent;
                mesh.jointOrder.clear();
            }
            ImGui::PopID();
            markRow(MeshEditorHas(editor.selectedJoints, static_cast<int32_t>(i)), top);
        }
    }
    dataList->ChannelsSetCurrent(0);
    const float left = ImGui::GetWindowPos().x, right = left + ImGui::GetWindowSize().x;
    for (const auto& [top, bottom] : marked)
        dataList->AddRectFilled(ImVec2(left, top - 1.0f), ImVec2(right, bottom), IM_COL32(255, 255, 20, 60));
    dataList->ChannelsMerge();
    ImGui::End();
}

void ShowAnimations(MeshEditor& editor) {
    Mesh& mesh = editor.mesh;
    const double now = ImGui::GetTime();
    // Used by both the button and the space bar. Starting notes the time and the frame, from which
    // PlaybackFrame works out later frames; pausing leaves the current frame where it is.
    auto togglePlay = [&] {
        editor.isPlaying = !editor.isPlaying;
        if (editor.isPlaying) {
            editor.playStartTime = static_cast<float>(now);
            editor.playStartFrame = editor.currentFrame;
        }
        if (editor.isPlaying) std::printf("animation playing from frame %d\n", editor.currentFrame);
        else std::printf("animation paused at frame %d\n", editor.currentFrame);
        std::fflush(stdout);
    };
    if (KeyPressedOrRepeated(Key::Space) && !ImGui::GetIO().WantTextInput) togglePlay();
    // An undo, a newly opened mesh or a removal can leave the index beyond the list, so it is
    // corrected in each frame before anything uses it.
    if (mesh.animations.empty()) editor.selectedAnimation = -1;
    else editor.selectedAnimation = std::clamp(editor.selectedAnimation, 0, static_cast<int32_t>(mesh.animations.size()) - 1);

    ImGui::SetNextWindowPos(ImVec2(kMeshDataX, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(kMeshDataWidth, 280), ImGuiCond_FirstUseEver);
    ImGui::Begin("Animations");
    if (!mesh.animations.empty()) {
        ImGui::SetNextItemWidth(200);
        if (ImGui::BeginCombo("##animations", mesh.animations[static_cast<size_t>(editor.selectedAnimation)].name.c_str())) {
            for (size_t k = 0; k < mesh.animations.size(); ++k) {
                ImGui::PushID(static_cast<int>(k));
                // The entry itself has no visible label and the name is drawn beside it as plain
                // text. Together with the pushed index, this keeps animations with equal or empty
                // names apart.
                if (ImGui::Selectable("##selectable", false)) {
                    editor.selectedAnimation = static_cast<int32_t>(k);
                    PoseFromAnimation(editor);
                }
                ImGui::SameLine();
                ImGui::Text("%s", mesh.animations[k].name.c_str());
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::SameLine(0, 10);
    }
    if (ImGui::Button(" + ")) {
        AddAnimation(editor);
        std::printf("animation added: %s\n", mesh.animations.back().name.c_str());
        std::fflush(stdout);
    }
    if (!mesh.animations.empty()) {
        ImGui::SameLine(0, 2);
        if (ImGui::Button(" - ")) RemoveSelectedAnimation(editor);
    }
    // Tested again because the button just above may have removed the last animation, and the rest
    // of the window needs one.
    if (mesh.animations.empty()) {
        ImGui::End();
        return;
    }
    // A reference into the list, valid only while no animation is added or removed. That is why
    // the buttons which do so come before this line.
    MeshAnimation& a = mesh.animations[static_cast<size_t>(editor.selectedAnimation)];
    // Each group (a label and its field) follows on the line while it fits the window.
    auto group = [](const char* label, float fieldWidth) {
        SameLineIfItFits(ImGui::CalcTextSize(label).x + 10.0f + fieldWidth, 20.0f);
        ImGui::TextUnformatted(label);
        ImGui::SameLine(0, 10);
        ImGui::SetNextItemWidth(fieldWidth);
    };
    group("Name", 150);
    ImGui::InputText("##name", &a.name);
    group("FPS", 80);
    ImGui::DragInt("##FPS", &a.framesPerSecond, 1.0f, 1, 240, "%d", ImGuiSliderFlags_AlwaysClamp);
    group("Duration (F)", 80);
    ImGui::DragInt("##duration", &a.durationInFrames, 1.0f, 1, 100000, "%d", ImGuiSliderFlags_AlwaysClamp);
    const char* playLabel = editor.isPlaying ? "Pause" : "Play";
    SameLineIfItFits(ButtonWidth(playLabel), 20.0f);
    if (ImGui::Button(playLabel)) togglePlay();
    SameLineIfItFits(ButtonWidth("Insert Key"), 10.0f);
    const bool keyPressed = ImGui::Button("Insert Key");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Records the selected joints' pose at this frame (K)");
    // The bare K key works too, but not while typing and not with a modifier, so that it cannot
    // take over another shortcut.
    if (keyPressed || (KeyPressed(Key::K) && !ImGui::GetIO().WantTextInput && !SuperHeld() && !AltHeld() && !CtrlHeld())) {
        if (KeySelectedJoints(editor) > 0) {
            std::printf("key frames recorded at frame %d\n", editor.currentFrame);
        } else {
            std::printf("no key frame: select a joint on the canvas first\n");
            editor.status = "Select a joint on the canvas, then insert a key frame.";
        }
        std::fflush(stdout);
    }
    // Set before the slider is drawn, so the slider shows the frame being played. Touching the
    // slider then stops the playback further down.
    if (editor.isPlaying) editor.currentFrame = PlaybackFrame(editor, now);

    // The frame before the slider moved; Shift-sliding and Backspace below both act on the keys at
    // this frame.
    const int32_t old = editor.currentFrame;
    ImGui::SetNextItemWidth(-1.0f);
    const bool slid = ImGui::SliderInt("##", &editor.currentFrame, 0, a.durationInFrames, "%d");
    const ImVec2 sliderMin = ImGui::GetItemRectMin(), sliderMax = ImGui::GetItemRectMax();
    // Runs f on both curves of each selected joint. Indices beyond the skeleton are skipped, as
    // are joints for which this animation has no curves.
    auto forSelectedCurves = [&](const std::function<void(Curve&)>& f) {
        for (const int32_t j : editor.selectedJoints) {
            if (j < 0 || static_cast<size_t>(j) >= mesh.joints.size()) continue;
            const JointCurvePair pair = JointCurvesOf(a, mesh, j);
            for (Curve* c : pair.curves) {
                if (c) f(*c);
            }
        }
    };
    if (slid) {
        if (ShiftHeld()) {
            // Sliding with Shift carries the keys of the selected joints along: from frame 10 to
            // 14, keys at 10 move to 14. The sort follows because a key may have passed its
            // neighbours, and the first key of a curve has to remain the earliest.
            forSelectedCurves([&](Curve& c) {
                for (KeyFrame& k : c) {
                    // Frames are stored as floats, so they are matched with a small tolerance and
                    // not by equality.
                    if (std::fabs(k.value.x - static_cast<float>(old)) < 0.001f) k.value.x = static_cast<float>(editor.currentFrame);
                }
                std::sort(c.begin(), c.end(), [](const KeyFrame& l, const KeyFrame& r) { return l.value.x < r.value.x; });
            });
        }
        editor.isPlaying = false;
        std::printf("animation frame: %d\n", editor.currentFrame);
        std::fflush(stdout);
    }
    // Needs the pointer over this window. In Animate mode the canvas does nothing with Backspace,
    // so the key has one meaning here.
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && KeyPressedOrRepeated(Key::Backspace) &&
        !ImGui::GetIO().WantTextInput)
        forSelectedCurves([&](Curve& c) { RemoveKeyFramesAt(c, static_cast<float>(old)); });

    ImDrawList* list = ImGui::GetWindowDrawList();
    const float left = sliderMin.x + 9.0f, right = sliderMax.x - 9.0f;
    // Two passes, so that the bright marks of the selected joints are drawn over the grey ones at
    // the same frame.
    for (const bool selectedPass : {false, true}) {
        for (size_t j = 0; j < mesh.joints.size(); ++j) {
            if (MeshEditorHas(editor.selectedJoints, static_cast<int32_t>(j)) != selectedPass) continue;
            const JointCurvePair pair = JointCurvesOf(a, mesh, static_cast<int32_t>(j));
            for (const Curve* c : pair.curves) {
                if (c)
                    DrawKeyFrameMarkers(*c, static_cast<float>(a.durationInFrames), vec2(left, sliderMin.y),
                                        vec2(right, sliderMax.y), list, selectedPass);
            }
        }
    }
    if (slid || editor.isPlaying) PoseFromAnimation(editor);

    ImGui::BeginChild("Keyframe list");
    // One list for each of the two curves of a joint, with an entry per joint. Joints added since
    // the last frame get an empty range, which EditJointCurve fits when the curve is opened.
    for (auto& ranges : editor.curveRanges) ranges.resize(mesh.joints.size(), vec2(0.0f));
    // Collected anew in each frame. A curve that is closed, or whose joint is deselected, drops
    // out and so counts as newly opened the next time, when its range is fitted again.
    std::unordered_set<int32_t> openNow;
    bool refresh = false;
    for (size_t j = 0; j < mesh.joints.size(); ++j) {
        if (!MeshEditorHas(editor.selectedJoints, static_cast<int32_t>(j))) continue;
        const JointCurvePair pair = JointCurvesOf(a, mesh, static_cast<int32_t>(j));
        if (!pair.curves[0] || !pair.curves[1] || (pair.curves[0]->empty() && pair.curves[1]->empty())) continue;
        ImGui::PushID(static_cast<int>(j));
        for (int c = 0; c < 2; ++c) {
            char label[64];
            std::snprintf(label, sizeof label, "%s %s", mesh.joints[j].name.c_str(), pair.labels[c]);
            ImGui::PushID(c);
            if (ImGui::TreeNode(label)) {
                // A single number for the joint and the curve: the second curve of joint 3 is 3 *
                // 2 + 1 = 7.
                const int32_t node = static_cast<int32_t>(j) * 2 + c;
                openNow.insert(node);
                if (!editor.openCurveNodes.count(node)) {
                    std::printf("curve shown: %s\n", label);
                    std::fflush(stdout);
                }
                EditJointCurve(editor, *pair.curves[c], editor.curveRanges[static_cast<size_t>(c)][j],
                               !editor.openCurveNodes.count(node), a.durationInFrames);
                refresh = refresh || !pair.curves[c]->empty();
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        ImGui::PopID();
    }
    editor.openCurveNodes = std::move(openNow);
    // Edits to an open curve reach the canvas at once. When the frame was slid or is playing, the
    // pose has already been set from the animation above, so it is not done twice.
    if (refresh && !slid && !editor.isPlaying) PoseFromAnimation(editor);
    ImGui::EndChild();
    ImGui::End();
}

} // namespace

// Tells which two curves of the animation drive a joint. A root has its own X and Y, the tip of an
// IK handle has the X and Y of that handle, and the others have a rotation and a distance. Being a
// root is tested first and so wins over being a tip. The pointers lead into the animation's lists
// and are valid only until those lists change.
JointCurvePair JointCurvesOf(MeshAnimation& a, const Mesh& mesh, int32_t j) {
    JointCurvePair pair;
    if (j < 0 || static_cast<size_t>(j) >= mesh.joints.size()) return pair;
    const auto ju = static_cast<size_t>(j);
    const int32_t handle = mesh.ikHandleIndexWithTip(j);
    if (mesh.joints[ju].parentI < 0) {
        pair.curves[0] = &a.rootJointX;
        pair.curves[1] = &a.rootJointY;
        pair.labels[0] = "X";
        pair.labels[1] = "Y";
    } else if (handle >= 0) {
        // An animation may hold fewer curves than the mesh has handles or joints. The pair is then
        // returned without curves, which is why the callers test the pointers.
        if (static_cast<size_t>(handle) >= a.ikHandlesJointX.size() ||
            static_cast<size_t>(handle) >= a.ikHandlesJointY.size())
            return pair;
        pair.curves[0] = &a.ikHandlesJointX[static_cast<size_t>(handle)];
        pair.curves[1] = &a.ikHandlesJointY[static_cast<size_t>(handle)];
        pair.labels[0] = "X";
        pair.labels[1] = "Y";
    } else {
        if (ju >= a.rotations.size() || ju >= a.distances.size()) return pair;
        pair.curves[0] = &a.rotations[ju];
        pair.curves[1] = &a.distances[ju];
        pair.labels[0] = "Rotation";
        pair.labels[1] = "Distance";
    }
    return pair;
}

void DrawKeyFrameMarkers(const Curve& list, float duration, vec2 min, vec2 max, ImDrawList* drawList,
                         bool highlighted) {
    // An animation of no length has nowhere to put its keys: they all stand at its start.
    const float span = duration > 0.0f ? duration : 1.0f;
    for (const KeyFrame& k : list) {
        // Maps frame 0 to min.x and the last frame to max.x. With a span of 60 between 817 and
        // 1263, frame 30 is drawn at 817 + 0.5 * 446 = 1040.
        const float x = k.value.x / span * (max.x - min.x) + min.x;
        drawList->AddLine(ImVec2(x, min.y), ImVec2(x, max.y - 1.0f),
                          highlighted ? IM_COL32(255, 255, 255, 255) : IM_COL32(100, 100, 100, 255), 3.0f);
    }
}

void DrawPathPolyline(ImDrawList* drawList, const Path& path, uint32_t color, float thickness, vec2 offset) {
    const auto& keys = path.getKeyFrames();
    // One key alone makes no segment.
    if (keys.size() < 2) return;
    auto at = [&](vec2 p) { return ImVec2(p.x - offset.x, p.y - offset.y); };
    drawList->PathLineTo(at(keys[0].value));
    for (size_t i = 1; i < keys.size(); ++i) {
        // The directions are stored relative to their key, so adding them to its position gives
        // the two control points of the segment. Each segment starts where the last one ended,
        // which is why only the first key needs a PathLineTo.
        drawList->PathBezierCubicCurveTo(at(keys[i - 1].value + keys[i - 1].outDir),
                                         at(keys[i].value + keys[i].inDir), at(keys[i].value));
    }
    PathStrokeSolid(drawList, color, thickness, kFadeMask);
}

void EditJointCurve(MeshEditor& editor, Curve& curve, vec2& range, bool justOpened, int32_t duration) {
    const float frames = static_cast<float>(std::max(duration, 1));
    // A newly opened curve starts from its first value alone, and the loop below widens the range
    // to the highest and lowest key. Later frames only widen it, so a wider range typed by the
    // user stays, while a narrower one cannot cut keys off.
    if (justOpened && !curve.empty()) range = vec2(curve.front().value.y);
    for (const KeyFrame& k : curve) {
        range.x = std::min(range.x, k.value.y);
        range.y = std::max(range.y, k.value.y);
    }
    // A curve with one value throughout would have no height, so it gets a range of 1.
    if (range.x == range.y) range.y = range.x + 1.0f;
    ImGui::Unindent(15.0f);
    ImGui::SameLine(0, 20);
    ImGui::TextUnformatted("Min");
    ImGui::SameLine(0, 10);
    ImGui::SetNextItemWidth(80);
    ImGui::DragFloat("##min", &range.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::SameLine(0, 20);
    ImGui::TextUnformatted("Max");
    ImGui::SameLine(0, 10);
    ImGui::SetNextItemWidth(80);
    ImGui::DragFloat("##max", &range.y, 1.0f, 0.0f, 0.0f, "%.3f");
    // The widget maps values through max - min: typed equal, the range gets a width again.
    if (!(std::fabs(range.y - range.x) > 1e-6f)) range.y = range.x + 1.0f;

    // The curve is edited through a temporary parameter, because the widget places keys by a
    // fraction of the length, not by frame. Nothing reaches the real curve until the comparison
    // below finds a change.
    Parameter parameter;
    parameter.type = ParameterType::Float;
    parameter.minValue.x = range.x;
    parameter.maxValue.x = range.y;
    std::vector<KeyFrame>& keys = parameter.keyFrames[0].curve;
    keys = curve;
    // The horizontal parts of the directions are scaled with the keys, or the shape of the curve
    // would change. With 60 frames, a key at 30 becomes 0.5. Values are left as they are.
    for (KeyFrame& k : keys) {
        k.value.x /= frames;
        k.inDir.x /= frames;
        k.outDir.x /= frames;
    }
    parameter.lastKeyFrameInput = static_cast<float>(editor.currentFrame) / frames;
    CurveWidget(parameter, 0, ImVec2(std::max(ImGui::GetContentRegionAvail().x - 5.0f, 40.0f), 200.0f));
    const bool changed = keys.size() != curve.size() ||
                         !std::equal(keys.begin(), keys.end(), curve.begin(), [&](const KeyFrame& k, const KeyFrame& c) {
                             // Dividing and multiplying back does not always return the same
                             // float, so the frames are compared with a tolerance; exact equality
                             // could report a change without any edit. The vertical values were
                             // never scaled and are compared exactly.
                             return std::fabs(k.value.x * frames - c.value.x) > 1e-3f || k.value.y != c.value.y ||
                                    std::fabs(k.inDir.x * frames - c.inDir.x) > 1e-3f || k.inDir.y != c.inDir.y ||
                                    std::fabs(k.outDir.x * frames - c.outDir.x) > 1e-3f || k.outDir.y != c.outDir.y;
                         });
    if (changed) {
        // Every key lands on a whole frame, as the timeline shows and records them.
        curve = keys;
        for (KeyFrame& k : curve) {
            // With 60 frames, a key dropped at 0.26 is at 15.6 and goes to frame 16. The
            // directions are scaled back but not rounded, as they need not end on a frame.
            k.value.x = std::round(k.value.x * frames);
            k.inDir.x *= frames;
            k.outDir.x *= frames;
        }
    }
    ImGui::Indent(15.0f);
}

void ShowMeshEditor(MeshEditor& editor, const MeshEditorContext& context) {
    // Done on the first frame only. A reopened mesh may come without a pose matching its skeleton,
    // and the posed modes need one joint in the pose for each in the skeleton.
    if (!editor.initialized) {
        editor.initialized = true;
        LoadMeshEditorPreferences(editor, context);
        ReopenLastMesh(editor, context);
        if (editor.mesh.pose.size() != editor.mesh.joints.size()) ResetPose(editor);
    }
    vec2 pointer(0.0f);
    // The canvas goes first, so the lists and the timeline already show the selection and the
    // edits of this frame.
    ShowMeshCanvas(editor, context, pointer);
    bool saveRequested = false;
    ShowMeshData(editor, context, saveRequested);
    if (editor.mode == EditorMode::Animate) ShowAnimations(editor);

    Mesh& mesh = editor.mesh;
    const bool typing = MeshEditorTyping();
    // Unlike the other shortcuts this one also works while typing, as a text field has no use of
    // its own for it.
    if (CommandHeld() && KeyPressedOrRepeated(Key::S)) saveRequested = true;
    if (CommandHeld() && !typing && (KeyPressedOrRepeated(Key::C) || KeyPressedOrRepeated(Key::X))) {
        if (editor.selectedTriangle >= 0 && static_cast<size_t>(editor.selectedTriangle) < mesh.triangles.size()) {
            // The colour travels as text through the system clipboard, from which
            // MeshEditorPasteColor reads it.
            ImGui::SetClipboardText(TriangleColorText(mesh.triangles[static_cast<size_t>(editor.selectedTriangle)].color).c_str());
            if (KeyPressedOrRepeated(Key::X)) {
                mesh.triangles.erase(mesh.triangles.begin() + editor.selectedTriangle);
                // Decals on the cut triangle go with it, and those on later ones move down: after
                // cutting triangle 4, a decal on 6 is on 5. The selection is reset last because
                // both steps still compare with it.
                std::erase_if(mesh.decals, [&](const Decal& d) { return d.triangleI == editor.selectedTriangle; });
                for (Decal& d : mesh.decals) d.triangleI -= d.triangleI > editor.selectedTriangle ? 1 : 0;
                editor.selectedTriangle = -1;
            }
        } else {
            // Without a triangle, the posed selected joints are copied under their indices for
            // EditJoints to paste. Cutting does the same as copying here and removes no joint.
            editor.jointClipboard.clear();
            for (const int32_t j : editor.selectedJoints) {
                if (j >= 0 && static_cast<size_t>(j) < mesh.pose.size()) editor.jointClipboard[j] = mesh.pose[static_cast<size_t>(j)];
            }
        }
    }
    if (CommandHeld() && !typing && KeyPressedOrRepeated(Key::Z)) {
        if (ShiftHeld()) Redo(editor);
        else Undo(editor);
    } else if (CommandHeld() && !typing && KeyPressedOrRepeated(Key::Y)) {
        Redo(editor);
    }
    if (saveRequested) {
        // Save writes the file that is open; with none yet it asks for a path, as Save As does.
        if (editor.filePath.empty()) {
            editor.saveAsRequested = true; // the question opens in the data window's next frame
        } else {
            SaveToOpenedPath(editor, context);
        }
    } else {
        // Cleared at the end of a frame without a save request, so the highlight on the Save
        // button is gone in the frame after.
        editor.justSaved = false;
    }
    // A changed preference is written once the drag that changes it is over, not once a frame.
    if (editor.preferencesChanged && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        SaveMeshEditorPreferences(editor, context);
        editor.preferencesChanged = false;
    }
    // Stored last, because the drags above need the pointer of the previous frame. It is in canvas
    // units with the scroll included, like the point it is compared with.
    editor.lastMousePos = pointer;
}

} // namespace Process
