/*
 * Plants sundews, grows them, runs their trap and describes how they are saved. Each step grows
 * the plant, moves the trap and, within the yearly budget, may pick a target and start closing.
 * The kill comes several steps later, once openAmount has reached 0, after a second search for the
 * nearest insect. A click starts the same closing without using the budget. Prey are found and
 * removed through the hooks of their type records, and the step ends by keeping the plant's flower
 * head at the stem's tip.
 */
#include "entities/smallplants/Sundew.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "UserSettings.h"
#include "container/ContainerResets.h"
#include "entities/interface/InfoPopup.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/terrain/Ground.h"
#include "model/Activity.h"
#include "model/EntityInfo.h"
#include "model/Evolution.h"
#include "model/PlayerHand.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;

EntityVectorV2& Sundews(GameWorld& world) {
    return world.container<Sundew>(T::Sundew);
}

// Id 0 is what the rest of the code tests for "no target", so the type is reset along with it.
void ClearTarget(Sundew& sundew) {
    sundew.targetEntityId = 0;
    sundew.targetEntityType = T::None;
}

// Built from the full height, so the box does not change with growth: foot at y 500 and maxSize 40
// give 448 to 503.
void SetBounds(Sundew& sundew) {
    sundew.boundsMin = vec2(sundew.position.x - 13.0f, sundew.position.y - sundew.maxSize - 12.0f);
    sundew.boundsMax = vec2(sundew.position.x + 13.0f, sundew.position.y + 3.0f);
}

// The first-time hint about hunting, at the ground under the sundew.
void ShowHuntingHint(TreeGameState& state, vec2 at) {
    // With the tutorial disabled the flag stays unset, so the hint can still appear later.
    if (state.settings.hasShownHuntingInfo || state.world.disableTutorial) return;
    state.settings.hasShownHuntingInfo = true;
    const vec2 ground = state.world.ground().path.closestPointNearX(at);
    AddInfoPopup(state, T::Sundew, 0, ground + vec2(0.0f, 40.0f), "hunting_info");
}

// Kills the prey and pays for it; false when it is gone or its removal was refused.
bool Kill(TreeGameState& state, EntityType type, uint64_t id, vec2 tip) {
    EntityTypeRecord& record = state.entityTypeRecord(type);
    Entity* prey = record.findEntity ? record.findEntity(id) : nullptr;
    // Removal comes before payment, so prey that could not be removed earns nothing and leaves the
    // counts alone.
    if (prey == nullptr || !record.removeEntity || !record.removeEntity(prey, false)) return false;
    EntityInfo* info = state.entityInfo(type);
    // The price is read before the counts below are lowered. The sum is cut to a whole number
    // before any doubling; a type without info pays the bonus alone.
    int points = static_cast<int>(
        (info != nullptr ? static_cast<float>(info->currentCost(state.settings.evolutions)) : 0.0f) +
        state.parameters.plants.sundew.extraHuntingPoints);
    if (state.settings.hasEvolution(Evolution::MorePointsFromHunting)) points *= 2;
    if (info != nullptr) {
        info->dynamicInfo.unlockedCount = std::max(0, info->dynamicInfo.unlockedCount - 1);
        info->maxEntityCount = std::max(0, info->maxEntityCount - 1);
    }
    state.registerBPGainedFromActivity(points, T::Sundew, Activity::Hunt, type, false, tip, 1.5f,
                                       Activity::Hunted, points);
    return true;
}

} // namespace

bool SpawnSundew(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Random& random = state.world.random;
    Sundew& sundew = Sundews(state.world).addEntity<Sundew>();
    sundew.position = point;
    // The draws come from the world's shared generator, so their order decides this plant and
    // whatever is drawn after it.
    sundew.up = LeanUp(random.uniform(-0.2f, 0.2f));
    const float phase = random.uniform(0.0f, 30.0f);
    sundew.sizePerSecond = random.uniform(4.0f, 6.0f);
    sundew.groundOffset = groundOffset;
    sundew.maxSize = random.uniform(25.0f, 50.0f);
    // Below the smallest full height of 25, so every new sundew has growing to do: at 5 per
    // second, a maxSize of 40 takes 6.2 seconds.
    sundew.size = 9.0f;
    sundew.randomSeed = random.uniform(1000.0f, 60000.0f);
    SetBounds(sundew);
    sundew.stemOffsets = WanderingStem(sundew.maxSize, 4.0f, phase);
    // Must follow the stem: tip() reads the last stem offset and would give the foot while there
    // is none.
    sundew.flowerHeadEntityId =
        AddFlowerHead(state, T::Sundew, Sundews(state.world).idOfEntity(sundew), 10.0f, sundew.tip());
    return true;
}

void Sundew::findPrey(TreeGameState& state) {
    const vec2 t = tip();
    // Squared distances are compared, starting at 400. An insect 12 across and 15 down (369) is in
    // reach, one at 12 and 16 (400) just is not; on a tie the one found first stays.
    float best = kReach * kReach;
    for (EntityType type : kPrey) {
        const EntityTypeRecord& record = state.entityTypeRecord(type);
        if (record.hasNoContainer || !record.begin || !record.end || !record.idOfEntity) continue;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            Entity& insect = *it;
            if (insect.boundsMin == insect.boundsMax) continue;
            const vec2 d = insect.position - t;
            const float distance = glm::dot(d, d);
            if (distance < best) {
                best = distance;
                targetEntityType = type;
                targetEntityId = record.idOfEntity(insect);
            }
        }
    }
    if (targetEntityId != 0) lastHuntT = state.world.t;
}

void Sundew::update(TreeGameState& state) {
    // Kept from the start of the step, so a closing begun further down first moves the trap in the
    // next step.
    const bool closing = isClosing;
    size = std::min(size + state.stepLength * sizePerSecond, maxSize);
    SetBounds(*this);
    if (closing) {
        // These amounts are per step, not per second: an open trap shuts in 15 steps and needs
        // about 100 to open again. The clamp makes openAmount exactly 0, which the test for a shut
        // trap relies on.
        openAmount = std::max(openAmount - 0.07f, 0.0f);
    } else {
        ClearTarget(*this);
        openAmount = std::min(openAmount + 0.01f, 1.0f);
    }

    DynamicEntityInfo& counts = state.entityInfo(T::Sundew)->dynamicInfo;
    if (counts.autoAbilitiesTriggeredThisYear < counts.autoAbilitiesPerYear &&
        state.world.t - lastHuntT > 1.0f && !closing) {
        // Set before the search, so a search that finds nothing also waits a second for the next.
        // The budget is charged only when a target is found, but then even if the trap later
        // catches nothing.
        lastHuntT = state.world.t;
        findPrey(state);
        if (targetEntityId != 0) {
            counts.autoAbilitiesTriggeredThisYear += 1;
            isClosing = true;
        }
    }

    bool freeHead = false;
    EntityType caughtType = T::None;
    uint64_t caughtId = 0;
    if (isClosing && openAmount == 0.0f) {
        isClosing = false;
        // Insects have moved since the closing began, so the nearest one now replaces the target.
        // With none in reach an automatic closing keeps its first target, while a clicked one has
        // none and catches nothing.
        findPrey(state);
        if (targetEntityId != 0) {
            ShowHuntingHint(state, position);
            lastHuntT = state.world.t;
            // Copied before the target is cleared, because freeing the flower head's claim below
            // still needs to know which insect was caught.
            caughtType = targetEntityType;
            caughtId = targetEntityId;
            freeHead = Kill(state, targetEntityType, targetEntityId, tip());
            ClearTarget(*this);
        }
    }
    // A head already at the tip is left alone; a catch looks it up all the same, to free its claim.
    const vec2 at = tip();
    const uint64_t resets = ContainerResetCount();
    if (!freeHead && flowerHeadLink.placedAlready(flowerHeadEntityId, at, resets)) return;
    if (FlowerHead* head = FindFlowerHead(state, flowerHeadEntityId, flowerHeadLink.hint)) {
        head->position = at;
        flowerHeadLink.notePlaced(flowerHeadEntityId, at, resets);
        // An insect caught on its way to this flower no longer holds its claim.
        if (freeHead && head->targetedByEntityType == caughtType && head->targetedByEntityId == caughtId) {
            head->targetedByEntityType = T::None;
            head->targetedByEntityId = 0;
        }
    }
}

bool Sundew::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < boundsMin.x || point.y < boundsMin.y || point.x > boundsMax.x || point.y > boundsMax.y)
        return false;
    const bool eraser = state.isEraserSelected();
    // While it closes on an insect the plant lets clicks pass, except the eraser's.
    if (targetEntityId != 0 && !eraser) return false;
    state.selectedType = T::Sundew;
    state.selectedId = Sundews(state.world).idOfEntity(*this);
    // A test click selects the plant but neither erases it nor shuts the trap.
    if (testOnly) return true;
    if (eraser && Sundews(state.world).markEntityForDeletion<Sundew>(*this)) return true;
    // A manual close: not counted against the year's hunts.
    if (state.winterAmount == 0.0f && !isClosing) isClosing = true;
    return true;
}

namespace {

const RecordDescription<Sundew>& SundewRecord() {
    // The strings are the keys in saved games, so renaming one cuts off the values stored under
    // it. The stem's points are saved because the phase that shaped them is not kept after
    // spawning.
    static const auto record =
        RecordDescription<Sundew>(EntityRecord())
            .value("up", &Sundew::up)
            .value("size", &Sundew::size)
            .value("maxSize", &Sundew::maxSize)
            .value("sizePerSecond", &Sundew::sizePerSecond)
            .value("randomSeed", &Sundew::randomSeed)
            .value("openAmount", &Sundew::openAmount)
            .list("stemOffsets", &Sundew::stemOffsets, kOmitWhenEmpty)
            .name("targetEntityType", &Sundew::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &Sundew::targetEntityId)
            .value("lastHuntT", &Sundew::lastHuntT)
            .value("isClosing", &Sundew::isClosing)
            .value("flowerHeadEntityId", &Sundew::flowerHeadEntityId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Sundew, SundewRecord)

} // namespace Process
