#include "model/GroundOffsets.h"

#include "TreeGameState.h"
#include "entities/WalkingKinds.h"
#include "entities/invertebrates/Ant.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Squirrel.h"
#include "entities/terrain/Ground.h"
#include "model/Entity.h"

namespace Process {

namespace {

// The entity's own `groundOffset`, for every entity of the type.
void ShiftEntityGroundOffsets(TreeGameState& state, EntityType type, float delta, float from) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    if (record.hasNoContainer || !record.begin || !record.end) return;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
        if (it->groundOffset >= from) it->groundOffset += delta;
    }
}

} // namespace

void ShiftGroundOffsetsFrom(Ground& ground, TreeGameState& state, float delta, float from) {
    // Every walk animator of every kind, found by its class, so that no walking kind is left behind;
    // then each other kind that keeps an arc length has its own row here, in the order soil, ground
    // plants, ants, droppings, walkers, trees, seeds.
    using T = EntityType;
    ForEachWalkAnimator(state.world, [delta, from](EntityType, WalkAnimator& animator) {
        ShiftWalkAnimator(animator, delta, from);
    });
    ShiftSquirrels(state, delta, from);
    ground.shiftSoilRanges(delta, from);
    for (const EntityType type : {T::BlueberryBush, T::LingonberryBush, T::Poppy, T::TallGrass, T::AntHill, T::PooBall,
                                  T::Egg, T::Vole})
        ShiftEntityGroundOffsets(state, type, delta, from);
    ShiftAntGroundOffsets(state, delta, from);
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type)
        ShiftEntityGroundOffsets(state, static_cast<EntityType>(type), delta, from);
    for (const EntityType type : {T::FlyingSeed, T::WoodGrouse, T::Earthworm, T::Snake, T::Snail})
        ShiftEntityGroundOffsets(state, type, delta, from);
}

} // namespace Process
