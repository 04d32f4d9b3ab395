#pragma once
// The fish model every fish kind follows: a fish lives inside one water body, darts about in short
// impulses, hunts the prey of its kind within that water body, falls when it finds itself out of water
// and is gone once it lands anywhere but in water. A hunter may hold it (it is then moved by the hunter).
// The kinds differ in their constants (FishModel), in what they hunt and in their saved prey key; the
// behaviour itself is written once here and each kind's operations call it with its model.
//
// One step, in order: held by a captor, falling, heading, water, motion, the automatic prey search,
// eating, the bed, the dart, facing, bounds and tilt. A fish is drawn in the rest pose of its kind's
// mesh, tilted and stretched by the strength of its last impulse, tinted with the water's colour.
#include "container/EntityVectorV2.h"
#include "entities/AnimalKitGroundBound.h"
#include "entities/coldblooded/KeptBedWindow.h"
#include "model/Entity.h"
#include "parameters/PathNearX.h"

#include <cstdint>
#include <span>

namespace Process {

struct TreeGameState;
class WaterBody;
class Fish;

// Where a click counts as one on the fish.
enum class FishHitRegion : uint8_t {
    AroundPosition, // strictly within `hitReach` of the position on both axes
    InsideBounds,   // strictly inside the bounds
};

// What one fish kind is: its sizes, how it swims, darts and eats, how it is hit and drawn, and its prey.
struct FishModel {
    EntityType type = EntityType::None;
    vec2 halfSize{0.0f, 0.0f};        // the bounds' half-extents, across and up and down
    float accelerationDamping = 0.0f; // per step
    float velocityDamping = 0.0f;     // per step
    float margin = 0.0f;              // kept from the surface and from the bed
    float eatingReach = 0.0f;         // prey nearer than this to the position (or mouth) is eaten
    // How far ahead of the position, in the facing direction, the mouth is. A fish with a mouth bites
    // from it and aims its chase from it; one without (0) eats and aims from its position.
    float mouthOffset = 0.0f;
    vec2 dartReach{0.0f, 0.0f};      // a random dart's goal lies within this across and up or down
    vec2 dartImpulse{0.0f, 0.0f};    // horizontal strength of a random dart
    float maxVerticalImpulse = 0.0f; // its vertical strength is the height to the goal, at most this
    vec2 chaseImpulse{0.0f, 0.0f};   // strength of a dart at the prey
    vec2 dartInterval{0.0f, 0.0f};   // seconds between darts
    // A fish that keeps to the deep: while it is less than `deepBelow` under the surface, a random dart's
    // goal lies `deepBias` lower. None for 0.
    float deepBelow = 0.0f;
    float deepBias = 0.0f;
    FishHitRegion hitRegion = FishHitRegion::AroundPosition;
    float hitReach = 0.0f;
    float drawScale = 0.0f;      // the mesh's scale at rest
    float drawStretch = 0.0f;    // added across per unit of impact
    float drawSquash = 0.0f;     // taken up and down per unit of impact
    uint32_t waterTintAlpha = 0; // of the water-coloured layer over the mesh
    uint32_t hoverTint = 0;      // the colour the hovered fish is drawn over with
    const char* meshFile = "";
    // Sets the fish's target to the prey it should hunt, or leaves it as it is when there is none.
    void (*findPrey)(Fish& fish, TreeGameState& state) = nullptr;
    // Eats what is within reach of the fish, each with its own award (the target is known alive). The
    // mouth is where it was after this step's motion, facing the way it faced in the previous step.
    void (*eatPreyInReach)(Fish& fish, TreeGameState& state, vec2 mouth) = nullptr;
    // The extra points a hunt earns on top of the prey's worth.
    float (*extraHuntingPoints)(const TreeGameState& state) = nullptr;
};

class Fish : public Entity {
  public:
    // Fixed for every kind.
    static constexpr float kFallAcceleration = 800.0f;
    static constexpr float kMinHuntInterval = 1.0f;
    static constexpr float kImpactPerUnit = 1.0f / 300.0f; // impact factor per unit of acceleration
    static constexpr float kDartVelocityShare = 0.05f;     // of the impulse, taken at once as velocity
    static constexpr float kTiltEasing = 0.4f;

    vec2 forward{0.0f, -1.0f}; // unit direction of the last movement
    bool isOnGround = false;   // set when the bed held the fish back; nothing reads it
    vec2 velocity{0.0f, 0.0f};
    vec2 acceleration{0.0f, 0.0f}; // the last impulse, decaying every step
    float nextJumpT = 0.0f;        // world time of the next dart
    // The prey being hunted; (None, 0) for none.
    EntityType targetType = EntityType::None;
    uint64_t targetId = 0;
    uint64_t waterBodyId = 0;
    int32_t waterBodyHint = -1; // where that body stood in its container last step; not saved
    vec2 lastPos{0.0f, 0.0f};
    float lastHuntT = 0.0f; // world time of the last automatic prey search
    float rotation = 0.0f;  // tilt of the drawing
    float impactFactor = 0.0f;
    float fallVelocityY = 0.0f;
    EntityType captorEntityType = EntityType::None; // the hunter that holds the fish
    uint64_t captorEntityId = 0;
    bool isFalling = false;
    KeptGroundBound bedBound;      // shows when the bed cannot hold it back; not saved
    KeptSegmentsNearX bedSegments; // the bed's segments its searches near; not saved
    KeptBedWindow bedWindow;       // shows mid-water that the bed cannot hold it back; not saved

    // ----- What the kinds' operations call, with their model (and, where asked, the fish's own id in
    // its container, 0 for a fish outside it)
    void swimStep(TreeGameState& state, const FishModel& model);
    bool clickFish(TreeGameState& state, const FishModel& model, const vec2& point, bool testOnly);
    void placeFish(TreeGameState& state, const vec2& point);
    void takeHunter(TreeGameState& state, const FishModel& model, uint64_t ownId, EntityType hunterType,
                    uint64_t hunterId);
    bool isFree() const { return captorEntityType == EntityType::None; }
    void drawFish(const DrawState& state, ImDrawList* drawList, const FishModel& model, uint64_t ownId) const;

    // Sets bounds from the position and the kind's half-extents.
    void fitBounds(const FishModel& model);
    // The prey it hunts, when it still lives.
    Entity* liveTarget(TreeGameState& state) const;
    // Marks a prey in reach taken: its kind's worth plus the fish's extra points, doubled with the
    // hunting evolution, paid as a hunt (its counters lowered), with the eating sound while the fish is
    // on screen. Nothing happens when it was taken already.
    void eatPrey(TreeGameState& state, const FishModel& model, EntityType preyType, Entity& prey);

    // Where its mouth is while it faces `facing`.
    vec2 mouthAt(const FishModel& model, float facing) const {
        return position + vec2(facing * model.mouthOffset, 0.0f);
    }

  private:
    void dart(TreeGameState& state, const FishModel& model, const WaterBody& body, vec2 mouth);
};

// ---------------------------------------------------------------------------------------------------
// The bigger fish hunt by a table of prey kinds and bite with their mouth
// ---------------------------------------------------------------------------------------------------

// One kind a fish may hunt: how to read which water body one of its entities lives in. A kind whose
// class this build does not have yet has no reader and is passed over.
struct FishPreyKind {
    EntityType type = EntityType::None;
    uint64_t (*waterBodyAt)(EntityVectorV2& container, int index) = nullptr;
};

// The water body of an animal of class K (one with a `waterBodyId`) at the index; 0 while the container
// holds another class.
template <class K> uint64_t WaterBodyIdAt(EntityVectorV2& container, int index) {
    return container.holdsClass<K>() ? container.at<K>(index).waterBodyId : 0;
}

// The kinds are tried in order: the first that has an entity in the fish's water body decides, and of
// its entities the nearest one becomes the target (never the fish itself). Without one the target
// stays as it was; there is no distance limit.
void FindPreyByKindOrder(Fish& fish, TreeGameState& state, std::span<const FishPreyKind> order);

// A fish with a mouth bites its target only: when `inReach` says the mouth reaches it, the target is
// taken (paid only when the mark is new) and, taken or not, the target is cleared.
void BiteTargetAtMouth(Fish& fish, TreeGameState& state, const FishModel& model, vec2 mouth,
                       bool (*inReach)(const Entity& prey, vec2 mouth, const FishModel& model));

// After a world is read: a fish held by a hunter that is not in the world is let go where it is, and a
// target that is not a living prey of the fish's kind is dropped. One pass over every fish kind.
void CheckFishAfterLoading(TreeGameState& state);

// Each fish kind's entity operations, the same for every kind but for its model: `Kind` derives from
// FishKind<Kind> and gives its model as `Kind::Model()`. Instantiated once for each kind (FishKind.cpp).
template <class Kind> class FishKind : public Fish {
  public:
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    bool canBeHunted(TreeGameState& state) override;
};

// New fish of a kind come next to a prey of theirs: the prey nearest in x to the view's centre when
// bought from the animal list, any one otherwise, within 15 to either side and up or down. The caller
// gives the prey's position and water body; the fish is added to the kind's container.
void PlaceNewFish(Fish& fish, TreeGameState& state, vec2 anchor, uint64_t waterBodyId,
                  const FishModel& model);

} // namespace Process
