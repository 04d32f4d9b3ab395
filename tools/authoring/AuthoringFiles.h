#pragma once
// Where the editors may write: a path typed into a text field, relative to a chosen folder (the asset
// folder or the user's folder). A path that would land outside that folder is refused: an absolute
// path, a ".." part, or a symbolic link (of the folders on the way or of the file) that leads out.
#include <string>
#include <vector>

namespace Process {

// The full path of `relative` inside `folder`, or empty with the reason in `error`.
std::string PathInsideFolder(const std::string& folder, const std::string& relative, std::string& error);

// Writes `bytes` to the checked path; an existing file is only replaced with `overwrite` (the editor
// asks first). Empty on success, else why not; `fileExisted` tells the caller to ask.
std::string SaveInsideFolder(const std::string& folder, const std::string& relative, const std::string& bytes,
                             bool overwrite, bool& fileExisted);

// Whether `path` is `folder` or lies below it, once every link that exists on the way of either is
// followed. False for an empty folder.
bool PathLiesInside(const std::string& path, const std::string& folder);

// ----- The folders an editor may pick files from: the asset folder and the user's folder.
struct AuthoringFolder {
    std::string name; // as the chooser shows it
    std::string path; // ends in '/'
};
// The host sets them each frame before it draws an editor; empty until it does.
void SetAuthoringFolders(std::vector<AuthoringFolder> folders);
const std::vector<AuthoringFolder>& AuthoringFolders();

// One entry of a folder as the in-tool file chooser lists it.
struct ChooserEntry {
    std::string name;
    bool isFolder = false;
};
// The entries of the folder `relative` inside `root` ("" for the root itself): folders first, then
// files, each in name order. Hidden entries and symbolic links are not listed, so a walk through the
// list never leaves the root. Empty with the reason in `error` for a folder that is outside or missing.
std::vector<ChooserEntry> ListChooserFolder(const std::string& root, const std::string& relative,
                                            std::string& error);

// What a chosen file becomes in a "File Path" parameter: its path relative to the folder of the
// document the parameter belongs to, both taken with their existing parts resolved. False with the
// reason when there is no such path (a document never saved, another drive).
bool PathRelativeToDocument(const std::string& documentPath, const std::string& chosen, std::string& relative,
                            std::string& error);

// ----- The desktop's opener (xdg-open): a file opened with its application, or its folder shown.
// The opener's full path, or empty when the desktop has none.
std::string FindDesktopOpener();
// Starts `program` with `argument` as its one argument, straight, without a shell between them, and
// does not wait for it. Empty when it started, else why not.
std::string StartProgramWith(const std::string& program, const std::string& argument);
// Opens the file (or, with `showFolder`, the folder it is in) when it lies inside one of the editors'
// folders and exists. Returns the message for the user: what was opened, or why nothing was.
std::string OpenWithDesktop(const std::string& path, bool showFolder,
                            const std::string& opener = FindDesktopOpener());

} // namespace Process
