#pragma once
// The ant hill: a mound of needles the player buys. It grows on the ground near trees, sends out ants
// (Ant.h) that climb a nearby tree and come back, and sends a few more when clicked, for a point. After
// a life of a few years (or at once when water covers it) it shrinks to nothing, its ants are called
// off, and the same hill rises anew somewhere else. Its outline, two Bézier flanks drawn from its own
// generator, serves both its drawing and its click test.
#include "container/EntityVectorV2.h"
#include "model/Entity.h"
#include "parameters/Random.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Process {

class GameWorld;
struct DrawPass;
struct TreeGameState;

// The mound around a reference point (its foot on the ground) at a scale: a base line 150 below the
// foot (hidden by the ground), a top `size` above it, and two flanks, each a cubic Bézier from the base
// line up to the top and down again, whose handles come from the hill's generator after a reset, so
// the same hill always has the same outline.
struct AntHillOutline {
    vec2 foot{0.0f, 0.0f};
    float baseY = 0.0f;
    float topY = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float flankWidth = 0.0f;
    std::array<vec2, 4> west{}; // from the base line at `left` up to the top above the foot
    std::array<vec2, 4> east{}; // from the top down to the base line at `right`

    AntHillOutline(Random random, float size, vec2 reference, float scale);
    // The flank's height at x (its x taken as a share of the flank's width).
    float westY(float x) const { return flankY(west, x); }
    float eastY(float x) const { return flankY(east, x); }
    float flankY(const std::array<vec2, 4>& flank, float x) const;
};

class AntHill : public Entity {
  public:
    // Tries at finding a place for a new or moving hill.
    static constexpr int kPlacementAttempts = 200;
    // World seconds a hill that found no place to move to waits before it looks again.
    static constexpr float kStuckRetrySeconds = 10.0f;
    // How far around a tree (in x) a hill may rise, and how far from the hill the ground must be
    // free of steep steps.
    static constexpr float kTreeReach = 700.0f;
    static constexpr float kSteepClearance = 200.0f;
    // Ants a click sends out, without and with the evolution that doubles them.
    static constexpr int kAntsPerClick = 3;
    static constexpr int kAntsPerClickEvolved = 6;

    Random random;               // the outline's own generator, always reset before use
    float age = 0.0f;            // world seconds since the hill rose here
    float size = 0.0f;           // current height of the mound
    float maxSize = 0.0f;        // the height it grows to
    float colorMixFactor = 0.0f; // where its colour lies in the kind's colour list
    float maxAntCount = 0.0f;    // it sends ants on its own while it has fewer out
    float maxAgeInYears = 0.0f;  // its life here, in years
    float lastAntSpawnTime = 0.0f;
    // Where its step last set it back on the ground: the point and offset it stood at, the point and
    // offset the ground's sample gave and the stamp of the ground's cache that was read (0: none). Not
    // saved.
    struct KeptFoot {
        uint64_t stamp = 0;
        vec2 from{0.0f, 0.0f};
        vec2 to{0.0f, 0.0f};
        float fromOffset = 0.0f;
        float toOffset = 0.0f;
    } keptFoot;
    // A hill that must move (drowned) and finds no dry place stays where it stands, sends no ants and
    // looks again only from this world time on, saying so once until it finds a place. Not saved: a
    // loaded hill looks once at once.
    float placementRetryT = 0.0f;
    bool placementStuck = false;

    // The kind's spawn: a new hill near the view when bought, anywhere in its range otherwise. False,
    // with no hill added, when no place for one is found.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float value);
    // Rolls a hill's properties and finds its place within the kind's range, near a tree when there
    // are trees and in the view when `inView`: a new hill when `existing` is null, else that hill risen
    // anew under its id. False when every attempt failed: no new hill is added, and an existing one
    // rises anew where it stands.
    static bool PlaceHill(TreeGameState& state, bool inView, AntHill* existing);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The step's pass over every hill, as each hill's update in turn, with the ants out of every hill
    // counted in one pass over the ants instead of one pass a hill: a hill's own update adds only ants
    // of its own and removes none before the step's deletions, so each hill sees the count it would
    // have counted itself. A pass in which no hill's next ant is due counts none, and the counts are
    // kept from pass to pass, so only the ants sent out since are counted while no ant or hill has
    // left (AntHill.cpp).
    static void updateContainer(TreeGameState& state, EntityVectorV2& hills);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Sends out one ant to a living tree within reach (none when there is no such tree).
    void spawnAnt(TreeGameState& state);
    // The update with the count of its ants out now (those of the ant container with its id). The count
    // is read only when its next ant is due, so it may be anything otherwise.
    void updateWithAntsOut(TreeGameState& state, int antsOut);
    // A point spread evenly over the triangle under the mound.
    vec2 randomPointOnHill(TreeGameState& state) const;
    // Its outline at its own position in the world.
    AntHillOutline outline() const { return AntHillOutline(random, size, position, 1.0f); }
    // Draws the mound at `scale` times the view's zoom, tinted when `highlight` allows and the pointer
    // is on it. A hill outside every container (the kind's picture) is drawn plainly.
    void draw(const DrawState& state, ImDrawList* drawList, float scale, bool highlight) const;
};

// How many places the hills' placement has tried since the process started: the work a placement did.
uint64_t AntHillPlacesTried();

// The count of each hill's ants out now (those of the ant container with its id), by the hill's index,
// as the hills' pass reads it: kept from the last call, with only the ants sent out since counted while
// no ant or hill has left (AntHill.cpp).
const std::vector<int>& AntsOutByHill(GameWorld& world, EntityVectorV2& hills);

// The world view's drawing of every hill.
void DrawAntHills(const DrawState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
