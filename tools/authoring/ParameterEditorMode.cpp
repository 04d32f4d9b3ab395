// The "parameters" editor: the game's parameter document, one node at a time, with a preview of the
// forest drawn from its colours, a time slider for key-framed values, and saving into a chosen folder.
#include "AuthoringFiles.h"
#include "AuthoringHost.h"
#include "ForestPreview.h"
#include "widgets/ParameterListEditor.h"

#include "base/Log.h"
#include "base/ProcessReset.h"
#include "parameters/GraphJson.h"
#include "view/Keys.h"

#include <imgui_stdlib.h>

namespace Process {

namespace {

// Kept from frame to frame by EditorState(), since the widgets are built anew each frame. season
// and saveFolder are plain ints because ImGui's combo and radio buttons write through an int
// pointer.
struct ParameterEditorState {
    int node = -1; // -1: the last node, the one the game reads
    bool grouped = true;
    std::string filter;
    float time = 0.0f;
    bool play = false;
    int season = static_cast<int>(PreviewSeason::Summer);
    int saveFolder = 1; // 0 the asset folder, 1 the user's folder
    std::string savePath = "authoring/tree_game.json";
    // Set when a save finds the file already there; SaveRow() then shows the question in place of
    // the status.
    bool confirmOverwrite = false;
    std::string status;
    // The parameter named in the latest log line about a change, so a drag over many frames is
    // logged once.
    std::string lastChanged;
    bool filterTaken = false; // the host's starting filter is taken once
};

// The reset assigns defaults to the same object, so references to it stay valid. It also clears
// filterTaken, after which the host's starting filter is taken again.
ParameterEditorState& EditorState() {
    static ParameterEditorState state;
    WILDMERE_PROCESS_RESET("the parameter editor's state", [] { state = ParameterEditorState{}; });
    return state;
}

// Plain text search with case counted: "grass" finds "game.colors.grass.summer", "Grass" does not.
bool Matches(const std::string& name, const std::string& filter) {
    return filter.empty() || name.find(filter) != std::string::npos;
}

// Shows the parameters whose names hold the filter as one flat list of copies, written back after
// the frame; the changed ones are logged once per run of edits.
void ShowFilteredParameters(Graph& graph, std::vector<Parameter>& parameters, ParameterEditorState& state) {
    // shown[k] is the place in parameters that copies[k] came from. The write-back below pairs
    // them by index, so it relies on the list editor leaving the copies in this number and order.
    std::vector<size_t> shown;
    std::vector<Parameter> copies;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (Matches(parameters[i].name, state.filter)) {
            shown.push_back(i);
            copies.push_back(parameters[i]);
        }
    if (copies.empty()) {
        ImGui::TextDisabled("No parameter name holds \"%s\".", state.filter.c_str());
        return;
    }
    ParameterListEditor(copies, graph, false);
    for (size_t k = 0; k < shown.size(); ++k) {
        Parameter& original = parameters[shown[k]];
        // The copies end with this call, so lastKeyFrameInput is carried over even when the
        // content is equal; otherwise a new value would be lost.
        if (original.sameContent(copies[k])) {
            original.lastKeyFrameInput = copies[k].lastKeyFrameInput;
            continue;
        }
        // Edits of A, A, B and A give three log lines, as only a change of name starts a new one.
        if (state.lastChanged != original.name) {
            state.lastChanged = original.name;
            LOG_INFO("Authoring: changed {:s}", original.name);
        }
        original = std::move(copies[k]);
    }
}

// Works on the document's own parameters, not on copies, so the list and the preview read the
// evaluated state.
void ApplyPreviewTime(std::vector<Parameter>& parameters, float time) {
    for (Parameter& parameter : parameters)
        if (parameter.hasKeyFrameVectors()) parameter.evaluateKeyFrames(time);
}

// Saving takes one or two calls. The first, without overwrite, either writes a new file or finds
// an existing one and raises the question; "Replace" then calls again with overwrite set. The
// whole graph is written, not only the node on screen.
void SaveDocument(AuthoringContext& context, ParameterEditorState& state, bool overwrite) {
    const std::string& folder = state.saveFolder == 0 ? context.assetFolder : context.userFolder;
    bool existed = false;
    const std::string failed =
        SaveInsideFolder(folder, state.savePath, GraphToJSONText(context.parameters), overwrite, existed);
    // This attempt settles any earlier question; only the branch for an existing file raises it
    // again.
    state.confirmOverwrite = false;
    if (failed.empty()) {
        state.status = "Saved " + state.savePath;
        LOG_INFO("Authoring: saved the parameter document to {:s}{:s}", folder, state.savePath);
    } else if (existed && !overwrite) {
        state.confirmOverwrite = true;
        state.status.clear();
        LOG_INFO("Authoring: {:s} exists; asking before replacing it", state.savePath);
    } else {
        // Also reached when a replacement fails, so that is reported as an error and does not ask
        // a second time.
        state.status = "Not saved: " + failed;
        LOG_ERROR("Authoring: the parameter document was not saved to {:s}: {:s}", state.savePath, failed);
    }
}

void SaveRow(AuthoringContext& context, ParameterEditorState& state) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Save into");
    ImGui::SameLine();
    ImGui::RadioButton("assets", &state.saveFolder, 0);
    ImGui::SameLine();
    ImGui::RadioButton("user folder", &state.saveFolder, 1);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(320.0f);
    // A question about the old path must not let "Replace" act on a newly typed one.
    if (ImGui::InputText("##savePath", &state.savePath)) state.confirmOverwrite = false;
    ImGui::SameLine();
    const bool shortcut = CommandHeld() && KeyPressed(Key::S);
    // The button stands first in the condition, so it is drawn in each frame even when the
    // shortcut is pressed. Both ways ask before replacing a file.
    if (ImGui::Button("Save") || shortcut) SaveDocument(context, state, false);
    // Tested after the save above, so the question appears in the same frame.
    if (state.confirmOverwrite) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "%s exists. Replace it?", state.savePath.c_str());
        ImGui::SameLine();
        if (ImGui::Button("Replace")) SaveDocument(context, state, true);
        ImGui::SameLine();
        if (ImGui::Button("Keep it")) state.confirmOverwrite = false;
    } else if (!state.status.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(state.status.c_str());
    }
}

} // namespace

// Settles the node and the filter, draws the controls, evaluates key frames, offers saving, and
// then draws the list and the preview. The list comes first of the two, so an edit shows in the
// preview of the same frame.
void ShowParameterEditorMode(AuthoringContext& context) {
    ParameterEditorState& state = EditorState();
    // A "File Path" parameter chooses and opens files in these folders only.
    SetAuthoringFolders({{"assets", context.assetFolder}, {"user folder", context.userFolder}});
    Graph& graph = context.parameters;
    // The code below needs at least one node; with none, the last index would be -1.
    if (!context.parametersError.empty() || graph.nodes.empty()) {
        ImGui::TextWrapped("The parameter document could not be read: %s", context.parametersError.c_str());
        return;
    }
    // With three nodes, the starting -1 and an index of 5 both become 2.
    if (state.node < 0 || state.node >= static_cast<int>(graph.nodes.size()))
        state.node = static_cast<int>(graph.nodes.size()) - 1;
    // Bound before the combo below, so a node picked there is shown from the next frame on.
    GraphNode& node = graph.nodes[static_cast<size_t>(state.node)];
    // Without the flag, clearing the text field would bring the host's filter back in the next
    // frame.
    if (!state.filterTaken) {
        state.filterTaken = true;
        if (state.filter.empty()) state.filter = context.parameterFilter;
    }

    // The filter comes first, where a hand (or a script) finds it at once.
    ImGui::SetNextItemWidth(260.0f);
    ImGui::InputTextWithHint("##filter", "filter by name", &state.filter);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(160.0f);
    if (ImGui::BeginCombo("node", node.name.c_str())) {
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            if (ImGui::Selectable(graph.nodes[i].name.c_str(), static_cast<int>(i) == state.node))
                state.node = static_cast<int>(i);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::Checkbox("grouped", &state.grouped);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(160.0f);
    bool timeChanged = ImGui::SliderFloat("time", &state.time, 0.0f, 1.0f, "%.2f");
    ImGui::SameLine();
    ImGui::Checkbox("play", &state.play);
    if (state.play) {
        // At 0.2 a second a full run takes five seconds. Subtracting 1 instead of setting 0 keeps
        // the remainder, so 1.003 goes on at 0.003.
        state.time += ImGui::GetIO().DeltaTime * 0.2f;
        if (state.time > 1.0f) state.time -= 1.0f;
        timeChanged = true;
    }
    // Key frames are evaluated only in a frame where the slider or the playback set the time.
    if (timeChanged) ApplyPreviewTime(node.parameters, state.time);
    SaveRow(context, state);
    ImGui::TextDisabled("%s", context.parametersPath.c_str());
    ImGui::Separator();

    const ImVec2 space = ImGui::GetContentRegionAvail();
    const float listWidth = space.x * 0.58f;
    ImGui::BeginChild("parameters", ImVec2(listWidth, 0.0f), true);
    // The grouped setting counts only without a filter; the filtered list is flat.
    if (state.filter.empty())
        ParameterListEditor(node.parameters, graph, state.grouped);
    else
        ShowFilteredParameters(graph, node.parameters, state);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("preview", ImVec2(0.0f, 0.0f), true);
    ImGui::SetNextItemWidth(120.0f);
    // The names stand in the order of PreviewSeason, so the chosen index can be cast to it below.
    ImGui::Combo("season", &state.season, kPreviewSeasonNames, 4);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 area = ImGui::GetContentRegionAvail();
    // At most three quarters as high as wide: a width of 400 gives up to 300, or less when less
    // height is left.
    const ImVec2 max(min.x + area.x, min.y + std::min(area.y, area.x * 0.75f));
    DrawForestPreview(*ImGui::GetWindowDrawList(), min, max, node.parameters, static_cast<PreviewSeason>(state.season),
                      state.time);
    // Painting into the draw list does not move ImGui's cursor. This empty item takes up the
    // picture's room, so the text lands below it.
    ImGui::Dummy(ImVec2(max.x - min.x, max.y - min.y));
    ImGui::TextDisabled("Drawn from:");
    for (const std::string& name : PreviewParameterNames(static_cast<PreviewSeason>(state.season)))
        ImGui::TextDisabled("  %s", name.c_str());
    ImGui::EndChild();
}

} // namespace Process
