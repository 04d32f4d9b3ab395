#pragma once
// The chaffinch, the small songbird of the forest, and its nest. A chaffinch picks a tree inside its
// kind's habitat, builds a nest halfway along one of the tree's level side branches, flies home at
// cruising height, and sits on the nest for part of a year while chicks hatch from it: one at a time on
// a timer (the kind's yearly allowance) and one for every click on the nest, four at most. Then it
// flies off sideways until it passes its habitat's edge or winter comes, waits outside the forest, and
// comes back at the next spring with a new nest. Chicks fly off at once and are gone at the habitat's
// edge or in winter. A nest built and every chick earn balance points.
//
// One class serves the adults (the `Chaffinch` container) and the chicks (`ChaffinchChick`, with
// `isChick`); nests live in the `ChaffinchNest` container. Nests, trees, branches, owners and hunters
// are named by (type, id) and looked up on every use. The world view draws birds and nests itself from
// the kind's cached meshes (ChaffinchDrawing.cpp).
//
// Birds of prey carry adults off (`setHunter`, `setPosition`); a carried bird stays captured until its
// hunter lets it go or is gone, whatever happens to its nest meanwhile. Martens climb to occupied nests
// (`OccupiedChaffinchNestOnTree`) and take the nest with its bird (`TakeChaffinchNest`).
#include "entities/AnimalKitGroundBound.h"
#include "model/Entity.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Process {

class GameWorld;
class Tree;
struct DrawPass;
struct PreyTaken;
struct TreeGameState;

class Chaffinch : public Entity {
  public:
    enum class Action : int32_t {
        Nesting = 0,
        LeaveNest = 1,
        EnterNest = 2,
        Captured = 3,
        OutsideForest = 4,
    };

    static constexpr const char* kMeshFile = "bird.json";
    static constexpr float kMeshScale = 0.11f;
    // Body, wing base and wing tip: the drawing flaps and tilts exactly these.
    static constexpr std::size_t kMeshJointCount = 3;

    float age = 0.0f;           // world seconds since it was last placed (not counted outside the forest)
    float nextActionAge = 0.0f; // the age at which it leaves its nest
    float wobbleAmount = 1.0f;  // strength of the flight's up and down
    float wobbleOffset = 0.0f;  // phase of the wobble's noise
    bool isAfraid = false;      // clicked: flies at double speed until its action changes
    float scale = 1.0f;         // drawing scale: 1 for adults, 0.45 to 0.65 for chicks
    vec2 nestPosition{0.0f, 0.0f};
    vec2 forward{1.0f, 0.0f}; // unit flight direction; its x sign gives the drawn facing
    float direction = 0.0f;   // +1 or -1, drawn at placement: the side it leaves towards
    uint64_t nestId = 0;      // in the ChaffinchNest container; 0 for none
    EntityType captorEntityType = EntityType::None;
    uint64_t captorEntityId = 0;
    Action currentAction = Action::EnterNest;
    bool isChick = false;
    KeptGroundBound groundBound; // shows when the ground cannot hold it down

    // The kind's spawn: a new adult with a nest (bought near the view's middle, else at a random tree of
    // the habitat). The point and the value are not used.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);

    void update(TreeGameState& state) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Dropped by the player or let go by its hunter: free again where it is put, and leaving any nest.
    void setPosition(TreeGameState& state, const vec2& point) override;
    void setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) override;
    // Not while carried, and not while away for the season.
    bool canBeHunted(TreeGameState& state) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    bool isCaptured() const { return currentAction == Action::Captured; }
    bool isOutsideForest() const { return currentAction == Action::OutsideForest; }
    // Sets off sideways, towards `direction`, a little upward at random.
    void startLeaving(TreeGameState& state);
};

class ChaffinchNest : public Entity {
  public:
    static constexpr const char* kMeshFile = "bird_nest.json";
    static constexpr float kMeshScale = 0.7f;
    // A nest hatches at most this many chicks, then it is left.
    static constexpr int32_t kMaxChicks = 4;

    int32_t birdsBorn = 0;
    float buildProgress = 0.0f; // 1 once the owner has arrived: only then is it drawn and hatches by itself
    float spawnChickInterval = 0.0f;
    EntityType treeEntityType = EntityType::None;
    uint64_t treeId = 0;
    uint64_t branchId = 0;
    uint64_t chaffinchId = 0; // the owner, in the Chaffinch container
    float branchOffset = 0.0f;
    bool isFlipped = false; // drawn mirrored; the click region follows
    float timeUntilNextAutoSpawnChick = 0.0f;

    void update(TreeGameState& state) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Hatches one chick; the player's when a click point is given. A nest that has hatched its four
    // hatches no more.
    void spawnChick(TreeGameState& state, std::optional<vec2> clickPoint);

    // The owner, when it still lives.
    Chaffinch* owner(GameWorld& world) const;
    // Whether its owner is home or sitting: it lives and is not still on its way to build it.
    bool isOccupied(GameWorld& world) const;
    bool isBuilt() const { return buildProgress >= 1.0f; }
};

// Chooses a nest site (near the view when bought from the animal list, else a random tree of the habitat
// with a nest branch), builds the nest and adds a new adult, or sets `bird` afresh (a bird back from
// outside the forest). Without any nest branch in the habitat the bird still comes, without a nest, and
// leaves at once for the next spring.
void PlaceChaffinchWithNest(TreeGameState& state, bool fromAnimalList, Chaffinch* bird);
// The indices (in the tree's branches) of the stem's children that can carry a nest: every one but the
// first, longer than 160, running more level than steep.
std::vector<int32_t> FindNestBranches(const Tree& tree);

const char* ChaffinchActionToString(Chaffinch::Action value);
Chaffinch::Action ChaffinchActionFromString(std::string_view name);

// ----- For the hunters
// The first nest (in container order) on the tree whose owner lives and is not still on its way there.
ChaffinchNest* OccupiedChaffinchNestOnTree(GameWorld& world, EntityType treeType, uint64_t treeId);
ChaffinchNest* FindChaffinchNest(GameWorld& world, uint64_t nestId);
// A hunter takes the nest with its bird: the nest goes (its kind keeps its counters) and the owner is
// taken as a prey (its kind's price, plus `extraPoints`, is the award). Nothing is taken, and the award
// is 0, when the owner is gone or someone took it first.
PreyTaken TakeChaffinchNest(TreeGameState& state, ChaffinchNest& nest, float extraPoints);

// Adults, then chicks; then the nests: drawn by the world view from the kind's cached meshes.
void DrawChaffinches(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
void DrawChaffinchNests(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

// After a world is read: a captor that is gone (or not a bird of prey) lets its chaffinch fly free, and
// a bird that is not carried names no captor.
void CheckChaffinchesAfterLoading(TreeGameState& state);

} // namespace Process
