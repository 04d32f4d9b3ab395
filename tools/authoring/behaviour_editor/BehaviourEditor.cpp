// The behaviour-tree editor's windows, in the order they are drawn each frame: "Playback", the main
// tree's window, one window per open child tree, "Inspector" and "Preview", then the file chooser and
// the question about unsaved edits when one is asked. Every window is drawn from the editor's state
// and edits it in place; the operations themselves live in BehaviourEditorModel.cpp.
#include "BehaviourEditor.h"

#include "app/AppRunner.h"
#include "platform/UserFolder.h"
#include "view/Keys.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextHelpers.h"

#include <fmt/format.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Process {

namespace {

// Lines a script (or a person watching the output) can wait for.
template <typename... Args> void Announce(fmt::format_string<Args...> format, Args&&... args) {
    const std::string line = fmt::format(format, std::forward<Args>(args)...);
    std::printf("Behaviour editor: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string PathText(const BehaviourNodePath& path) {
    std::string text = "[";
    for (size_t i = 0; i < path.size(); ++i)
        text += (i ? "," : "") + std::to_string(path[i]);
    return text + "]";
}

ImVec2 ToIm(vec2 v) {
    return ImVec2(v.x, v.y);
}

vec2 FromIm(ImVec2 v) {
    return vec2(v.x, v.y);
}

// Records where a named rectangle was drawn; a change is announced.
void NoteRect(BehaviourEditor& editor, const std::string& name, ImVec2 min, ImVec2 size) {
    const vec4 rect(std::round(min.x), std::round(min.y), std::round(size.x), std::round(size.y));
    vec4& known = editor.itemRects[name];
    if (known == rect) return;
    known = rect;
    Announce("item '{}' at {} {} size {} {}", name, rect.x, rect.y, rect.z, rect.w);
}

void NoteItem(BehaviourEditor& editor, const std::string& name) {
    NoteRect(editor, name, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
}

// The graph's colours, packed as the GUI library packs them (alpha in the top byte, then blue,
// green, red).
constexpr ImU32 kLineColour = 0xff505050;
constexpr ImU32 kBoxColour = 0xff3c3c3c;
constexpr ImU32 kSelectedBoxColour = 0xff6e6e6e;
constexpr ImU32 kBorderColour = 0xff828282;
constexpr ImU32 kSelectedBorderColour = 0xffffffff;
constexpr ImU32 kTickedBorderColour = 0xff64ff64;
constexpr ImU32 kGraphLabelColour = 0xffffffff;
constexpr ImU32 kGraphErrorColour = 0xff0000ff;

// The font of the graph's labels and the one of names and scripts (see text/FontLoader.h).
constexpr int kGraphLabelFont = 2;
constexpr int kScriptFont = 7;

// Where each window first stands on a 1280 × 800 screen, below the host's mode buttons.
const ImVec2 kPlaybackPos(0.0f, 34.0f), kPlaybackSize(720.0f, 100.0f);
const ImVec2 kMainTreePos(0.0f, 136.0f), kMainTreeSize(720.0f, 664.0f);
const ImVec2 kOpenTreePos(40.0f, 160.0f), kOpenTreeSize(640.0f, 560.0f);
const ImVec2 kInspectorPos(720.0f, 34.0f), kInspectorSize(560.0f, 430.0f);
const ImVec2 kPreviewPos(720.0f, 466.0f), kPreviewSize(560.0f, 334.0f);

void PlaceWindow(ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

// ----- Playback

void ShowPlayback(BehaviourEditor& editor, BehaviorTreeContext& context) {
    PlaceWindow(kPlaybackPos, kPlaybackSize);
    ImGui::Begin("Playback", nullptr, ImGuiWindowFlags_NoScrollbar);
    if (ImGui::Button(editor.isPlaying ? "Pause" : "Play", ImVec2(55.0f, 0.0f))) {
        TogglePlaying(editor, context);
        Announce("{}", editor.isPlaying ? "playing" : "paused");
    }
    NoteItem(editor, "play");
    ImGui::SameLine(0.0f, 10.0f);
    const bool reset = ImGui::Button("Reset");
    NoteItem(editor, "reset");
    ImGui::SameLine(0.0f, 10.0f);
    const bool restart = ImGui::Button("Restart");
    if (reset || restart) {
        const bool read = ResetRun(editor, context, restart);
        Announce("{}: {} '{}'", restart ? "restart" : "reset", read ? "read again" : "could not read",
                 editor.mainTree.filePath);
    }
    ImGui::SameLine(0.0f, 10.0f);
    ImGui::SetNextItemWidth(100.0f);
    int32_t count = editor.repeatCount;
    if (ImGui::InputInt("##X", &count, 1, 100)) {
        SetRepeatCount(editor, count);
        Announce("ticks a frame: {}", editor.repeatCount);
    }
    NoteItem(editor, "ticks");
    if (!editor.statusText.empty()) {
        if (editor.statusIsError) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 80, 80, 255));
        ImGui::TextUnformatted(editor.statusText.c_str());
        if (editor.statusIsError) ImGui::PopStyleColor();
    }
    ImGui::End();
}

// ----- The graph

const char* NodeLabel(const BehaviorNode& node) {
    if (!node.name.empty()) return node.name.c_str();
    if (node.type == BehaviorNodeType::Sequence) return ">>>";
    if (node.type == BehaviorNodeType::Selector) return "???";
    return "";
}

// A name wider than the box with a blank in it goes on two lines, split at the first blank: the part
// before it ends at the box's middle, the rest, blank first, begins there.
void DrawLabel(ImDrawList* drawList, const char* text, vec2 centre, float zoom) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * zoom;
    auto measure = [&](const char* begin, const char* end) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    };
    const char* end = text + std::strlen(text);
    const ImVec2 whole = measure(text, end);
    const char* blank = std::strchr(text, ' ');
    if (whole.x <= kGraphBoxWidth * zoom || !blank) {
        drawList->AddText(font, size, ImVec2(centre.x - whole.x * 0.5f, centre.y - whole.y * 0.5f),
                          kGraphLabelColour, text, end);
        return;
    }
    const ImVec2 first = measure(text, blank);
    const ImVec2 rest = measure(blank, end);
    drawList->AddText(font, size, ImVec2(centre.x - first.x * 0.5f, centre.y - whole.y), kGraphLabelColour,
                      text, blank);
    drawList->AddText(font, size, ImVec2(centre.x - rest.x * 0.5f, centre.y), kGraphLabelColour, blank, end);
}

// The graph of one tree, laid out over its whole window. `ticked` is the preview's copy of the tree
// when the window shows the main tree (its nodes' wasTicked are drawn), else null.
void ShowGraph(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& handle, BehaviorTree& tree,
               BehaviourGraphView& view, const BehaviorTree* ticked, const std::string& errorText) {
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    if (size.x < 10.0f || size.y < 10.0f) return;
    // One target under the whole graph: a drag on it pans instead of moving the window, and a click
    // is tested against the boxes.
    ImGui::InvisibleButton("##graph", size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    if (!handle) NoteRect(editor, "graph", windowPos, ImGui::GetWindowSize());
    const bool hovered = ImGui::IsItemHovered();
    const ImGuiIO& io = ImGui::GetIO();
    const vec2 mouse = FromIm(io.MousePos) - FromIm(windowPos);
    const std::vector<BehaviourGraphBox> boxes = LayoutBehaviourGraph(tree, ImGui::GetWindowWidth());

    if (hovered && io.MouseWheel != 0.0f) ZoomGraphAround(view, mouse, std::pow(1.15f, io.MouseWheel));
    // Right or middle drag anywhere, or a left drag that began on empty space, moves the graph.
    if (ImGui::IsItemActive()) {
        const bool panning = ImGui::IsMouseDragging(ImGuiMouseButton_Right) ||
                             ImGui::IsMouseDragging(ImGuiMouseButton_Middle) ||
                             (ImGui::IsMouseDragging(ImGuiMouseButton_Left) &&
                              BoxAtPoint(boxes, view, FromIm(io.MouseClickedPos[0]) - FromIm(windowPos)) < 0);
        if (panning) view.pan += FromIm(io.MouseDelta);
    }
    // A click (a press and release without a drag) on a box selects its node, elsewhere nothing.
    if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
        io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold) {
        const int32_t hit = BoxAtPoint(boxes, view, mouse);
        SelectTree(editor, handle);
        editor.selectedPath = hit >= 0 ? boxes[hit].path : BehaviourNodePath{};
        Announce("selected {} in '{}'", hit >= 0 ? PathText(editor.selectedPath) : std::string("nothing"),
                 TreeFileName(tree.filePath));
    }

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->PushClipRect(cursor, ImVec2(cursor.x + size.x, cursor.y + size.y), true);
    auto toScreen = [&](vec2 point) { return FromIm(windowPos) + view.pan + point * view.zoom; };
    const vec2 half(kGraphBoxWidth * 0.5f, kGraphBoxHeight * 0.5f);
    for (const BehaviourGraphBox& box : boxes)
        if (box.parent >= 0)
            drawList->AddLine(ToIm(toScreen(boxes[box.parent].position + half)),
                              ToIm(toScreen(box.position + half)), kLineColour, 2.0f * view.zoom);
    const bool treeSelected = editor.selectedTree == handle;
    PushFontIndex(kGraphLabelFont);
    for (const BehaviourGraphBox& box : boxes) {
        const vec2 corner = toScreen(box.position);
        const vec2 far = corner + vec2(kGraphBoxWidth, kGraphBoxHeight) * view.zoom;
        const bool selected = treeSelected && box.path == editor.selectedPath;
        const BehaviorNode* running = ticked ? FindNodeByPath(*ticked, box.path, false) : nullptr;
        drawList->AddRectFilled(ToIm(corner), ToIm(far), selected ? kSelectedBoxColour : kBoxColour,
                                5.0f * view.zoom);
        const ImU32 border = running && running->wasTicked ? kTickedBorderColour
                             : selected                    ? kSelectedBorderColour
                                                           : kBorderColour;
        drawList->AddRect(ToIm(corner), ToIm(far), border, 5.0f * view.zoom, 0, 1.0f);
        DrawLabel(drawList, NodeLabel(*box.node), (corner + far) * 0.5f, view.zoom);
    }
    ImGui::PopFont();
    if (!errorText.empty())
        drawList->AddText(ImVec2(windowPos.x + 40.0f, windowPos.y + 80.0f), kGraphErrorColour,
                          errorText.c_str());
    drawList->PopClipRect();
}

// ----- Tree windows

// The keys of the selected tree's window. Answers whether a node was deleted, copied, cut or pasted.
bool HandleTreeWindowKeys(BehaviourEditor& editor) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool command = CommandHeld();
    // The node keys act while the window has the focus; delete and cut leave the root alone and
    // clear the selection, whether or not a node was there.
    struct NodeKey {
        Key key;
        bool withCommand;
        bool belowRoot;
        bool (*act)(BehaviourEditor&);
        const char* done;
    };
    static constexpr NodeKey kNodeKeys[] = {
        {Key::Backspace, false, true, DeleteSelectedNode, "deleted a node"},
        {Key::Delete, false, true, DeleteSelectedNode, "deleted a node"},
        {Key::C, true, false, CopySelectedNode, "copied a node"},
        {Key::X, true, true, CutSelectedNode, "cut a node"},
        {Key::V, true, false, PasteOverSelectedNode, "pasted a node"},
    };
    bool changed = false;
    if (ImGui::IsWindowFocused())
        for (const NodeKey& nodeKey : kNodeKeys) {
            if (nodeKey.withCommand != command || (nodeKey.belowRoot && editor.selectedPath.size() < 2) ||
                !KeyPressedOrRepeated(nodeKey.key))
                continue;
            if (nodeKey.act(editor)) Announce("{}", nodeKey.done);
            if (nodeKey.belowRoot) editor.selectedPath.clear();
            changed = true;
        }
    // While a text field takes the keys, its own undo answers them.
    if (command && !io.WantTextInput) {
        const bool redo = (io.KeyShift && KeyPressedOrRepeated(Key::Z)) || KeyPressedOrRepeated(Key::Y);
        if (redo)
            Redo(editor);
        else if (KeyPressedOrRepeated(Key::Z))
            Undo(editor);
    }
    return changed;
}

// The window of the main tree (openIndex -1) or of openTrees[openIndex]. Answers whether a node was
// deleted, copied, cut or pasted by key in it.
bool ShowTreeWindow(BehaviourEditor& editor, BehaviorTreeContext& context, int32_t openIndex) {
    const bool isMain = openIndex < 0;
    const std::shared_ptr<BehaviorTree> handle = isMain ? nullptr : editor.openTrees[openIndex];
    const std::string title = TreeWindowTitle(editor, handle);
    const std::string name = TreeWindowName(editor, handle);
    if (isMain)
        PlaceWindow(kMainTreePos, kMainTreeSize);
    else
        PlaceWindow(ImVec2(kOpenTreePos.x + 30.0f * openIndex, kOpenTreePos.y + 30.0f * openIndex),
                    kOpenTreeSize);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoScrollWithMouse);
    NoteRect(editor, isMain ? "window main" : fmt::format("window {}", openIndex + 1), ImGui::GetWindowPos(),
             ImGui::GetWindowSize());
    // The main tree's window is drawn first: a stored last tree opens into the main tree.
    if (!editor.isInitialised) {
        ReadEditorPreferences(editor, context);
        if (!editor.mainTree.filePath.empty()) Announce("opened '{}'", editor.mainTree.filePath);
    }
    BehaviorTree& tree = isMain ? editor.mainTree : *handle;
    const bool selectedWindow = editor.selectedTree == handle;
    bool saveRequested = selectedWindow && CommandHeld() && KeyPressedOrRepeated(Key::S);
    bool closing = false;
    const std::string prefix = isMain ? "menu " : fmt::format("menu {} ", openIndex + 1);
    if (ImGui::BeginMenuBar()) {
        if (ImGui::BeginMenu("File")) {
            if (ImGui::MenuItem("New") && RequestNewTree(editor, handle)) Announce("new tree");
            NoteItem(editor, prefix + "New");
            if (isMain) {
                if (ImGui::MenuItem("Open"))
                    AskForFile(editor, BehaviourFileChooser::Purpose::OpenTree, nullptr, "");
                NoteItem(editor, prefix + "Open");
            }
            if (ImGui::MenuItem("Save")) {
                if (tree.filePath.empty())
                    AskForFile(editor, BehaviourFileChooser::Purpose::SaveTreeAs, handle,
                               DefaultSavePath(editor, BehaviourFileChooser::Purpose::SaveTreeAs));
                else
                    saveRequested = true;
            }
            NoteItem(editor, prefix + "Save");
            if (ImGui::MenuItem("Save as..."))
                AskForFile(editor, BehaviourFileChooser::Purpose::SaveTreeAs, handle,
                           DefaultSavePath(editor, BehaviourFileChooser::Purpose::SaveTreeAs));
            NoteItem(editor, prefix + "Save as");
            if (!isMain) {
                closing = ImGui::MenuItem("Close");
                NoteItem(editor, prefix + "Close");
            }
            if (ImGui::MenuItem("Open Stem"))
                AskForFile(editor, BehaviourFileChooser::Purpose::OpenStem, nullptr, "");
            if (ImGui::MenuItem("Save Stem"))
                AskForFile(editor, BehaviourFileChooser::Purpose::SaveStem, nullptr,
                           DefaultSavePath(editor, BehaviourFileChooser::Purpose::SaveStem));
            ImGui::EndMenu();
        }
        NoteItem(editor, prefix + "File");
        ImGui::EndMenuBar();
    }
    if (saveRequested && SaveTreeFile(editor, context, handle, {})) Announce("saved '{}'", tree.filePath);
    const bool changed = selectedWindow && HandleTreeWindowKeys(editor);

    const size_t viewIndex = isMain ? 0 : static_cast<size_t>(openIndex) + 1;
    editor.graphViews.resize(std::max(editor.graphViews.size(), viewIndex + 1));
    const BehaviorTree* ticked = isMain ? editor.preview.tree.get() : nullptr;
    static const std::string kNoError;
    const std::string& error =
        !tree.errorText.empty() ? tree.errorText : (ticked ? ticked->errorText : kNoError);
    ShowGraph(editor, handle, tree, editor.graphViews[viewIndex], ticked, error);
    ImGui::End();
    if (closing) {
        CloseOpenTree(editor, static_cast<size_t>(openIndex));
        Announce("closed '{}'", title);
    }
    return changed;
}

// ----- The inspector

constexpr const char* kNodeTypeNames[] = {"None",      "Leaf",     "ChildTree", "ChildProcess",
                                          "Decorator", "Sequence", "Selector"};
constexpr const char* kParameterTypeNames[] = {"Float",  "Float2", "Float3",  "Float4",
                                               "Color3", "Color4", "EntityID"};

// What one frame of the inspector did to the tree.
struct InspectorEdit {
    bool edited = false;
    bool structural = false;
    bool dropsRedo = false;
    uint32_t field = 0; // the text or drag field that made the edit; 0 for clicks
    void text() {
        edited = dropsRedo = true;
        field = ImGui::GetItemID();
    }
    void click(bool changesChildren) {
        edited = dropsRedo = true;
        field = 0;
        structural = structural || changesChildren;
    }
    // Adding or deleting a parameter: an undo step, but no edit that forgets what was undone.
    void listChange() {
        edited = true;
        field = 0;
    }
};

float WidthLeft(float margin) {
    return ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - margin;
}

// A row's label, then the width of its field beside it: a number, or the window's width left after
// the label less `margin`.
void RowLabel(const char* label, float width, float margin = 0.0f) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(0.0f, 10.0f);
    ImGui::SetNextItemWidth(width > 0.0f ? width : WidthLeft(margin));
}

// One script box, as high as its lines.
bool ShowScript(BehaviourEditor& editor, const char* label, std::string& text) {
    ImGui::TextUnformatted(label);
    ImGui::PushID(label);
    PushFontIndex(kScriptFont);
    const float lineHeight = ImGui::CalcTextSize(" ").y;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const ImVec2 size(WidthLeft(40.0f), (lineHeight + 1.0f) * static_cast<float>(lines) + 8.0f);
    const bool edited = ImGui::InputTextMultiline("##script", &text, size);
    NoteItem(editor, label);
    ImGui::PopFont();
    ImGui::PopID();
    return edited;
}

void ShowNodeInspector(BehaviourEditor& editor, BehaviorTreeContext& context, BehaviorNode& node,
                       InspectorEdit& edit) {
    RowLabel("Name", 0.0f, 20.0f);
    if (ImGui::InputText("##node_name", &node.name)) edit.text();

    RowLabel("Type", 126.0f);
    const int32_t typeIndex = static_cast<int32_t>(node.type);
    const char* typeName = typeIndex >= 0 && typeIndex < 7 ? kNodeTypeNames[typeIndex] : "?";
    if (ImGui::BeginCombo("##node_type", typeName)) {
        for (int32_t i = 0; i < 7; ++i)
            if (ImGui::Selectable(kNodeTypeNames[i], i == typeIndex) && i != typeIndex) {
                node.type = static_cast<BehaviorNodeType>(i);
                edit.click(ShapeChildrenForType(node));
            }
        ImGui::EndCombo();
    }
    NoteItem(editor, "Type");

    switch (node.type) {
    case BehaviorNodeType::Sequence:
    case BehaviorNodeType::Selector: {
        RowLabel("Child Count", 120.0f);
        int32_t count = static_cast<int32_t>(node.children.size());
        if (ImGui::InputInt("##child_count", &count, 1, 100) && SetChildCount(node, count)) edit.click(true);
        NoteItem(editor, "Child Count");
        editor.childCountActive = ImGui::IsItemActive();
        break;
    }
    case BehaviorNodeType::ChildTree:
    case BehaviorNodeType::ChildProcess: {
        RowLabel("Child Tree Path", 0.0f, 120.0f);
        if (ImGui::InputText("##child_tree_path", &node.childTreePath)) {
            node.childTree.reset(); // read again from the new path when needed
            edit.text();
        }
        ImGui::SameLine(0.0f, 10.0f);
        if (ImGui::Button("Open") && OpenChildTreeOfSelectedNode(editor, context))
            Announce("opened the child tree '{}'", node.childTreePath);
        NoteItem(editor, "Open child");
        break;
    }
    default:
        break;
    }

    if (ShowScript(editor, "On Start", node.onStart)) edit.text();
    if (ShowScript(editor, "On Update", node.onUpdate)) edit.text();
    if (ShowScript(editor, "On Done", node.onDone)) edit.text();
}

bool ParameterValueField(BehaviorTreeParameter& parameter) {
    float* value = parameter.value.data();
    switch (parameter.type) {
    case BehaviorParameterType::Float:
        return ImGui::DragFloat("##value_Float", value, 1.0f, 0.0f, 0.0f, "%.3f");
    case BehaviorParameterType::Float2:
        return ImGui::DragFloat2("##value_Float2", value, 1.0f, 0.0f, 0.0f, "%.3f");
    case BehaviorParameterType::Float3:
        return ImGui::DragFloat3("##value_Float3", value, 1.0f, 0.0f, 0.0f, "%.3f");
    case BehaviorParameterType::Float4:
        return ImGui::DragFloat4("##value_Float4", value, 1.0f, 0.0f, 0.0f, "%.3f");
    case BehaviorParameterType::Color3:
        return ImGui::ColorEdit3("##value_Color3", value);
    case BehaviorParameterType::Color4:
        return ImGui::ColorEdit4("##value_Color4", value);
    default:
        return false;
    }
}

void ShowParameters(BehaviorTree& tree, InspectorEdit& edit) {
    ImGui::TextUnformatted(TreeFileName(tree.filePath).c_str());
    if (ImGui::Button("Add Parameter")) {
        tree.parameters.emplace_back();
        edit.listChange();
    }
    for (size_t i = 0; i < tree.parameters.size();) {
        BehaviorTreeParameter& parameter = tree.parameters[i];
        ImGui::PushID(static_cast<int>(i));
        RowLabel("Name", 160.0f);
        PushFontIndex(kScriptFont);
        if (ImGui::InputText("##node_name", &parameter.name)) edit.text();
        ImGui::PopFont();
        ImGui::SameLine(0.0f, 10.0f);
        RowLabel("Type", 90.0f);
        const int32_t typeIndex = static_cast<int32_t>(parameter.type);
        if (ImGui::BeginCombo("##node_type",
                              typeIndex >= 0 && typeIndex < 7 ? kParameterTypeNames[typeIndex] : "?")) {
            for (int32_t t = 0; t < 7; ++t)
                if (ImGui::Selectable(kParameterTypeNames[t], t == typeIndex) && t != typeIndex) {
                    parameter.type = static_cast<BehaviorParameterType>(t);
                    edit.click(false);
                }
            ImGui::EndCombo();
        }
        ImGui::SameLine(0.0f, 10.0f);
        // An entity's id has no value to edit: its row goes on with "Delete".
        if (parameter.type != BehaviorParameterType::EntityID) {
            RowLabel("Value", 0.0f, 90.0f);
            if (ParameterValueField(parameter)) edit.text();
            ImGui::SameLine(0.0f, 10.0f);
        }
        const bool deleting = ImGui::Button("Delete");
        ImGui::PopID();
        if (deleting) {
            // The rows after it move up; the next is drawn in this frame.
            tree.parameters.erase(tree.parameters.begin() + static_cast<std::ptrdiff_t>(i));
            edit.listChange();
        } else {
            ++i;
        }
    }
}

// Answers whether a field was edited (the redo steps are forgotten then).
bool ShowInspector(BehaviourEditor& editor, BehaviorTreeContext& context) {
    PlaceWindow(kInspectorPos, kInspectorSize);
    ImGui::Begin("Inspector");
    BehaviorTree& tree = SelectedTree(editor);
    const BehaviourNodePath path = editor.selectedPath;
    BehaviorNode* node = FindNodeByPath(tree, path, false);
    // The node's children follow its type: a Sequence set to no children gets its two again, once
    // its count is no longer being typed.
    const bool typingCount = editor.childCountActive;
    editor.childCountActive = false;
    if (node && !typingCount && ShapeChildrenForType(*node)) {
        NoteRuleChange(editor, tree);
        Announce("{} now has {} children", PathText(path), node->children.size());
    }
    BehaviorTree before = tree;
    InspectorEdit edit;
    if (node)
        ShowNodeInspector(editor, context, *node, edit);
    else
        ShowParameters(tree, edit);
    ImGui::End();
    // Opening a child tree may have selected another tree; the edit belongs to the one shown.
    if (!edit.edited || &SelectedTree(editor) != &tree) return false;
    RecordEdit(editor, std::move(before), edit.field, edit.structural, edit.dropsRedo);
    Announce("edited {} (undo steps {})", PathText(path), editor.undoStack.size());
    return edit.dropsRedo;
}

// ----- The preview

void ShowPreview(BehaviourEditor& editor) {
    PlaceWindow(kPreviewPos, kPreviewSize);
    ImGui::Begin("Preview", nullptr, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    NoteRect(editor, "preview", pos, size);
    // A click on the picture clears the selection, showing the main tree's parameters.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    if (room.x >= 1.0f && room.y >= 1.0f && ImGui::InvisibleButton("##preview", room)) {
        editor.selectedPath.clear();
        editor.selectedTree.reset();
        Announce("selected nothing in the preview");
    }
    Stem& stem = editor.preview.stem;
    DrawStemPreview(ImGui::GetWindowDrawList(), FromIm(pos), FromIm(size), stem,
                    PreviewPlantFor(editor.mainTree.filePath, stem), editor.previewSeed);
    ImGui::End();
}

// ----- Questions

const char* ChooserTitle(BehaviourFileChooser::Purpose purpose) {
    switch (purpose) {
    case BehaviourFileChooser::Purpose::OpenTree:
        return "Open a behaviour tree";
    case BehaviourFileChooser::Purpose::SaveTreeAs:
        return "Save the tree as";
    case BehaviourFileChooser::Purpose::OpenStem:
        return "Open a stem";
    case BehaviourFileChooser::Purpose::SaveStem:
        return "Save the stem as";
    case BehaviourFileChooser::Purpose::None:
        break;
    }
    return "";
}

// The questions are windows of their own in front of the others, not modal popups: the frame's
// division for the driver draws a modal popup's dimmed background over the popup itself.
const ImVec2 kQuestionPos(360.0f, 180.0f);
constexpr ImGuiWindowFlags kQuestionFlags =
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;

void ShowChooser(BehaviourEditor& editor, BehaviorTreeContext& context) {
    BehaviourFileChooser& chooser = editor.chooser;
    if (chooser.purpose == BehaviourFileChooser::Purpose::None) return;
    if (chooser.toOpen) {
        ImGui::SetNextWindowFocus();
        chooser.toOpen = false;
        Announce("asking for a file: {}", ChooserTitle(chooser.purpose));
    }
    ImGui::SetNextWindowPos(kQuestionPos, ImGuiCond_Appearing);
    ImGui::Begin("Choose a file", nullptr, kQuestionFlags);
    using Purpose = BehaviourFileChooser::Purpose;
    const Purpose purpose = chooser.purpose;
    ImGui::TextUnformatted(ChooserTitle(purpose));
    ImGui::TextDisabled("A path inside the assets folder (behavior_trees/...) or the user's folder");
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(520.0f);
    const std::string typed = chooser.field;
    bool answer = ImGui::InputText("##chooser_path", &chooser.field, ImGuiInputTextFlags_EnterReturnsTrue);
    NoteItem(editor, "chooser field");
    if (chooser.field != typed) Announce("chooser field: {}", chooser.field);
    if (ImGui::BeginChild("##chooser_files", ImVec2(520.0f, 180.0f), true)) {
        for (const std::string& file : chooser.files) {
            if (ImGui::Selectable(file.c_str(), file == chooser.field,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                chooser.field = file;
                answer = answer || ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
            }
        }
    }
    ImGui::EndChild();
    if (!chooser.error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 80, 80, 255));
        ImGui::TextWrapped("%s", chooser.error.c_str());
        ImGui::PopStyleColor();
    }
    const bool saving = purpose == Purpose::SaveTreeAs || purpose == Purpose::SaveStem;
    if (!chooser.replacing.empty()) {
        ImGui::Text("'%s' exists. Replace it?", chooser.replacing.c_str());
        const bool replace = ImGui::Button("Replace");
        NoteItem(editor, "chooser replace");
        ImGui::SameLine();
        if (ImGui::Button("Keep it")) chooser.replacing.clear();
        if (replace && AllowReplacing(editor, context)) Announce("{}", editor.statusText);
    } else {
        answer = ImGui::Button(saving ? "Save" : "Open", ImVec2(80.0f, 0.0f)) || answer;
        NoteItem(editor, "chooser ok");
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80.0f, 0.0f))) {
            CancelChooser(editor);
            Announce("no file chosen");
        }
        if (answer) {
            const std::string field = chooser.field;
            if (AnswerChooser(editor, context) && !field.empty()) Announce("{}", editor.statusText);
        }
    }
    ImGui::End();
}

void ShowDiscardQuestion(BehaviourEditor& editor, BehaviorTreeContext& context) {
    if (editor.pendingDiscard.kind == BehaviourPendingDiscard::Kind::None) return;
    ImGui::SetNextWindowPos(kQuestionPos, ImGuiCond_Appearing);
    if (!editor.pendingDiscard.shown) ImGui::SetNextWindowFocus();
    editor.pendingDiscard.shown = true;
    ImGui::Begin("Unsaved edits", nullptr, kQuestionFlags);
    ImGui::TextUnformatted("The tree has edits that are not saved. Give them up?");
    const bool giveUp = ImGui::Button("Give them up");
    NoteItem(editor, "discard");
    ImGui::SameLine();
    if (ImGui::Button("Keep editing")) CancelDiscard(editor);
    if (giveUp && ConfirmDiscard(editor, context)) Announce("{}", editor.statusText);
    ImGui::End();
}

} // namespace

std::vector<std::string> DefaultBehaviourEditorFolders() {
    return {AssetFolder(), GameUserFolder()};
}

void ShowBehaviourTreeEditor(BehaviourEditor& editor, BehaviorTreeContext& context) {
    if (editor.mainTree.nodeCount < 0) editor.mainTree.numberNodes();
    ImGui::PushID("behaviour tree editor");
    ShowPlayback(editor, context);

    const bool wasDone = editor.preview.tree && editor.preview.tree->isDone(context);
    const uint64_t revision = editor.preview.revision;
    AdvancePreview(editor, context);
    if (revision != editor.preview.revision) Announce("preview restarted");
    if (!wasDone && editor.preview.tree && editor.preview.tree->isDone(context))
        Announce("preview grown: {} ticks, {} stem nodes", editor.preview.ticks,
                 editor.preview.stem.nodes.size());

    bool changed = ShowTreeWindow(editor, context, -1);
    // A window closed by its menu leaves the later ones to be drawn in this same frame.
    for (size_t i = 0; i < editor.openTrees.size();) {
        const size_t before = editor.openTrees.size();
        ShowTreeWindow(editor, context, static_cast<int32_t>(i));
        if (editor.openTrees.size() == before) ++i;
    }
    changed = ShowInspector(editor, context) || changed;
    if (changed) editor.redoStack.clear();
    ShowPreview(editor);
    ShowChooser(editor, context);
    ShowDiscardQuestion(editor, context);
    ImGui::PopID();
    // The preview runs from the second frame on.
    if (!editor.firstFrameShown) {
        editor.firstFrameShown = true;
        editor.isPlaying = true;
    }
}

} // namespace Process
