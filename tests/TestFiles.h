#pragma once
// Small file helpers shared by tests.
#include <string>

namespace Process::Testing {

// A new empty folder under the test temporary folder; ends in '/'.
std::string MakeTempFolder();

// The whole file, or an empty text when it cannot be read.
std::string ReadTextFile(const std::string& path);

// A file path that is the same in a test and in the child process its death test starts (which
// runs the test body again in a fresh process), so the test can read what the child wrote.
std::string DeathTestFilePath(const std::string& name);

} // namespace Process::Testing
