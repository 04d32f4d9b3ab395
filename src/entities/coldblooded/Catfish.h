#pragma once
// The catfish: the largest fish, a bottom dweller of deep water. It needs no prey to be placed: it
// comes onto the bed of a water body deep enough for it, and keeps to the deep, its darts tending down
// until it is well below the surface. It bites with its broad mouth whatever prey that mouth touches:
// pikes first, then perches, sticklebacks and at last other catfish. Every fish it eats is counted.
#include "entities/coldblooded/Fish.h"

namespace Process {

struct TreeGameState;

class Catfish : public FishKind<Catfish> {
  public:
    static constexpr const char* kMeshFile = "catfish.json";
    // The least depth of its water, in hundreds of units, when its description names none.
    static constexpr float kDefaultLeastDepth = 15.0f;

    static const FishModel& Model();
    // The kinds it hunts, in the order it tries them.
    static std::span<const FishPreyKind> PreyOrder();

    // Into a water body of its range at least as deep as its description asks. Bought from the animal
    // list: where the view's centre is when that lies over such water, else at the surface at the shore
    // nearest to it. Otherwise on the bed of any such water body at any x. False, with nothing added,
    // when no water body will do.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    // Targets the nearest entity of the first kind in its order that has one in its water body; keeps
    // its target when there is none.
    void findPrey(TreeGameState& state);

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
