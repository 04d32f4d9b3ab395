#include "entities/trees/FlyingSeed.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/ProcessReset.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeByHint.h"
#include "model/Achievement.h"
#include "model/Activity.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "registry/EntityTypeRecord.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <cfloat>

namespace Process {

TreeParameters& SeedParametersOf(GameParameters& parameters, EntityType species) {
    if (species == EntityType::Dandelion) return parameters.plants.dandelionTreeParameters;
    GAME_ASSERT(isTreeType(species));
    return *parameters.treeParameters()[static_cast<std::size_t>(ToInt(species) - ToInt(EntityType::Birch))];
}

TreeParameters& SeedParametersOf(TreeGameState& state, EntityType species) {
    return SeedParametersOf(state.parameters, species);
}

bool HasSeedParameters(EntityType species) {
    return species == EntityType::Dandelion || isTreeType(species);
}

FlyingSeed::FlyingSeed(EntityType species, vec2 point, TreeGameState& state) : treeEntityType(species) {
    position = point;
    Random& random = state.world.random;
    velocity.y = random.uniform(-20.0f, 20.0f);
    velocity.x = random.uniform(-20.0f, 20.0f);
    // A dandelion's seeds start upwards.
    if (species == EntityType::Dandelion) velocity.y -= 20.0f;
    size = random.uniformIn(SeedParametersOf(state, species).seed.sizeWhenFlying);
    windFactor = random.uniform(0.7f, 1.0f);
    colorMixFactor = random.uniform(0.0f, 1.0f);
}

namespace {

// The first root sprout the player meets explains itself once (a user setting, so once per player),
// unless the world has its hints switched off.
void ShowAspenSproutHintOnce(TreeGameState& state, vec2 sprout) {
    if (state.settings.hasShownAspenSproutInfo || state.world.disableTutorial) return;
    state.settings.hasShownAspenSproutInfo = true;
    AddInfoPopup(state, EntityType::Aspen, 0, sprout + vec2(0.0f, 40.0f), "aspen_sprout_info");
}

// A seed that has not landed but lies this far below the ground under it has fallen out of the world.
constexpr float kLostDepth = 2000.0f;
// The wind blows level or upwards, and a light seed's share of it can outweigh its gravity: such a
// seed climbs for ever. Once this far above the ground it has left the forest.
constexpr float kLostHeight = 4000.0f;

} // namespace

void FlyingSeed::update(TreeGameState& state) {
    const float dt = state.stepLength;
    // Looked up only for a seed that goes.
    const auto go = [this, &state] {
        state.world.container<FlyingSeed>(EntityType::FlyingSeed).markEntityForDeletion<FlyingSeed>(*this);
    };
    if (!HasSeedParameters(treeEntityType)) {
        go();
        return;
    }
    if (!hasLanded) {
        const TreeSeedParameters& values = SeedParametersOf(state, treeEntityType).seed;
        const float share = values.windFactor * windFactor;
        const vec2 wind = state.world.windVelocity;
        velocity += dt * wind * share;
        position.x += velocity.x * dt;
        velocity.y += dt * values.gravity;
        position.y += velocity.y * dt;
        const Path& ground = state.world.ground().path;
        vec2 onGround = position;
        vec2 normal(Path::kNoNormal);
        float offset = groundOffset;
        ground.findClosestPointNearX(position, onGround, normal, offset, false);
        if (position.y > onGround.y) {
            position = onGround;
            groundOffset = offset;
            hasLanded = true;
        } else {
            const float groundY = ground.pointAtX(position.x).y;
            if (position.y > groundY + kLostDepth || position.y < groundY - kLostHeight) go();
        }
        return;
    }
    if (treeEntityType == EntityType::Aspen && parentBranchId != 0) ShowAspenSproutHintOnce(state, position);
    timeInTheGround += dt;
    if (parentBranchId == 0) {
        if (timeInTheGround > state.parameters.game.yearDuration) go();
        return;
    }
    // A root sprout lives as long as the root it grows from, which it looks for every step: through
    // where the tree and the root stood when last found.
    Tree* parent = FindTreeByHint(state.world, treeEntityType, parentTreeId, parentTreeHint);
    if (parent == nullptr || FindByHint(parent->rootBranches, parentBranchId, parentRootHint) == nullptr)
        go();
}

namespace {

// A click chooses a landed seed closer than 29.
constexpr float kClickRadiusSquared = 29.0f * 29.0f;
constexpr float kPointsPopupTime = 1.5f;
constexpr float kPointsLift = 14.0f;

// The hit test's pass over the flying seeds: the nearest landed one so far.
struct FlyingSeedChoice {
    float bestDistanceSquared = FLT_MAX;
    uint64_t id = 0;
};
FlyingSeedChoice flyingSeedChoice;
WILDMERE_PROCESS_RESET("the flying seeds' hit test choice", [] { flyingSeedChoice = FlyingSeedChoice(); });

} // namespace

bool FlyingSeed::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    EntityVectorV2& seeds = state.world.container<FlyingSeed>(EntityType::FlyingSeed);
    if (hasLanded) {
        const vec2 d = point - position;
        const float d2 = glm::dot(d, d);
        if (d2 < kClickRadiusSquared && d2 < flyingSeedChoice.bestDistanceSquared) {
            flyingSeedChoice.bestDistanceSquared = d2;
            flyingSeedChoice.id = seeds.idOfEntity<FlyingSeed>(*this);
        }
    }
    if (seeds.indexOfEntity<FlyingSeed>(*this) != 0) return false;
    const uint64_t chosenId = flyingSeedChoice.id;
    flyingSeedChoice = FlyingSeedChoice();
    FlyingSeed* chosen = chosenId != 0 ? seeds.findEntity<FlyingSeed>(chosenId) : nullptr;
    if (chosen == nullptr || !HasSeedParameters(chosen->treeEntityType)) return false;
    const FlyingSeed seed = *chosen;
    const EntityType kind = seed.treeEntityType;
    if (state.world.selectedSpeciesIndex >= 0 && !state.isEntityTypeSelected(kind)) return false;
    state.placementTarget.found = true;
    state.placementTarget.point = seed.position;
    if (testOnly) return true;
    if (state.isEraserSelected()) {
        seeds.markEntityForDeletion<FlyingSeed>(*chosen);
        return true;
    }
    PlacementCheck check;
    // A root sprout grows from its parent's root whatever the ground is like.
    check.ignoreGroundConditions = seed.parentTreeId != 0;
    const PlacementRefusal refusal = CheckPlacementRequirements(state, kind, seed.position, check);
    if (!refusal.empty()) {
        state.placementRefused = true;
        ShowCenteredText(state, RefusalText(state.localization, refusal), seed.position, kRefusalTextColor);
        return true;
    }
    seeds.markEntityForDeletion<FlyingSeed>(*chosen);
    EntityTypeRecord& record = state.entityTypeRecord(kind);
    const bool planted = record.spawn && record.spawn(state, false, seed.position, seed.groundOffset);
    if (planted && kind != EntityType::Dandelion) {
        if (seed.comesFromPoop && !state.world.hasAchievement(ACH_TREE_FROM_POOP))
            state.world.registerAchievement(state, ACH_TREE_FROM_POOP, false);
        EntityVectorV2& trees = state.world.untypedContainer(kind);
        if (HoldsTrees(trees) && trees.size() > 0)
            trees.last<Tree>().setParentTreeId(state, seed.parentTreeId);
    }
    // Points for the planting whether or not anything could grow there.
    state.registerBPGainedFromActivity(static_cast<int>(state.settings.clickPointMultiplier()), kind,
                                       Activity::PlantSeed, EntityType::Click, true,
                                       point - vec2(0.0f, kPointsLift), kPointsPopupTime);
    return true;
}

namespace {

const RecordDescription<FlyingSeed>& FlyingSeedRecord() {
    static const auto record =
        RecordDescription<FlyingSeed>(EntityRecord())
            .name("treeEntityType", &FlyingSeed::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("velocity", &FlyingSeed::velocity)
            .value("size", &FlyingSeed::size)
            .value("windFactor", &FlyingSeed::windFactor)
            .value("colorMixFactor", &FlyingSeed::colorMixFactor)
            .value("hasLanded", &FlyingSeed::hasLanded)
            .value("comesFromPoop", &FlyingSeed::comesFromPoop)
            .value("autoCreateTree", &FlyingSeed::autoCreateTree)
            .value("timeInTheGround", &FlyingSeed::timeInTheGround)
            .value("branchOffset", &FlyingSeed::branchOffset)
            .value("parentTreeId", &FlyingSeed::parentTreeId)
            .value("parentBranchId", &FlyingSeed::parentBranchId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FlyingSeed, FlyingSeedRecord)

} // namespace Process
