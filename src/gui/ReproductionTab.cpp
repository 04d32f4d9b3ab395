/*
 * Sells yearly automatic reproductions for the kind selected in the details window and fills the
 * step tab that offers them. ShowReproductionTab derives texts, price and required count from the
 * current level on each call, then passes ShowStepTab two callbacks that buy steps or give them
 * back.
 */
#include "gui/ReproductionTab.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/DetailsWindow.h"
#include "model/PlayerHand.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"

#include <algorithm>

namespace Process {

namespace {

constexpr const char* kHuntingGroundsLevel = "level_hunting_grounds";

} // namespace

// Price and required count are asked for anew each round, after the previous step changed the
// level and the balance. The loop stops at the first step that fails, so the result may be below
// `steps`: with 250 points and a steady price of 100, two of three are bought.
int32_t BuyReproductionSteps(TreeGameState& state, EntityInfo& info, int32_t steps) {
    DynamicEntityInfo& counts = info.dynamicInfo;
    int32_t bought = 0;
    while (bought < steps) {
        const int32_t price = info.reproductionUpgradeCost(state.settings.evolutions);
        if (info.maxEntityCount < info.reproductionUpgradeRequiredCount() ||
            state.world.balancePoints < price)
            break;
        SpendBalancePoints(state, price, info.type, Activity::AutoReproduce, 0);
        counts.reproductionPerYear += 1;
        // This year's reproductions count as done: the new level starts with the next year.
        counts.autoReproductionsTriggeredThisYear = counts.reproductionPerYear;
        info.bpSpent += price;
        ++bought;
    }
    if (bought > 0)
        LOG_INFO("Bought {} reproduction steps of {}, now {} a year", bought, EntityTypeToString(info.type),
                 counts.reproductionPerYear);
    return bought;
}

// Lowers the level only; neither the balance nor bpSpent changes. Level 3 less 5 steps ends at 0,
// and a negative count is taken as 0, so it cannot raise the level.
void GiveBackReproductionSteps(EntityInfo& info, int32_t steps) {
    int32_t& level = info.dynamicInfo.reproductionPerYear;
    level = std::max(0, level - std::max(0, steps));
}

void ShowReproductionTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size) {
    if (state.currentLevelKey == kHuntingGroundsLevel) state.settings.hasShownAutoReproductionArrow = true;
    EntityInfo& info = SelectedDetailsKind(state);
    const bool animal = DetailsShowAnAnimal(state);
    const int32_t level = info.dynamicInfo.reproductionPerYear;
    // The text announces the rate after the next step, level + 1, so level 0 takes the singular
    // form.
    const char* rateKey = animal ? (level == 0 ? "animal_reproduction_rate_singular_format"
                                               : "animal_reproduction_rate_plural_format")
                                 : (level == 0 ? "plant_reproduction_rate_singular_format"
                                               : "plant_reproduction_rate_plural_format");
    // The callbacks hold `state` and `info` by reference, so they must not be kept beyond this
    // call.
    const StepTab tab{
        "Animal Reproduction Details",
        state.localization.text(level > 0 ? "increase_reproduction" : "enable_auto_reproduction"),
        FillPlaceholders(state.localization.text(rateKey), {std::to_string(level + 1)}),
        level,
        info.reproductionUpgradeRequiredCount(),
        info.reproductionUpgradeCost(state.settings.evolutions),
        info.maxEntityCount,
        "decrease_reproduction",
        false,
        [&](int32_t steps) { return BuyReproductionSteps(state, info, steps); },
        [&](int32_t steps) { GiveBackReproductionSteps(info, steps); },
    };
    ShowStepTab(anchor, state, tab, position, size);
}

} // namespace Process
