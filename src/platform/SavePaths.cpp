/*
 * Turns a forest name or a level key into the path of a save file, and makes the folders those
 * files go in. SaveFilePath checks the name first, then takes a folder that Inside builds on top
 * of UserGameFolder, and adds name and extension. Problems travel as values, and an earlier error
 * is passed on instead of building on an empty path. Nothing is cached, so the per-user folder is
 * looked up anew on each call.
 */
#include "platform/SavePaths.h"

#include "base/Log.h"
#include "model/Campaign.h"
#include "platform/UserFolder.h"
#include "serialization/SafeFileWriter.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace Process {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGameFolder = "Oakhaven/Wildmere/";
constexpr std::string_view kCampaignFolder = "campaign/";
constexpr std::string_view kFreeplayFolder = "freeplay_forests/";

bool IsControlByte(char c) {
    // Where char is signed, the bytes of UTF-8 characters from 0x80 up are negative and would
    // count as below 0x20 without this cast: 0xC3 would compare as -61.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

SavePath Inside(std::string_view subfolder) {
    SavePath folder = UserGameFolder();
    if (folder.ok()) folder.path.append(subfolder);
    return folder;
}

std::string MakeFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return "could not make the folder '" + folder + "': " + error.message();
    // Tests the result itself, not just the lack of an error. A query that fails also counts as no
    // folder.
    if (!fs::is_directory(folder, error)) return "'" + folder + "' is not a folder";
    return {};
}

} // namespace

namespace {

// What would make the text unusable as the first part of a file name in our folders.
ForestNameProblem FileNameProblem(std::string_view name) {
    if (name.empty()) return ForestNameProblem::Empty;
    if (name.size() > kMaxForestNameBytes) return ForestNameProblem::TooLong;
    for (char c : name)
        if (IsControlByte(c)) return ForestNameProblem::ControlCharacter;
    // The order of the checks decides which problem is reported: "../x" gives PathSeparator, while
    // ".." gives ParentFolder and not LeadingDot.
    if (name.find_first_of("/\\") != std::string_view::npos) return ForestNameProblem::PathSeparator;
    if (name.find("..") != std::string_view::npos) return ForestNameProblem::ParentFolder;
    if (name.front() == '.') return ForestNameProblem::LeadingDot;
    // Refused in any position, not only at the end, as the extension is still to be appended to
    // the name.
    if (name.find(kTemporaryFileSuffix) != std::string_view::npos ||
        name.find(kBackupFileSuffix) != std::string_view::npos)
        return ForestNameProblem::FileSuffix;
    return ForestNameProblem::None;
}

// Spaces a name may not begin or end with: the plain one, the no-break space and the ideographic space
// (UTF-8).
constexpr std::string_view kEdgeSpaces[] = {" ", "\xC2\xA0", "\xE3\x80\x80"};

// Compares whole UTF-8 sequences, because the last byte alone is not enough: the no-break space is
// C2 A0, while "à" is C3 A0 and passes.
bool HasEdgeSpace(std::string_view name) {
    for (std::string_view space : kEdgeSpaces)
        if (name.starts_with(space) || name.ends_with(space)) return true;
    return false;
}

} // namespace

ForestNameProblem CheckForestName(std::string_view name) {
    if (const ForestNameProblem problem = FileNameProblem(name); problem != ForestNameProblem::None)
        return problem;
    if (HasEdgeSpace(name)) return ForestNameProblem::EdgeSpace;
    if (name.find(kTemporarySaveInfix) != std::string_view::npos) return ForestNameProblem::TemporaryInfix;
    if (IsCampaignLevelKey(name)) return ForestNameProblem::LevelKey;
    return ForestNameProblem::None;
}

namespace {

struct ProblemTexts {
    const char* textKey;
    const char* description;
};

// In the order of ForestNameProblem.
constexpr ProblemTexts kProblemTexts[] = {
    {"", ""},
    {"forest_name_empty", "the name is empty"},
    {"forest_name_too_long", "the name is too long"},
    {"forest_name_separator", "the name holds a slash or a backslash"},
    {"forest_name_dots", "the name holds \"..\""},
    {"forest_name_leading_dot", "the name begins with a dot"},
    {"forest_name_control_character", "the name holds a control character"},
    {"forest_name_file_suffix", "the name holds \".tmp\" or \".backup\""},
    {"forest_name_reserved", "the name is a campaign level's key"},
    {"forest_name_edge_space", "the name begins or ends with a space"},
    {"forest_name_temporary_infix", "the name holds \"__wildmeretmp\""},
};

const ProblemTexts& TextsOf(ForestNameProblem problem) {
    const auto index = static_cast<size_t>(problem);
    // A value outside the table gets the empty texts of row 0. That covers negative values too,
    // which the cast turns into huge indexes.
    return index < std::size(kProblemTexts) ? kProblemTexts[index] : kProblemTexts[0];
}

} // namespace

const char* ForestNameProblemTextKey(ForestNameProblem problem) {
    return TextsOf(problem).textKey;
}

const char* ForestNameProblemDescription(ForestNameProblem problem) {
    return TextsOf(problem).description;
}

SavePath UserGameFolder() {
    const std::string base = ApplicationDataFolder();
    const fs::path normal = fs::path(base).lexically_normal();
    // ApplicationDataFolder falls back to "./" without a home folder, and a relative HOME gives a
    // relative path too; both stop here.
    if (!normal.is_absolute()) return {{}, "the per-user folder could not be found (no home folder is set)"};
    // Thanks to the normalising, "/tmp/.." is recognised as the root as well.
    if (normal == normal.root_path())
        return {{}, "the per-user folder is the filesystem root '" + base + "'"};
    return {base + std::string(kGameFolder), {}};
}

SavePath FreeplayForestsFolder() {
    return Inside(kFreeplayFolder);
}

SavePath CampaignSavesFolder() {
    return Inside(kCampaignFolder);
}

// A level key gets only the file name check, since CheckForestName would refuse it as LevelKey.
// The free-play name "Birch" with ".zip" gives a path ending in "freeplay_forests/Birch.zip".
SavePath SaveFilePath(bool isFreeplay, std::string_view name, std::string_view extension) {
    if (isFreeplay) {
        if (const ForestNameProblem problem = CheckForestName(name); problem != ForestNameProblem::None)
            return {{},
                    "Cannot save the forest '" + std::string(name) +
                        "': " + ForestNameProblemDescription(problem)};
    } else if (FileNameProblem(name) != ForestNameProblem::None) {
        // Level keys are ours, but they become file names all the same.
        return {{}, "'" + std::string(name) + "' is not a level key that can name a file"};
    }
    SavePath path = isFreeplay ? FreeplayForestsFolder() : CampaignSavesFolder();
    if (path.ok()) path.path.append(name).append(extension);
    return path;
}

// Looks for the zip form first, so that one is returned when both exist. A refused name or a
// failed query counts as no save.
std::string ExistingForestSave(std::string_view name) {
    for (std::string_view extension : {kZipSaveExtension, kJsonSaveExtension}) {
        const SavePath path = SaveFilePath(true, name, extension);
        std::error_code ignored;
        if (path.ok() && fs::exists(path.path, ignored)) return path.path;
    }
    return {};
}

std::string PrepareSaveFolders() {
    std::string error;
    // Stops at the first failure; a campaign folder already made stays when the free-play folder
    // fails.
    for (const SavePath& folder : {CampaignSavesFolder(), FreeplayForestsFolder()}) {
        error = folder.ok() ? MakeFolder(folder.path) : folder.error;
        if (!error.empty()) break;
    }
    if (!error.empty()) LOG_ERROR("Saving is off: {:s}", error);
    return error;
}

} // namespace Process
