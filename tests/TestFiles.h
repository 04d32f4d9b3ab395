#pragma once
// Small file helpers shared by tests.
#include <string>

namespace Process::Testing {

// The whole file, or an empty text when it cannot be read.
std::string ReadTextFile(const std::string& path);

// Writes the bytes as the whole file, replacing what was there.
void WriteTextFile(const std::string& path, const std::string& bytes);

} // namespace Process::Testing
