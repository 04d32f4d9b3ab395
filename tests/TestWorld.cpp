/*
 * Builds a game state that tests can shape and step directly. The constructor fills a
 * TreeGameState from a parameter document read once per process and sets up its world; the helpers
 * then edit that same state: ground, water, stones, trees, camera, clock and storm. Time moves on
 * through step, which the longer runs repeat. The free functions at the end turn a world or one
 * container into JSON text, and read a world back from it.
 */
#include "TestWorld.h"
#include "TestPaths.h"

#include "SimulationStep.h"
#include "base/Assert.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"
#include "model/Campaign.h"
#include "parameters/GameParameters.h"
#include "parameters/GraphJson.h"
#include "parameters/TreeParameters.h"
#include "registry/RegisterEntityTypes.h"
#include "serialization/JsonValues.h"
#include "serialization/TerrainPresetFile.h"
#include "serialization/WorldJson.h"
#include "view/Camera.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace Process::testing {

std::string ShippedParameterDocument() {
    return std::string(WILDMERE_SOURCE_DIR) + "/assets/tree_game.json";
}

namespace {

// Reading and checking the document is the dearest part of a world's set-up; every world of the
// process loads its values from this one copy. Only TestWorld loads from it in place, and a load
// without createMissing only reads the set (TestWorld checks it added nothing).
GraphNode& ShippedParameterNode() {
    // Filled on the first call and kept until the process ends. Callers get a reference into it,
    // so there is no way to return a failure, and an unreadable document aborts the process
    // instead.
    static Graph document = [] {
        Graph graph;
        uint64_t nodeIds = 1;
        const std::string error = LoadParameterDocument(ShippedParameterDocument(), nodeIds, graph);
        if (!error.empty() || graph.nodes.empty()) {
            std::fprintf(stderr, "Cannot read the shipped parameters: %s\n", error.c_str());
            std::abort();
        }
        return graph;
    }();
    return document.nodes.back();
}

} // namespace

const GraphNode& ShippedParameters() {
    return ShippedParameterNode();
}

// The parameters and the registration function go into the state before world.setup receives it.
// With a choice other than Shipped, the parameters stay as TreeGameState constructs them.
TestWorld::TestWorld(TestParameters parameters) : _state(std::make_unique<TreeGameState>()) {
    TreeGameState& state = *_state;
    if (parameters == TestParameters::Shipped) {
        // Read in place: copying the thousands of parameters for every world was a twentieth of a
        // whole test run. Without createMissing and the name index a load only looks values up and
        // copies them out; one that added a parameter would have changed the shared set.
        GraphNode& node = ShippedParameterNode();
        GAME_ASSERT(!node.createMissing && !node.useNameIndex);
        const std::size_t count = node.parameters.size();
        state.parameters.load(node);
        GAME_ASSERT(node.parameters.size() == count && node.nameIndex.empty());
        state.parameters.game.currentWind = state.parameters.game.standardWind;
    }
    state._registerEntityTypes = RegisterAllEntityTypes;
    state.world.setup(state);
}

// Defined here because destroying the unique_ptr needs the complete TreeGameState type.
TestWorld::~TestWorld() = default;

EntityVectorV2& TestWorld::container(EntityType type) {
    return _state->world.entities[ToInt(type)];
}
int TestWorld::count(EntityType type) {
    return container(type).size();
}

void TestWorld::useTextTable() {
    _state->localization.setup(std::string(WILDMERE_SOURCE_DIR) + "/assets/localization.tsv");
    _state->localization.setLanguage(static_cast<int>(Language::English));
}

// Marks the level as the current one and leaves the ground and entities to the test. An unknown
// key aborts, since a reference must be returned.
CampaignLevel& TestWorld::playLevel(const std::string& key) {
    CampaignLevel* level = _state->campaign.levelByKey(key);
    if (!level) std::abort();
    _state->currentLevelKey = key;
    _state->currentLevelIsFreeplay = false;
    return *level;
}

Ground& TestWorld::ground() {
    return _state->world.ground();
}

void TestWorld::normalSoil() {
    ground().soil = {SoilRange{{}, SoilNutrientLevel::NutrientNormal, -1.0e6f, 1.0e6f}};
}

// Replaces the ground's key frames with the points in the order given. The path is rebuilt after
// its keys are edited, and burntAmounts is reset to one zero per point so that its size keeps
// matching the keys.
void TestWorld::setGroundPoints(const std::vector<vec2>& points) {
    Ground& g = ground();
    g.path.editKeyFrames().clear();
    for (const vec2 point : points) {
        KeyFrame key;
        key.value = point;
        g.path.editKeyFrames().push_back(key);
    }
    g.path.rebuild();
    g.burntAmounts.assign(points.size(), 0.0f);
}

void TestWorld::setProfile(float x0, const std::vector<float>& heights, float spacing) {
    std::vector<vec2> points;
    for (size_t i = 0; i < heights.size(); ++i)
        points.push_back(vec2(x0 + spacing * static_cast<float>(i), heights[i]));
    setGroundPoints(points);
}

// Places a point every 200 units and adds none at x1 itself unless the spacing lands on it: from 0
// to 500 the points are 0, 200 and 400.
void TestWorld::flatGround(float y, float x0, float x1) {
    std::vector<vec2> points;
    for (float x = x0; x <= x1; x += 200.0f)
        points.push_back(vec2(x, y));
    setGroundPoints(points);
}

// The integer division puts a key at x = 0 when the spacing is 200: five keys run from -400 to
// 400, four from -400 to 200.
void TestWorld::setFlatProfile(int keys, float y) {
    setProfile(-200.0f * static_cast<float>(keys / 2), std::vector<float>(static_cast<size_t>(keys), y));
}

// Changes the world's settings but not the ground already there; terrainPreset also samples the
// new noise into ground points.
void TestWorld::useTerrainPreset(const std::string& name) {
    const std::string error = LoadTerrainPreset(
        std::string(WILDMERE_SOURCE_DIR) + "/assets/ground_noise/" + name, _state->world.settings);
    GAME_ASSERT(error.empty());
}

void TestWorld::terrainPreset(const std::string& name, float x0, float x1) {
    useTerrainPreset(name);
    std::vector<vec2> points;
    for (float x = x0; x <= x1; x += 200.0f)
        points.push_back(vec2(x, _state->world.settings.groundNoise.heightAt(x)));
    setGroundPoints(points);
}

Tree& TestWorld::plant(EntityType type, vec2 at, float groundOffset) {
    const bool planted = _state->entityTypeRecord(type).spawn(*_state, false, at, groundOffset);
    GAME_ASSERT(planted);
    return container(type).last<Tree>();
}

Tree& TestWorld::tree(EntityType type, int index) {
    return container(type).at<Tree>(index);
}

// The tree parameters are indexed from Birch, which is entry 0, so the type must be a tree type;
// one before Birch would give a negative difference and an index far out of range.
TreeParameters& TestWorld::species(EntityType type) {
    return *_state->parameters
                .treeParameters()[static_cast<std::size_t>(ToInt(type) - ToInt(EntityType::Birch))];
}

// The surface height is stored at both ends and in surfaceY, and the three must agree. The ground
// is not lowered here, so a test shapes the basin itself.
WaterBody& TestWorld::addWater(float westX, float eastX, float surfaceY, float depth) {
    WaterBody& body = container(EntityType::WaterBody).addEntity<WaterBody>();
    body.positionWest = vec2(westX, surfaceY);
    body.positionEast = vec2(eastX, surfaceY);
    body.surfaceY = surfaceY;
    body.depth = depth;
    return body;
}

Stone& TestWorld::addStone(vec2 centre, float radius, bool underground) {
    Stone& stone = container(EntityType::Stone).addEntity<Stone>();
    stone.position = centre;
    stone.radius = radius;
    stone.isUnderground = underground;
    return stone;
}

Groundwater& TestWorld::addGroundwater(vec2 centre, float radius) {
    Groundwater& pocket = container(EntityType::Groundwater).addEntity<Groundwater>();
    pocket.position = centre;
    pocket.radius = radius;
    return pocket;
}

// Both this and lookAt end by refreshing the camera scale, so they can be called in either order.
void TestWorld::setView(vec2 size) {
    _state->viewSize = size;
    _state->frameRate = 60.0f;
    RefreshCameraScale(*_state);
}

void TestWorld::lookAt(vec2 centre, float rawScale) {
    _state->world.cameraCenter = centre;
    _state->world.rawCameraScale = rawScale;
    RefreshCameraScale(*_state);
}

void TestWorld::step() {
    // Built on the first step and shared by every TestWorld in the process.
    static const SimulationStages stages = BuiltSimulationStages();
    RunSimulationStep(*_state, stages);
}

void TestWorld::run(int steps) {
    for (int i = 0; i < steps; ++i)
        step();
}

// Rounds to the nearest step, so a quotient such as 1199.9999 counts as 1200 and not 1199.
int TestWorld::stepsPerYear() const {
    return static_cast<int>(std::lround(_state->parameters.game.yearDuration / _state->stepLength));
}

// A part of a step is dropped: at 1200 steps a year, 0.5 years runs 600 steps.
void TestWorld::runYears(float years) {
    run(static_cast<int>(static_cast<float>(stepsPerYear()) * years));
}

void TestWorld::startAt(float phase) {
    TreeGameState& state = *_state;
    // The share of a year since spring began, which is where frame 0 lies. Adding 1 keeps the
    // remainder from going negative when the phase comes before spring: with springStart 0.25,
    // phase 0.1 gives 0.85 and phase 0.5 gives 0.25.
    const float fromSpring = std::fmod(phase - state.springStart + 1.0f, 1.0f);
    // Picks the first step at or after the phase. The small subtraction absorbs float error, so
    // 850.0001 gives step 850 and not 851. The times below are derived from this number to keep
    // clock and frame in step.
    state.world.frameNumber =
        static_cast<uint64_t>(std::ceil(fromSpring * static_cast<float>(stepsPerYear()) - 1e-3f));
    state.world.t = static_cast<float>(state.world.frameNumber) * state.stepLength;
    state.world.targetT = state.world.t;
}

void TestWorld::forceStorm(float duration) {
    GameWorld& world = _state->world;
    // Started a fade time ago, so it blows at full strength from the next step.
    world.stormStartT = world.t - 3.0f;
    // The duration counts from now, not from the earlier start time.
    world.stormEndT = world.t + duration;
}

// Changes the world it saves: both water edges are set to fixed values first, whatever they were.
// The document lends its allocator to the JSON value, so it must outlive the conversion to text.
std::string SavedWorldText(TestWorld& world) {
    world.game().world.maxGeneratedWaterEdge = 3000.0f;
    world.game().world.minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

// Returns the error text, empty on success. Text that does not parse leaves the world untouched.
std::string ReadWorldText(TestWorld& world, const std::string& text) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) return parseError;
    return GameWorldFromJSON(world.game().world, document, world.game());
}

std::string SavedContainerText(TestWorld& world, EntityType type) {
    rapidjson::Document document;
    return JsonToText(world.container(type).JSONRepresentation(document.GetAllocator(), world.game()));
}

} // namespace Process::testing
