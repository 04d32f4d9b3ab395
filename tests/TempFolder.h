#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the test ends. A death test's child (forked where the death test starts) sees the same folder,
// so the test can read what the child wrote there.
#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Process::Testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wildmere-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return _path; }
    // A path inside the folder.
    std::string operator/(const std::string& name) const { return _path + "/" + name; }
    // The folder's path ending in '/', for tests that build paths by appending.
    std::string slash() const { return _path + "/"; }

  private:
    std::string _path;
};

// Where a test saves a picture for a person to look at: the folder named by WILDMERE_TEST_PICTURES
// when it is set (kept after the run), else the test's temporary folder.
inline std::string PicturePath(const TempFolder& folder, const std::string& name) {
    const char* kept = std::getenv("WILDMERE_TEST_PICTURES");
    if (kept != nullptr && *kept != '\0') {
        std::filesystem::create_directories(kept);
        return std::string(kept) + "/" + name;
    }
    return folder / name;
}

} // namespace Process::Testing
