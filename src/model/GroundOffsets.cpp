#include "model/GroundOffsets.h"

#include "TreeGameState.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/invertebrates/Ant.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Lynx.h"
#include "entities/mammals/Moose.h"
#include "entities/mammals/Reindeer.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Wolf.h"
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
    // Each kind that keeps an arc length adds its own row here as it joins the world, in the order
    // walk animators, soil, ground plants, ants, droppings, walkers, trees, seeds.
    using T = EntityType;
    ShiftWalkersOfKind<Deer>(state, T::Deer, delta, from);
    ShiftWalkersOfKind<Moose>(state, T::Moose, delta, from);
    ShiftWalkersOfKind<Reindeer>(state, T::Reindeer, delta, from);
    ShiftWalkersOfKind<Fox>(state, T::Fox, delta, from);
    ShiftWalkersOfKind<Hedgehog>(state, T::Hedgehog, delta, from);
    ShiftWalkersOfKind<Wolf>(state, T::Wolf, delta, from);
    ShiftWalkersOfKind<Lynx>(state, T::Lynx, delta, from);
    ShiftSquirrels(state, delta, from);
    ShiftWalkersOfKind<Salamander>(state, T::Salamander, delta, from);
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
