#include "entities/trees/FlyingSeed.h"

#include "base/Assert.h"
#include "TreeGameState.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/PairJson.h"

namespace Process {

TreeParameters& SeedParametersOf(TreeGameState& state, EntityType species) {
    if (species == EntityType::Dandelion) return state.parameters.plants.dandelionTreeParameters;
    GAME_ASSERT(isTreeType(species));
    return *state.parameters
                .treeParameters()[static_cast<std::size_t>(ToInt(species) - ToInt(EntityType::Birch))];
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

JSONValue FlyingSeed::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue object = Entity::JSONRepresentation(allocator, state);
    AddMember(object, "treeEntityType", JSONValue(rapidjson::StringRef(EntityTypeToString(treeEntityType))),
              allocator);
    AddVec2Member(object, "velocity", velocity, allocator);
    AddFloatMember(object, "size", size, allocator);
    AddFloatMember(object, "windFactor", windFactor, allocator);
    AddFloatMember(object, "colorMixFactor", colorMixFactor, allocator);
    AddBoolMember(object, "hasLanded", hasLanded, allocator);
    AddBoolMember(object, "comesFromPoop", comesFromPoop, allocator);
    AddBoolMember(object, "autoCreateTree", autoCreateTree, allocator);
    AddFloatMember(object, "timeInTheGround", timeInTheGround, allocator);
    AddFloatMember(object, "branchOffset", branchOffset, allocator);
    AddUInt64Member(object, "parentTreeId", parentTreeId, allocator);
    AddUInt64Member(object, "parentBranchId", parentBranchId, allocator);
    return object;
}

void FlyingSeed::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    Entity::setupFromJSON(value, state);
    if (const JSONValue* type = FindMember(value, "treeEntityType"); type && type->IsString())
        treeEntityType = EntityTypeFromString(TextOf(*type));
    ReadVec2(value, "velocity", velocity);
    ReadFloat(value, "size", size);
    ReadFloat(value, "windFactor", windFactor);
    ReadFloat(value, "colorMixFactor", colorMixFactor);
    ReadBool(value, "hasLanded", hasLanded);
    ReadBool(value, "comesFromPoop", comesFromPoop);
    ReadBool(value, "autoCreateTree", autoCreateTree);
    ReadFloat(value, "timeInTheGround", timeInTheGround);
    ReadFloat(value, "branchOffset", branchOffset);
    ReadUInt64(value, "parentTreeId", parentTreeId);
    ReadUInt64(value, "parentBranchId", parentBranchId);
}

} // namespace Process
