#pragma once
// The reindeer: a browser of the high ground. It walks with its own copy of the reindeer mesh between
// its kind's habitat edges (steep steps do not turn it), browses leaves and tree seeds ahead of it and
// leaves droppings by itself or when clicked. Put down by the player it stands on the ground at once.
#include "animation/DeerWalkAnimator.h"
#include "animation/Mesh.h"
#include "model/Entity.h"

namespace Process {

struct BrowserKind;
struct TreeGameState;
struct WalkerBox;

class Reindeer : public Entity {
  public:
    static constexpr const char* kMeshFile = "reindeer.json";

    ReindeerWalkAnimator animator;
    Mesh mesh;
    float scale = 1.0f;
    float lastFoodSeekTime = 0.0f;
    float lastDirectionSwitchT = 0.0f;
    float timeUntilNextAutoPoop = 0.0f;
    EntityType eatenSeedTreeEntityType = EntityType::None;

    // Bought in the panel it stands near the middle of the view; otherwise anywhere between its kind's
    // habitat edges.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static const BrowserKind& Kind();
    static const WalkerBox& Box();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    bool poop(TreeGameState& state, const vec2* clickPoint);
};

} // namespace Process
