#include "platform/SavePaths.h"

#include "base/Log.h"
#include "platform/UserFolder.h"
#include "serialization/SafeFileWriter.h"

#include <filesystem>
#include <system_error>

namespace Process {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGameFolder = "Oakhaven/Wildmere/";
constexpr std::string_view kCampaignFolder = "campaign/";
constexpr std::string_view kFreeplayFolder = "freeplay_forests/";

bool IsControlByte(char c) {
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
    if (error) return "Could not make the folder '" + folder + "': " + error.message();
    if (!fs::is_directory(folder, error)) return "'" + folder + "' is not a folder";
    return {};
}

} // namespace

ForestNameProblem CheckForestName(std::string_view name) {
    if (name.empty()) return ForestNameProblem::Empty;
    if (name.size() > kMaxForestNameBytes) return ForestNameProblem::TooLong;
    for (char c : name)
        if (IsControlByte(c)) return ForestNameProblem::ControlCharacter;
    if (name.find_first_of("/\\") != std::string_view::npos) return ForestNameProblem::PathSeparator;
    if (name.find("..") != std::string_view::npos) return ForestNameProblem::ParentFolder;
    if (name.front() == '.') return ForestNameProblem::LeadingDot;
    if (name.find(kTemporaryFileSuffix) != std::string_view::npos ||
        name.find(kBackupFileSuffix) != std::string_view::npos)
        return ForestNameProblem::FileSuffix;
    return ForestNameProblem::None;
}

const char* ForestNameProblemTextKey(ForestNameProblem problem) {
    switch (problem) {
    case ForestNameProblem::None:
        return "";
    case ForestNameProblem::Empty:
        return "forest_name_empty";
    case ForestNameProblem::TooLong:
        return "forest_name_too_long";
    case ForestNameProblem::PathSeparator:
        return "forest_name_separator";
    case ForestNameProblem::ParentFolder:
        return "forest_name_dots";
    case ForestNameProblem::LeadingDot:
        return "forest_name_leading_dot";
    case ForestNameProblem::ControlCharacter:
        return "forest_name_control_character";
    case ForestNameProblem::FileSuffix:
        return "forest_name_file_suffix";
    }
    return "";
}

const char* ForestNameProblemDescription(ForestNameProblem problem) {
    switch (problem) {
    case ForestNameProblem::None:
        return "";
    case ForestNameProblem::Empty:
        return "the name is empty";
    case ForestNameProblem::TooLong:
        return "the name is too long";
    case ForestNameProblem::PathSeparator:
        return "the name holds a slash or a backslash";
    case ForestNameProblem::ParentFolder:
        return "the name holds \"..\"";
    case ForestNameProblem::LeadingDot:
        return "the name begins with a dot";
    case ForestNameProblem::ControlCharacter:
        return "the name holds a control character";
    case ForestNameProblem::FileSuffix:
        return "the name holds \".tmp\" or \".backup\"";
    }
    return "";
}

SavePath UserGameFolder() {
    const std::string base = ApplicationDataFolder();
    const fs::path normal = fs::path(base).lexically_normal();
    if (!normal.is_absolute())
        return {{}, "The per-user folder could not be found (no home folder is set), so saving is off."};
    if (normal == normal.root_path())
        return {{}, "The per-user folder is the filesystem root '" + base + "', so saving is off."};
    return {base + std::string(kGameFolder), {}};
}

SavePath FreeplayForestsFolder() {
    return Inside(kFreeplayFolder);
}

SavePath CampaignSavesFolder() {
    return Inside(kCampaignFolder);
}

SavePath SaveFilePath(bool isFreeplay, std::string_view name, std::string_view extension) {
    if (isFreeplay) {
        if (const ForestNameProblem problem = CheckForestName(name); problem != ForestNameProblem::None)
            return {{}, "Cannot save the forest '" + std::string(name) + "': " + ForestNameProblemDescription(problem)};
    } else if (CheckForestName(name) != ForestNameProblem::None) {
        // Level keys are ours, but they become file names all the same.
        return {{}, "'" + std::string(name) + "' is not a level key that can name a file"};
    }
    SavePath path = isFreeplay ? FreeplayForestsFolder() : CampaignSavesFolder();
    if (path.ok()) path.path.append(name).append(extension);
    return path;
}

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
    for (const SavePath& folder : {CampaignSavesFolder(), FreeplayForestsFolder()}) {
        error = folder.ok() ? MakeFolder(folder.path) : folder.error;
        if (!error.empty()) break;
    }
    if (!error.empty()) LOG_ERROR("Saving is off: {:s}", error);
    return error;
}

} // namespace Process
