/*
 * Turns the host's command line into options, loads the documents that the editors share, and
 * draws the mode buttons with the chosen editor below them. Modes go through the table of
 * AuthoringModes(): parsing turns a name into an index into it, the usage text lists its names,
 * and drawing calls the function in the chosen row. The context has to be loaded before it is
 * shown, because the editors work on the graph, paths and error text left in it. A bad argument
 * becomes an error text in the options, and a failed load is logged.
 */
#include "AuthoringHost.h"

#include "app/AppRunner.h"
#include "base/Log.h"
#include "parameters/GraphJson.h"
#include "platform/UserFolder.h"

#include <fmt/format.h>
#include <imgui.h>

#include <exception>

namespace Process {

// Compares whole names, case included, so "Trees" does not find "trees". A caller has to check for
// -1 before using the result as an index.
int FindAuthoringMode(std::string_view name) {
    const std::vector<AuthoringMode>& modes = AuthoringModes();
    for (size_t i = 0; i < modes.size(); ++i)
        if (name == modes[i].name) return static_cast<int>(i);
    return -1;
}

// Walks the arguments once from left to right and goes on after an error, so the options behind a
// bad one are still filled in.
AuthoringOptions ParseAuthoringArguments(const std::vector<std::string>& arguments) {
    AuthoringOptions options;
    auto fail = [&](const std::string& why) {
        // Keeps the first reason only: for "--mode x --frames y" the user reads about the mode,
        // not about the frame count.
        if (options.error.empty()) options.error = why;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--overwrite") {
            options.overwrite = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--mode" || argument == "--assets" || argument == "--screenshot" ||
                   argument == "--frames" || argument == "--export-csv" || argument == "--import-csv" ||
                   argument == "--table" || argument == "--filter" || argument == "--export-table") {
            if (!hasValue) {
                fail("missing value after " + argument);
                continue;
            }
            // Moving i on to the value keeps the loop from reading it as an option. The value is
            // taken whatever it looks like, so "--mode --help" reports an unknown mode and does
            // not ask for the usage.
            const std::string& value = arguments[++i];
            if (argument == "--mode") {
                const int mode = FindAuthoringMode(value);
                if (mode < 0)
                    fail("unknown mode \"" + value + "\"");
                else
                    options.mode = mode;
            } else if (argument == "--assets") {
                options.assetFolder = value;
                // File names are later appended to the folder as they are, so the slash has to be
                // there: "data" becomes "data/". An empty value stays empty and so still means the
                // default folder.
                if (!options.assetFolder.empty() && options.assetFolder.back() != '/') options.assetFolder += '/';
            } else if (argument == "--export-csv") {
                options.exportCsvFolder = value;
            } else if (argument == "--import-csv") {
                options.importCsvFolder = value;
            } else if (argument == "--export-table") {
                options.exportTableFolder = value;
            } else if (argument == "--filter") {
                options.parameterFilter = value;
            } else if (argument == "--table") {
                options.tablePath = value;
            } else if (argument == "--screenshot") {
                options.screenshotPath = value;
            } else {
                // Of the options with a value, only --frames is left for this branch. std::stoi
                // throws both for text without a number and for a number too large for an int, and
                // both end in the same error. A negative count is raised to 0.
                try {
                    options.framesToRun = std::max(0, std::stoi(value));
                } catch (const std::exception&) {
                    fail("not a frame count: \"" + value + "\"");
                }
            }
        } else {
            fail("unknown argument \"" + argument + "\"");
        }
    }
    // Counted after the loop, so the order of the arguments does not matter. An export and an
    // import folder together give 2 and are refused.
    const int commands = (options.exportCsvFolder.empty() ? 0 : 1) +
                         (options.importCsvFolder.empty() ? 0 : 1) +
                         (options.exportTableFolder.empty() ? 0 : 1);
    if (commands > 1) fail("--export-csv, --import-csv and --export-table are run one at a time");
    return options;
}

// The text is a fmt format string: the first {} takes the joined names, the second the first
// mode's name, which is the default because AuthoringOptions::mode starts at 0. A literal brace
// added to the text has to be doubled.
std::string AuthoringUsage() {
    std::string modes;
    // The comma goes before each name but the first, giving "parameters, trees, meshes".
    for (const AuthoringMode& mode : AuthoringModes())
        modes += (modes.empty() ? "" : ", ") + std::string(mode.name);
    return fmt::format(R"(Usage:
  wildmere_authoring [--mode MODE] [--assets FOLDER] [--filter TEXT] [--screenshot FILE] [--frames N]
  wildmere_authoring --export-csv FOLDER [--table TABLE.tsv] [--assets FOLDER]
  wildmere_authoring --import-csv FOLDER [--table TABLE.tsv] [--overwrite] [--assets FOLDER]
  wildmere_authoring --export-table FOLDER [--table OUT.tsv] [--overwrite]
  wildmere_authoring --help

Without a command, opens the authoring window with the game's editors.
  --mode MODE          the editor shown first: {} (default {})
  --assets FOLDER      the game's asset folder to read and save in (default: the assets folder
                       beside the program); the CSV commands read its localization.tsv
  --filter TEXT        the parameters editor starts showing only the names that hold TEXT
  --frames N           closes the window after N frames
  --screenshot FILE    saves the last frame drawn as a PNG picture

Text-table commands (no window; exit status 0 on success, 1 when nothing was written):
  --export-csv FOLDER    writes the table's texts into FOLDER: one file per language (english.csv,
                         chinese_simplified.csv, swedish.csv, japanese.csv, french.csv,
                         german.csv, russian.csv, spanish.csv, portuguese.csv), each record
                         "key","text", and comments.csv with the comment column
  --import-csv FOLDER    reads those files back into the table; the comments come from
                         comments.csv, else from the table replaced
  --export-table FOLDER  writes the English and Simplified Chinese files of FOLDER as the first
                         four columns of the table (key, Comment, English Text, Simplified
                         Chinese), link markup as written
  --table FILE           the table: for --export-csv and --import-csv the one read or written
                         (default: localization.tsv of the asset folder); for --export-table
                         the file written (default: FOLDER/table.tsv)
  --overwrite            lets --import-csv and --export-table replace an existing file
  --help, -h             prints this text
)",
                       modes, AuthoringModes()[0].name);
}

void LoadAuthoringContext(AuthoringContext& context) {
    // Only folders still empty are filled in, so one that the caller has set is kept.
    if (context.assetFolder.empty()) context.assetFolder = AssetFolder();
    if (context.userFolder.empty()) context.userFolder = GameUserFolder();
    context.parametersPath = context.assetFolder + "tree_game.json";
    // Starts from an empty graph, so nothing of a document read earlier is left when the context
    // is loaded again.
    context.parameters = Graph{};
    context.parametersError = LoadParameterDocument(context.parametersPath, context.nodeIdCounter, context.parameters);
    if (context.parametersError.empty())
        LOG_INFO("Authoring: read the parameter document {:s} ({:d} nodes)", context.parametersPath,
                 static_cast<int>(context.parameters.nodes.size()));
    else
        LOG_ERROR("Authoring: could not read the parameter document {:s}: {:s}", context.parametersPath,
                  context.parametersError);
    // The table is tried even when the document failed, as neither load depends on the other.
    context.textsPath = context.assetFolder + "localization.tsv";
    if (context.texts.setup(context.textsPath))
        LOG_INFO("Authoring: read the text table {:s}", context.textsPath);
    else
        LOG_ERROR("Authoring: could not read the text table {:s}", context.textsPath);
}

void ShowAuthoringHost(AuthoringContext& context, int& mode) {
    const std::vector<AuthoringMode>& modes = AuthoringModes();
    // An index out of range becomes 0 here, since modes[mode] below needs a valid one.
    if (mode < 0 || mode >= static_cast<int>(modes.size())) mode = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        // Taken before the button is drawn, because a press changes mode. The push and the pop of
        // the colour must depend on the same value, or ImGui's style stack would be left uneven.
        const bool chosen = static_cast<int>(i) == mode;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button(modes[i].name) && !chosen) {
            mode = static_cast<int>(i);
            LOG_INFO("Authoring: mode {:s}", modes[i].name);
        }
        if (chosen) ImGui::PopStyleColor();
    }
    ImGui::Separator();
    // The mode's name becomes part of the ids of the editor's widgets, so equal labels in two
    // editors do not share ImGui state. A mode pressed in the loop above is already the one drawn
    // here.
    ImGui::PushID(modes[mode].name);
    modes[mode].show(context);
    ImGui::PopID();
    // Counted after the editor has drawn, so the first frame is seen as 0.
    ++context.frame;
}

} // namespace Process
