#pragma once
// The pike: a long, fast hunter that bites with its mouth, well ahead of its middle. It hunts by a table
// of prey kinds, a vole swimming in its water before a perch however near, then a squirrel, then a
// stickleback, and at last another pike. Catfish and the eagle take it in turn.
#include "entities/coldblooded/Fish.h"

namespace Process {

struct TreeGameState;

class Pike : public FishKind<Pike> {
  public:
    static constexpr const char* kMeshFile = "pike.json";

    static const FishModel& Model();
    // The kinds it hunts, in the order it tries them.
    static std::span<const FishPreyKind> PreyOrder();

    // Next to a perch: the one nearest the view's centre when bought from the animal list, any one
    // otherwise. False, with nothing added, while the world has no perches.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    // Targets the nearest entity of the first kind in its order that has one in its water body; keeps
    // its target when there is none.
    void findPrey(TreeGameState& state);

    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

} // namespace Process
