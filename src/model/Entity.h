#pragma once
// The base of every simulated kind. Entities live by value inside the container of their type and
// move whenever that container grows or loses an entity, so the base holds only what every kind
// shares and entities refer to one another by (EntityType, id), never by pointer.
#include "base/JSONTypes.h"
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>

struct ImDrawList;

namespace Process {

class TreeGameState;
struct DrawState;

class Entity {
  public:
    vec2 position{0.0f, 0.0f};
    // Offset from the ground line, kept by kinds that walk or stand on the ground.
    float groundOffset = 0.0f;
    // Horizontal facing: 1 faces +x, -1 faces -x.
    float directionX = 1.0f;
    float speed = 0.0f;
    // The info circle that warns about this entity's habitat, 0 when none. Not saved.
    uint64_t warningCircleId = 0;
    vec2 boundsMin{0.0f, 0.0f};
    vec2 boundsMax{0.0f, 0.0f};

    Entity() = default;
    Entity(const Entity&) = default;
    Entity(Entity&&) = default;
    // Assignment copies the shared members and keeps the target's class: containers close a hole by
    // assigning their last entity into it, and every entity of a container has the same class.
    Entity& operator=(const Entity&) = default;
    Entity& operator=(Entity&&) = default;
    // No virtual destructor on purpose: containers destroy entities through their own class.
    ~Entity() = default;

    // Hit test (testOnly) or click action at a world point; true when hit or taken.
    virtual bool onClick(TreeGameState& state, const vec2& point, bool testOnly);
    // One simulation step.
    virtual void update(TreeGameState& state);
    virtual void render(const DrawState& state, ImDrawList* drawList);
    // The entity's saved record; kinds write the base record first, then their own keys. Saves write
    // records from copies on the save worker while the game steps on, so a writer reads only its own
    // entity and constant tables, never the state. A kind whose record depends on the world settles
    // that on the main thread instead: `T savedCopy(TreeGameState&)` gives the copy to save. A kind
    // with many entities or large records also gives `void writeSavedRecord(JsonTextWriter&) const`,
    // the same record written straight into the text (container/EntityVectorJson.h).
    virtual JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const;
    virtual void setupFromJSON(const JSONValue& value, TreeGameState& state);
    // Has no behaviour and no caller; kept so every kind shares one table of operations.
    virtual void idleHook();
    // Places the entity and restarts whatever movement belonged to the old place.
    virtual void setPosition(TreeGameState& state, const vec2& point);
    // Hunting handshake: a carrying hunter announces itself to its prey...
    virtual void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId);
    // ...and drops its target when told the given pair is its target.
    virtual void releaseTarget(TreeGameState& state, EntityType targetType, uint64_t targetId);
    // Whether the entity may be taken (or moved by the player); a captured prey answers false.
    virtual bool canBeHunted(TreeGameState& state);
};

} // namespace Process
