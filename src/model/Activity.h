#pragma once
// What an entity did to earn balance points. Activities also key the counters of automatic
// behaviours in an entity description.
#include <cstdint>

namespace Process {

enum class Activity : int32_t {
    None = 0,
    Poop = 1,
    Dig = 2,
    BackRub = 3,
    TreeCut = 4,
    EatEgg = 5,
    TakeSeed = 6,
    ReleaseSeed = 7,
    PlantSeed = 8,
    Purchase = 9,
    AutoReproduce = 10,
    AutoActivity = 11,
    LeafNeedle = 12,
    RemoveStone = 13,
    EatRoot = 14,
    EatNectar = 15,
    DecomposeWood = 16,
    CreateNest = 17,
    SpawnChicks = 18,
    BlockAttack = 19,
    LoseTail = 20,
    Eat = 21,
    CurlUp = 22,
    LayEggInPoop = 23,
    SuckBlood = 24,
    EatAnt = 25,
    LayEgg = 26,
    CreateHole = 27,
    Peck = 28,
    Capture = 29,
    Captured = 30,
    Hunt = 31,
    Hunted = 32,
    SpawnWorker = 33,
    Use = 34,
    TallestTree = 35,
    ConnectedTree = 36,
    SproutsFromSingleSeed = 37,
    BuildLodge = 38,
};

} // namespace Process
