/*
 * Loads a terrain preset over existing world settings, after checking in turn that the path is a
 * regular file, that it parses and that it holds a "groundNoise" object.
 */
#include "serialization/TerrainPresetFile.h"

#include "serialization/SaveDocument.h"
#include "serialization/WorldJson.h"

#include <filesystem>

namespace Process {

std::string LoadTerrainPreset(const std::string& path, GameWorldSettings& settings) {
    std::error_code ignored;
    // LoadDocumentFromFile returns no error for a missing path, so absence has to be caught here,
    // before the parse.
    if (!std::filesystem::is_regular_file(path, ignored)) return "No terrain preset at '" + path + "'";
    rapidjson::Document document;
    if (std::string error = LoadDocumentFromFile(path, document); !error.empty())
        return "Terrain preset '" + path + "': " + error;
    if (!document.IsObject()) return "Terrain preset '" + path + "' is not a JSON object";
    const auto terrain = document.FindMember("groundNoise");
    if (terrain == document.MemberEnd() || !terrain->value.IsObject())
        return "Terrain preset '" + path + "' has no \"groundNoise\" object";
    GameWorldSettings read = settings;
    GameWorldSettingsFromJSON(document, read);
    settings = read;
    return {};
}

} // namespace Process
