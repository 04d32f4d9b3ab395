// The behaviour-tree editor's windows: files and playback on top, the graph of each open tree on
// the left, the inspector and the preview on the right. Every window is drawn each frame from the
// editor's state and edits it in place; the document operations live in BehaviourEditorModel.cpp.
#include "BehaviourEditor.h"

#include "AppRunner.h"
#include "platform/UserFolder.h"
#include "view/Keys.h"
#include "widgets/ImGuiCompat.h"

#include <fmt/format.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

namespace Process {

namespace {

// Lines a script (or a person watching the output) can wait for.
template <typename... Args>
void Announce(fmt::format_string<Args...> format, Args&&... args) {
    const std::string line = fmt::format(format, std::forward<Args>(args)...);
    std::printf("Behaviour editor: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string PathText(const BehaviourNodePath& path) {
    std::string text = "[";
    for (size_t i = 0; i < path.size(); ++i) text += (i ? "," : "") + std::to_string(path[i]);
    return text + "]";
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

ImVec2 ToIm(vec2 v) {
    return ImVec2(v.x, v.y);
}

vec2 FromIm(ImVec2 v) {
    return vec2(v.x, v.y);
}

// Records where the last item was drawn; a change is announced.
void NoteItem(BehaviourEditor& editor, const char* name) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 size = ImGui::GetItemRectSize();
    const vec4 rect(std::round(min.x), std::round(min.y), std::round(size.x), std::round(size.y));
    vec4& known = editor.itemRects[name];
    if (known == rect) return;
    known = rect;
    Announce("item '{}' at {} {} size {} {}", name, rect.x, rect.y, rect.z, rect.w);
}

constexpr ImU32 kLineColour = IM_COL32(80, 80, 80, 255);
constexpr ImU32 kBoxColour = IM_COL32(60, 60, 60, 255);
constexpr ImU32 kSelectedBoxColour = IM_COL32(110, 110, 110, 255);
constexpr ImU32 kBorderColour = IM_COL32(130, 130, 130, 255);
constexpr ImU32 kTickedBorderColour = IM_COL32(100, 255, 100, 255);
constexpr ImU32 kErrorColour = IM_COL32(255, 80, 80, 255);

// ----- Files and playback

void ShowFileBar(BehaviourEditor& editor, BehaviorTreeContext& context) {
    const float buttonsWidth = 470.0f;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(120.0f, ImGui::GetContentRegionAvail().x - buttonsWidth));
    ImGui::InputTextWithHint("##path", "behavior_trees/name.json, or a path in the user's folder", &editor.pathText);
    NoteItem(editor, "file field");
    ImGui::SameLine();
    const bool open = ImGui::Button("Open");
    NoteItem(editor, "open");
    if (open && RequestOpenTreeFile(editor, context, editor.pathText))
        Announce("opened '{}'", editor.mainTree.filePath);
    ImGui::SameLine();
    if (ImGui::Button("Save") && SaveTreeFile(editor, context, {})) Announce("saved '{}'", SelectedTree(editor).filePath);
    ImGui::SameLine();
    const bool saveAs = ImGui::Button("Save as");
    NoteItem(editor, "save as");
    if (saveAs && SaveTreeFile(editor, context, editor.pathText)) Announce("saved '{}'", SelectedTree(editor).filePath);
    ImGui::SameLine();
    if (ImGui::Button("New") && RequestNewTree(editor)) Announce("new tree");
    ImGui::SameLine();
    if (ImGui::Button("Open stem") && OpenStemFile(editor, editor.pathText)) Announce("opened a stem");
    ImGui::SameLine();
    if (ImGui::Button("Save stem") && SaveStemFile(editor, editor.pathText)) Announce("saved the stem");

    if (ImGui::Button(editor.isPlaying ? "Pause" : "Play", ImVec2(55.0f, 0.0f))) {
        editor.isPlaying = !editor.isPlaying;
        editor.previewSeed = context.random.intRange(0, 20000);
    }
    ImGui::SameLine();
    if (ImGui::Button("Reset")) {
        editor.isPlaying = false;
        RestartPreview(editor, context);
    }
    ImGui::SameLine();
    if (ImGui::Button("Restart")) {
        editor.previewSeed = context.random.intRange(0, 20000);
        editor.isPlaying = true;
        RestartPreview(editor, context);
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.0f);
    if (ImGui::InputInt("ticks a frame", &editor.repeatCount, 1, 100)) {
        editor.repeatCount = std::clamp(editor.repeatCount, 0, 10000);
        Announce("ticks a frame: {}", editor.repeatCount);
    }
    NoteItem(editor, "ticks");
    ImGui::SameLine(0.0f, 20.0f);
    if (editor.pendingOverwrite.kind != BehaviourPendingOverwrite::Kind::None) {
        ImGui::AlignTextToFramePadding();
        ImGui::Text("Replace '%s'?", editor.pendingOverwrite.path.c_str());
        ImGui::SameLine();
        const bool replace = ImGui::Button("Replace");
        NoteItem(editor, "replace");
        if (replace && ConfirmOverwrite(editor, context)) Announce("{}", editor.statusText);
        ImGui::SameLine();
        if (ImGui::Button("Keep it")) CancelOverwrite(editor);
    } else if (editor.pendingDiscard.kind != BehaviourPendingDiscard::Kind::None) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Unsaved edits: give them up?");
        ImGui::SameLine();
        const bool discard = ImGui::Button("Give them up");
        NoteItem(editor, "discard");
        if (discard && ConfirmDiscard(editor, context)) Announce("{}", editor.statusText);
        ImGui::SameLine();
        if (ImGui::Button("Keep editing")) CancelDiscard(editor);
    } else if (!editor.statusText.empty()) {
        ImGui::AlignTextToFramePadding();
        if (editor.statusIsError) ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::TextUnformatted(editor.statusText.c_str());
        if (editor.statusIsError) ImGui::PopStyleColor();
    }
}

// ----- Keys

void HandleKeys(BehaviourEditor& editor, BehaviorTreeContext& context) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool command = io.KeyCtrl || io.KeySuper;
    if (command && KeyPressedOrRepeated(Key::S)) {
        if (SaveTreeFile(editor, context, {})) Announce("saved '{}'", SelectedTree(editor).filePath);
    }
    // While a text field takes the keys, they edit its text (its own undo and clipboard included).
    if (io.WantTextInput) return;
    if (KeyPressedOrRepeated(Key::Backspace) || KeyPressedOrRepeated(Key::Delete)) {
        if (DeleteSelectedNode(editor)) Announce("deleted a node");
    }
    if (!command) return;
    if (KeyPressedOrRepeated(Key::C) && CopySelectedNode(editor)) Announce("copied a node");
    if (KeyPressedOrRepeated(Key::X) && CutSelectedNode(editor)) Announce("cut a node");
    if (KeyPressedOrRepeated(Key::V) && PasteOverSelectedNode(editor)) Announce("pasted a node");
    const bool redo = (io.KeyShift && KeyPressedOrRepeated(Key::Z)) || KeyPressedOrRepeated(Key::Y);
    if (redo) {
        if (Redo(editor))
            Announce("redo (undo steps {}, redo steps {})", editor.undoStack.size(), editor.redoStack.size());
    } else if (KeyPressedOrRepeated(Key::Z)) {
        if (Undo(editor))
            Announce("undo (undo steps {}, redo steps {})", editor.undoStack.size(), editor.redoStack.size());
    }
}

// ----- The graph

const char* NodeLabel(const BehaviorNode& node) {
    if (!node.name.empty()) return node.name.c_str();
    if (node.type == BehaviorNodeType::Sequence) return ">>>";
    if (node.type == BehaviorNodeType::Selector) return "???";
    return "";
}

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
        drawList->AddText(font, size, ImVec2(centre.x - whole.x * 0.5f, centre.y - whole.y * 0.5f), IM_COL32_WHITE,
                          text, end);
        return;
    }
    const ImVec2 first = measure(text, blank);
    const ImVec2 rest = measure(blank + 1, end);
    drawList->AddText(font, size, ImVec2(centre.x - first.x * 0.5f, centre.y - whole.y), IM_COL32_WHITE, text, blank);
    drawList->AddText(font, size, ImVec2(centre.x - rest.x * 0.5f, centre.y), IM_COL32_WHITE, blank + 1, end);
}

// The graph of one tree in the current window's remaining space. `ticked` is the preview's copy of
// the tree when it has the same shape (its nodes' wasTicked are drawn), else null.
void ShowGraph(BehaviourEditor& editor, const std::shared_ptr<BehaviorTree>& handle, BehaviorTree& tree,
               BehaviourGraphView& view, const BehaviorTree* ticked, const std::string& errorText) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    if (size.x < 10.0f || size.y < 10.0f) return;
    ImGui::InvisibleButton("##graph", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                                                ImGuiButtonFlags_MouseButtonMiddle);
    if (!handle) NoteItem(editor, "graph");
    const bool hovered = ImGui::IsItemHovered();
    const ImGuiIO& io = ImGui::GetIO();
    const vec2 mouse = FromIm(io.MousePos) - FromIm(origin);
    const std::vector<BehaviourGraphBox> boxes = LayoutBehaviourGraph(tree, size.x);

    if (hovered && io.MouseWheel != 0.0f) ZoomGraphAround(view, mouse, std::pow(1.15f, io.MouseWheel));
    // Right or middle drag anywhere, or a left drag that began on empty space, moves the graph.
    if (ImGui::IsItemActive()) {
        const bool panning = ImGui::IsMouseDragging(ImGuiMouseButton_Right) ||
                             ImGui::IsMouseDragging(ImGuiMouseButton_Middle) ||
                             (ImGui::IsMouseDragging(ImGuiMouseButton_Left) &&
                              BoxAtPoint(boxes, view, FromIm(io.MouseClickedPos[0]) - FromIm(origin)) < 0);
        if (panning) view.pan += FromIm(io.MouseDelta);
    }
    // A click (a press and release without a drag) on a box selects its node, elsewhere nothing.
    if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
        io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold) {
        const int32_t hit = BoxAtPoint(boxes, view, mouse);
        SelectTree(editor, handle);
        editor.selectedPath = hit >= 0 ? boxes[hit].path : BehaviourNodePath{};
        Announce("selected {} in '{}'", hit >= 0 ? PathText(editor.selectedPath) : std::string("nothing"),
                 FileName(tree.filePath));
    }

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
    auto toScreen = [&](vec2 point) { return FromIm(origin) + view.pan + point * view.zoom; };
    const vec2 half(kGraphBoxWidth * 0.5f, kGraphBoxHeight * 0.5f);
    for (const BehaviourGraphBox& box : boxes)
        if (box.parent >= 0)
            drawList->AddLine(ToIm(toScreen(boxes[box.parent].position + half)), ToIm(toScreen(box.position + half)),
                              kLineColour, 2.0f * view.zoom);
    const bool treeSelected = editor.selectedTree == handle;
    for (const BehaviourGraphBox& box : boxes) {
        const vec2 corner = toScreen(box.position);
        const vec2 far = corner + vec2(kGraphBoxWidth, kGraphBoxHeight) * view.zoom;
        const bool selected = treeSelected && box.path == editor.selectedPath;
        const BehaviorNode* running = ticked ? FindNodeByPath(*ticked, box.path, false) : nullptr;
        drawList->AddRectFilled(ToIm(corner), ToIm(far), selected ? kSelectedBoxColour : kBoxColour, 5.0f * view.zoom);
        const ImU32 border = running && running->wasTicked ? kTickedBorderColour
                             : selected                     ? IM_COL32_WHITE
                                                            : kBorderColour;
        drawList->AddRect(ToIm(corner), ToIm(far), border, 5.0f * view.zoom, 0, selected ? 2.0f : 1.0f);
        DrawLabel(drawList, NodeLabel(*box.node), (corner + far) * 0.5f, view.zoom);
    }
    if (!errorText.empty())
        drawList->AddText(ImVec2(origin.x + 10.0f, origin.y + 10.0f), kErrorColour, errorText.c_str());
    drawList->PopClipRect();
}

std::string TabTitle(const BehaviourEditor& editor, size_t openIndex, bool isMain) {
    const BehaviorTree& tree = isMain ? editor.mainTree : *editor.openTrees[openIndex];
    const std::string name = tree.filePath.empty() ? std::string("(new tree)") : FileName(tree.filePath);
    int32_t same = 0;
    if (!isMain) {
        same += editor.mainTree.filePath == tree.filePath ? 1 : 0;
        for (size_t i = 0; i < openIndex; ++i) same += editor.openTrees[i]->filePath == tree.filePath ? 1 : 0;
    }
    return same > 0 ? fmt::format("{} {}", name, same + 1) : name;
}

void ShowTrees(BehaviourEditor& editor) {
    editor.graphViews.resize(editor.openTrees.size() + 1);
    if (!ImGui::BeginTabBar("##trees")) return;
    int32_t closing = -1;
    for (size_t i = 0; i <= editor.openTrees.size(); ++i) {
        const bool isMain = i == 0;
        const std::shared_ptr<BehaviorTree> handle = isMain ? nullptr : editor.openTrees[i - 1];
        BehaviorTree& tree = isMain ? editor.mainTree : *handle;
        const std::string label = fmt::format("{}###tree{}", TabTitle(editor, i ? i - 1 : 0, isMain), i);
        bool open = true;
        // A tree selected from elsewhere (undo, opening a child tree) brings its tab forward once.
        const bool bringForward = editor.selectedTree == handle && editor.shownTree != &tree;
        const ImGuiTabItemFlags flags = bringForward ? ImGuiTabItemFlags_SetSelected : 0;
        if (ImGui::BeginTabItem(label.c_str(), isMain ? nullptr : &open, flags)) {
            if (editor.shownTree != &tree && !bringForward) SelectTree(editor, handle); // the user picked it
            editor.shownTree = &tree;
            const BehaviorTree* ticked = isMain ? editor.preview.tree.get() : nullptr;
            const std::string& error = isMain && editor.preview.tree && !editor.preview.tree->errorText.empty()
                                           ? editor.preview.tree->errorText
                                           : tree.errorText;
            ShowGraph(editor, handle, tree, editor.graphViews[i], ticked, error);
            ImGui::EndTabItem();
        }
        if (!open) closing = static_cast<int32_t>(i) - 1;
    }
    ImGui::EndTabBar();
    if (closing >= 0) {
        if (editor.shownTree == editor.openTrees[closing].get()) editor.shownTree = nullptr;
        CloseOpenTree(editor, static_cast<size_t>(closing));
    }
}

// ----- The inspector

constexpr const char* kNodeTypeNames[] = {"None", "Leaf", "ChildTree", "ChildProcess", "Decorator", "Sequence",
                                          "Selector"};
constexpr const char* kParameterTypeNames[] = {"Float", "Float2", "Float3", "Float4", "Color3", "Color4", "EntityID"};

// What one frame of the inspector did to the tree.
struct InspectorEdit {
    bool edited = false;
    bool structural = false;
    uint32_t field = 0; // the text or drag field that made the edit; 0 for clicks
    void text() {
        edited = true;
        field = ImGui::GetItemID();
    }
    void click(bool changesChildren) {
        edited = true;
        field = 0;
        structural = structural || changesChildren;
    }
};

void Label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(90.0f);
}

bool ScriptBox(BehaviourEditor& editor, const char* label, std::string& text) {
    ImGui::TextUnformatted(label);
    ImGui::PushID(label);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float lineHeight = ImGui::GetTextLineHeight();
    const float height = std::min((lineHeight + 1.0f) * static_cast<float>(lines) + 8.0f, 400.0f);
    const bool edited = ImGui::InputTextMultiline("##script", &text, ImVec2(-10.0f, height), ImGuiInputTextFlags_AllowTabInput);
    NoteItem(editor, label);
    ImGui::PopID();
    return edited;
}

void ShowNodeInspector(BehaviourEditor& editor, BehaviorTreeContext& context, BehaviorNode& node, InspectorEdit& edit) {
    Label("Name");
    ImGui::SetNextItemWidth(-10.0f);
    if (ImGui::InputText("##node_name", &node.name)) edit.text();

    Label("Type");
    ImGui::SetNextItemWidth(140.0f);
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

    switch (node.type) {
    case BehaviorNodeType::Sequence:
    case BehaviorNodeType::Selector:
    case BehaviorNodeType::None: {
        Label("Children");
        ImGui::SetNextItemWidth(120.0f);
        int32_t count = static_cast<int32_t>(node.children.size());
        if (ImGui::InputInt("##child_count", &count, 1, 100) && SetChildCount(node, count)) edit.click(true);
        break;
    }
    case BehaviorNodeType::ChildTree:
    case BehaviorNodeType::ChildProcess: {
        Label("Child tree");
        ImGui::SetNextItemWidth(-80.0f);
        if (ImGui::InputText("##child_tree_path", &node.childTreePath)) {
            node.childTree.reset(); // read again from the new path when needed
            edit.text();
        }
        ImGui::SameLine();
        if (ImGui::Button("Open##child") && OpenChildTreeOfSelectedNode(editor, context))
            Announce("opened the child tree '{}'", node.childTreePath);
        if (!node.childTreePath.empty() && !IsSafeBehaviorTreePath(node.childTreePath)) {
            ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
            ImGui::TextUnformatted("A child tree is named inside this tree's folder (no \"..\", no \"/\" first).");
            ImGui::PopStyleColor();
        }
        break;
    }
    default: break;
    }

    if (ScriptBox(editor, "On Start", node.onStart)) edit.text();
    if (ScriptBox(editor, "On Update", node.onUpdate)) edit.text();
    if (ScriptBox(editor, "On Done", node.onDone)) edit.text();
}

void ShowParameters(BehaviorTree& tree, InspectorEdit& edit) {
    ImGui::TextUnformatted(tree.filePath.empty() ? "(new tree)" : FileName(tree.filePath).c_str());
    ImGui::TextDisabled("No node selected: the tree's parameters");
    if (ImGui::Button("Add Parameter")) {
        tree.parameters.emplace_back();
        edit.click(false);
    }
    int32_t deleting = -1;
    for (size_t i = 0; i < tree.parameters.size(); ++i) {
        BehaviorTreeParameter& parameter = tree.parameters[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::SetNextItemWidth(140.0f);
        if (ImGui::InputText("##parameter_name", &parameter.name)) edit.text();
        ImGui::SameLine();
        ImGui::SetNextItemWidth(90.0f);
        const int32_t typeIndex = static_cast<int32_t>(parameter.type);
        if (ImGui::BeginCombo("##parameter_type",
                              typeIndex >= 0 && typeIndex < 7 ? kParameterTypeNames[typeIndex] : "?")) {
            for (int32_t t = 0; t < 7; ++t)
                if (ImGui::Selectable(kParameterTypeNames[t], t == typeIndex) && t != typeIndex) {
                    parameter.type = static_cast<BehaviorParameterType>(t);
                    edit.click(false);
                }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(std::max(60.0f, ImGui::GetContentRegionAvail().x - 70.0f));
        float* value = parameter.value.data();
        bool changed = false;
        switch (parameter.type) {
        case BehaviorParameterType::Float: changed = ImGui::DragFloat("##value", value, 1.0f, 0, 0, "%.3f"); break;
        case BehaviorParameterType::Float2: changed = ImGui::DragFloat2("##value", value, 1.0f, 0, 0, "%.3f"); break;
        case BehaviorParameterType::Float3: changed = ImGui::DragFloat3("##value", value, 1.0f, 0, 0, "%.3f"); break;
        case BehaviorParameterType::Float4: changed = ImGui::DragFloat4("##value", value, 1.0f, 0, 0, "%.3f"); break;
        case BehaviorParameterType::Color3: changed = ImGui::ColorEdit3("##value", value); break;
        case BehaviorParameterType::Color4: changed = ImGui::ColorEdit4("##value", value); break;
        default: ImGui::Dummy(ImVec2(1.0f, 1.0f)); break;
        }
        if (changed) edit.text();
        ImGui::SameLine();
        if (ImGui::Button("Delete")) deleting = static_cast<int32_t>(i);
        ImGui::PopID();
    }
    if (deleting >= 0) {
        tree.parameters.erase(tree.parameters.begin() + deleting);
        edit.click(false);
    }
}

void ShowInspector(BehaviourEditor& editor, BehaviorTreeContext& context) {
    BehaviorTree& tree = SelectedTree(editor);
    BehaviorTree before = tree;
    const BehaviourNodePath path = editor.selectedPath;
    InspectorEdit edit;
    if (BehaviorNode* node = FindNodeByPath(tree, path, false)) {
        ImGui::TextDisabled("Node %s of %s", PathText(path).c_str(),
                            tree.filePath.empty() ? "(new tree)" : FileName(tree.filePath).c_str());
        ShowNodeInspector(editor, context, *node, edit);
    } else {
        ShowParameters(tree, edit);
    }
    // Opening a child tree may have selected another tree; the edit belongs to the one shown.
    if (edit.edited && &SelectedTree(editor) == &tree) {
        RecordEdit(editor, std::move(before), edit.field, edit.structural);
        Announce("edited {} (undo steps {})", PathText(path), editor.undoStack.size());
    }
}

// ----- The preview

void ShowPreview(BehaviourEditor& editor) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    if (size.x < 10.0f || size.y < 10.0f) return;
    // A click on the picture clears the selection, showing the tree's parameters.
    const bool clicked = ImGui::InvisibleButton("##preview", size);
    NoteItem(editor, "preview");
    if (clicked) {
        editor.selectedPath.clear();
        Announce("selected nothing in the preview");
    }
    Stem& stem = editor.preview.stem;
    DrawStemPreview(ImGui::GetWindowDrawList(), FromIm(origin), FromIm(size), stem,
                    PreviewPlantFor(editor.mainTree.filePath, stem), editor.previewSeed);
    const std::string caption = fmt::format("{} ticks, {} stem nodes{}", editor.preview.ticks, stem.nodes.size(),
                                            editor.isPlaying ? "" : ", paused");
    ImGui::GetWindowDrawList()->AddText(ImVec2(origin.x + 8.0f, origin.y + 6.0f), IM_COL32_WHITE, caption.c_str());
}

} // namespace

std::vector<std::string> DefaultBehaviourEditorFolders() {
    return {AssetFolder(), GameUserFolder()};
}

void ShowBehaviourTreeEditor(BehaviourEditor& editor, BehaviorTreeContext& context) {
    if (editor.mainTree.nodeCount < 0) editor.mainTree.numberNodes();
    HandleKeys(editor, context);

    const bool wasDone = editor.preview.tree && editor.preview.tree->isDone(context);
    const uint64_t revision = editor.preview.revision;
    AdvancePreview(editor, context);
    if (revision != editor.preview.revision) Announce("preview restarted");
    if (!wasDone && editor.preview.tree && editor.preview.tree->isDone(context))
        Announce("preview grown: {} ticks, {} stem nodes", editor.preview.ticks, editor.preview.stem.nodes.size());

    // The editor fills what is left of the host's window: files and playback on top, the graph on
    // the left, the inspector above the preview on the right.
    ImGui::PushID("behaviour tree editor");
    ShowFileBar(editor, context);
    const ImVec2 area = ImGui::GetContentRegionAvail();
    const float leftWidth = std::floor(area.x * 0.55f);
    const ImGuiWindowFlags still = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::BeginChild("Graph", ImVec2(leftWidth, area.y), true, still)) ShowTrees(editor);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginGroup();
    const float rightWidth = ImGui::GetContentRegionAvail().x;
    if (ImGui::BeginChild("Inspector", ImVec2(rightWidth, std::floor(area.y * 0.5f)), true)) {
        ImGui::TextDisabled("Inspector");
        ShowInspector(editor, context);
    }
    ImGui::EndChild();
    if (ImGui::BeginChild("Preview", ImVec2(rightWidth, 0.0f), true, still)) ShowPreview(editor);
    ImGui::EndChild();
    ImGui::EndGroup();
    ImGui::PopID();
}

} // namespace Process
