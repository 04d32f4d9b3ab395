#pragma once
// The swan: a rigged water bird that swims to and fro on the surface of one water body, turning at its
// ends (or its kind's range). Its neck bends down into the water in a smooth arc to the pond weed ahead
// of it, which it eats for points, or to a stickleback or perch below it, which it catches when the fish
// meets its beak (the fish's price and a bonus). It hunts fish by itself while the kind's yearly allowance
// lasts, and dips for one whenever the player clicks a swimming swan. The neck is placed procedurally on
// the rest pose and the mesh's two-bone IK bends it. A swan whose water is gone, with no other water
// around it, leaves the world.
//
// The water body and the fish are (type, id) references looked up again at every use; the four joint
// indices name joints of its own mesh and are checked whenever a mesh is read from a save.
#include "animation/Mesh.h"
#include "model/Entity.h"

#include <cstdint>
#include <string_view>

namespace Process {

struct DrawState;
struct TreeGameState;

class Swan : public Entity {
  public:
    static constexpr const char* kMeshFile = "swan.json";
    static constexpr float kMeshScale = 0.42f;

    enum class Action : int32_t {
        Swimming = 0,
        MovingHeadToTarget = 1,
        Eating = 2,
        MovingHeadFromTarget = 3,
    };

    Action action = Action::Swimming;
    uint64_t waterBodyId = 0;
    Mesh mesh;
    int32_t rootJointI = -1;
    int32_t neckJointI = -1; // "Neck Top": where the head is put
    int32_t noseJointI = -1; // "Nose": follows the neck, nods while eating
    int32_t backJointI = -1; // "Back": rocks gently
    vec2 neckPosition{0.0f, 0.0f};
    float lastDirectionSwitchT = 0.0f;
    float noiseOffset = 0.0f; // phase of its idle motions
    vec2 targetPosition{0.0f, 0.0f};
    float actionStartT = 0.0f;
    uint64_t lastWeedId = 0;
    bool isHunting = false;
    bool isEatingPondWeed = false;
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    float lastHuntT = 0.0f; // last food search

    // On a water body at least as wide as the kind's water-width need, within its range: at the view
    // (bought) or anywhere on a random such water body. False, and no swan, when there is none or the
    // kind's mesh lacks the joints its neck needs.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Whether the four joint indices name joints of the mesh (the root one without a parent) and the pose
    // has one entry per joint, so posing reads nothing past the mesh.
    bool jointsFitMesh() const;
    // Every posed joint at the position, as the mesh was modelled.
    void restPose();

  private:
    void searchFood(TreeGameState& state);
    void moveHead(TreeGameState& state, vec2 idleNeck);
    void catchFish(TreeGameState& state);
    void turn(TreeGameState& state);
};

// The four joints of a swan's mesh by name; false (the indices -1 where missing) when one is missing.
bool FindSwanJoints(const Mesh& mesh, int32_t& root, int32_t& neck, int32_t& nose, int32_t& back);

const char* SwanActionToString(Swan::Action action);
Swan::Action SwanActionFromString(std::string_view name);

} // namespace Process
