#pragma once
// The one world the tests and benchmarks build on: a game state with the shipped parameters (read
// once per process) or the built-in ones, every kind registered, a ground profile laid out by the
// test (flat, given points or a terrain preset), a view, and helpers that plant trees and other
// entities and step the world through the game's own simulation step, with its calendar and storms.
// The family fixtures (trees, ground, view) are thin layers over it.
#include "TreeGameState.h"
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <memory>
#include <string>
#include <vector>

namespace Process {

class EntityVectorV2;
class Ground;
class Groundwater;
class Stone;
class Tree;
class WaterBody;
struct TreeParameters;
struct GraphNode;
struct CampaignLevel;

namespace testing {

// The game's parameter document in the source tree.
std::string ShippedParameterDocument();
// Its output node, read and checked the first time it is asked for and kept for the process.
const GraphNode& ShippedParameters();

enum class TestParameters {
    Shipped, // the shipped document's values, with the wind at its standard strength
    BuiltIn, // every tunable at its built-in value
};

class TestWorld {
  public:
    explicit TestWorld(TestParameters parameters = TestParameters::Shipped);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    TreeGameState& game() { return *_state; }
    EntityVectorV2& container(EntityType type);
    int count(EntityType type);

    // ----- Ground
    Ground& ground();
    // Key frames `spacing` apart from x0 with flat handles, one unburnt amount each.
    void setProfile(float x0, const std::vector<float>& heights, float spacing = 200.0f);
    // Key frames through the given points (in x order), one unburnt amount each.
    void setGroundPoints(const std::vector<vec2>& points);
    // A flat ground line at height y from x0 to x1, key frames 200 apart.
    void flatGround(float y, float x0 = -2000.0f, float x1 = 2000.0f);
    // Normal soil under the whole ground, as a generated world always has some soil: kinds that need
    // soil are otherwise rated unmet and refused.
    void normalSoil();
    // A flat profile of `keys` key frames centred on x = 0 at height y.
    void setFlatProfile(int keys, float y = 0.0f);
    // Reads a shipped terrain preset (a file under assets/ground_noise) into the world's settings.
    void useTerrainPreset(const std::string& name);
    // Its terrain from x0 to x1, key frames 200 apart.
    void terrainPreset(const std::string& name, float x0 = -2000.0f, float x1 = 2000.0f);

    // ----- Entities
    // Plants through the species' spawn, as the player's placement does.
    Tree& plant(EntityType type, vec2 at, float groundOffset = 0.0f);
    Tree& tree(EntityType type, int index);
    TreeParameters& species(EntityType type);
    WaterBody& addWater(float westX, float eastX, float surfaceY, float depth = 0.0f);
    Stone& addStone(vec2 centre, float radius, bool underground);
    Groundwater& addGroundwater(vec2 centre, float radius);

    // ----- View
    // A view of the given size at 60 frames per second, its scale refreshed.
    void setView(vec2 size = vec2(1280.0f, 800.0f));
    void lookAt(vec2 centre, float rawScale);

    // ----- Texts and levels
    // Reads the shipped text table into the state (English).
    void useTextTable();
    // Plays the campaign level in this world: the state's level key, nothing else restarted.
    CampaignLevel& playLevel(const std::string& key);

    // ----- Time
    // One step of the game's own simulation step: calendar, weather and storms, the ground, every
    // entity's update type by type, the pending deletions, and the clock.
    void step();
    void run(int steps);
    int stepsPerYear() const;
    // Whole years (or parts of one) of steps.
    void runYears(float years);
    // Moves the clock, with nothing stepped, to the first step at or after `phase` of year 0 (0 is
    // the turn of the year; the world starts on the first day of spring), so the next step runs then.
    void startAt(float phase);
    // A storm at full strength from now for `duration` world time units.
    void forceStorm(float duration);

  private:
    std::unique_ptr<TreeGameState> _state;
};

// ----- Saving and reading a test world as the game does
// The whole world as a save holds it. The edges of generated lakes start at the float range's ends,
// which a world record refuses to read back; they get the real values a world with terrain holds.
std::string SavedWorldText(TestWorld& world);
// Reads a saved world into the world; the reader's error, empty when it was read.
std::string ReadWorldText(TestWorld& world, const std::string& text);
// The saved text of one container.
std::string SavedContainerText(TestWorld& world, EntityType type);

} // namespace testing
} // namespace Process
