#pragma once
// Where saved worlds live: one file per campaign level under "campaign/" and one per free-play forest
// under "freeplay_forests/", both in the game's per-user folder. A forest's name comes from the player,
// so it becomes part of a path only after CheckForestName accepts it; a per-user folder that cannot be
// found gives an error instead of a path, so nothing is ever written at the filesystem root or beside
// the game.
#include <string>
#include <string_view>

namespace Process {

// The longest forest name, in bytes of UTF-8 (about 30 characters of Chinese or Japanese). What bounds
// it: the name fields of the game hold no more, so no forest the game names is longer.
inline constexpr size_t kMaxForestNameBytes = 96;

enum class ForestNameProblem {
    None,
    Empty,
    TooLong,
    PathSeparator,    // "/" or "\"
    ParentFolder,     // ".."
    LeadingDot,       // a hidden file, or "." itself
    ControlCharacter, // a byte below 0x20, or DEL
    FileSuffix,       // the safe writer's temporary or backup suffix
    LevelKey,         // a campaign level's key: its saves would land on the level's
    EdgeSpace,        // begins or ends with a space (a name of spaces only shows as nothing)
    TemporaryInfix,   // the infix that marks an older build's temporary save files
};

// Older builds wrote a save in progress beside its target under a name holding this; the forest list
// leaves such files out, so no forest may carry it.
inline constexpr std::string_view kTemporarySaveInfix = "__wildmeretmp";

// Why the player's name cannot name a forest, or None. Every place where a forest is named (creating
// one, saving one under another name) and every place that meets a forest's name (the list, opening
// one, its save path) asks this one, so a forest the game saved is always listed, opened and deleted.
ForestNameProblem CheckForestName(std::string_view name);
// The text key of the message that tells the player what to change; empty for None.
const char* ForestNameProblemTextKey(ForestNameProblem problem);
// The same in English, for the log.
const char* ForestNameProblemDescription(ForestNameProblem problem);

// A path, or the reason there is none (then `path` is empty).
struct SavePath {
    std::string path;
    std::string error;

    bool ok() const { return error.empty(); }
};

// The game's per-user folder ("…/Oakhaven/Wildmere/"), or why it cannot be used: the per-user
// folder was not found (no absolute folder to stand on, or only the filesystem root).
SavePath UserGameFolder();

// The folder of the free-play forests, ending with a slash. The main menu lists it.
SavePath FreeplayForestsFolder();
// The folder of the campaign saves, ending with a slash.
SavePath CampaignSavesFolder();

// The file of a saved world. `extension` includes its dot (".zip" or ".json"). A campaign level passes
// its key and `isFreeplay` false; a free-play forest its name, which must pass CheckForestName.
SavePath SaveFilePath(bool isFreeplay, std::string_view name, std::string_view extension);

// The extensions a saved world may have.
inline constexpr std::string_view kZipSaveExtension = ".zip";
inline constexpr std::string_view kJsonSaveExtension = ".json";

// The save file of a free-play forest with this name, in either form, when one exists; else empty.
// Saving under a name that is taken must be confirmed by the player first.
std::string ExistingForestSave(std::string_view name);

// Finds the per-user folder and makes the save folders in it. Returns an empty text when saving can
// go ahead, otherwise what is wrong, ready to show the player. Logs the failure.
std::string PrepareSaveFolders();

} // namespace Process
