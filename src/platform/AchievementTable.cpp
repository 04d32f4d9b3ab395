/*
 * Holds the fixed table that ties each achievement's number to the platform's identifier and a
 * display name, and hands out its rows by position. The lookup goes by a row's place in the array
 * and does not consult the number in its first column, so the two must agree. A row put in the
 * middle would shift the later ones away from their Achievement values, and the numbers written in
 * the rows would not correct that.
 */
#include "platform/AchievementTable.h"

namespace Process {

namespace {
// The platform's identifiers and our default display names, one row per Achievement value.
const AchievementRow kRows[kAchievementCount] = {
    {0, "ACH_LEVEL_A_NEW_SEED", "A New Seed"},
    {1, "ACH_LEVEL_GOLDEN_MEADOW", "Golden Meadow"},
    {2, "ACH_LEVEL_HUNTING_GROUNDS", "Hunting Grounds"},
    {3, "ACH_LEVEL_OLD_GROVE", "Old Grove"},
    {4, "ACH_LEVEL_WETLANDS", "Wetlands"},
    {5, "ACH_LEVEL_THE_LAKES", "The Lakes"},
    {6, "ACH_LEVEL_MOUNTAIN_WINDS", "Mountain Winds"},
    {7, "ACH_LEVEL_THE_FJORDS", "The Fjords"},
    {8, "ACH_LEVEL_ASHFIELDS", "Ashfields"},
    {9, "ACH_LEVEL_MOTHER_TREE", "Mother Tree"},
    {10, "ACH_CAMPAIGN_COMPLETE", "Campaign Completed"},
    {11, "ACH_TREE_HEIGHT_20", "Tall Tree"},
    {12, "ACH_TREE_HEIGHT_60", "Taller Tree"},
    {13, "ACH_TREE_HEIGHT_100", "Tallest Tree"},
    {14, "ACH_MOSQUITO_BITES_1000", "Itchy Summer"},
    {15, "ACH_MOSQUITO_BITES_10000", "Itchier Summer"},
    {16, "ACH_PLAY_LEAPFROG", "Frog Jumps"},
    {17, "ACH_FLYING_SQUIRREL", "Airborne Squirrel"},
    {18, "ACH_FIRST_TIME_HUNTING", "First Hunt"},
    {19, "ACH_LEVELS_WITHOUT_EXPANDING_3", "Small Footprint"},
    {20, "ACH_ALL_SPECIES", "Every Species"},
    {21, "ACH_ALL_TREES", "Every Tree"},
    {22, "ACH_ANIMAL_REPRODUCTION", "New Generation"},
    {23, "ACH_STOP_FIRE_WITH_STORM", "Storm Against Fire"},
    {24, "ACH_POOP_100", "Droppings I"},
    {25, "ACH_POOP_1000", "Droppings II"},
    {26, "ACH_POOP_10000", "Droppings III"},
    {27, "ACH_POOP_100000", "Droppings IV"},
    {28, "ACH_FOREST_AGE_100", "Forest Age I"},
    {29, "ACH_FOREST_AGE_500", "Forest Age II"},
    {30, "ACH_FOREST_AGE_1000", "Forest Age III"},
    {31, "ACH_TREE_DIE_OF_OLD_AGE", "Old Age"},
    {32, "ACH_EAGLE_CAPTURE_OWL_WITH_PREY", "Eagle and Owl"},
    {33, "ACH_CONNECTED_TREES_3", "Linked Trees I"},
    {34, "ACH_CONNECTED_TREES_10", "Linked Trees II"},
    {35, "ACH_CONNECTED_TREES_20", "Linked Trees III"},
    {36, "ACH_ASPEN_SPROUTS_15", "Aspen Grove"},
    {37, "ACH_MANY_LIGHTNING_STRIKES", "Many Lightning Strikes"},
    {38, "ACH_WOLVERINE_EATS_EVERYTHING", "Wolverine Feast"},
    {39, "ACH_ALL_SPECIES_REPRODUCE", "All Reproduce"},
    {40, "ACH_BALANCE_POINTS_1", "Balance Points I"},
    {41, "ACH_BALANCE_POINTS_2", "Balance Points II"},
    {42, "ACH_BALANCE_POINTS_3", "Balance Points III"},
    {43, "ACH_FAST_LEVEL_COMPLETION_3", "Quick Levels"},
    {44, "ACH_POOP_IN_MAIN_MENU", "Menu Droppings"},
    {45, "ACH_PLANT_TREE_MAIN_MENU_1", "Menu Tree I"},
    {46, "ACH_PLANT_TREE_MAIN_MENU_2", "Menu Tree II"},
    {47, "ACH_POOP_DIVERSITY", "Varied Droppings"},
    {48, "ACH_BARK_BEETLES_MANY", "Many Beetle Swarms"},
    {49, "ACH_STORMS_MANY", "Many Storms"},
    {50, "ACH_TREE_FROM_POOP", "Tree from Droppings"},
    {51, "ACH_POOP_WHILE_CAPTURED", "Captive Droppings"},
    {52, "ACH_TREE_BRIDGE", "Tree Bridge"},
    {53, "ACH_NO_CLICK", "Hands Off"},
    {54, "ACH_FOREST_WIDTH_1", "Forest Width I"},
    {55, "ACH_FOREST_WIDTH_2", "Forest Width II"},
    {56, "ACH_FOREST_WIDTH_3", "Forest Width III"},
};
} // namespace

// The index must lie from 0 to kAchievementCount - 1, and the caller has to ensure it, as the
// array is read directly. Index 10, for example, gives the row of ACH_CAMPAIGN_COMPLETE.
const AchievementRow& AchievementRowAt(int index) {
    // The reference points into constant static storage, so it stays valid while the program runs
    // and the caller has nothing to free.
    return kRows[index];
}

} // namespace Process
