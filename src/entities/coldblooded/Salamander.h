#pragma once
// The newt: a small amphibian that walks the ground path on its own legs (its walk animator), turns at
// its kind's habitat edges and at steep steps, walks on under the water of a pond, and eats the ants
// that come near its head. Clicked, it drops its tail for points; a hunter that strikes at it while the
// tail is on gets only the tail, and the newt runs on. The tail lies where it fell until the next
// spring, when it has grown back. The renderer draws newts itself, in two layers: a submerged newt under
// the water's front, and every newt (a submerged one only its lost tail) with the ground walkers.
#include "animation/Mesh.h"
#include "animation/SalamanderWalkAnimator.h"
#include "model/Entity.h"

namespace Process {

struct DrawPass;
struct PreyKind;
struct TreeGameState;

class Salamander : public Entity {
  public:
    static constexpr const char* kMeshFile = "salamander.json";

    Mesh mesh;
    SalamanderWalkAnimator animator;
    float scale = 1.0f;
    float lastDirectionSwitchT = 0.0f;
    float lastHuntT = 0.0f; // the last look for ants
    bool hasAte = false;
    float lastDirtTime = 0.0f;
    bool wasOnSteepSegment = false;
    float tailLoseT = -1.0f; // world time the tail was lost; -1 while it is on
    vec2 tailPosition{0.0f, 0.0f};

    // Near the view when bought from the animal list, else where another newt can walk to. The point
    // and the size are not used.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);
    static vec2 spawnRange(TreeGameState& state, int skip);
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // Put down by the move tool (or let go): on the ground at the point's x, its feet down.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // How a walking hunter meets it: while the tail is on, the bite gets only the tail (the hunter is
    // paid the tail's points and the newt drops it) and the newt runs on; without it, it dies.
    static const PreyKind& AsPrey();

    // Drops the tail now; a hunter checks first that the tail is on (`hasTail`) and pays itself.
    void loseTail(TreeGameState& state, EntityType hunterType);
    bool hasTail() const { return tailLoseT == -1.0f; }
    // At least 10 under the surface of the water it walks through.
    bool isSubmerged() const;
    // The body (unless `skipBody`) and, while it is lost, the tail where it fell.
    void draw(const DrawState& state, ImDrawList* drawList, bool skipBody);

  private:
    void dress(TreeGameState& state, float facing);
};

// Both layers a newt is drawn in: under the water's front the submerged ones, with the ground walkers
// every one (a submerged one only its lost tail).
void DrawSalamanders(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
