#pragma once
// The badger: a walking digger. It walks to and fro on its own copy of the badger mesh, turning at its
// kind's habitat edges and at steep steps, and eats the eggs it finds on the ground. Where a hill rises
// close beside it (within its kind's yearly allowance of digs, or at once when clicked) it digs a den:
// it walks level into the hill at the height of its feet, throwing up dirt, eating the tree roots it
// meets and taking out the stones in its way, turns at the den's end and walks back out. The den is
// only the badger's own members; once it is out, the den is gone. No hunter takes a badger.
#include "animation/Mesh.h"
#include "animation/MustelidWalkAnimators.h"
#include "model/Entity.h"

struct ImDrawList;

namespace Process {

struct DrawPass;
struct TreeGameState;

class Badger : public Entity {
  public:
    static constexpr const char* kMeshFile = "badger.json";

    Mesh mesh;
    BadgerWalkAnimator animator;
    float scale = 1.0f;
    float lastDirectionSwitchT = 0.0f;
    float denDirectionX = 1.0f;     // the way the den runs from its entrance, ±1
    float denPositionX = 0.0f;      // x of the den's inner end
    bool isReturningFromDen = false; // turned at the den's end, walking out
    float digStartPositionX = 0.0f; // x of the entrance
    float lastDirtTime = 0.0f;
    float lastChewT = 0.0f; // the last den attempt; while digging, the last look for roots and stones
    bool wasOnSteepSegment = false;
    float lastEggHuntT = 0.0f;

    // Near the view when bought in the panel (`nearCamera`), else where another badger can walk to.
    // The point and the offset are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The open den: a dark tunnel in the hill from its entrance to the badger's front.
    void renderDen(const DrawState& state, ImDrawList* drawList) const;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the player: on the ground at the point's x; a den in progress is abandoned.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    bool isDigging() const { return animator.isDigging(); }
    // Looks for a hill close ahead (or behind, turning round) and, when there is one, starts a den.
    void tryStartDen(TreeGameState& state);

  private:
    // Where roots and stones are met and the dirt flies: ahead of and below the head, on the side it faced.
    vec2 mouthFacing(float facing) const;
    void clearStones(TreeGameState& state, vec2 mouth);
    void eatRoots(TreeGameState& state, vec2 mouth);
    void turn(TreeGameState& state);
};

// The badgers' part of the frame: their dens over the hills' soil, then the badgers.
void DrawBadgers(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);
// For the digging sound and the underground view: a badger digging its den.
bool BadgerIsDigging(const Entity& entity);

} // namespace Process
