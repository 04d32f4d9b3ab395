#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Process::Testing {

std::string MakeTempFolder() {
    std::string pattern = ::testing::TempDir() + "wildmere_XXXXXX";
    if (!mkdtemp(pattern.data())) return ::testing::TempDir();
    return pattern + "/";
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DeathTestFilePath(const std::string& name) {
    constexpr const char* kVariable = "WILDMERE_DEATH_TEST_FOLDER";
    const char* folder = std::getenv(kVariable);
    if (!folder || !*folder) {
        setenv(kVariable, MakeTempFolder().c_str(), 1);
        folder = std::getenv(kVariable);
    }
    return std::string(folder) + name;
}

} // namespace Process::Testing
