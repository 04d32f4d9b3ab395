#pragma once
// Where this build's copied assets and the checkout are. The paths are defined in one source file
// that the build generates (tests/TestPaths.cpp.in), so that only that file differs between two
// checkouts and the compiler cache serves every test to a fresh clone.
namespace Testing {
const char* AssetDir();
const char* SourceDir();
} // namespace Testing

#define WILDMERE_ASSET_DIR (::Testing::AssetDir())
#define WILDMERE_SOURCE_DIR (::Testing::SourceDir())
