#pragma once
// One file from outside read the way the game reads it, then the game going on for a few frames with
// what was read. The damaged-file walk (wildmere_replay, run by tests/serialization/DamagedFilesTest)
// and the reader fuzz targets (fuzz_reader.cpp) share it, so both exercise the same paths.
//
// Asset files (the text table, meshes, picture trees, behaviour trees, terrains) are read from a copy
// of the asset folder made of links to the real one, with the one file in question replaced; saves
// and settings from a per-user folder of the replay's own. The replay changes process-wide values (the
// asset folder, the per-user folder), so it runs in a process of its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

enum class ReaderKind {
    WorldJson,    // a saved world, plain JSON
    WorldZip,     // a saved world, an archive
    Settings,     // the user settings
    Parameters,   // the parameter document
    Terrain,      // a terrain preset under "ground_noise/"
    Mesh,         // a mesh under "meshes/"
    PictureTree,  // a picture tree under "gui_trees/"
    BehaviorTree, // a behaviour tree under "behavior_trees/"
    TextTable,    // the text table
    FreePlay,     // a folder of free-play forests, listed and opened as the main menu does
};

// Every kind, in the order above.
const std::vector<ReaderKind>& AllReaderKinds();
// The name a damaged file starts with ("world_json" for "world_json--camera-far-away.json").
const char* ReaderKindName(ReaderKind kind);
// The kind a damaged file's name starts with, before "--"; false when it names none.
bool ReaderKindOfFileName(std::string_view fileName, ReaderKind& kind);

class ReaderReplay {
  public:
    // `assetFolder`: the game's assets; `workFolder`: an empty folder the replay may fill.
    ReaderReplay(std::string assetFolder, std::string workFolder);
    ~ReaderReplay();
    ReaderReplay(const ReaderReplay&) = delete;
    ReaderReplay& operator=(const ReaderReplay&) = delete;

    // Sets up what a replay of `kind` needs before the file is read (the game, for the readers that do
    // not run while the game is set up), so that replay() measures the reading and what follows.
    void prepare(ReaderKind kind);

    // Reads `input` (a file; for FreePlay a folder of forest saves) as the game reads a file of that
    // kind, then runs `frames` frames of one simulation step each where a world is in play. Returns
    // what it saw: the reader's own error texts and broken promises of the game that went on (a frame
    // owing more steps than it lasts, a clock or camera out of range). `problems` collects the broken
    // promises only; they are bugs, whereas a refused file is the expected outcome.
    std::string replay(ReaderKind kind, const std::string& input, int frames,
                       std::vector<std::string>& problems);

  private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

} // namespace Process
