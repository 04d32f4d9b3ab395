/*
 * Puts a kind of plant with chosen needs at a point of a small world and checks which refusal, if
 * any, the placement rules give. A setup changes the world and the kind's description in a
 * Habitat, whose check() then runs CheckPlacementRequirements on both and hands back the refusal.
 * A table covers the single needs, their limits and their order; the tests after it cover the
 * options of a check, a refusal already filled in, and an entity checked against itself. The last
 * test turns refusals into text through a small hand-written text table.
 */
#include "entities/terrain/PlacementRequirements.h"

#include "TestWorld.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/Tree.h"
#include "registry/RegistryTestClasses.h"
#include "text/Localization.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

namespace Process {
namespace {

using T = EntityType;
using testing::PlainEntity;

// A flat ground at y = 0 from x = −2000 to 2000 with normal soil everywhere, and a kind (a daisy's
// type, described here) that lives on land in normal soil.
struct Habitat {
    // Must stay declared before state, which is bound to this world's game while the members are
    // initialised in order.
    testing::TestWorld world{testing::TestParameters::BuiltIn};
    TreeGameState& state = world.game();
    // The kind being placed, kept apart from the world's own description of daisies: a setup may
    // change its needs without changing the daisies that already stand there.
    EntityInfo info;

    Habitat() {
        flat({});
        info.type = T::Daisy;
        info.requirements.soilTypes = {SoilNutrientLevel::NutrientNormal};
    }

    Ground& ground() { return world.ground(); }

    // The flat ground with one key frame (index into the 21 from x = −2000) raised to a cliff.
    void flat(std::vector<int> cliffKeys) {
        // Key i lies at x = -2000 + 200 * i. A raised key is 150 above both neighbours, just
        // enough to count as steep, so one cliff key makes the pieces on both sides of it steep.
        std::vector<float> heights(21, 0.0f);
        for (int key : cliffKeys)
            heights[static_cast<size_t>(key)] = -150.0f;
        world.setProfile(-2000.0f, heights);
        // Soil stretches are measured along the path, not in x, and cliffs make the path longer
        // than 4000; the end at 1.0e6 lies far beyond either way.
        ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientNormal, 0.0f, 1.0e6f}};
    }

    void addWater(float west, float east, float surface) { world.addWater(west, east, surface); }

    PlacementRefusal check(vec2 point, const PlacementCheck& how = {}) {
        // Starts empty on each call, because a text already in the refusal would be kept and hide
        // the result.
        PlacementRefusal refusal;
        CheckPlacementRequirements(state, point, info, refusal, how);
        return refusal;
    }

    Stone& stoneAt(float x, bool underground = false) {
        Stone& stone = world.addStone(vec2(x, 0.0f), 20.0f, underground);
        // Set by hand so that the stone covers exactly 20 to each side: one at 0 blocks a point at
        // x = 5.
        stone.minOffsetX = -20.0f;
        stone.maxOffsetX = 20.0f;
        return stone;
    }

    // A daisy (a plain stand-in entity of the daisy's type, spacing 0 and not planted over) at x.
    PlainEntity& daisyAt(float x) {
        // This is the world's shared description, so the change holds for all daisies of this
        // world. With a spacing of 0 on the standing daisy, only the spacing of the kind being
        // placed decides whether there is room.
        EntityInfo& daisies = *state.entityInfo(T::Daisy);
        daisies.minSpacing = 0.0f;
        daisies.canBePlantedOver = false;
        testing::BindForTest<PlainEntity>(state.world, T::Daisy, &daisies);
        PlainEntity& daisy = world.container(T::Daisy).addEntity<PlainEntity>();
        daisy.position = vec2(x, 0.0f);
        return daisy;
    }
};

PlacementRefusal Plain(const char* key) {
    return PlacementRefusal::Plain(key);
}

TEST(PlacementRequirementsTest, EveryNeedIsCheckedInItsOrderAndTheFirstUnmetOneIsTheRefusal) {
    using Setup = std::function<void(Habitat&, EntityInfo&)>;
    struct Case {
        const char* name;
        Setup setup;
        vec2 point;
        PlacementRefusal expected;
    };
    // This and the helpers below return a setup that runs only later, in the loop over the cases.
    // It has to capture by value, since the helper's own parameters are gone by then. The ground
    // is at y = 0, so a surface of -50 means water 50 deep.
    auto water = [](float surface, bool canLiveThere) {
        return [=](Habitat& t, EntityInfo& i) {
            t.addWater(0.0f, 400.0f, surface);
            i.canBeUnderwater = canLiveThere;
        };
    };
    // Depth needs count in hundreds: 50 deep is 0.5 and meets a minimum of 0.5, while 49 is 0.49
    // and does not. A bound of -1 switches that test off.
    auto depths = [](float surface, float minDepth, float maxDepth) {
        return [=](Habitat& t, EntityInfo& i) {
            t.addWater(0.0f, 400.0f, surface);
            i.canBeUnderwater = true;
            i.requirements.minWaterDepth = minDepth;
            i.requirements.maxWaterDepth = maxDepth;
        };
    };
    // Filling all key frames alike makes the interpolated amount the same at any x inside the
    // profile. The limit itself is not enough: 0.4 is refused and 0.41 accepted.
    auto burnt = [](float amount) {
        return [=](Habitat& t, EntityInfo& i) {
            i.requirements.burntGround = true;
            std::fill(t.ground().burntAmounts.begin(), t.ground().burntAmounts.end(), amount);
        };
    };
    // Altitude is taken from the y of the asked point, not from the ground, which stays at 0 in
    // these cases: y = -300 is 3, and y = -299 falls short.
    auto altitude = [](Habitat&, EntityInfo& i) { i.requirements.minAltitude = 3.0f; };
    // A stoneX of FLT_MAX means that no stone is placed at all.
    auto rock = [](float stoneX, bool underground) {
        return [=](Habitat& t, EntityInfo& i) {
            i.requirements.nearRock = true;
            if (stoneX != FLT_MAX) t.stoneAt(stoneX, underground);
        };
    };
    // A cliff up to the key frame at x (key frames 200 apart from −2000).
    auto cliffAt = [](float x, bool nearRockNeeded) {
        // Lays the whole ground anew, so x must be the place of a key frame: 600 gives key 13 and
        // makes 400 to 800 steep, and 0 gives key 10 and makes -200 to 200 steep, which takes in
        // the point at -100.
        return [=](Habitat& t, EntityInfo& i) {
            i.requirements.nearRock = nearRockNeeded;
            i.canBePlacedOnRock = nearRockNeeded;
            t.flat({static_cast<int>((x + 2000.0f) / 200.0f)});
        };
    };
    // A kind not for land also gets water 100 deep around x = 0; without it the check would stop
    // at the missing water and never reach the soil.
    auto soil = [](std::vector<SoilNutrientLevel> levels, bool onLand) {
        return [=](Habitat& t, EntityInfo& i) {
            i.requirements.soilTypes = levels;
            i.canBeOnLand = onLand;
            i.canBeUnderwater = !onLand;
            if (!onLand) t.addWater(-400.0f, 400.0f, -100.0f);
        };
    };
    // The tree is a birch whatever the need is, so asking for a pine shows that another species
    // does not count. T::None asks for any tree by attribute instead, and the refusal then names
    // "Tree".
    auto birchAt = [](float x, EntityType need) {
        return [=](Habitat& t, EntityInfo& i) {
            t.world.plant(T::Birch, vec2(x, 0.0f));
            if (need == T::None) {
                i.requirements.addAttribute(EntityAttribute::Tree, 1, 1);
            } else {
                i.requirements.addSpecies(need, 1, 1);
            }
        };
    };
    auto stoneHere = [](EntityType type) {
        return [=](Habitat& t, EntityInfo& i) {
            i.type = type;
            t.stoneAt(0.0f);
        };
    };
    // The distance is measured against the spacing of 30 of the kind being placed, hence the cases
    // at 29 and 31. The flag plantedOver also belongs to that kind, not to the standing daisy.
    auto crowded = [](float distance, bool plantedOver) {
        return [=](Habitat& t, EntityInfo& i) {
            i.minSpacing = 30.0f;
            i.canBePlantedOver = plantedOver;
            t.daisyAt(distance);
        };
    };
    // The conditional picks which of the two flags is set to true; the other keeps its default.
    auto shade = [](bool treeThere, bool mustBeUnder) {
        return [=](Habitat& t, EntityInfo& i) {
            if (treeThere) t.world.plant(T::Birch, vec2(0.0f, 0.0f));
            (mustBeUnder ? i.requirements.underTree : i.requirements.notUnderTree) = true;
        };
    };
    const PlacementRefusal none;
    const Case cases[] = {
        {"anywhere else is fine", [](auto&, auto&) {}, vec2(0.0f, 0.0f), none},
        {"a kind for trees is never placed here", [](auto&, EntityInfo& i) { i.requirements.onTree = true; },
         vec2(0.0f, 0.0f), Plain("must_be_on_tree")},
        {"land plants drown", water(-50.0f, false), vec2(200.0f, 0.0f), Plain("cant_be_under_water")},
        {"the shore itself is not under the water", water(-50.0f, false), vec2(0.0f, 0.0f), none},
        {"50 under the surface is deep enough for 0.5", depths(-50.0f, 0.5f, 2.0f), vec2(200.0f, 0.0f), none},
        {"49 is not", depths(-49.0f, 0.5f, 2.0f), vec2(200.0f, 0.0f), Plain("must_be_deeper")},
        {"too deep", depths(-50.0f, 0.1f, 0.3f), vec2(200.0f, 0.0f), Plain("too_deep")},
        {"no bound is no bound", depths(-500.0f, -1.0f, -1.0f), vec2(200.0f, 0.0f), none},
        {"water kinds need water", [](auto&, EntityInfo& i) { i.canBeOnLand = false; }, vec2(0.0f, 0.0f),
         Plain("must_be_underwater")},
        {"burnt 0.4 is not burnt enough", burnt(0.4f), vec2(0.0f, 0.0f), Plain("burnt_ground_required")},
        {"burnt 0.41 is", burnt(0.41f), vec2(0.0f, 0.0f), none},
        {"at 300 above the water level an altitude of 3 is met", altitude, vec2(0.0f, -300.0f), none},
        {"at 299 it is not, and the text carries the 3", altitude, vec2(0.0f, -299.0f),
         PlacementRefusal::WithNumber("higher_altitude_required_format", 3)},
        {"a stone 600 away is near rock", rock(600.0f, false), vec2(0.0f, 0.0f), none},
        {"an underground stone is not", rock(10.0f, true), vec2(0.0f, 0.0f), Plain("must_be_near_rock")},
        {"no rock at all", rock(FLT_MAX, false), vec2(0.0f, 0.0f), Plain("must_be_near_rock")},
        {"a cliff 600 away counts as rock", cliffAt(600.0f, true), vec2(0.0f, 0.0f), none},
        {"steep ground is too rocky", cliffAt(0.0f, false), vec2(-100.0f, 0.0f), Plain("too_rocky_ground")},
        {"no soil level is accepted by an empty list", soil({}, true), vec2(0.0f, 0.0f), Plain("wrong_soil")},
        {"richer soil asks for manure", soil({SoilNutrientLevel::NutrientRich}, true), vec2(0.0f, 0.0f),
         PlacementRefusal::WithNumber("manure_required", 2)},
        {"water kinds ask for droppings in the water", soil({SoilNutrientLevel::NutrientRich}, false),
         vec2(0.0f, 0.0f), Plain("water_louse_manure_required")},
        {"a birch 499 away is close", birchAt(499.0f, T::Birch), vec2(0.0f, 0.0f), none},
        {"501 is not", birchAt(501.0f, T::Birch), vec2(0.0f, 0.0f),
         PlacementRefusal::WithName("must_be_close_format", "Birch")},
        {"another species is not the one needed", birchAt(10.0f, T::Pine), vec2(0.0f, 0.0f),
         PlacementRefusal::WithName("must_be_close_format", "Pine")},
        {"a tree is near for a kind that needs trees", birchAt(100.0f, T::None), vec2(0.0f, 0.0f), none},
        {"a tree too far away", birchAt(800.0f, T::None), vec2(0.0f, 0.0f),
         PlacementRefusal::WithName("must_be_close_format", "Tree")},
        {"a stone stands in the way", stoneHere(T::Daisy), vec2(5.0f, 0.0f), Plain("stone_in_the_way")},
        {"moss grows over stones", stoneHere(T::Moss), vec2(5.0f, 0.0f), none},
        {"a daisy 29 away leaves no room", crowded(29.0f, false), vec2(0.0f, 0.0f),
         Plain("not_enough_space")},
        {"31 away does", crowded(31.0f, false), vec2(0.0f, 0.0f), none},
        {"kinds planted over others do not crowd them", crowded(5.0f, true), vec2(0.0f, 0.0f), none},
        {"shade-shy kinds keep away from stems", shade(true, false), vec2(0.0f, 0.0f),
         Plain("cant_be_under_tree")},
        {"shade kinds need a stem overhead", shade(false, true), vec2(0.0f, 0.0f),
         Plain("must_be_under_tree")},
        {"and take it", shade(true, true), vec2(0.0f, 0.0f), none},
        {"burnt ground is asked before altitude and soil",
         [&](Habitat& t, EntityInfo& i) {
             // Three needs are unmet at once: no burnt ground, altitude 0 where 3 is asked, and no
             // accepted soil. The expected text therefore shows which test comes first.
             burnt(0.0f)(t, i);
             altitude(t, i);
             i.requirements.soilTypes = {};
         },
         vec2(0.0f, 0.0f), Plain("burnt_ground_required")},
        {"rock is asked before soil and neighbours",
         [&](Habitat& t, EntityInfo& i) {
             rock(FLT_MAX, false)(t, i);
             i.requirements.soilTypes = {};
             i.requirements.addSpecies(T::Oak, 1, 1);
         },
         vec2(0.0f, 0.0f), Plain("must_be_near_rock")},
    };
    for (const Case& c : cases) {
        // A new world for each case, since setups change soil, water, burnt amounts and shared
        // descriptions that would leak into the next one.
        Habitat habitat;
        c.setup(habitat, habitat.info);
        const PlacementRefusal got = habitat.check(c.point);
        EXPECT_EQ(got, c.expected) << c.name << ": got '" << got.key << "'";
    }
}

TEST(PlacementRequirementsTest, SecondaryPointsAndIgnoredGroundSkipTheirTests) {
    Habitat h;
    h.info.requirements.burntGround = true;
    h.info.requirements.soilTypes = {};
    h.stoneAt(0.0f);
    // Burnt ground, soil and stone all fail here. Each option below takes tests away, so the
    // refusal moves on to the next unmet need or disappears.
    EXPECT_EQ(h.check(vec2(0.0f, 0.0f)), Plain("burnt_ground_required"));
    PlacementCheck ignoreGround;
    ignoreGround.ignoreGroundConditions = true;
    EXPECT_EQ(h.check(vec2(0.0f, 0.0f), ignoreGround), Plain("stone_in_the_way"));
    PlacementCheck secondary;
    secondary.isSecondaryPoint = true;
    EXPECT_EQ(h.check(vec2(0.0f, 0.0f), secondary), PlacementRefusal())
        << "burnt, soil and stone all skipped";

    h.info.requirements.minAltitude = 1.0f;
    EXPECT_EQ(h.check(vec2(0.0f, 0.0f), secondary).key, "higher_altitude_required_format")
        << "altitude is asked of secondary points";
}

TEST(PlacementRequirementsTest, AnEarlierTextSurvivesEveryTestButTheTreeOne) {
    Habitat h;
    h.info.requirements.soilTypes = {};
    PlacementRefusal refusal = PlacementRefusal::WithNumber("not_enough_bp", 50);
    // Called directly because check() would begin with an empty refusal. The soil need fails too,
    // but its text does not replace the one already there; only the tree need does.
    CheckPlacementRequirements(h.state, vec2(0.0f, 0.0f), h.info, refusal);
    EXPECT_EQ(refusal, PlacementRefusal::WithNumber("not_enough_bp", 50));
    h.info.requirements.onTree = true;
    CheckPlacementRequirements(h.state, vec2(0.0f, 0.0f), h.info, refusal);
    EXPECT_EQ(refusal, Plain("must_be_on_tree"));
}

TEST(PlacementRequirementsTest, AnEntityCheckedWhereItStandsDoesNotCrowdItself) {
    Habitat h;
    h.info.minSpacing = 30.0f;
    const Entity& self = h.daisyAt(0.0f);
    // Without self the daisy is an ordinary neighbour at distance 0, which proves that the next
    // check passes because of self and not for lack of a neighbour.
    EXPECT_EQ(h.check(vec2(0.0f, 0.0f)), Plain("not_enough_space"));
    PlacementCheck standing;
    standing.self = &self;
    EXPECT_EQ(h.check(vec2(0.0f, 0.0f), standing), PlacementRefusal());
}

TEST(PlacementRefusalTextTest, NumbersAndNamesAreFilledInSafelyAndLongTextsAreCutOnCharacters) {
    Localization texts;
    const std::string header =
        "key\tcomment\tEnglish\tChinese\tSwedish\tJapanese\tFrench\tGerman\tRussian\tSpanish\tPortuguese\n";
    std::string longRussian;
    for (int i = 0; i < 40; ++i)
        longRussian += "ы"; // two bytes each
    // Each row needs ten tabs to match the eleven columns of the header; only the English column
    // is filled. "Birch" has a row of its own because the name in a refusal is looked up as a key
    // too, which turns it into "birch".
    const std::string table = header + "not_enough_bp\t\tNeed %d points\t\t\t\t\t\t\t\t\n" +
                              "must_be_close_format\t\tNear %s%n%s\t\t\t\t\t\t\t\t\n" +
                              "Birch\t\tbirch\t\t\t\t\t\t\t\t\n" + "too_deep\t\t" + longRussian +
                              "\t\t\t\t\t\t\t\t\n";
    ASSERT_TRUE(texts.setupFromText(table));
    EXPECT_EQ(RefusalText(texts, PlacementRefusal::WithNumber("not_enough_bp", 120)), "Need 120 points");
    EXPECT_EQ(RefusalText(texts, PlacementRefusal::WithName("must_be_close_format", "Birch")),
              "Near birch%n%s")
        << "only the first conversion is filled; the rest is text, never a format";
    // The text is 40 letters of two bytes, 80 in all. A cut at 63 would leave half a letter, so it
    // falls back to 62, which is 31 whole letters.
    const std::string cut = RefusalText(texts, Plain("too_deep"));
    EXPECT_EQ(cut.size(), 62u) << "63 bytes would split a character";
    EXPECT_EQ(RefusalText(texts, PlacementRefusal()), "");
}

} // namespace
} // namespace Process
