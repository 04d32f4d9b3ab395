/*
 * Answers which level is being played, which entity descriptions list an attribute, and what one
 * frame's drawing reads of the state. The level lookup chooses between the campaign and the
 * free-play record, and the campaign-only variant filters its result. The attribute lists are
 * built from the world's description table on first use and then reused. A DrawState is filled
 * from the state in its constructor, which also turns the selected list indices into entity types.
 */
#include "TreeGameState.h"

#include "app/AppRunner.h"
#include "model/FreeplayLevel.h"

#include <algorithm>

namespace Process {

TreeGameState::TreeGameState() = default;

CampaignLevel* TreeGameState::currentLevel() {
    if (!currentLevelIsFreeplay) return campaign.levelByKey(currentLevelKey);
    CampaignLevel& forest = FreeplayLevel();
    // The free-play record counts only while it is marked as free play and its key matches the
    // state's; otherwise no level is reported, even if the campaign has one of that key.
    return forest.isFreeplay && forest.key == currentLevelKey ? &forest : nullptr;
}

const CampaignLevel* TreeGameState::currentLevel() const {
    return const_cast<TreeGameState*>(this)->currentLevel();
}

const CampaignLevel* TreeGameState::currentCampaignLevel() const {
    const CampaignLevel* level = currentLevel();
    return level != nullptr && !level->isFreeplay ? level : nullptr;
}

TreeGameState& BehaviorTreeReadingState() {
    static TreeGameState state;
    return state;
}

const std::vector<EntityInfo*>& TreeGameState::entityInfosWithAttribute(EntityAttribute attribute) const {
    // Until a world has its description table there is nothing to list, and nothing is cached.
    static const std::vector<EntityInfo*> none;
    // An empty cache means "not built yet". A filled one is not rebuilt here, so it keeps pointing
    // at the descriptions it was built from until it is emptied.
    if (entityInfosByAttribute.empty()) {
        if (world.entityInfos().empty()) return none;
        const int attributeCount = static_cast<int>(EntityAttribute::Count);
        entityInfosByAttribute.resize(attributeCount);
        // The slot number is the attribute's value, so value 3 is found in slot 3; starting at 1
        // leaves slot 0 empty.
        for (int a = 1; a < attributeCount; ++a) {
            std::vector<EntityInfo*>& list = entityInfosByAttribute[a];
            for (EntityInfo* info : world.entityInfos()) {
                const auto& attributes = info->attributes;
                const bool listsIt =
                    std::find(attributes.begin(), attributes.end(), EntityAttribute(a)) != attributes.end();
                // Types that share a description (the water body and its preview) enter it once.
                if (listsIt && std::find(list.begin(), list.end(), info) == list.end()) list.push_back(info);
            }
        }
    }
    const int index = static_cast<int>(attribute);
    // Count itself and anything outside the table get the shared empty list, so the returned
    // reference is valid for every value.
    if (index < 0 || index >= static_cast<int>(entityInfosByAttribute.size())) return none;
    return entityInfosByAttribute[index];
}

DrawState TreeGameState::drawState() {
    return DrawState(*this);
}

DrawState::DrawState(TreeGameState& state)
    : world(state.world), parameters(state.parameters), localization(state.localization),
      highlightedEntities(state.highlightedEntities), view(state.viewTransform()), viewSize(state.viewSize),
      dpiScale(state.dpiScale), uiScale(state.uiScale), time(state.time), rainAmount(state.rainAmount),
      snowAmount(state.snowAmount), winterAmount(state.winterAmount), autumnAmount(state.autumnAmount),
      stormAmount(state.stormAmount), springStart(state.springStart), summerStart(state.summerStart),
      fallStart(state.fallStart), winterStart(state.winterStart), yearPhase(state.yearPhase),
      windNoiseOffset(state.windNoiseOffset), stepLength(state.stepLength), seasonColors(state.seasonColors),
      inputDisabled(state.inputDisabled), pointerBelowGround(state.pointerBelowGround),
      pointerWorldPosition(state.pointerWorldPosition), hoveredType(state.hoveredType),
      hoveredId(state.hoveredId), selectedType(state.selectedType), selectedId(state.selectedId),
      movingEntityType(state.movingEntityType), movingEntityId(state.movingEntityId),
      placementTarget(state.placementTarget), waterBodyCreationPending(state.waterBodyCreationPending),
      lastPoopTime(state.lastPoopTime), lastPlacementTime(state.lastPlacementTime),
      meshCache(state.meshCache) {
    // An index of -1, one past the end (3 in a list of three) or a null entry all mean that
    // nothing is held.
    const auto held = [](const std::vector<EntityInfo*>& list, int32_t index) {
        return index >= 0 && index < static_cast<int32_t>(list.size()) && list[index] != nullptr
                   ? list[index]->type
                   : EntityType::None;
    };
    heldSpecies = held(parameters.plantParameters(), world.selectedSpeciesIndex);
    heldTool = held(parameters.toolParameters(), world.selectedToolIndex);
    // The settings are copied one by one: a change made to them after this point shows only in the
    // next DrawState.
    settings.renderQuality = state.settings.renderQuality;
    settings.disableBPAndWarningPopups = state.settings.disableBPAndWarningPopups;
}

Mesh& TreeGameState::loadMesh(const std::string& fileName, float scale) {
    return meshCache.load(AssetFolder(), fileName, scale);
}

// Uses the same folder and arguments as the state's loadMesh, so drawing code can fetch a mesh
// without holding the state.
Mesh& DrawState::loadMesh(const std::string& fileName, float scale) const {
    return meshCache.load(AssetFolder(), fileName, scale);
}

} // namespace Process
