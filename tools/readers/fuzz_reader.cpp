// A libFuzzer target for one reader of outside files, chosen when it is built (WILDMERE_FUZZ_READER,
// a name of ReaderReplay.h's kinds: "world_json", "settings", …). Each input is put where that reader
// reads and replayed as the game reads it, with frames after it; a sanitizer report, an assertion or a
// broken promise of the game that goes on is a crash. scripts/fuzz builds and runs them.
//
// The free-play target reads its input as a file name (the first line) and the file's content (the
// rest), so that names are fuzzed as well as saves.
#include "ReaderReplay.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Process::ReaderKind;

struct Target {
    ReaderKind kind{};
    fs::path work;
    std::unique_ptr<Process::ReaderReplay> replay;
};

Target& TheTarget() {
    static Target target;
    return target;
}

// The extension the game expects of each kind's files.
const char* Extension(ReaderKind kind) {
    switch (kind) {
    case ReaderKind::WorldZip:
        return ".zip";
    case ReaderKind::TextTable:
        return ".tsv";
    default:
        return ".json";
    }
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    Target& target = TheTarget();
    const std::string name = WILDMERE_FUZZ_READER;
    if (!Process::ReaderKindOfFileName(name + "--", target.kind)) {
        std::fprintf(stderr, "no reader is named '%s'\n", name.c_str());
        std::abort();
    }
    // Errors of damaged files are the expected outcome: only what breaks is worth reading.
    spdlog::set_level(spdlog::level::critical);
    const char* assets = std::getenv("WILDMERE_ASSETS");
    const fs::path assetFolder =
        assets ? fs::path(assets) : fs::read_symlink("/proc/self/exe").parent_path() / "assets";
    std::string pattern = (fs::temp_directory_path() / "wildmere-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    target.work = pattern;
    target.replay =
        std::make_unique<Process::ReaderReplay>(assetFolder.string(), (target.work / "replay").string());
    target.replay->prepare(target.kind);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(TheTarget().work, ignored);
    });
    (void)argv;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Target& target = TheTarget();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string prefix = std::string(Process::ReaderKindName(target.kind)) + "--";
    fs::path input;
    if (target.kind == ReaderKind::FreePlay) {
        input = target.work / (prefix + "input");
        std::error_code ignored;
        fs::remove_all(input, ignored);
        fs::create_directories(input);
        const std::size_t lineEnd = std::min(bytes.find('\n'), bytes.size());
        std::string name(bytes.substr(0, lineEnd));
        // A name that is no plain file name in the folder is no file the folder could hold.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || name.size() > 200)
            return 0;
        WriteFile(input / name, bytes.substr(std::min(lineEnd + 1, bytes.size())));
    } else {
        input = target.work / (prefix + "input" + Extension(target.kind));
        WriteFile(input, bytes);
    }
    std::vector<std::string> problems;
    const std::string said = target.replay->replay(target.kind, input.string(), 2, problems);
    if (!problems.empty()) {
        std::fprintf(stderr, "%s\n", said.c_str());
        for (const std::string& problem : problems)
            std::fprintf(stderr, "broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
