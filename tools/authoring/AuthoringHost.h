#pragma once
// The authoring host: a window of its own, opened with the game's runner, in which a content author
// edits what the game reads (its parameter document, behaviour trees, meshes). Nothing in the game
// opens it. A row of buttons at the top (or `--mode NAME` at start) picks the editor shown each frame;
// every editor is one row of AuthoringModes().
#include "parameters/Graph.h"
#include "text/Localization.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

// What every editor of the host shares: the game's parameter document and its text table, loaded as
// the game loads them, and where files may be saved.
struct AuthoringContext {
    Graph parameters;                   // "tree_game.json"
    uint64_t nodeIdCounter = 1;         // the host's own node id counter for documents it reads
    std::string parametersPath;         // where the document was read from
    std::string parametersError;        // why it could not be read; empty when it was
    Localization texts;                 // "localization.tsv"
    std::string textsPath;
    std::string assetFolder;            // ends in '/'
    std::string userFolder;             // the per-user folder, ends in '/'
    int frame = 0;                      // frames shown so far
    std::string parameterFilter;        // the parameters editor opens showing only names holding it
};

// One editor of the host: its name (the button's text and the `--mode` value) and what it draws
// each frame inside the host's window, below the mode buttons.
struct AuthoringMode {
    const char* name;
    void (*show)(AuthoringContext& context);
};

// Every editor, in the order of the buttons.
const std::vector<AuthoringMode>& AuthoringModes();
// The index of the mode of that name, or -1.
int FindAuthoringMode(std::string_view name);

// The host's command line.
struct AuthoringOptions {
    int mode = 0;            // index into AuthoringModes()
    std::string assetFolder; // empty: the runner's (the "assets" folder next to the program)
    std::string screenshotPath;
    int framesToRun = 0;
    // The text-table commands, run without a window: every language of the table into one
    // comma-separated file each in this folder, or those files back into the table.
    std::string parameterFilter; // --filter: the parameters editor's filter at start
    std::string exportCsvFolder;
    std::string importCsvFolder;
    // --export-table: the English and simplified Chinese files of this folder as the table's first
    // four columns, written to --table (default: table.tsv in the folder).
    std::string exportTableFolder;
    std::string tablePath;   // empty: "localization.tsv" of the asset folder
    bool overwrite = false;  // the import may replace an existing table
    bool help = false;       // --help or -h: the usage is printed and nothing else done
    std::string error;       // the first argument that could not be used; nothing is run then
};
AuthoringOptions ParseAuthoringArguments(const std::vector<std::string>& arguments);
// What --help prints: how to start the host and every option, the text-table commands with theirs.
std::string AuthoringUsage();

// Loads the parameter document and the text table from the context's asset folder. A document or
// table that cannot be read is logged and kept as an error text; the host still opens.
void LoadAuthoringContext(AuthoringContext& context);

// Draws the mode buttons and the chosen editor; `mode` is changed by a press on a button.
void ShowAuthoringHost(AuthoringContext& context, int& mode);

// ----- The editors (each in its own file)
void ShowParameterEditorMode(AuthoringContext& context);
void ShowBehaviourTreeMode(AuthoringContext& context);
void ShowMeshEditorMode(AuthoringContext& context);

} // namespace Process
