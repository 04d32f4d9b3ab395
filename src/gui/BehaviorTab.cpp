/*
 * Chooses the wording of a kind's automatic behaviour and changes how many times a year it
 * happens. ShowAutoAbilitiesTab gathers the selected kind's level, price and requirement into a
 * StepTab, whose callbacks lead to BuyBehaviorSteps and GiveBackBehaviorSteps. Both work on the
 * same counter, `autoAbilitiesPerYear`, which also decides the title and rate shown.
 */
#include "gui/BehaviorTab.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/DetailsWindow.h"
#include "model/PlayerHand.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"

#include <algorithm>

namespace Process {

// The order of the tests is the rule: Predator comes first, then Fertilizer, and the type counts
// only for kinds with neither. Types not listed fall back to the hunting texts.
BehaviorTexts BehaviorTextsFor(const EntityInfo& info) {
    using T = EntityType;
    const bool predator = info.hasAttribute(EntityAttribute::Predator);
    const bool fertilizer = info.hasAttribute(EntityAttribute::Fertilizer);
    const BehaviorTexts hunting{"enable_auto_hunting", "increase_auto_hunting",
                                "hunting_rate_singular_format", "hunting_rate_plural_format",
                                "decrease_auto_hunting"};
    const BehaviorTexts eggs{"enable_auto_lay_eggs", "increase_auto_lay_eggs", "lay_egg_rate_singular_format",
                             "lay_egg_rate_plural_format", "decrease_auto_lay_eggs"};
    const BehaviorTexts pooping{"enable_auto_pooping", "increase_auto_pooping",
                                "pooping_rate_singular_format", "pooping_rate_plural_format",
                                "decrease_auto_pooping"};
    // Starts from the droppings texts. The wood grouse replaces the whole set with eggs, while the
    // chaffinch replaces only the two rates and keeps the titles and the give-back button.
    BehaviorTexts fertilizerTexts = pooping;
    if (info.type == T::WoodGrouse) fertilizerTexts = eggs;
    if (info.type == T::Chaffinch) {
        // The finch's droppings are counted in eggs laid.
        fertilizerTexts.rateSingular = eggs.rateSingular;
        fertilizerTexts.ratePlural = eggs.ratePlural;
    }
    if (predator) {
        BehaviorTexts texts = hunting;
        // A predator that also fertilizes shows hunting texts throughout, except for the give-back
        // button.
        if (fertilizer) texts.decrease = fertilizerTexts.decrease;
        return texts;
    }
    if (fertilizer) return fertilizerTexts;
    switch (info.type) {
    case T::Chaffinch:
        return eggs;
    case T::Beaver:
        return {"enable_auto_cut_trees", "increase_auto_cut_trees", "cut_trees_rate_singular_format",
                "cut_trees_rate_plural_format", "decrease_auto_cut_trees"};
    case T::WildBoar:
        return {"enable_auto_dig_plants", "increase_auto_dig_plants", "dig_plants_rate_singular_format",
                "dig_plants_rate_plural_format", "decrease_auto_dig_plants"};
    case T::Vole:
    case T::Woodpecker:
    case T::Badger:
        return {"enable_auto_dig_holes", "increase_auto_dig_holes", "dig_holes_rate_singular_format",
                "dig_holes_rate_plural_format", "decrease_auto_dig_holes"};
    default:
        return hunting;
    }
}

// Price and required count are asked again for every step, after the level has risen, so a large
// request may end partway: with 10 asked and points for 3, it buys 3 and returns 3. Zero or
// negative `steps` buys nothing.
int32_t BuyBehaviorSteps(TreeGameState& state, EntityInfo& info, int32_t steps) {
    int32_t bought = 0;
    while (bought < steps) {
        const int32_t price = info.autoAbilityUpgradeCost(state.settings.evolutions);
        if (info.maxEntityCount < info.autoAbilityRequiredCount() || state.world.balancePoints < price) break;
        SpendBalancePoints(state, price, info.type, Activity::AutoActivity, 0);
        info.dynamicInfo.autoAbilitiesPerYear += 1;
        // Adds up what the kind has cost; giving steps back leaves this sum alone.
        info.bpSpent += price;
        ++bought;
    }
    if (bought > 0)
        LOG_INFO("Bought {} behaviour steps of {}, now {} a year", bought, EntityTypeToString(info.type),
                 info.dynamicInfo.autoAbilitiesPerYear);
    return bought;
}

void GiveBackBehaviorSteps(EntityInfo& info, int32_t steps) {
    int32_t& level = info.dynamicInfo.autoAbilitiesPerYear;
    // A negative request counts as zero, so it cannot raise the level, and a level of 3 less 5
    // steps ends at 0.
    level = std::max(0, level - std::max(0, steps));
}

void ShowAutoAbilitiesTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size) {
    EntityInfo& info = SelectedDetailsKind(state);
    const BehaviorTexts texts = BehaviorTextsFor(info);
    // The tab describes the next step, not the present one: level 0 shows the enable title with
    // the singular rate for 1, level 3 the increase title with the plural rate for 4.
    const int32_t level = info.dynamicInfo.autoAbilitiesPerYear;
    const StepTab tab{
        "Auto-abilities",
        state.localization.text(level > 0 ? texts.increaseTitle : texts.enableTitle),
        FillPlaceholders(state.localization.text(level == 0 ? texts.rateSingular : texts.ratePlural),
                         {std::to_string(level + 1)}),
        level,
        info.autoAbilityRequiredCount(),
        info.autoAbilityUpgradeCost(state.settings.evolutions),
        state.countEntitiesInRange(info.type, info.dynamicInfo.habitatEdgeWest,
                                   info.dynamicInfo.habitatEdgeEast),
        texts.decrease,
        true,
        [&](int32_t steps) { return BuyBehaviorSteps(state, info, steps); },
        [&](int32_t steps) { GiveBackBehaviorSteps(info, steps); },
    };
    // The callbacks hold `state` and `info` by reference, and `info` is the kind selected for this
    // frame, so the StepTab must not be kept beyond this call.
    ShowStepTab(anchor, state, tab, position, size);
}

} // namespace Process
