/*
 * Draws the window for the selected animal kind and carries out purchases from it.
 * ShowAnimalPopulationWindow picks the kind by the index in the interface state, offers the
 * purchase button when the supported number equals the introduced one, and passes a click to
 * BuyIndividuals. That function spawns, charges and counts one individual at a time. The habitat
 * needs are drawn last, so they already reflect a purchase made in the same frame.
 */
#include "gui/AnimalDetails.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "gui/AnimalList.h"
#include "gui/DetailsWindow.h"
#include "gui/GuiScale.h"
#include "gui/HabitatRequirements.h"
#include "gui/PanelColors.h"
#include "model/PlayerHand.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <string>

namespace Process {

namespace {

void WrappedRed(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    // Goes through "%s" so that a percent sign in a translated text is printed and not read as a
    // format.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// Tells the log what a kind's needs say whenever their words change (another kind, another count), so
// a run of the game knows what the player reads there.
void LogShownNeeds(const TreeGameState& state, const EntityInfo& info, int32_t count) {
    // Kept between calls because the window is drawn again and again; without it the same line
    // would be logged on each draw. The kind's name is part of the line, so switching kinds logs
    // again.
    static std::string last;
    WILDMERE_PROCESS_RESET("the animal needs last logged", [] { last.clear(); });
    std::string line = EntityTypeToString(info.type);
    line += ": ";
    for (const std::string& row : RequirementTexts(state.localization, info.requirements, count, RequirementsMode::Needs))
        line += row + "; ";
    if (line == last) return;
    last = line;
    LOG_DEBUG("The needs of {}", line);
}

} // namespace

float AnimalDetailsHeight(const EntityInfo& info) {
    const HabitatRequirement& needs = info.requirements;
    const auto lines =
        static_cast<float>(needs.species.size() + needs.attributes.size() + needs.statistics.size());
    // Four needs give 21 * 4 + 160 = 244, which is raised to 246; five give 265.
    return std::max(21.0f * lines + 160.0f, 246.0f);
}

std::string AnimalPopulationTitle(const TreeGameState& state, const EntityInfo& info) {
    if (info.dynamicInfo.unlockedCount == 0) return state.localization.text("introduce_to_forest_CTA");
    // Names the population after the purchase: with 3 introduced the text gets 4.
    return FillPlaceholders(state.localization.text("increase_population_format"),
                            {std::to_string(info.dynamicInfo.unlockedCount + 1)});
}

// The habitat is tested only after a purchase, for the one that would follow, so the caller has to
// test it for the first individual, as ShowAnimalPopulationWindow does. Zero or negative steps buy
// nothing.
int32_t BuyIndividuals(TreeGameState& state, EntityInfo& info, int32_t steps) {
    GameWorld& world = state.world;
    const EntityTypeRecord& record = state.entityTypeRecord(info.type);
    int32_t bought = 0;
    int32_t price = info.nextCost(state.settings.evolutions);
    while (bought < steps && world.balancePoints >= price) {
        // Placed near the middle of the view; a kind that cannot be placed costs nothing.
        if (!record.spawn || !record.spawn(state, true, vec2(0.0f, 0.0f), 0.0f)) {
            LOG_INFO("Could not place {}; nothing was charged for it", EntityTypeToString(info.type));
            break;
        }
        // Charged only after the spawn succeeded, and at the price the loop condition compared
        // with the balance.
        SpendBalancePoints(state, price, info.type, Activity::Purchase, 1);
        info.dynamicInfo.unlockedCount += 1;
        info.bpSpent += price;
        // The first individual's habitat is the whole unlocked forest.
        if (info.dynamicInfo.unlockedCount == 1) ResetHabitatToUnlockedForest(state, info);
        ++bought;
        // Asked again after the count and the spent points went up, so the next pass compares the
        // balance with the cost of the following individual.
        price = info.nextCost(state.settings.evolutions);
        if (!state.habitatSupports(info, info.dynamicInfo.unlockedCount + 1)) break;
    }
    if (bought > 0) LOG_INFO("Bought {} {} in the forest", bought, EntityTypeToString(info.type));
    return bought;
}

void ShowAnimalPopulationWindow(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size) {
    const float s = GuiScale(state);
    const auto& entityInfos = state.parameters.animalParameters();
    // The index is used unchecked below, so this window may be shown only while a kind is
    // selected.
    GAME_ASSERT(state.ui.selectedAnimalIndex >= 0 && state.ui.selectedAnimalIndex < (int)entityInfos.size());
    EntityInfo& info = *entityInfos[static_cast<std::size_t>(state.ui.selectedAnimalIndex)];
    const DetailsWindow window(state, "Animal Details", anchor, AnimalDetailsHeight(info), position, size);
    const Localization& texts = state.localization;
    const int32_t introduced = info.dynamicInfo.unlockedCount;
    int32_t shownFor = introduced;

    if (info.maxEntityCount == introduced) {
        const bool supportsNext = state.habitatSupports(info, introduced + 1);
        const int32_t price = info.nextCost(state.settings.evolutions);
        PushFontIndex(2);
        CenteredFittedText(AnimalPopulationTitle(state, info).c_str(), ImGui::GetWindowWidth() - 20.0f * s);
        ImGui::PopFont();
        bool bought = false;
        // The button call stands first because it also draws the button; placed after the other
        // conditions, it would vanish whenever one of them failed.
        if (ShowPurchaseButton(state, supportsNext, price) && supportsNext &&
            state.world.balancePoints >= price) {
            bought = BuyIndividuals(state, info, PurchaseSteps()) > 0;
            if (bought && state.audio) state.audio->playBuild();
        }
        ShowPurchaseMessage(state,
                            PurchaseMessageKey(bought, supportsNext, state.world.balancePoints, price));
        // The count is read again because a purchase may just have raised it: with 2 introduced
        // and 1 bought, the needs are shown for 4.
        shownFor = info.dynamicInfo.unlockedCount + 1;
    } else if (introduced > 0) {
        PushFontIndex(2);
        WrappedRed(FillPlaceholders(texts.text("few_population_format"),
                                    {std::to_string(info.maxEntityCount), std::to_string(introduced)}));
        WrappedRed(
            FillPlaceholders(texts.text("population_requirements_not_met"), {std::to_string(introduced)}));
        ImGui::PopFont();
    }

    ImGui::Dummy(ImVec2(s, 10.0f * s));
    const HabitatRequirement& needs = info.requirements;
    if (!needs.species.empty() || !needs.attributes.empty() || !needs.statistics.empty()) {
        // The edges are read after the purchase above, so a first individual bought in this frame
        // is already measured over the whole unlocked forest.
        FillRequirementProgress(state, info.requirements, info.dynamicInfo.habitatEdgeWest,
                                info.dynamicInfo.habitatEdgeEast);
        ShowHabitatRequirements(state, window.drawList(), info, shownFor, RequirementsMode::Needs, true);
        LogShownNeeds(state, info, shownFor);
    }
    ImGui::Dummy(ImVec2(s, 10.0f * s));
}

} // namespace Process
