#pragma once
// The stickleback: the smallest fish. It darts through its water body, hunts the water lice there and
// earns their worth and a little more for every louse it eats. Perches, pikes, catfish, swans and the
// eagle take it in turn. It has no young of its own: new ones come only from the animal list.
#include "entities/coldblooded/Fish.h"

namespace Process {

struct TreeGameState;

class Stickleback : public FishKind<Stickleback> {
  public:
    static constexpr const char* kMeshFile = "stickleback.json";

    static const FishModel& Model();

    // Next to a water louse: the one nearest the view's centre when bought from the animal list, any
    // one otherwise. False, with nothing added, while the world has no water lice.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    // Targets the nearest water louse of its own water body, at any distance; keeps its target when
    // there is none.
    void findPrey(TreeGameState& state);

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
