#include "campaign/FirstLevelPlayer.h"

#include "LevelStart.h"
#include "TestWorld.h"
#include "TreeGameState.h"
#include "entities/mammals/Deer.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PooBall.h"
#include "entities/trees/Branch.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "gui/AnimalDetails.h"
#include "gui/AnimalList.h"
#include "gui/LevelGoals.h"
#include "parameters/TreeParameters.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "view/CameraInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Process::testing {

namespace {

using T = EntityType;

// A hand does one thing in this much world time at speed 3: half a second of the player's own.
constexpr int kStepsBetweenActions = 90;
// A seed this ripe hangs long enough on its branch to be seen and pressed.
constexpr float kVisibleRipeness = 0.5f;
// A refused place is tried again after this much world time (the ground there may have changed).
constexpr float kRetryAfter = 20.0f;
// A dropping that has lain this long has manured the soil under it.
constexpr float kManuredAfter = 3.0f;

// What the deer and the hares need beside the trees, in the order a player reading their needs plants
// it: flowers for both and lingonberries (beside a pine) for the deer. The hares' tall grass (forty blades
// a hare) needs richer soil than the level's: it goes where the deer's droppings have manured the ground.
struct PlannedPlant {
    T kind;
    float x;
};
const std::vector<PlannedPlant>& HabitatPlan() {
    static const std::vector<PlannedPlant> plan = {
        {T::Poppy, -420.0f},           {T::Poppy, -120.0f},           {T::Poppy, 120.0f},
        {T::Poppy, 420.0f},            {T::LingonberryBush, -290.0f}, {T::LingonberryBush, -250.0f},
        {T::LingonberryBush, -150.0f}, {T::LingonberryBush, 530.0f},  {T::LingonberryBush, 560.0f},
        {T::LingonberryBush, 660.0f},
    };
    return plan;
}

EntityInfo* PlantInfo(TreeGameState& state, T kind) {
    for (EntityInfo* info : state.parameters.plantParameters())
        if (info->type == kind) return info;
    return nullptr;
}

// Arms the kind as the plant list's row does.
void ArmPlant(TreeGameState& state, T kind) {
    GameWorld& world = state.world;
    world.selectedToolIndex = -1;
    world.selectedSpeciesIndex = -1;
    const auto& plants = state.parameters.plantParameters();
    for (size_t i = 0; i < plants.size(); ++i)
        if (plants[i]->type == kind) world.selectedSpeciesIndex = static_cast<int32_t>(i);
}

// A press and its release at a world point, as the camera input takes them: the press decides whether
// it acts, the act follows.
bool PressWorld(TreeGameState& state, vec2 point) {
    ResetHighlight(state);
    state.actionMoved = true;
    ChoosePressMode(point, state);
    if (state.pointerMode != PressMode::Act) return false;
    ClickSound sound = ClickSound::None;
    const bool taken = HitTestWorld(point, state, false, sound);
    state.pointerMode = PressMode::None;
    return taken;
}

} // namespace

std::vector<std::pair<EntityType, float>> FirstLevelPlayer::TreePlan() {
    // Four trees 400 apart across the two bought chunks: each crown has room, and the pines stand
    // where the lingonberries go.
    return {{T::Birch, -600.0f}, {T::Pine, -200.0f}, {T::Pine, 600.0f}, {T::Birch, 200.0f}};
}

FirstLevelPlayer::FirstLevelPlayer() : _game(HeadlessOptions{ShippedParameterDocument(), {}}) {
    TreeGameState& s = state();
    _level = s.campaign.levelByKey("level_a_new_seed");
    StartLevel(s, *_level, false);
    s.speed = 3.0f;
    // A player's first press comes after the first frame is drawn: until then the level's ground is not
    // built, and a press there plants nothing.
    while (s.world.frameNumber == 0)
        _game.runFrame(1.0f / 60.0f);
    _started = std::chrono::steady_clock::now();
}

void FirstLevelPlayer::note(const std::string& what) {
    char line[160];
    std::snprintf(line, sizeof line, "%7.1f s, %5d BP: %s", state().world.t, state().world.balancePoints,
                  what.c_str());
    _outcome.diary.emplace_back(line);
}

bool FirstLevelPlayer::planted(EntityType kind, float x) const {
    return std::any_of(_placed.begin(), _placed.end(),
                       [&](const auto& p) { return p.first == kind && std::fabs(p.second - x) < 1.0f; });
}

bool FirstLevelPlayer::pressGround(EntityType kind, float x) {
    TreeGameState& s = state();
    ArmPlant(s, kind);
    EntityTypeRecord& record = s.entityTypeRecord(kind);
    const int32_t before = record.entityCount();
    const int32_t pointsBefore = s.world.balancePoints;
    const vec2 at = s.world.ground().path.pointAtX(x);
    PressWorld(s, at);
    s.world.selectedSpeciesIndex = -1;
    const bool placed = s.world.balancePoints < pointsBefore && record.entityCount() > before;
    if (!placed) return false;
    _placed.emplace_back(kind, x);
    if (isTreeType(kind)) {
        _plantedTrees.emplace_back(kind, s.world.untypedContainer(kind).last<Tree>().treeId);
    }
    note("planted " + std::string(EntityTypeToString(kind)) + " at " + std::to_string(static_cast<int>(x)));
    return true;
}

bool FirstLevelPlayer::buyAnimal(EntityType kind) {
    TreeGameState& s = state();
    EntityInfo* info = s.entityInfo(kind);
    if (info == nullptr) return false;
    // The details' button is open only while the forest holds one more and the points suffice.
    if (info->dynamicInfo.unlockedCount == 0) ResetHabitatToUnlockedForest(s, *info);
    if (!s.habitatSupports(*info, info->dynamicInfo.unlockedCount + 1)) return false;
    if (s.world.balancePoints < info->nextCost(s.settings.evolutions)) return false;
    if (BuyIndividuals(s, *info, 1) != 1) return false;
    note("bought a " + std::string(EntityTypeToString(kind)));
    return true;
}

int32_t FirstLevelPlayer::clickRipestSeed() {
    TreeGameState& s = state();
    GameWorld& world = s.world;
    EntityVectorV2& seeds = world.untypedContainer(T::Seed);
    const float west = s.unlockedWorldWest();
    const float east = s.unlockedWorldEast();
    float bestRipeness = kVisibleRipeness;
    vec2 bestPoint(0.0f);
    bool found = false;
    for (int i = 0; i < seeds.size(); ++i) {
        Seed& seed = seeds.at<Seed>(i);
        Tree* tree = seed.findTree(world);
        Branch* branch = tree != nullptr ? seed.findBranch(*tree) : nullptr;
        if (branch == nullptr) continue;
        const TreeParameters& values = tree->parameters(s);
        const float energy = seed.energyAt(s, world.frameNumber);
        const float ripeness = values.seed.maxEnergy > 0.0f ? std::min(energy / values.seed.maxEnergy, 1.0f) : 1.0f;
        // The seed hangs under its branch, its middle half its length below the branch's line.
        const vec2 on = branch->targetPath.pointAtDistance(seed.branchOffset);
        const vec2 hanging(on.x, on.y + 0.5f * ((branch->length - seed.branchOffset) * values.branch.widthToLength +
                                                 ripeness * values.seed.maxLength));
        if (hanging.x < west || hanging.x > east || ripeness < bestRipeness) continue;
        bestRipeness = ripeness;
        bestPoint = hanging;
        found = true;
    }
    if (!found) return 0;
    const int32_t before = world.balancePoints;
    PressWorld(s, bestPoint);
    const int32_t paid = world.balancePoints - before;
    if (paid > 0) {
        ++_outcome.seedClicks;
        _outcome.pointsFromSeeds += paid;
    }
    return paid;
}

std::string FirstLevelPlayer::act() {
    TreeGameState& s = state();
    const float west = s.unlockedWorldWest();
    const float east = s.unlockedWorldEast();
    const auto tryPlant = [&](EntityType kind, float x) {
        if (pressGround(kind, x)) return true;
        _retryAt[{kind, static_cast<int>(x)}] = s.world.t + kRetryAfter;
        note("could not plant " + std::string(EntityTypeToString(kind)) + " at " + std::to_string(static_cast<int>(x)));
        return false;
    };
    const auto waiting = [&](EntityType kind, float x) {
        const auto it = _retryAt.find({kind, static_cast<int>(x)});
        return it != _retryAt.end() && s.world.t < it->second;
    };
    const auto affordable = [&](EntityType kind) {
        const EntityInfo* info = PlantInfo(s, kind);
        return info != nullptr && s.world.balancePoints >= info->nextCost(s.settings.evolutions);
    };
    // The trees first: the goals name four, and the seeds they bear pay for the rest.
    const std::vector<std::pair<EntityType, float>> trees = TreePlan();
    for (size_t i = 0; i < trees.size() && static_cast<int>(i) < treesWanted; ++i) {
        const auto& [kind, x] = trees[i];
        if (planted(kind, x) || waiting(kind, x)) continue;
        if (!affordable(kind)) break;
        return tryPlant(kind, x) ? "tree" : "refused";
    }
    // Then the deer's habitat as the points allow, and the deer once it holds one.
    for (const PlannedPlant& plant : HabitatPlan()) {
        if (planted(plant.kind, plant.x) || waiting(plant.kind, plant.x)) continue;
        if (!affordable(plant.kind)) break;
        return tryPlant(plant.kind, plant.x) ? "plant" : "refused";
    }
    const int deer = s.countEntitiesInRange(T::Deer, west, east);
    if (deer < 1 && buyAnimal(T::Deer)) return "deer";
    // Grass for the hares where a dropping has manured the ground; a click on the deer drops another.
    // Enough for the two hares of the goals (forty blades each), with some to spare.
    const int grassWanted = 100;
    if (deer > 0 && s.countEntitiesInRange(T::TallGrass, west, east) < grassWanted) {
        EntityVectorV2& droppings = s.world.untypedContainer(T::PooBall);
        for (int i = 0; i < droppings.size(); ++i) {
            const PooBall& dropping = droppings.at<PooBall>(i);
            const float x = std::round(dropping.position.x);
            if (!dropping.hasLanded || dropping.age < kManuredAfter || x < west || x > east ||
                waiting(T::TallGrass, x) || !affordable(T::TallGrass))
                continue;
            return tryPlant(T::TallGrass, x) ? "grass" : "refused";
        }
        if (s.world.t >= _nextDeerClick) {
            _nextDeerClick = s.world.t + 6.0f;
            if (clickDeer()) return "deer dropping";
        }
    }
    if (s.countEntitiesInRange(T::Hare, west, east) < haresWanted && buyAnimal(T::Hare)) return "hare";
    if (clickRipestSeed() > 0) return "seed";
    return "";
}

bool FirstLevelPlayer::clickDeer() {
    TreeGameState& s = state();
    EntityVectorV2& deer = s.world.untypedContainer(T::Deer);
    if (deer.size() == 0) return false;
    const Deer& animal = deer.at<Deer>(0);
    const int32_t droppings = s.world.untypedContainer(T::PooBall).size();
    PressWorld(s, 0.5f * (animal.boundsMin + animal.boundsMax));
    const bool dropped = s.world.untypedContainer(T::PooBall).size() > droppings;
    if (dropped) note("clicked the deer: a dropping");
    return dropped;
}

bool FirstLevelPlayer::victoryShown() {
    TreeGameState& s = state();
    FillGoalProgress(s, *_level);
    return DetectVictory(s, *_level) || s.world.hasShownVictoryPopup;
}

int32_t FirstLevelPlayer::plantedTreesAlive() {
    int32_t alive = 0;
    for (const auto& [kind, id] : _plantedTrees) {
        EntityVectorV2& trees = state().world.untypedContainer(kind);
        for (int i = 0; i < trees.size(); ++i) {
            const Tree& tree = trees.at<Tree>(i);
            if (tree.treeId == id && tree.health > 0.0f) ++alive;
        }
    }
    return alive;
}

bool FirstLevelPlayer::playUntil(const std::function<bool(FirstLevelPlayer&)>& done, float worldSecondsLimit) {
    TreeGameState& s = state();
    while (s.world.t < worldSecondsLimit) {
        if (done(*this)) return true;
        act();
        const uint64_t until = s.world.frameNumber + kStepsBetweenActions;
        while (s.world.frameNumber < until)
            _game.runFrame(1.0f / 60.0f);
    }
    return done(*this);
}

FirstLevelOutcome FirstLevelPlayer::play(float worldSecondsLimit) {
    _outcome.won = playUntil([](FirstLevelPlayer& player) { return player.victoryShown(); }, worldSecondsLimit);
    TreeGameState& s = state();
    _outcome.worldSeconds = s.world.t;
    _outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
    _outcome.plantedTreesAlive = plantedTreesAlive();
    _outcome.balancePoints = s.world.balancePoints;
    _outcome.trees = 0;
    for (const EntityType kind : AllEntityTypes())
        if (isTreeType(kind)) _outcome.trees += s.entityTypeRecord(kind).entityCount();
    note(_outcome.won ? "the victory window shows" : "gave up");
    return _outcome;
}

} // namespace Process::testing
