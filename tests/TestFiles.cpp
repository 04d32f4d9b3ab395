#include "TestFiles.h"

#include <fstream>
#include <cstddef>

namespace Process::Testing {

std::string ReadTextFile(const std::string& path) {
    // Read in large blocks: a scripted run reads a game's growing output every few milliseconds while
    // it waits, and a stream read one character at a time (as in the unoptimised test build) cost
    // the test a good share of the processor the game needed.
    std::string text;
    std::ifstream stream(path, std::ios::binary);
    char block[1 << 16];
    while (stream.read(block, sizeof block) || stream.gcount() > 0)
        text.append(block, static_cast<std::size_t>(stream.gcount()));
    return text;
}

void WriteTextFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace Process::Testing
