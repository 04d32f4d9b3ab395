/*
 * Hands out one shared, read-only list of mesh base names, which the screenshot test turns into
 * .json paths and reuses by index as labels.
 */
#pragma once
// The 38 mesh files under assets/meshes/, in the order the gallery shows them.
#include <string>
#include <vector>

namespace Process {

inline const std::vector<std::string>& AllMeshNames() {
    // Built on the first call, so a namespace-scope reference such as kNames can bind to it during
    // static initialisation.
    static const std::vector<std::string> names = {
        "deer",      "reindeer",    "moose",           "bear",     "fox",       "lynx",       "wolf",
        "wolverine", "beaver",      "badger",          "hedgehog", "wild_boar", "marten",     "hare",
        "vole",      "squirrel",    "golden_squirrel", "owl",      "swift",     "woodpecker", "swan",
        "eagle",     "wood_grouse", "seagull",         "bird",     "bird_nest", "frog",       "salamander",
        "snake",     "stickleback", "perch",           "pike",     "catfish",   "snail",      "butterfly",
        "dragonfly", "bumblebee",   "bee_hive"};
    return names;
}

} // namespace Process
