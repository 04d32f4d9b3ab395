#pragma once
// What a swan's meals pay, read with the swan's parameter block ("animals.swan.chewingPoints" and
// "animals.swan.extraHuntingPoints"). Every world reads the same parameter document, so the values are
// kept once for the process beside the block rather than in it; the test program puts them back to their
// defaults before each test.
namespace Process {

struct SwanMealPoints {
    float chewingPoints = 50.0f;      // a pond-weed meal (truncated when paid)
    float extraHuntingPoints = 50.0f; // added to a caught fish's price
};

SwanMealPoints& SwanMeals();

} // namespace Process
