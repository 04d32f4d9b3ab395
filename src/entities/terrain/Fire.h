#pragma once
// A fire burning on one target: a point on a tree branch, an animal or a plant. Its glow rises for a
// second, holds until it is eight seconds old and fades; while it burns it throws sparks and, every
// second or so, jumps to a neighbouring branch, animal or plant and sets nearby leafy branches
// smouldering. When it has faded out it consumes an animal or plant target (a branch keeps its burnt
// segments), enriches the soil at its foot and blackens the ground there.
//
// Fires are asked for with Fire::Spawn and created later, when the Fire type's pending deletions run:
// the spreading asks for new fires while the Fire container is being walked.
#include "model/Entity.h"

#include <cstdint>

namespace Process {

struct BranchClick;
struct TreeGameState;

class Fire : public Entity {
  public:
    // The glow rises while the fire is at most this old and fades afterwards.
    static constexpr float kBurnTime = 8.0f;
    // The glow's centre stands this far above the fire's point.
    static constexpr float kGlowHeight = 70.0f;
    // Each step of a storm puts a fire out with this chance.
    static constexpr float kStormPutOutChance = 0.016f;

    // World time of the next particle; −1 until the first update. Not saved.
    float nextParticleT = -1.0f;
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    // The burning branch's id in the tree's treeBranches; on animals and plants −1 (the player's
    // fire) or 0 (a spread fire).
    int64_t targetBranchId = 0;
    float glowAlpha = 0.0f;
    // Factor on the life of this fire's particles.
    float lifetimeScale = 1.0f;
    float nextSpreadT = 0.0f;
    float age = 0.0f;
    // On a branch: (distance along the branch, 0). On an animal or plant: fractions of its bounds.
    vec2 offset{0.0f, 0.0f};

    // Asks for a fire at the point on the target. Refused (false) when a spread fire's animal or plant
    // already burns, the point is under water, a spread fire would stand within minDistance of another
    // fire, or the player cannot pay. A player's fire is paid for, counted and struck by lightning at
    // once; the fire itself joins the world after the step's pending deletions.
    static bool Spawn(TreeGameState& state, vec2 point, EntityType targetType, uint64_t targetId,
                      int64_t branchId, vec2 offset, bool byPlayer);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // ----- Spreading (FireSpreading.cpp)
    // One attempt to start a fire on a tree branch at a random probe near the fire.
    bool trySpreadToTree(TreeGameState& state);
    // The leafy parts of branches within reach start to smoulder.
    void smoulderNearbyBranches(TreeGameState& state) const;
    // A jump to one animal or plant that overlaps the fire; true when one was accepted.
    bool trySpreadToAnimalOrPlant(TreeGameState& state);

  private:
    // Sets up a fire that has just entered the container; a tree target's segment starts to burn.
    void start(TreeGameState& state, vec2 point, EntityType targetType, uint64_t targetId, int64_t branchId,
               vec2 offset);
    // Whether the target still stands; a fire on an animal follows it.
    bool followTarget(TreeGameState& state);
    // The spread time: water, then trees, smouldering, animals and plants. False when the fire went out.
    bool spread(TreeGameState& state, float xAtStart);
    // Consumes the target, enriches the soil and burns the ground, then removes the fire.
    void burnOut(TreeGameState& state);
    void updateBounds(const TreeGameState& state);
    void remove(TreeGameState& state);
};

// A small plant other than stones and groundwater, or a dropping, web, lichen or bracket fungus.
bool IsBurningPlantType(EntityType type);

// The player lights a fire where they click, as the fire tool does: on the branch nearest the point
// (within the branch hit radius, never a root) or else on the animal or plant whose bounds hold the
// point, at the point's fractions of those bounds. Charged and counted as Fire::Spawn says. True when
// a fire was accepted.
bool LightFireAt(TreeGameState& state, vec2 point);
// The same on one animal or plant the player clicked.
bool LightFireOnEntity(TreeGameState& state, EntityType type, uint64_t id, const Entity& entity, vec2 point);
// The fire tool's click on a branch, as the tree passes it on: a fire at the nearest point of the branch.
bool LightFireOnBranch(TreeGameState& state, const BranchClick& click);

} // namespace Process
