#pragma once
// A clickable disc with a one-character label over an entity or at a world point; its click runs an
// action. The game puts a red "!" one over every entity whose habitat no longer supports it. Never
// saved.
#include "model/Entity.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Process {

class EntityVectorV2;
class GameWorld;

class InfoCircle : public Entity {
  public:
    EntityType targetType = EntityType::None;
    // Where the target stood in its container when last found; tried before its id is looked up.
    // Never saved: a stale one only costs the lookup. Beside the target's type, id and offset, which
    // the step's pass reads with it: the pass then reads no further into the record.
    int32_t targetIndexHint = -1;
    uint64_t targetId = 0; // 0: the circle stands at `offset`
    vec2 offset{0.0f, 0.0f};
    float createdT = 0.0f; // world time
    uint32_t color = 0xFF212121;
    uint32_t hoverColor = 0xFF424242;
    std::string label = "i";
    vec2 labelOffset{0.5f, -1.0f}; // in interface pixels
    // What a press on the circle does; a circle without one takes no press (a press meant for the
    // ground under it goes on there).
    std::function<void(TreeGameState&)> action;

    InfoCircle() = default;
    InfoCircle(TreeGameState& state, EntityType targetType, uint64_t targetId, vec2 offset);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The step's pass over every circle: each follows its target as update() does.
    static void updateContainer(TreeGameState& state, EntityVectorV2& circles);
    void render(const DrawState& state, ImDrawList* drawList) override;

    // "!" circles are hidden and inert while the player has switched such messages off.
    bool isWarning() const { return label == "!"; }
};

// Adds a circle to the world and returns its id.
uint64_t AddInfoCircle(TreeGameState& state, EntityType targetType, uint64_t targetId, vec2 offset);
InfoCircle* FindInfoCircle(TreeGameState& state, uint64_t id);
// Removes at once (the caller is not walking the circles).
void DeleteInfoCircle(TreeGameState& state, uint64_t id);

// Whether an entity's drawn box is empty (it is not shown): markers over it hide and take no clicks.
bool TargetHidden(GameWorld& world, EntityType type, uint64_t id);

} // namespace Process
