// The mesh editor's files: a typed path under the asset folder or the user folder, opened as a mesh
// file or an SVG drawing, saved only after the user agreed to replace an existing file.
#include "MeshEditor.h"
#include "MeshSvgImport.h"

#include "AuthoringFiles.h"

#include "animation/MeshJson.h"
#include "base/Log.h"
#include "parameters/GraphJson.h"
#include "serialization/JsonValues.h"
#include "serialization/SafeFileWriter.h"
#include "serialization/SaveDocument.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Process {

namespace fs = std::filesystem;

namespace {

// The folder with every symbolic link resolved, or empty when it does not exist.
fs::path MeshEditorCanonicalRoot(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    fs::path root = fs::canonical(fs::path(folder), ec);
    return ec ? fs::path() : root;
}

void MeshEditorSay(MeshEditor& editor, std::string text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    editor.status = std::move(text);
}

// The file opened or saved under a new name is the one the next run opens again.
void MeshEditorRememberFile(MeshEditor& editor, const MeshEditorContext& context, const std::string& path) {
    if (editor.lastMeshFilePath == path) return;
    editor.lastMeshFilePath = path;
    SaveMeshEditorPreferences(editor, context);
}

} // namespace

std::string ResolveMeshPath(const MeshEditorContext& context, const std::string& typed, std::string& error) {
    error.clear();
    if (typed.empty()) {
        error = "no file name given";
        return {};
    }
    static constexpr std::string_view kUserPrefix = "user:";
    const bool toUser = typed.rfind(kUserPrefix, 0) == 0;
    const fs::path given(toUser ? typed.substr(kUserPrefix.size()) : typed);
    for (const fs::path& part : given) {
        if (part == "..") {
            error = "'..' may not climb out of the folder";
            return {};
        }
    }
    const fs::path assets = MeshEditorCanonicalRoot(context.assetFolder);
    const fs::path user = MeshEditorCanonicalRoot(context.userFolder);
    fs::path full;
    if (given.is_absolute()) {
        full = given.lexically_normal();
    } else {
        const fs::path& root = toUser ? user : assets;
        if (root.empty()) {
            error = toUser ? "the user folder does not exist" : "the asset folder does not exist";
            return {};
        }
        full = (root / given).lexically_normal();
    }
    if (given.filename().empty() || full.filename().empty()) {
        error = "the path names a folder, not a file";
        return {};
    }
    // Where the path really leads once every link is followed: a link inside the folder that points
    // elsewhere is refused like a path that names elsewhere.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(full, ec);
    if (ec) {
        error = "the path cannot be followed: " + ec.message();
        return {};
    }
    if ((assets.empty() || !PathLiesInside(real.string(), assets.string())) &&
        (user.empty() || !PathLiesInside(real.string(), user.string()))) {
        error = "only files under the asset folder or the user folder may be opened or saved";
        return {};
    }
    return real.string();
}

std::string MeshFileText(const Mesh& mesh, MeshSaveKind kind) {
    if (kind == MeshSaveKind::SaveAs || mesh.animationStartPose.empty()) return MeshToJSONText(mesh);
    // Save: every saved mesh starts its animations from its rest joints.
    Mesh saved = mesh;
    saved.animationStartPose.clear();
    return MeshToJSONText(saved);
}

std::string MeshDigest(const Mesh& mesh) {
    // FNV-1a over the file text: the same on every run and every machine.
    uint64_t h = 1469598103934665603ull;
    for (const char c : MeshFileText(mesh)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

bool OpenTypedPath(MeshEditor& editor, const MeshEditorContext& context, const std::string& typed) {
    std::string error;
    const std::string path = ResolveMeshPath(context, typed, error);
    if (path.empty()) {
        MeshEditorSay(editor, "Not opened: " + error);
        return false;
    }
    std::string text;
    error = ReadFileToString(path, text);
    if (!error.empty()) {
        MeshEditorSay(editor, "Not opened: " + error + ": " + path);
        return false;
    }
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
        SvgImport import = ImportSvgText(text);
        for (const std::string& line : import.messages) std::printf("%s\n", line.c_str());
        if (!import.error.empty()) {
            std::printf("Failed to parse svg at file path: %s\n", path.c_str());
            MeshEditorSay(editor, "Not imported: " + import.error);
            return false;
        }
        const size_t triangles = import.mesh.triangles.size();
        ReplaceMesh(editor, std::move(import.mesh));
        // The imported shape has no file yet: Save asks for one rather than writing it over the mesh
        // that was open, and the drawing itself is never offered.
        editor.filePath.clear();
        editor.overwriteAllowed.clear();
        editor.pendingOverwrite.clear();
        editor.importedDrawing = path;
        MeshEditorSay(editor, "Imported " + std::to_string(triangles) + " triangles from " + path);
        return true;
    }
    Mesh loaded;
    error = MeshFromJSONText(text, loaded);
    if (!error.empty()) {
        // The mesh on the canvas stays as it was: a half-read file is never edited or saved over.
        std::printf("Error loading mesh: %s\n", error.c_str());
        MeshEditorSay(editor, "Not opened: " + error);
        return false;
    }
    ReplaceMesh(editor, std::move(loaded));
    editor.filePath = path;
    editor.importedDrawing.clear();
    editor.overwriteAllowed = path; // opening a file is choosing to work on it
    editor.pendingOverwrite.clear();
    MeshEditorSay(editor, "Opened " + path);
    std::printf("mesh digest: %s\n", MeshDigest(editor.mesh).c_str());
    MeshEditorRememberFile(editor, context, path);
    return true;
}

bool SaveToTypedPath(MeshEditor& editor, const MeshEditorContext& context, const std::string& typed,
                     MeshSaveKind kind) {
    std::string error;
    const std::string path = ResolveMeshPath(context, typed, error);
    if (path.empty()) {
        MeshEditorSay(editor, "Not saved: " + error);
        return false;
    }
    if (IsDrawingPath(path)) {
        MeshEditorSay(editor, "Not saved: " + path + " is a drawing; a mesh file is JSON (.json)");
        return false;
    }
    // A file the game's reader would refuse is not written: it would replace a working one.
    if (std::string invalid = ValidateMesh(editor.mesh); !invalid.empty()) {
        MeshEditorSay(editor, "Not saved: the game could not read this mesh: " + invalid);
        return false;
    }
    std::error_code ec;
    if (fs::exists(path, ec) && path != editor.overwriteAllowed) {
        editor.pendingOverwrite = path;
        editor.pendingOverwriteIsSaveAs = kind == MeshSaveKind::SaveAs;
        MeshEditorSay(editor, "Not saved yet: " + path + " exists; confirm to replace it");
        return false;
    }
    error = EnsureParentFolderExists(path);
    if (error.empty()) error = WriteFileSafely(path, MeshFileText(editor.mesh, kind));
    if (!error.empty()) {
        MeshEditorSay(editor, "Not saved: " + error);
        return false;
    }
    const bool newFile = path != editor.filePath;
    editor.filePath = path;
    editor.importedDrawing.clear();
    editor.overwriteAllowed = path;
    editor.pendingOverwrite.clear();
    editor.justSaved = true;
    MeshEditorSay(editor, "Saved mesh to " + path);
    std::printf("mesh digest: %s\n", MeshDigest(editor.mesh).c_str());
    if (kind == MeshSaveKind::SaveAs || newFile) MeshEditorRememberFile(editor, context, path);
    return true;
}

bool IsDrawingPath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".svg";
}

std::string ProposedSavePath(const MeshEditor& editor) {
    if (!editor.pathField.empty() && !IsDrawingPath(editor.pathField)) return editor.pathField;
    if (!editor.filePath.empty()) return editor.filePath;
    const std::string& drawing = !editor.importedDrawing.empty() ? editor.importedDrawing : editor.pathField;
    if (!drawing.empty()) {
        // "user:drawings/fox.svg", "user:fox.svg" and a full path alike give "fox".
        std::string name = fs::path(drawing.substr(drawing.find_last_of("/:") + 1)).stem().string();
        if (name.empty()) name = "mesh";
        return "user:" + name + ".json";
    }
    return "user:mesh.json";
}

std::string TypedMeshPath(const MeshEditorContext& context, const std::string& path) {
    const fs::path real(path);
    for (const auto& [folder, prefix] :
         {std::pair{context.assetFolder, ""}, std::pair{context.userFolder, "user:"}}) {
        const fs::path root = MeshEditorCanonicalRoot(folder);
        if (root.empty() || !PathLiesInside(path, root.string())) continue;
        return prefix + real.lexically_relative(root).string();
    }
    return path;
}

std::string MeshEditorTitle(const MeshEditor& editor) {
    const std::string& shown = !editor.filePath.empty() ? editor.filePath : editor.importedDrawing;
    if (shown.empty()) return "Mesh Editor";
    const std::string name = fs::path(shown).filename().string();
    return "Mesh Editor - " + name + (editor.filePath.empty() ? " (imported, not saved yet)" : "");
}

bool SaveToOpenedPath(MeshEditor& editor, const MeshEditorContext& context) {
    if (editor.filePath.empty()) {
        MeshEditorSay(editor, "Not saved: no file is open yet; Save As names one");
        return false;
    }
    // The opened file is the one the user chose to work on: its own path needs no confirmation.
    return SaveToTypedPath(editor, context, editor.filePath, MeshSaveKind::Save);
}

namespace {

constexpr const char* kScrollXKey = "meshEditor._scrollOffset.x";
constexpr const char* kScrollYKey = "meshEditor._scrollOffset.y";
constexpr const char* kNewVertexGradientKey = "newVertexGradient";
constexpr const char* kWeightGradientKey = "weightGradient";
constexpr const char* kLastMeshFileKey = "lastMeshFilePath";

void MeshEditorPreferenceError(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    LOG_ERROR("{}", text);
}

// A gradient kept as text; the editor's own stays when the text does not read as two or more stops.
void MeshEditorReadGradient(const JsonValue& document, const char* key, std::vector<ColorStop>& gradient) {
    std::string text;
    if (!ReadString(document, key, text) || text.empty()) return;
    std::string error;
    std::vector<ColorStop> read = GradientFromJSONText(text, error);
    if (error.empty() && read.size() < 2) error = "a gradient needs two colours or more";
    if (error.empty()) {
        for (const ColorStop& stop : read) {
            bool finite = std::isfinite(stop.x);
            for (int c = 0; c < 4; ++c) finite = finite && std::isfinite(stop.color[c]);
            if (!finite) error = "a colour or position is not a number";
        }
    }
    if (!error.empty()) {
        MeshEditorPreferenceError(std::string("Error loading ") + key + ": " + error);
        return;
    }
    for (ColorStop& stop : read) {
        stop.x = std::clamp(stop.x, 0.0f, 1.0f);
        stop.color = glm::clamp(stop.color, vec4(0.0f), vec4(1.0f));
    }
    std::stable_sort(read.begin(), read.end(), [](const ColorStop& a, const ColorStop& b) { return a.x < b.x; });
    gradient = std::move(read);
}

void MeshEditorReadScroll(const JsonValue& document, const char* key, float& value) {
    std::string text;
    if (!ReadString(document, key, text) || text.empty()) return;
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(read) || std::fabs(read) > 1e7) {
        MeshEditorPreferenceError(std::string("Error loading ") + key + ": not a number: " + text);
        return;
    }
    value = static_cast<float>(read);
}

} // namespace

std::string MeshEditorPreferencesPath(const MeshEditorContext& context) {
    if (context.userFolder.empty()) return {};
    return context.userFolder + "mesh_editor.json";
}

void LoadMeshEditorPreferences(MeshEditor& editor, const MeshEditorContext& context) {
    const std::string path = MeshEditorPreferencesPath(context);
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return;
    std::string text;
    std::string error = ReadFileToString(path, text);
    rapidjson::Document document;
    if (error.empty()) error = ParseJsonText(text, document);
    if (error.empty() && !document.IsObject()) error = "not a JSON object";
    if (!error.empty()) {
        MeshEditorPreferenceError("Error loading mesh editor preferences from " + path + ": " + error);
        return;
    }
    MeshEditorReadScroll(document, kScrollXKey, editor._scrollOffset.x);
    MeshEditorReadScroll(document, kScrollYKey, editor._scrollOffset.y);
    MeshEditorReadGradient(document, kNewVertexGradientKey, editor.newVertexGradient);
    MeshEditorReadGradient(document, kWeightGradientKey, editor.weightGradient);
    std::string last;
    if (ReadString(document, kLastMeshFileKey, last)) editor.lastMeshFilePath = last;
}

bool SaveMeshEditorPreferences(const MeshEditor& editor, const MeshEditorContext& context) {
    const std::string path = MeshEditorPreferencesPath(context);
    if (path.empty()) return false;
    rapidjson::Document document;
    document.SetObject();
    JsonAllocator& allocator = document.GetAllocator();
    char number[64];
    std::snprintf(number, sizeof number, "%f", static_cast<double>(editor._scrollOffset.x));
    AddStringMember(document, kScrollXKey, number, allocator);
    std::snprintf(number, sizeof number, "%f", static_cast<double>(editor._scrollOffset.y));
    AddStringMember(document, kScrollYKey, number, allocator);
    AddStringMember(document, kNewVertexGradientKey, GradientToJSONText(editor.newVertexGradient), allocator);
    AddStringMember(document, kWeightGradientKey, GradientToJSONText(editor.weightGradient), allocator);
    AddStringMember(document, kLastMeshFileKey, editor.lastMeshFilePath, allocator);
    std::string error = EnsureParentFolderExists(path);
    if (error.empty()) error = WriteFileSafely(path, JsonToSortedText(document));
    if (!error.empty()) {
        MeshEditorPreferenceError("Error saving mesh editor preferences to " + path + ": " + error);
        return false;
    }
    std::printf("mesh editor preferences saved\n");
    std::fflush(stdout);
    return true;
}

bool ReopenLastMesh(MeshEditor& editor, const MeshEditorContext& context) {
    const std::string remembered = editor.lastMeshFilePath;
    if (remembered.empty()) return false;
    // The remembered path is checked as a typed one: a preference file edited by hand, or one from a
    // run with other folders, opens nothing outside the two folders.
    std::string error;
    const std::string path = ResolveMeshPath(context, remembered, error);
    std::string text;
    if (error.empty()) error = ReadFileToString(path, text);
    Mesh loaded;
    if (error.empty() && text.empty()) error = "the file is empty";
    if (error.empty()) error = MeshFromJSONText(text, loaded);
    if (!error.empty()) {
        // Nothing is open, so Save asks for a name instead of writing over the file that did not read.
        std::printf("Error loading mesh: %s: %s\n", remembered.c_str(), error.c_str());
        MeshEditorSay(editor, "The last mesh was not opened again: " + error);
        return false;
    }
    loaded.pose = loaded.joints;
    ReplaceMesh(editor, std::move(loaded));
    editor.filePath = path;
    editor.overwriteAllowed = path;
    // Shown where an opened file's path stands, so the author sees which file Save writes.
    editor.pathField = TypedMeshPath(context, path);
    MeshEditorSay(editor, "Opened the last mesh again: " + path);
    std::printf("mesh digest: %s\n", MeshDigest(editor.mesh).c_str());
    return true;
}

bool ConfirmOverwrite(MeshEditor& editor) {
    if (editor.pendingOverwrite.empty()) return false;
    editor.overwriteAllowed = editor.pendingOverwrite;
    editor.pendingOverwrite.clear();
    return true;
}

} // namespace Process
