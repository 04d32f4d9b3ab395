#pragma once
// The perch: the middle of the pond's food chain. It hunts the sticklebacks of its water body, eating
// every one its strike reaches, and earns their worth and more for each. Pikes, catfish, swans and the
// eagle take it in turn.
#include "entities/coldblooded/Fish.h"

namespace Process {

struct TreeGameState;

class Perch : public FishKind<Perch> {
  public:
    static constexpr const char* kMeshFile = "perch.json";

    static const FishModel& Model();

    // Next to a stickleback: the one nearest the view's centre when bought from the animal list, any
    // one otherwise. False, with nothing added, while the world has no sticklebacks.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    // Targets the nearest stickleback of its own water body, at any distance; keeps its target when
    // there is none.
    void findPrey(TreeGameState& state);

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
