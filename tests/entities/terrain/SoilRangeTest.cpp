/*
 * Pins down how a west-to-east list of soil stretches is edited, searched and shifted. The first
 * test runs a table of cases, each applying one SetSoilRange call to a copied list and comparing
 * the whole result. The other two probe SoilTypeAt and ShiftSoilRanges at the borders between
 * stretches, where an inclusive or exclusive comparison decides the answer.
 */
#include <gtest/gtest.h>

#include "entities/terrain/SoilRange.h"

namespace Process {
namespace {

constexpr auto Poor = SoilNutrientLevel::NutrientPoor;
constexpr auto Normal = SoilNutrientLevel::NutrientNormal;
constexpr auto Rich = SoilNutrientLevel::NutrientRich;

// SoilRange takes its fertilizers first; here they come last so that unfertilised stretches can
// leave them out.
SoilRange Range(SoilNutrientLevel type, float start, float end, std::set<EntityType> f = {}) {
    return SoilRange{std::move(f), type, start, end};
}

struct SetCase {
    const char* name;
    std::vector<SoilRange> before;
    SoilNutrientLevel type;
    std::set<EntityType> fertilizers;
    float from, to;
    std::vector<SoilRange> after;
};

TEST(SoilRangeTest, SettingAStretchCutsSplitsAndJoinsNeighbours) {
    const std::set<EntityType> deer{EntityType::Deer};
    // Two stretches are alike when their fertilizers match, and the level plays no part: setting
    // unfertilised Rich on 30 to 60 inside unfertilised Poor leaves Poor throughout, and Poor set
    // beside Normal becomes Normal.
    const std::vector<SetCase> cases = {
        {"empty soil gets one stretch", {}, Poor, {}, 0, 100, {Range(Poor, 0, 100)}},
        {"a fertilised stretch inside another splits it in three",
         {Range(Poor, 0, 100)},
         Rich,
         deer,
         30,
         60,
         {Range(Poor, 0, 30), Range(Rich, 30, 60, deer), Range(Poor, 60, 100)}},
        {"an alike stretch inside another changes nothing, whatever the level",
         {Range(Poor, 0, 100)},
         Rich,
         {},
         30,
         60,
         {Range(Poor, 0, 100)}},
        {"a touching alike stretch to the east joins",
         {Range(Poor, 0, 100)},
         Poor,
         {},
         100,
         200,
         {Range(Poor, 0, 200)}},
        {"a touching alike stretch to the west joins and keeps the old level",
         {Range(Normal, 100, 200)},
         Poor,
         {},
         0,
         100,
         {Range(Normal, 0, 200)}},
        {"filling the gap between two alike stretches leaves one",
         {Range(Poor, 0, 100), Range(Poor, 200, 300)},
         Poor,
         {},
         100,
         200,
         {Range(Poor, 0, 300)}},
        {"a stretch over a different one's end cuts it back",
         {Range(Poor, 0, 100, deer)},
         Rich,
         {},
         50,
         150,
         {Range(Poor, 0, 50, deer), Range(Rich, 50, 150)}},
        {"a stretch covering a whole range removes it",
         {Range(Poor, 0, 10), Range(Normal, 10, 20, deer), Range(Poor, 20, 30)},
         Rich,
         {EntityType::Bear},
         5,
         25,
         {Range(Poor, 0, 5), Range(Rich, 5, 25, {EntityType::Bear}), Range(Poor, 25, 30)}},
        {"a stretch beside the last one is appended",
         {Range(Poor, 0, 100)},
         Rich,
         deer,
         150,
         200,
         {Range(Poor, 0, 100), Range(Rich, 150, 200, deer)}},
    };
    for (const SetCase& c : cases) {
        // SetSoilRange edits the list in place, so it works on a copy of the const case.
        std::vector<SoilRange> soil = c.before;
        SetSoilRange(soil, c.type, c.fertilizers, c.from, c.to);
        EXPECT_EQ(soil, c.after) << c.name;
    }
}

TEST(SoilRangeTest, LevelLookupFindsTheFirstStretchEndingAtOrAfterTheOffset) {
    const std::vector<SoilRange> soil = {Range(Poor, 0, 100), Range(Rich, 100, 250), Range(Normal, 250, 400)};
    // Only ends are compared. Offset −10 lies before the first start and still gives Poor, 100
    // belongs to the stretch ending there, and 400.5 is past the last end and gives level 0.
    const std::vector<std::pair<float, SoilNutrientLevel>> cases = {
        {-10, Poor}, {0, Poor},     {100, Poor},   {100.5f, Rich},
        {250, Rich}, {300, Normal}, {400, Normal}, {400.5f, static_cast<SoilNutrientLevel>(0)}};
    for (const auto& [s, level] : cases) {
        EXPECT_EQ(SoilTypeAt(soil, s), level) << "at " << s;
    }
    EXPECT_EQ(SoilTypeAt({}, 0), static_cast<SoilNutrientLevel>(0));
}

TEST(SoilRangeTest, ShiftMovesOnlyEndsAtOrPastTheStart) {
    std::vector<SoilRange> soil = {Range(Poor, 0, 100), Range(Rich, 100, 250)};
    // The border at 100 equals the start and moves to 140 for both stretches, so they still touch;
    // 250 becomes 290 and 0 stays.
    ShiftSoilRanges(soil, 40, 100);
    EXPECT_EQ(soil, (std::vector<SoilRange>{Range(Poor, 0, 140), Range(Rich, 140, 290)}));
}

} // namespace
} // namespace Process
