#pragma once
// The eagle: the larger bird of prey. It cruises 1300 above the ground, hunts twelve kinds (deer, owls,
// squirrels, small birds, hares, voles, martens, woodpeckers and four fish; a fish deeper than 200 under
// its pond's surface is out of its reach), aims a quarter of the prey's height below its top and steers
// its talons at it. A captured deer is counted, and an owl captured while it carries prey of its own
// raises an achievement.
#include "entities/birds/BirdOfPrey.h"

namespace Process {

struct TreeGameState;

class Eagle : public BirdOfPrey {
  public:
    static constexpr const char* kMeshFile = "eagle.json";

    static const BirdOfPreyRules& Rules();
    const BirdOfPreyRules& rules() const override { return Rules(); }

    // Near the view when bought from the animal list, else high in its flight range. The point and the
    // value are not used.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

const char* EagleActionToString(BirdOfPrey::Action action);
BirdOfPrey::Action EagleActionFromString(std::string_view name);

void CheckEaglesAfterLoading(TreeGameState& state);

} // namespace Process
