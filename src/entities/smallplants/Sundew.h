#pragma once
// The sundew: a small carnivorous plant whose stem ends in sticky tentacles and a flower that draws
// insects near. Its trap is normally open; when it shuts on an insect near its tip it kills it, and
// the kill earns the insect's price plus a bonus. It closes by itself at most once a second while the
// kind's yearly budget of automatic hunts lasts, or when the player clicks it.
#include "entities/smallplants/FlowerHeadLink.h"
#include "model/Entity.h"

#include <cstdint>
#include <vector>

namespace Process {

struct TreeGameState;

class Sundew : public Entity {
  public:
    // The insects it catches, in the order it searches them.
    static constexpr EntityType kPrey[] = {EntityType::Mosquito, EntityType::Housefly, EntityType::Spider,
                                           EntityType::Butterfly, EntityType::Bumblebee};
    // It reaches insects within this distance of its tip.
    static constexpr float kReach = 20.0f;

    vec2 up{0.0f, -1.0f}; // the lean drawn at spawn; saved, not used by growth or drawing
    float size = 0.0f;    // grows to maxSize; drawing uses maxSize
    float maxSize = 0.0f; // stem length
    float sizePerSecond = 0.0f;
    float randomSeed = 0.0f;
    float openAmount = 1.0f;                        // 1 open, 0 shut
    std::vector<vec2> stemOffsets;                  // stem points from the foot (0, 0) upwards
    EntityType targetEntityType = EntityType::None; // the insect it is closing on
    uint64_t targetEntityId = 0;
    float lastHuntT = 0.0f; // world time of the last search for prey
    bool isClosing = false;
    uint64_t flowerHeadEntityId = 0;
    // Where the head stood in the heads' container when last found and the tip it was put at (never
    // saved): every step puts it at the tip, and while the tip and the head are the same it stands
    // there already, so the step leaves the lookup out.
    FlowerHeadLink flowerHeadLink;

    vec2 tip() const { return position + (stemOffsets.empty() ? vec2(0.0f) : stemOffsets.back()); }
    // Targets the nearest insect within reach of the tip whose bounds are not empty; a target set
    // before stays when none is in reach.
    void findPrey(TreeGameState& state);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a sundew at the point with its stem and flower head; always true.
bool SpawnSundew(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
