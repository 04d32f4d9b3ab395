/*
 * Lists one folder at a time below a chosen root and hands back the path of the file that is
 * clicked. OpenFileChooser resets the one shared state and opens the popup; FileChooserPopup then
 * draws from that state on each call. A click on a root, on "../" or on a folder only changes the
 * state and marks it stale, and the listing is read again when that mark is found, not on every
 * frame.
 */
#include "FileChooser.h"

#include "AuthoringFiles.h"

#include "base/ProcessReset.h"

#include <imgui.h>

#include <cstdio>
#include <vector>

namespace Process {

namespace {

// One chooser is open at a time: where it stands and what it lists.
struct FileChooserState {
    size_t folder = 0;
    std::string relative; // the folder shown, below the chosen root; "" for the root
    std::vector<ChooserEntry> entries;
    std::string error;
    bool stale = true;
};

FileChooserState& ChooserState() {
    static FileChooserState state;
    WILDMERE_PROCESS_RESET("the file chooser", [] { state = FileChooserState{}; });
    return state;
}

} // namespace

void OpenFileChooser(const char* id) {
    ChooserState() = FileChooserState{};
    ImGui::OpenPopup(id);
}

bool FileChooserPopup(const char* id, std::string& chosen) {
    if (!ImGui::BeginPopup(id)) return false;
    FileChooserState& state = ChooserState();
    const std::vector<AuthoringFolder>& folders = AuthoringFolders();
    bool picked = false;
    if (folders.empty()) {
        ImGui::TextUnformatted("There is no folder to choose from.");
    } else {
        // The folder list is fetched on each call, so a kept index past its end falls back to the
        // first folder.
        if (state.folder >= folders.size()) state.folder = 0;
        for (size_t i = 0; i < folders.size(); ++i) {
            if (i > 0) ImGui::SameLine();
            if (ImGui::RadioButton(folders[i].name.c_str(), state.folder == i) && state.folder != i) {
                state.folder = i;
                state.relative.clear();
                state.stale = true;
            }
        }
        const AuthoringFolder& root = folders[state.folder];
        if (state.stale) {
            state.entries = ListChooserFolder(root.path, state.relative, state.error);
            state.stale = false;
        }
        ImGui::Text("%s/%s", root.name.c_str(), state.relative.c_str());
        ImGui::BeginChild("entries", ImVec2(420.0f, 280.0f), true);
        if (!state.relative.empty() && ImGui::Selectable("../")) {
            // relative ends in '/', so the search starts just before that slash: "a/b/" becomes
            // "a/", and "a/" finds no other slash and becomes "", the root.
            const size_t slash = state.relative.find_last_of('/', state.relative.size() - 2);
            state.relative = slash == std::string::npos ? std::string() : state.relative.substr(0, slash + 1);
            state.stale = true;
        }
        for (const ChooserEntry& entry : state.entries) {
            const std::string label = entry.name + (entry.isFolder ? "/" : "");
            if (!ImGui::Selectable(label.c_str())) continue;
            if (entry.isFolder) {
                state.relative += entry.name + "/";
                state.stale = true;
            } else {
                // The parts are joined as they stand: relative is empty or ends in '/', and
                // root.path has to bring its own closing slash.
                chosen = root.path + state.relative + entry.name;
                picked = true;
                std::printf("file chosen: %s\n", chosen.c_str());
                std::fflush(stdout);
                ImGui::CloseCurrentPopup();
            }
            break; // the list changed under the loop
        }
        ImGui::EndChild();
        if (!state.error.empty())
            ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.4f, 1.0f), "%s", state.error.c_str());
    }
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return picked;
}

} // namespace Process
