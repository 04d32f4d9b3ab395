/*
 * Shows the window for creating a free-play forest and starts the game with it. The form edits the
 * menu's `newForest` in place, so its settings outlast the window, while the name is proposed anew
 * at each opening. In every frame the controls change the settings first, then the terrain preview
 * is drawn from them, and its findings together with the name check decide whether Start works. A
 * name that belongs to a saved forest leads through a question kept in a static object; both ways
 * end in StartNewForest.
 */
#include "menu/CreateForestWindow.h"

#include "app/AppRunner.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "gui/BuildSound.h"
#include "gui/GuiScale.h"
#include "menu/TerrainPreview.h"
#include "platform/SavePaths.h"
#include "serialization/SaveDocument.h"
#include "serialization/TerrainPresetFile.h"
#include "serialization/WorldJson.h"
#include "text/FormattedTexts.h"
#include "text/Localization.h"
#include "widgets/TextHelpers.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace Process {

namespace fs = std::filesystem;

// The first folder that yields a usable preset wins and the later ones are not read. Files that
// fail to load are logged and skipped, so the result may be empty.
std::vector<GroundNoise> ScanTerrainPresets(const std::vector<std::string>& assetFolders) {
    std::vector<GroundNoise> presets;
    std::set<std::string> seen;
    for (const std::string& assetFolder : assetFolders) {
        std::string folder = assetFolder;
        // Without its trailing slashes "assets/" equals "assets", and `seen` recognises the
        // repeated folder.
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        folder += "/ground_noise";
        if (!seen.insert(folder).second) continue;
        std::error_code error;
        if (!fs::is_directory(folder, error)) continue;
        // Names in the order of their bytes, whatever order the file system lists them in.
        std::set<std::string> names;
        // The error_code forms report failures instead of throwing. An error halfway ends the
        // loop, and the names gathered so far are dropped with the folder.
        for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
             entry.increment(error))
            names.insert(entry->path().filename().string());
        if (error) {
            LOG_ERROR("Could not list the terrain presets in '{:s}': {:s}", folder, error.message());
            continue;
        }
        for (const std::string& name : names) {
            // Only the last extension counts, and case matters: "hills.json" is taken,
            // "hills.json.bak" and "hills.JSON" are not.
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || name.compare(dot, std::string::npos, ".json") != 0) continue;
            // Fresh settings for each file, so a value that one file leaves out cannot come from
            // the file before it.
            GameWorldSettings read;
            read.groundNoise = GroundNoise();
            if (std::string problem = LoadTerrainPreset(folder + "/" + name, read); !problem.empty()) {
                LOG_ERROR("Skipped the terrain preset '{:s}': {:s}", name, problem);
                continue;
            }
            // The window finds the current preset by its name, so one without a name is of no use
            // to it.
            if (read.groundNoise.name.empty()) continue;
            presets.push_back(std::move(read.groundNoise));
        }
        if (!presets.empty()) break;
    }
    return presets;
}

// With three forests saved the number is 4. It comes from the count, not from the names in use, so
// the name may already be taken; the question about replacing covers that case.
std::string DefaultForestName(const Localization& texts, size_t savedForests) {
    return std::string(texts.text("forest")) + " " + std::to_string(savedForests + 1);
}

// Returns a text key for the message, or null when the name can be used.
const char* NewForestNameProblemKey(const TreeGameState& state, const std::string& name) {
    const ForestNameProblem problem = CheckForestName(name);
    return problem == ForestNameProblem::None ? nullptr : ForestNameProblemTextKey(problem);
}

namespace {

// The label of a row: its text in line with the control that follows on the same line.
void Label(TreeGameState& state, const char* key, float spacing = -1.0f) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(state.localization.text(key));
    // A negative spacing stands for ImGui's normal item spacing.
    ImGui::SameLine(0.0f, spacing);
}

// Falls back to the preset's own name when there is no translation. That pointer refers into
// `preset`, so it holds only as long as the preset stays unchanged.
const char* PresetLabel(const TreeGameState& state, const GroundNoise& preset) {
    return state.localization.hasText(preset.name.c_str()) ? state.localization.text(preset.name.c_str())
                                                           : preset.name.c_str();
}

// The entries are counted by ResourceAmount, so any Enum used here needs the same values in the
// same order.
template <class Enum>
void AmountCombo(TreeGameState& state, const char* labelKey, const char* id, Enum& value) {
    Label(state, labelKey);
    ImGui::SetNextItemWidth(130.0f * GuiScale(state));
    if (ImGui::BeginCombo(id, state.localization.text(ResourceAmountToString(value)))) {
        for (int i = 0; i < static_cast<int>(ResourceAmount::Count); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(state.localization.text(ResourceAmountToString(static_cast<Enum>(i))),
                                  false))
                value = static_cast<Enum>(i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

// Asked when a new forest takes the name of a saved one; its answer lives until the window closes.
struct ReplaceQuestion {
    bool open = false;
    std::string name;
};

// Shared by the Start button, which opens the question, and the question's own buttons. It lives
// outside the menu object, which is why opening the window must close a question left over from
// before.
ReplaceQuestion& PendingReplace() {
    static ReplaceQuestion question;
    WILDMERE_PROCESS_RESET("the create-forest window's question", [] { question = ReplaceQuestion(); });
    return question;
}

// The common end of both ways to start: Start with a free name, and "yes" to the question.
void StartNewForest(MainMenuGUI& menu, TreeGameState& state) {
    PlayBuild(state);
    menu.startFreeplayForest(state, menu.newForest, true);
    menu.createForestWindowOpen = false;
    PendingReplace().open = false;
}

// The question over the window; true once answered.
void ShowReplaceQuestion(MainMenuGUI& menu, TreeGameState& state, ImVec2 windowSize) {
    ReplaceQuestion& question = PendingReplace();
    const float s = GuiScale(state);
    const float w = 300.0f * s;
    // Measured with the wrap width used below, `w` less a 10·s margin on each side, so the box is
    // as high as its text needs.
    const std::string text =
        FormatText<"forest_name_taken_format">(state.localization, question.name.c_str());
    const float h = 70.0f * s + ImGui::CalcTextSize(text.c_str(), nullptr, false, w - 20.0f * s).y;
    // Cursor positions count from the top of the scrolled content; adding the scroll keeps the
    // question in the middle of the visible part.
    ImGui::SetCursorPos(
        ImVec2(windowSize.x * 0.5f - w * 0.5f, ImGui::GetScrollY() + windowSize.y * 0.5f - h * 0.5f));
    ImGui::BeginChild("Replace Forest Question", ImVec2(w, h), true, ImGuiWindowFlags_NoScrollbar);
    const ImVec2 pos = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(pos, ImVec2(pos.x + w, pos.y + h), 0xFF323232, 5.0f * s);
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(10.0f * s);
    ImGui::PushTextWrapPos(w - 10.0f * s);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    if (SizedButton(state.localization.text("yes"), ImVec2(60.0f * s, 0.0f))) {
        LOG_INFO("Main menu: the new forest replaces the saved forest '{:s}'", question.name);
        StartNewForest(menu, state);
    }
    ImGui::SameLine(0.0f, 20.0f * s);
    // Only the question closes; the form stays open with its values, so another name can be
    // entered.
    if (SizedButton(state.localization.text("cancel"), ImVec2(90.0f * s, 0.0f))) question.open = false;
    ImGui::EndChild();
}

} // namespace

// Returns true when the player closes the window, by the cross or by a click beside the form.
// Starting a forest clears `createForestWindowOpen` itself and does not show in the result.
bool ShowCreateForestWindow(MainMenuGUI& menu, TreeGameState& state) {
    const float s = GuiScale(state);
    bool close = false;

    // Marked as loaded before the scan, so a folder without presets is not searched again in every
    // frame.
    if (!menu.groundNoisePresetsLoaded) {
        menu.groundNoisePresetsLoaded = true;
        menu.groundNoisePresets = ScanTerrainPresets({AssetFolder()});
    }
    FreeplayForest& forest = menu.newForest;
    // A reference into `forest`, so it stays valid when the whole forest is assigned below and
    // then shows the new values.
    GroundNoise& terrain = forest.settings.groundNoise;
    bool randomise = false;
    // Once per menu object: later openings keep the terrain and the amounts chosen before.
    if (!menu.newForestInitialised) {
        menu.newForestInitialised = true;
        forest = FreeplayForest();
        forest.settings.bgOffset = 150.0f;
        if (!menu.groundNoisePresets.empty()) {
            terrain = menu.groundNoisePresets.front();
            randomise = true;
        }
    }

    // A gap in the frame numbers shows that the window was closed in between. The start value -2
    // makes even frame 0 count as an opening, since 0 - 1 is -1.
    static int lastShownFrame = -2;
    WILDMERE_PROCESS_RESET("the create-forest window's last frame", [] { lastShownFrame = -2; });
    const int frameNumber = ImGui::GetFrameCount();
    if (lastShownFrame != frameNumber - 1) {
        forest.name = DefaultForestName(state.localization, menu.freeplayForests.size());
        PendingReplace().open = false;
    }
    lastShownFrame = frameNumber;

    const ImVec2 hostPos = ImGui::GetWindowPos();
    const ImVec2 hostSize = ImGui::GetWindowSize();
    const float W = hostSize.x;
    const float H = hostSize.y;
    const float target = menu.pageTarget(MenuPage::FreeplayList, state);
    // Fills the host window up to a height of 764·s; what does not fit is reached by scrolling.
    const ImVec2 size(W - 100.0f * s, std::min(H - 50.0f * s, 764.0f * s));
    const ImVec2 position(W * 0.5f - size.x * 0.5f, 28.0f * s + (target - menu.scroll));

    ImGui::SetCursorScreenPos(hostPos);
    ImGui::BeginChild("Create Forest Container", hostSize, false, ImGuiWindowFlags_NoScrollbar);
    // The darkening follows the scroll over the last window height before the page's resting
    // place. Halfway there it is 45, which shifted into the top byte gives black with that alpha.
    const float dim = std::clamp((menu.scroll - (target - H)) / H, 0.0f, 1.0f) * 90.0f;
    ImGui::GetWindowDrawList()->AddRectFilled(hostPos, ImVec2(hostPos.x + W, hostPos.y + H),
                                              static_cast<ImU32>(dim) << 24);
    // Over the form the inner child window is the hovered one, so this sees only clicks beside it.
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) close = true;

    // Rows use at most 600·s: with W = 1000 and s = 1 the column is 600 wide and the indent 200.
    float column = W - 40.0f * s;
    float indent = 20.0f * s;
    if (column > 600.0f * s) {
        column = 600.0f * s;
        indent = W * 0.5f - 300.0f * s;
    }

    ImGui::SetCursorPos(position);
    ImGui::BeginChild("Create Forest", size, false, 0);
    const ImVec2 windowPos = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(windowPos, ImVec2(windowPos.x + size.x, windowPos.y + size.y),
                                              0xFF212121, 5.0f * s);
    const float windowWidth = ImGui::GetWindowWidth();

    PushFontIndex(3);
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(indent);
    TextCentered(state.localization.text("create_forest"));
    UnderlineLastItem(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), 2.0f * s);
    ImGui::PopFont();

    PushFontIndex(6);
    ImGui::SameLine(windowWidth - 60.0f * s);
    if (LinkButton("\uEE04", 0.0f)) close = true;
    // The ring disappears while the button is held, as feedback for the press.
    if (ImGui::IsItemHovered() && !ImGui::IsItemActive()) {
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddCircle(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f - 4.0f * s),
                                              21.0f * s, 0xFFFFFFFF, 0, 2.0f * s);
    }
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(s, 15.0f * s));

    // Stays -1 when no preset has the terrain's name, and then the terrain row is left out.
    int currentPreset = -1;
    for (size_t i = 0; i < menu.groundNoisePresets.size(); ++i) {
        if (menu.groundNoisePresets[i].name == terrain.name) {
            currentPreset = static_cast<int>(i);
            break;
        }
    }

    // The name, with what is wrong with it right below.
    Label(state, "name", 15.0f * s);
    // The field ends at the right edge of a column centred in the form: with a form 900 wide and a
    // column of 600, at 750.
    ImGui::SetNextItemWidth((windowWidth + column) * 0.5f - ImGui::GetCursorPosX());
    ImGui::InputText("##name_input_field", &forest.name);
    // Checked after the input field, so the message and the Start button follow each keystroke in
    // the same frame.
    const char* nameProblem = NewForestNameProblemKey(state, forest.name);
    if (nameProblem) {
        ImGui::PushStyleColor(ImGuiCol_Text, 0xFF3333F2u);
        ImGui::TextUnformatted(state.localization.text(nameProblem));
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(s, 15.0f * s));

    if (currentPreset >= 0) {
        Label(state, "terrain_type");
        ImGui::SetNextItemWidth(200.0f * s);
        if (ImGui::BeginCombo("##ground_noise", PresetLabel(state, menu.groundNoisePresets[currentPreset]),
                              ImGuiComboFlags_HeightLarge)) {
            for (size_t i = 0; i < menu.groundNoisePresets.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(PresetLabel(state, menu.groundNoisePresets[i]), false)) {
                    // Replaces the whole terrain, including a water line or start location the
                    // player had set.
                    terrain = menu.groundNoisePresets[i];
                    forest.settings.bgOffset = 150.0f;
                    randomise = true;
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }

    Label(state, "terrain_start_location");
    ImGui::SetNextItemWidth(100.0f * s);
    // Clamped only after an edit, so a typed value stays within ±99999 before the preview uses it.
    if (ImGui::InputFloat("##terrain_start_location", &terrain.globalOffsetX, 0.0f, 0.0f, "%.3f"))
        terrain.globalOffsetX = std::clamp(terrain.globalOffsetX, -99999.0f, 99999.0f);
    ImGui::SameLine();
    if (ImGui::Button(state.localization.text("terrain_randomize_start_location"))) randomise = true;
    // Serves the first opening, a newly picked preset and the button alike, and comes after all
    // three so that one draw is enough. It takes its number from the world's generator and so
    // moves that sequence on.
    if (randomise) terrain.globalOffsetX = state.world.random.uniform(-10000.0f, 10000.0f);

    Label(state, "has_water_line");
    ImGui::Checkbox("##has_water_line", &terrain.hasWaterLevel);

    Label(state, "infinite_bp");
    // Label ends with SameLine, which adds no item, so the text is still the last item here.
    // Asking again after the checkbox lets the tooltip appear over either.
    bool hovered = ImGui::IsItemHovered();
    ImGui::Checkbox("##infinite_bp", &forest.settings.infiniteBp);
    if (hovered || ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(250.0f * s);
        ImGui::TextUnformatted(state.localization.text("infinite_bp_no_achievements"));
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }

    Label(state, "background");
    ImGui::SetNextItemWidth(130.0f * s);
    char key[64];
    // The buffer is used again for the entries below; by then BeginCombo has already drawn the
    // current choice.
    std::snprintf(key, sizeof key, "background_%s", BackgroundTypeToString(forest.settings.bgType));
    if (ImGui::BeginCombo("##background", state.localization.text(key))) {
        for (int i = 0; i < static_cast<int>(BackgroundType::Count); ++i) {
            ImGui::PushID(i);
            std::snprintf(key, sizeof key, "background_%s",
                          BackgroundTypeToString(static_cast<BackgroundType>(i)));
            if (ImGui::Selectable(state.localization.text(key), false))
                forest.settings.bgType = static_cast<BackgroundType>(i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    AmountCombo(state, "surface_stone_amount", "##surface_stone_amount_combo",
                forest.settings.surfaceStoneAmount);
    AmountCombo(state, "underground_stone_amount", "##underground_stone_amount_combo",
                forest.settings.undergroundStoneAmount);
    AmountCombo(state, "groundwater_amount", "##groundwater_stone_amount_combo",
                forest.settings.groundwaterAmount);

    // Leaves the column's indent for a small margin, so the preview can use nearly the whole width
    // of the form.
    ImGui::Unindent(indent);
    ImGui::Dummy(ImVec2(s, 15.0f * s));
    ImGui::Indent(20.0f * s);
    // Comes after the controls, so it shows this frame's settings, and before the button, which
    // depends on what it found.
    const TerrainSampling& preview = DrawTerrainPreview(state, forest.settings);
    const bool blocked = preview.startHasNoGround || preview.waterTooHigh || nameProblem != nullptr;

    ImGui::Dummy(ImVec2(s, 15.0f * s));
    const char* startText = state.localization.text("start");
    // The width ImGui gives a button by itself, text plus padding on both sides; it must be known
    // beforehand to centre the button.
    const float buttonWidth = ImGui::CalcTextSize(startText).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    ImGui::SetCursorPosX(windowWidth * 0.5f - buttonWidth * 0.5f);
    // The same red for all three states, so the button does not react to the pointer. It still
    // accepts clicks, which is why `blocked` is tested again below.
    if (blocked) {
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF0000FFu);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, 0xFF0000FFu);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFF0000FFu);
        ImGui::PushStyleColor(ImGuiCol_Text, 0xFFFFFFFFu);
    }
    const bool startPressed = ImGui::Button(startText);
    if (blocked) ImGui::PopStyleColor(4);
    if (startPressed && !blocked && !PendingReplace().open) {
        // A saved forest of this name is replaced only once the player said so.
        if (!ExistingForestSave(forest.name).empty()) {
            // Keeps its own copy of the name for the question's text; nothing starts until "yes"
            // is pressed.
            PendingReplace() = {true, forest.name};
        } else {
            StartNewForest(menu, state);
        }
    }
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Unindent(20.0f * s);
    // Drawn last inside the form so that it lies over the controls.
    if (PendingReplace().open) ShowReplaceQuestion(menu, state, size);
    // ImGui wants one EndChild for each BeginChild, whatever that call returned: first the form,
    // then the container around it.
    ImGui::EndChild();
    ImGui::EndChild();
    return close;
}

} // namespace Process
