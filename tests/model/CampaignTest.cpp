// The campaign table: the map, what each level introduces along its prerequisite chain, and which
// levels open after which completions.
#include "model/Campaign.h"
#include "TestPaths.h"
#include "TreeGameState.h"
#include "serialization/EntityNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Process {
namespace {

using ET = EntityType;

// Checks the level table that a default-constructed Campaign builds: its map, the species each
// level adds and the rule by which levels open. UnlockedKeys asks every level in turn and Complete
// sets the flags those answers depend on, so expected lists of open levels must be in table order.
// Further tests add a made-up row to the table to reach cases the real rows don't have. The last
// test matches level keys and goal names against the shipped text table.
std::vector<std::string> UnlockedKeys(const Campaign& campaign) {
    std::vector<std::string> keys;
    for (const CampaignLevel& level : campaign.levels)
        if (level.isUnlocked(campaign)) keys.push_back(level.key);
    return keys;
}

// Sets the flags without asking whether a level is open, which lets a case complete a late level
// alone. Each key must be in the table, since levelByKey returns null for an unknown one and the
// result is used directly.
void Complete(Campaign& campaign, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        campaign.levelByKey(key)->completed = true;
}

TEST(Campaign, TenLevelsSitOnAMapWithAMarginAroundTheOutermostMarkers) {
    const Campaign campaign;
    ASSERT_EQ(campaign.levels.size(), 10u);
    // The margin is 25 on each side: the markers reach from x = 25 to 968 and from y = 25 to 325,
    // so the map is 968 + 25 = 993 wide and 325 + 25 = 350 high.
    EXPECT_FLOAT_EQ(campaign.mapSize.x, 993.0f);
    EXPECT_FLOAT_EQ(campaign.mapSize.y, 350.0f);
    const std::vector<std::pair<std::string, vec2>> expected = {
        {"level_a_new_seed", {25.0f, 213.0f}}, {"level_hunting_grounds", {251.5f, 277.0f}},
        {"level_old_grove", {225.5f, 115.5f}}, {"level_golden_meadow", {412.0f, 25.0f}},
        {"level_wetlands", {619.0f, 46.0f}},   {"level_mountain_winds", {452.0f, 325.0f}},
        {"level_the_lakes", {478.5f, 161.5f}}, {"level_the_fjords", {636.0f, 243.0f}},
        {"level_ashfields", {814.0f, 163.0f}}, {"level_mother_tree", {968.0f, 184.0f}},
    };
    // Compared by index, so the order of the rows is checked along with their contents.
    for (size_t i = 0; i < expected.size(); ++i) {
        const CampaignLevel& level = campaign.levels[i];
        EXPECT_EQ(level.key, expected[i].first);
        EXPECT_FLOAT_EQ(level.mapPosition.x, expected[i].second.x) << level.key;
        EXPECT_FLOAT_EQ(level.mapPosition.y, expected[i].second.y) << level.key;
        // A fresh table: nothing played, nothing drawn yet.
        EXPECT_FALSE(level.completed || level.started || level.isFreeplay) << level.key;
        EXPECT_TRUE(level.mapPaths.empty()) << level.key;
        for (const SpeciesRatio& goal : level.info.requirements.species)
            EXPECT_EQ(goal.progress, -1) << level.key;
        for (const StatisticRatio& goal : level.info.requirements.statistics)
            EXPECT_EQ(goal.progress, -1) << level.key;
    }
}

TEST(Campaign, LevelsAreFoundByTheirExactKey) {
    Campaign campaign;
    // Compares addresses: the result must be the row inside the table, not a copy of it.
    EXPECT_EQ(campaign.levelByKey("level_the_fjords"), &campaign.levels[7]);
    // In turn: one letter short, the wrong case, empty, and a word that is no level's key.
    for (const char* missing : {"level_the_fjord", "LEVEL_THE_FJORDS", "", "freeplay"})
        EXPECT_EQ(campaign.levelByKey(missing), nullptr) << missing;
}

TEST(Campaign, EachLevelIntroducesWhatItsPrerequisiteChainHasNotOffered) {
    const Campaign campaign;
    // The lists are compared as vectors, so the order within each counts too. The first level's
    // list is empty although it has twelve experienced types, as checked further down.
    const std::vector<std::pair<std::string, std::vector<ET>>> expected = {
        {"level_a_new_seed", {}},
        {"level_hunting_grounds",
         {ET::Spruce, ET::BlueberryBush, ET::Fox, ET::Lynx, ET::Moose, ET::Wolf, ET::Marten}},
        {"level_old_grove",
         {ET::BarkBeetleSwarm, ET::BracketFungi, ET::Beech, ET::Orchid, ET::Earthworm, ET::Vole, ET::Owl,
          ET::Housefly, ET::Woodpecker, ET::Snail}},
        {"level_golden_meadow",
         {ET::Willow, ET::Dandelion, ET::CowParsley, ET::Lily, ET::Daisy, ET::Bellflower, ET::Moss,
          ET::Bumblebee}},
        {"level_wetlands",
         {ET::Storm, ET::Fern, ET::Sundew, ET::Mosquito, ET::Dragonfly, ET::Spider, ET::Frog, ET::Salamander,
          ET::Snake}},
        {"level_mountain_winds",
         {ET::MoveEntity, ET::Lichen, ET::Juniper, ET::MountainBirch, ET::Heather, ET::Reindeer,
          ET::Wolverine}},
        {"level_the_lakes",
         {ET::Alder, ET::GreenAlgae, ET::PondWeed, ET::Reed, ET::WaterLily, ET::Beaver, ET::WaterLouse,
          ET::Stickleback, ET::Perch, ET::Pike, ET::Bear}},
        {"level_the_fjords", {ET::Catfish, ET::Seagull, ET::Swan, ET::Eagle}},
        {"level_ashfields",
         {ET::Fire, ET::Maple, ET::Aspen, ET::Rowan, ET::Cranesbill, ET::WoodGrouse, ET::SwiftBird,
          ET::Hedgehog, ET::Badger}},
        {"level_mother_tree", {ET::Oak, ET::FlyAgaric, ET::Chanterelle, ET::WildBoar}},
    };
    for (const auto& [key, types] : expected)
        EXPECT_EQ(campaign.levelByKey(key)->newPlantsAndAnimals, types) << key;

    // The first level's experience is exactly what it offers.
    const CampaignLevel& first = campaign.levels.front();
    EXPECT_EQ(first.experiencedEntityTypes.size(), 12u);
    // Every level has met everything of its prerequisites, and every prerequisite is an earlier row.
    for (size_t i = 0; i < campaign.levels.size(); ++i) {
        const CampaignLevel& level = campaign.levels[i];
        // A missing prerequisite must be caught here, because a key that names no level does not
        // lock anything and the mistake would not show in play as a closed level.
        for (const std::string& key : level.prerequisites) {
            const CampaignLevel* before = campaign.levelByKey(key);
            ASSERT_NE(before, nullptr) << key;
            // The distance from the start of the array is the row's index. Prerequisites in
            // earlier rows also mean that no chain can lead back to its own level.
            EXPECT_LT(before - campaign.levels.data(), static_cast<ptrdiff_t>(i)) << level.key;
            // Checking the direct prerequisites is enough: each of them was held to the same rule,
            // so the sets grow along the whole chain.
            for (EntityType type : before->experiencedEntityTypes)
                EXPECT_TRUE(level.experiencedEntityTypes.contains(type)) << level.key;
        }
    }
    // Sets hold a type once, however the table lists it.
    const CampaignLevel& ashfields = *campaign.levelByKey("level_ashfields");
    EXPECT_EQ(ashfields.availablePlants.count(ET::Maple), 1u);
    EXPECT_EQ(ashfields.availablePlants.size(), 32u);
    EXPECT_EQ(ashfields.availableAnimals.size(), 41u);
}

TEST(Campaign, TypesAlreadyMetAlongTheChainAreNotNewAgain) {
    Campaign campaign;
    // A made-up level after the lakes that offers the lakes' pike again plus one type never offered before.
    CampaignLevel& extra = campaign.levels.emplace_back();
    extra.key = "level_extra";
    // The second key names no level, and the set-up has to pass over it.
    extra.prerequisites = {"level_the_lakes", "level_nowhere"};
    extra.availableAnimals = {ET::Pike, ET::WildBoar};
    // Called by hand because this row was added after the campaign was constructed.
    campaign.setupNewPlantsAndAnimalsExperiencedEntityTypes(extra);
    // The pike drops out because the lakes have already offered it. The boar is on the mother
    // tree's list, but that level comes later and is not on this chain, so here it counts as new.
    EXPECT_EQ(extra.newPlantsAndAnimals, std::vector<ET>{ET::WildBoar});
    EXPECT_TRUE(extra.experiencedEntityTypes.contains(ET::Birch))
        << "from the chain, though not offered here";
}

TEST(Campaign, LevelsOpenAsTheirPrerequisitesAreCompleted) {
    struct Case {
        std::vector<std::string> completed;
        std::vector<std::string> unlocked;
    };
    // The third and fourth cases differ only by level_mountain_winds, and that is what opens the
    // fjords. In the last case level_ashfields is completed yet not listed as open: a level's own
    // completion does not unlock it, only its prerequisites do.
    const std::vector<Case> cases = {
        {{}, {"level_a_new_seed"}},
        {{"level_a_new_seed"}, {"level_a_new_seed", "level_hunting_grounds", "level_old_grove"}},
        {{"level_a_new_seed", "level_hunting_grounds", "level_the_lakes"},
         {"level_a_new_seed", "level_hunting_grounds", "level_old_grove", "level_mountain_winds",
          "level_the_lakes"}},
        {{"level_a_new_seed", "level_hunting_grounds", "level_the_lakes", "level_mountain_winds"},
         {"level_a_new_seed", "level_hunting_grounds", "level_old_grove", "level_mountain_winds",
          "level_the_lakes", "level_the_fjords"}},
        // Completing a late level alone opens only what needs it alone.
        {{"level_ashfields"}, {"level_a_new_seed", "level_mother_tree"}},
    };
    for (const Case& c : cases) {
        // A new campaign for each case, since Complete sets flags and never clears them.
        Campaign campaign;
        Complete(campaign, c.completed);
        EXPECT_EQ(UnlockedKeys(campaign), c.unlocked) << c.completed.size() << " completed";
    }
    Campaign campaign;
    // The reference holds only as long as nothing more is added to levels, as growing the vector
    // may move its rows.
    CampaignLevel& orphan = campaign.levels.emplace_back();
    orphan.prerequisites = {"level_that_does_not_exist"};
    EXPECT_TRUE(orphan.isUnlocked(campaign)) << "a key that names no level does not lock";
}

TEST(Campaign, TheGameStateHoldsTheCampaignAndLevelAddressesStay) {
    TreeGameState state;
    const CampaignLevel* first = &state.campaign.levels.front();
    EXPECT_EQ(state.campaign.levelByKey("level_a_new_seed"), first);
    // This overload takes the game state as well; on a fresh state it gives the same answers as
    // the other one, the first level open and the last one shut.
    EXPECT_TRUE(first->isUnlocked(state, state.campaign));
    EXPECT_FALSE(state.campaign.levels.back().isUnlocked(state, state.campaign));
}

TEST(Campaign, EveryLevelTitleAndGoalNameHasAllNineLanguages) {
    // key -> the number of non-empty texts in its row; every row has the table's eleven cells.
    std::map<std::string, int> texts;
    // Reads the file itself rather than going through the game's text lookup, so an empty cell is
    // seen as empty.
    std::ifstream table(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv");
    std::string line;
    ASSERT_TRUE(std::getline(table, line)) << "a header row";
    while (std::getline(table, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        // getline yields no cell after a final tab, so a row reaches eleven cells only when its
        // last text is not empty.
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        ASSERT_EQ(cells.size(), 11u) << line;
        // The first cell is the key and the second is not counted, which leaves 11 - 2 = 9 cells,
        // one for each language. If a key appears twice, the later row's count replaces the
        // earlier one.
        texts[cells[0]] = static_cast<int>(
            std::count_if(cells.begin() + 2, cells.end(), [](const std::string& c) { return !c.empty(); }));
    }
    const Campaign campaign;
    for (const CampaignLevel& level : campaign.levels) {
        // A key without a row is created here with the count 0, so a missing text fails the
        // comparison just as an incomplete one does.
        EXPECT_EQ(texts[level.key], 9) << level.key;
        for (const StatisticRatio& goal : level.info.requirements.statistics)
            EXPECT_EQ(texts[std::string("statistics_") + StatisticTypeToString(goal.type) + "_plural"], 9)
                << level.key << " " << StatisticTypeToString(goal.type);
    }
}

} // namespace
} // namespace Process
