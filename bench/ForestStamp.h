#pragma once
// What grows a kept forest, as a stamp its files carry in their names ("living300_year30_<stamp>.zip"):
// the digest of the game's code and data and of the files that plant and grow the forests, taken by
// the build (cmake/ForestCode.cmake), with the parameter document the world reads at run time and the
// plan's name. A forest kept by a build whose code differs in anything has another stamp and is never
// read: it is grown again. Two builds of the same files (a sanitizer build and an optimised one) share
// their forests.
#include "../tests/TestWorld.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace Process::bench {

// Written by the build (generated/ForestCode.cpp).
const char* KeptForestCodeDigest();
const char* KeptForestCodeCommit();
int KeptForestCodeFiles();

inline uint64_t StampHash(uint64_t hash, const std::string& bytes) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The stamp of the forests of the plan named `planName`, as twelve hexadecimal digits.
inline std::string KeptForestStamp(const std::string& planName) {
    std::ifstream document(testing::ShippedParameterDocument(), std::ios::binary);
    const std::string parameters((std::istreambuf_iterator<char>(document)),
                                 std::istreambuf_iterator<char>());
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::string& part : {std::string(KeptForestCodeDigest()), parameters, planName})
        hash = StampHash(StampHash(hash, part), std::string(1, '\0'));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(text, 12);
}

// The file this build keeps the plan's forest of `year` in, in `folder`.
inline std::string KeptForestFile(const std::string& folder, const std::string& planName, int year) {
    return folder + "/" + planName + "_year" + std::to_string(year) + "_" + KeptForestStamp(planName) + ".zip";
}

} // namespace Process::bench
