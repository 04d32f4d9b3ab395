#pragma once
// The owl: the smaller bird of prey. It cruises 1000 above the ground, slower than the eagle, hunts six
// kinds (squirrels, small birds, hares, voles, woodpeckers and martens), aims at the middle of its prey
// and flies its body at it. It is prey of the eagle: captured, it hangs in the eagle's talons facing the
// eagle's way, still holding its own prey, and a click reaches it only with the eraser.
#include "entities/birds/BirdOfPrey.h"

namespace Process {

struct TreeGameState;

class Owl : public BirdOfPrey {
  public:
    static constexpr const char* kMeshFile = "owl.json";

    static const BirdOfPreyRules& Rules();
    const BirdOfPreyRules& rules() const override { return Rules(); }

    // Near the view when bought from the animal list, else high in its flight range. The point and the
    // value are not used.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    // Taken by a hunter: a captor it had is told to let go; it hangs as `Captured`, holding its own prey.
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

const char* OwlActionToString(BirdOfPrey::Action action);
BirdOfPrey::Action OwlActionFromString(std::string_view name);

void CheckOwlsAfterLoading(TreeGameState& state);

} // namespace Process
