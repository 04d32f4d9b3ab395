/*
 * Runs a small songbird's life as a state machine and its nest beside it. Placement picks a
 * branch, adds the nest, then sets up the bird, and links the two by ids that are looked up again
 * on each use. From then on each side steps by itself: the bird's step flies, sits, leaves or
 * waits for spring, while the nest's step hatches chicks and gives itself up once its branch or
 * owner no longer fits. Deletions are only marked, so an entity can still be read after it is
 * marked. World y grows downwards, so a smaller y is higher.
 */
#include "entities/birds/Chaffinch.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Branch.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Noise.h"
#include "parameters/Random.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

// A nest branch is longer than this, and no child of the stem but the first is passed over.
constexpr float kFinchNestBranchMinLength = 160.0f;
// Far from its nest a bird cruises this high over the ground; it comes down to the nest's height over
// the last stretch. It steers for a point this far ahead.
constexpr float kFinchCruiseHeight = 700.0f;
constexpr float kFinchAimAhead = 400.0f;
constexpr float kFinchDescentStart = 1000.0f;
constexpr float kFinchDescentLength = 600.0f;
// A flying bird keeps this far above the ground (and at least at a pond's surface), except near its nest.
constexpr float kFinchFloorClearance = 20.0f;
// The stretch either side of it over which it keeps a bound on the ground.
constexpr float kFinchGroundReach = 64.0f;
// Measured from nestPosition in all directions. Inside it the floor is not applied, so a bird can
// settle on a nest that hangs lower than the clearance would allow.
constexpr float kFinchNestReach = 25.0f;
// The bird's box around its feet.
constexpr float kFinchHalfWidth = 22.0f;
constexpr float kFinchHeight = 40.0f;

EntityVectorV2& FinchAdults(GameWorld& world) {
    return world.untypedContainer(EntityType::Chaffinch);
}
EntityVectorV2& FinchChicks(GameWorld& world) {
    return world.untypedContainer(EntityType::ChaffinchChick);
}
EntityVectorV2& FinchNests(GameWorld& world) {
    return world.untypedContainer(EntityType::ChaffinchNest);
}

// Gives the y of the surface, not a height: a point 200 above the ground is this value minus 200.
float FinchGroundAt(TreeGameState& state, float x) {
    return state.world.ground().surfaceHeightAt(state, x);
}

// The unit vector of a bird setting off sideways towards `side`, a little up or down at random.
vec2 FinchLeavingForward(Random& random, float side) {
    // The range leans upwards, as negative y is up: at most 0.3 up against 0.1 down for one unit
    // sideways, before normalizing. `side` has to be +1 or -1 to give a sideways flight.
    return SafeNormalize(vec2(side, random.uniform(-0.3f, 0.1f)));
}

// Gives null when the tree or the branch no longer exists. `treeOut`, when given, is written in
// either case, with null for a missing tree.
const Branch* FinchNestBranch(GameWorld& world, const ChaffinchNest& nest, Tree** treeOut) {
    Tree* tree = FindTree(world, nest.treeEntityType, nest.treeId);
    if (treeOut != nullptr) *treeOut = tree;
    if (tree == nullptr) return nullptr;
    return tree->treeBranches.findEntity(nest.branchId);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Names of the actions
// ---------------------------------------------------------------------------------------------------

const char* ChaffinchActionToString(Chaffinch::Action value) {
    switch (value) {
    case Chaffinch::Action::Nesting:
        return "Nesting";
    case Chaffinch::Action::LeaveNest:
        return "LeaveNest";
    case Chaffinch::Action::EnterNest:
        return "EnterNest";
    case Chaffinch::Action::Captured:
        return "Captured";
    case Chaffinch::Action::OutsideForest:
        return "OutsideForest";
    }
    // Reached only by a value outside the enum, such as one cast from a stray integer.
    return "Unknown";
}

// Compares against ChaffinchActionToString, so the spelling of each name lives in one place. A new
// action must also join the list below, or its name reads back as Nesting, as unknown names do.
Chaffinch::Action ChaffinchActionFromString(std::string_view name) {
    using A = Chaffinch::Action;
    for (const A value : {A::Nesting, A::LeaveNest, A::EnterNest, A::Captured, A::OutsideForest})
        if (name == ChaffinchActionToString(value)) return value;
    return A::Nesting;
}

// ---------------------------------------------------------------------------------------------------
// Placing a bird and its nest
// ---------------------------------------------------------------------------------------------------

std::vector<int32_t> FindNestBranches(const Tree& tree) {
    std::vector<int32_t> found;
    // A tree without branches has no stem to ask for children.
    if (tree.treeBranches.size() == 0) return found;
    const std::vector<int32_t>& children = tree.stem().childIndices;
    const int32_t count = tree.treeBranches.size();
    for (std::size_t k = 1; k < children.size(); ++k) {
        const int32_t i = children[k];
        // A child index that points outside the branch list is passed over rather than read.
        if (i < 0 || i >= count) continue;
        const Branch& branch = tree.treeBranches[i];
        if (!(branch.length > kFinchNestBranchMinLength)) continue;
        const vec2 start = branch.targetPath.pointAtDistance(0.0f);
        const vec2 end = branch.targetPath.pointAtDistance(branch.length);
        // Only the straight line between the two ends counts, not the curve between them. An end
        // 100 across and 60 up from the start qualifies; 60 across and 100 up does not, nor does
        // an exact diagonal.
        if (std::fabs(end.y - start.y) < std::fabs(end.x - start.x)) found.push_back(i);
    }
    return found;
}

// Works in a fixed order: choose the tree, add the nest, set up the bird, then join them, since
// the nest needs the bird's id and the bird the nest's id and position. A `given` bird must
// already live in the adults' container, because its id is looked up there; it is overwritten in
// place, so nothing of its former life remains.
void PlaceChaffinchWithNest(TreeGameState& state, bool fromAnimalList, Chaffinch* given) {
    GameWorld& world = state.world;
    Random& random = world.random;
    const EntityInfo& info = state.parameters.animals.chaffinch.info;
    const float west = info.dynamicInfo.habitatEdgeWest;
    const float east = info.dynamicInfo.habitatEdgeEast;

    // Every tree of the habitat that can carry a nest, species by species in type order.
    std::vector<Tree*> candidates;
    // The trees are held by pointer only within this call, which adds nests and birds but no
    // trees.
    for (Tree& tree : AllTrees(world)) {
        if (tree.position.x < west || tree.position.x > east) continue;
        if (!FindNestBranches(tree).empty()) candidates.push_back(&tree);
    }
    Tree* chosen = nullptr;
    if (fromAnimalList) {
        // The shift of up to 100 either way means that two birds bought from the same view can end
        // up on different trees.
        const float target = state.clampToWorldX().x + random.uniform(-100.0f, 100.0f);
        // Also a limit: a tree 9999 or farther from the target is not taken here, and the choice
        // falls to the random draw below.
        float best = 9999.0f;
        for (Tree* tree : candidates) {
            const float d = std::fabs(tree->position.x - target);
            if (d < best) {
                best = d;
                chosen = tree;
            }
        }
    }
    // Serves both cases: a placement that is not a purchase, and a purchase with no tree near
    // enough. With no candidates `chosen` stays null and the bird gets no nest.
    if (chosen == nullptr && !candidates.empty())
        chosen = candidates[static_cast<std::size_t>(
            random.intRange(0, static_cast<int32_t>(candidates.size()) - 1))];

    // Zero stands for no nest from here on, in the bird's nestId as well.
    uint64_t nestId = 0;
    if (chosen != nullptr) {
        const std::vector<int32_t> branches = FindNestBranches(*chosen);
        if (!branches.empty()) {
            const int32_t index = branches[static_cast<std::size_t>(
                random.intRange(0, static_cast<int32_t>(branches.size()) - 1))];
            const Branch& branch = chosen->treeBranches[index];
            EntityVectorV2& nests = FinchNests(world);
            ChaffinchNest& nest = nests.addEntity<ChaffinchNest>();
            nest.treeId = chosen->treeId;
            nest.treeEntityType = chosen->treeEntityType;
            // The branch is remembered by id, as the index is only a place in the tree's list.
            nest.branchId = chosen->treeBranches.idOfEntityAtIndex(index);
            nest.isFlipped = random.uniform(0.0f, 1.0f) < 0.5f;
            // Fixed now and not recomputed as the branch grows: on a branch 200 long the nest
            // stays 100 from its base. The nest's update compares this offset with the branch's
            // current length.
            nest.branchOffset = branch.length * 0.5f;
            nest.position = branch.targetPath.pointAtDistance(nest.branchOffset);
            // An empty box at the nest's point; the nest's first update gives it its real size.
            nest.boundsMin = nest.boundsMax = nest.position;
            // Read straight after the add, while the nest is still the last entity of its
            // container.
            nestId = nests.lastEntityId();
            LOG_DEBUG("A chaffinch chose a nest site on {:s} at ({:.0f}, {:.0f})",
                      EntityTypeToString(chosen->treeEntityType), nest.position.x, nest.position.y);
        }
    }

    EntityVectorV2& adults = FinchAdults(world);
    Chaffinch* bird = given;
    if (bird != nullptr) {
        *bird = Chaffinch();
    } else {
        bird = &adults.addEntity<Chaffinch>();
    }
    bird->speed = state.parameters.animals.chaffinch.speed;
    const uint64_t birdId = adults.idOfEntity<Chaffinch>(*bird);
    // Fetched again by id, since the reference above ended with its block.
    ChaffinchNest* nest = nestId != 0 ? FinchNests(world).findEntity<ChaffinchNest>(nestId) : nullptr;
    bird->nestId = nestId;
    if (nest != nullptr) nest->chaffinchId = birdId;

    // One draw settles two things: the side the bird will leave towards and, further down, the
    // side it arrives from. With 0.7 it leaves eastwards and starts west of the nest, so it
    // crosses the forest in one direction.
    const float u = random.uniform(0.0f, 1.0f);
    bird->direction = u > 0.5f ? 1.0f : -1.0f;

    if (fromAnimalList) {
        const vec2 camera = world.cameraCenter;
        // The smaller y is the higher point, so a bought bird starts at the view's centre but at
        // least 200 above the ground. With the ground at y 0, a camera at -50 gives -200 and one
        // at -500 stays at -500.
        bird->position = vec2(camera.x, std::min(camera.y, FinchGroundAt(state, camera.x) - 200.0f));
    } else {
        float x = 0.0f;
        if (nest != nullptr) {
            // It flies in from the side opposite to the one it will leave towards.
            const float side = u > 0.5f ? -1.0f : 1.0f;
            x = nest->position.x + random.uniform(800.0f, 2000.0f) * side;
            x = std::max(x, state.unlockedWorldWest() + random.range(-30.0f, -250.0f));
            x = std::min(x, state.unlockedWorldEast() + random.range(-30.0f, -250.0f));
        } else {
            x = random.uniform(state.unlockedWorldWest(), state.unlockedWorldEast());
        }
        bird->position = vec2(x, FinchGroundAt(state, x) - random.uniform(400.0f, 800.0f));
    }
    // A different phase for each bird, so that birds placed together do not bob in step.
    bird->wobbleOffset = random.uniform(0.0f, 20.0f);

    if (nest != nullptr) {
        bird->nestPosition = nest->position;
        bird->currentAction = Chaffinch::Action::EnterNest;
        bird->forward = SafeNormalize(nest->position - bird->position);
    } else {
        // Without a nest there is nothing to fly to, so the bird goes straight into the leaving
        // flight, which takes it out of the forest until spring.
        bird->currentAction = Chaffinch::Action::LeaveNest;
        bird->forward = FinchLeavingForward(random, bird->direction);
    }
    bird->boundsMin = bird->position - vec2(kFinchHalfWidth, kFinchHeight);
    bird->boundsMax = bird->position + vec2(kFinchHalfWidth, 0.0f);
    if (nest == nullptr)
        LOG_INFO("A chaffinch found no tree with a nest branch in its habitat; it waits for the next spring");
}

// Reports success even when no nest site was found, because a bird is added in either case.
bool Chaffinch::Spawn(TreeGameState& state, bool fromAnimalList, const vec2&, float) {
    PlaceChaffinchWithNest(state, fromAnimalList, nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The bird's step
// ---------------------------------------------------------------------------------------------------

void Chaffinch::startLeaving(TreeGameState& state) {
    currentAction = Action::LeaveNest;
    forward = FinchLeavingForward(state.world.random, direction);
}

// The order matters: the nest is looked up first, then the action may change, and the blocks below
// test the action anew, so a bird whose sitting time is over already flies in the same step. The
// ground, the habitat's edge and the box come last, as they need the final position.
void Chaffinch::update(TreeGameState& state) {
    GameWorld& world = state.world;
    const float dt = state.stepLength;

    // The step below sends only adults into this state and deletes chicks instead, so `this` is in
    // the adults' container, as the placement needs. After the reset the bird goes on with a
    // normal step at once.
    if (currentAction == Action::OutsideForest) {
        Hide(*this);
        if (!state.springStarted) return;
        // Back with the spring, as a bird new to the forest.
        PlaceChaffinchWithNest(state, false, this);
        LOG_DEBUG("A chaffinch came back with the spring");
    }
    const Action before = currentAction;
    const ChaffinchParameters& values = state.parameters.animals.chaffinch;
    // The distance flown in this step; it also serves as the arrival radius at the nest.
    const float step = speed * dt * (isAfraid ? 2.0f : 1.0f);
    const auto wobble = [&] { position.y += 2.0f * SimplexNoise1D(wobbleOffset + age) * wobbleAmount; };

    ChaffinchNest* nest = nestId != 0 ? FinchNests(world).findEntity<ChaffinchNest>(nestId) : nullptr;
    if (nest != nullptr) {
        // Copied at each step, so the bird follows a nest that moves with its branch and still
        // knows the last place once the nest is gone.
        nestPosition = nest->position;
    } else if (currentAction != Action::LeaveNest && currentAction != Action::Captured) {
        // Its nest is gone. A carried bird stays with its hunter until it is let go: only that ends
        // the capture, never the nest.
        startLeaving(state);
    }

    if (currentAction == Action::EnterNest) {
        const vec2 d = nestPosition - position;
        // Snaps onto the nest once one step would reach it; otherwise the bird could overshoot and
        // circle back. Squared lengths are compared, which saves the root.
        if (nest != nullptr && glm::dot(d, d) <= step * step) {
            position = nestPosition;
            // The nest's update tests for exactly this value before it runs its hatching timer.
            nest->buildProgress = 1.0f;
            currentAction = Action::Nesting;
            const float t = world.random.uniform(0.2f, 0.5f) * state.parameters.game.yearDuration;
            nextActionAge = age + t;
            // Four intervals come to two seconds less than the sitting time, so four chicks fit
            // in. With a year of 600 seconds and a draw of 0.4 the bird sits for 240, and a chick
            // is due about every 59.5, the fourth near 238.
            nest->spawnChickInterval = t * 0.25f - 0.5f;
            nest->timeUntilNextAutoSpawnChick = nest->spawnChickInterval;
            LOG_DEBUG("A chaffinch built its nest on {:s} at ({:.0f}, {:.0f})",
                      EntityTypeToString(nest->treeEntityType), nestPosition.x, nestPosition.y);
            state.registerBPGainedFromActivity(static_cast<int>(values.nestPoints), EntityType::Chaffinch,
                                               Activity::CreateNest, EntityType::None, false,
                                               vec2(nestPosition.x, nestPosition.y - 30.0f), 1.5f);
        } else {
            // Facing follows the nest at each step, so a bird that passes it turns round. This is
            // separate from `direction`, the side it will leave towards.
            directionX = nestPosition.x > position.x ? 1.0f : -1.0f;
            // The distance from the point 400 ahead to the nest, not from the bird. Below 400,
            // which means the bird is less than 800 away, it aims at the nest itself, so it does
            // not steer past it.
            const float c = std::fabs(position.x + kFinchAimAhead * directionX - nestPosition.x);
            const float aimX = c < kFinchAimAhead ? nestPosition.x : position.x + kFinchAimAhead * directionX;
            const float h = std::fabs(nestPosition.y - FinchGroundAt(state, nestPosition.x));
            // Height above the ground to aim for: 700 while c is 1000 or more, the nest's height h
            // at 400 or less, and a straight blend between. With h = 300 and c = 700 it is 700 -
            // (-0.5) * (-400) = 500. The bounds are sorted by min and max because a nest can also
            // hang higher than 700.
            const float v = std::clamp(kFinchCruiseHeight - (c - kFinchDescentStart) / kFinchDescentLength *
                                                                (h - kFinchCruiseHeight),
                                       std::min(h, kFinchCruiseHeight), std::max(h, kFinchCruiseHeight));
            const vec2 aim(aimX, FinchGroundAt(state, aimX) - v);
            // Bobs before the direction is taken, so the new heading already corrects for it.
            wobble();
            forward = SafeNormalize(aim - position);
            position += forward * step;
        }
    }
    if (currentAction == Action::Nesting) position = nestPosition; // it sways with its branch
    if (currentAction == Action::Nesting && nextActionAge < age) startLeaving(state);
    if (currentAction == Action::LeaveNest) {
        directionX = forward.x > 0.0f ? 1.0f : -1.0f;
        const float aimX = position.x + kFinchAimAhead * directionX;
        // Aims at cruising height over the ground ahead, so the bird climbs out of its tree and
        // then follows the land. Only the sign of `forward.x` steers here; its slope does not.
        const vec2 aim(aimX, FinchGroundAt(state, aimX) - kFinchCruiseHeight);
        // The nest it left is given up; it goes with the pending deletions of this step.
        if (nest != nullptr) FinchNests(world).markEntityForDeletion<ChaffinchNest>(*nest);
        position += SafeNormalize(aim - position) * step;
        wobble();
    }
    // A fright lasts until the action changes within a step, such as on reaching the nest or
    // setting off from it.
    if (currentAction != before) isAfraid = false;
    age += dt;

    if (currentAction == Action::Captured) {
        // The captor is gone, so the bird frees itself where it is: setPosition clears the captor
        // and starts the leaving flight. While the captor lives, neither the floor nor the
        // habitat's edge applies to the bird.
        if (FindLiving(state, captorEntityType, captorEntityId) == nullptr) setPosition(state, position);
    } else {
        // Away from its nest it keeps above the ground and the water. Where the kept bound shows it high
        // enough already, the ground's point leaves it where it is and only the water can lower it.
        const vec2 fromNest = position - nestPosition;
        if (glm::dot(fromNest, fromNest) > kFinchNestReach * kFinchNestReach) {
            const Path& ground = world.ground().path;
            // Using the bird's own y as the floor makes the final min leave it unchanged, and
            // spares the search for the closest ground point.
            float floor = groundBound.keepsAbove(ground, position, kFinchFloorClearance, kFinchGroundReach)
                              ? position.y
                              : ground.closestPointNearX(position).y - kFinchFloorClearance;
            // A pond raises the floor to its surface, with no clearance added. With the ground's
            // floor at y 80 and the water at y 50, a bird at y 70 is lifted to 50.
            for (const WaterBody& water : world.entityVector<WaterBody>(EntityType::WaterBody)) {
                if (water.positionWest.x < position.x && position.x < water.positionEast.x &&
                    water.surfaceY < floor)
                    floor = water.surfaceY;
            }
            position.y = std::min(position.y, floor);
        }

        const EntityInfo& info = values.info;
        // Only the edge on the side it leaves towards counts. A bird heading east that is still
        // west of the habitat is on its way through, not out.
        const bool pastEdge = (direction > 0.0f && position.x > info.dynamicInfo.habitatEdgeEast) ||
                              (direction < 0.0f && position.x < info.dynamicInfo.habitatEdgeWest);
        // A sitting bird is not driven off by winter; it goes only once its leaving flight has
        // begun.
        if (currentAction == Action::LeaveNest && (state.winterAmount > 0.0f || pastEdge)) {
            if (isChick) {
                FinchChicks(world).markEntityForDeletion<Chaffinch>(*this);
            } else {
                currentAction = Action::OutsideForest;
                LOG_DEBUG("A chaffinch left the forest at ({:.0f}, {:.0f}) until the spring", position.x,
                          position.y);
            }
        }
    }
    if (currentAction == Action::OutsideForest) {
        Hide(*this);
    } else {
        boundsMin = position - vec2(kFinchHalfWidth, kFinchHeight);
        boundsMax = position + vec2(kFinchHalfWidth, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The player and the hunters
// ---------------------------------------------------------------------------------------------------

bool Chaffinch::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // A bird away for the season is nowhere to be clicked.
    if (isChick || currentAction == Action::OutsideForest) return false;
    if (!(position.x - kFinchHalfWidth < point.x && point.x < position.x + kFinchHalfWidth &&
          position.y - kFinchHeight < point.y && point.y < position.y))
        return false;
    // A carried bird belongs to its hunter, so a plain click passes through it; only the eraser
    // still reaches it.
    if (currentAction == Action::Captured && !state.isEraserSelected()) return false;
    // A test answers whether the click would hit and must change nothing, so it ends before the
    // eraser and the fright.
    if (testOnly) return true;
    if (ClickWithEraser(state, EntityType::Chaffinch, *this) == EraserClick::Removed) return true;
    isAfraid = true;
    return true;
}

// Also the way a capture ends, called with the bird's own position. A bird still on its way to its
// nest keeps that action and flies on from the new point; a sitting or carried one sets off to
// leave.
void Chaffinch::setPosition(TreeGameState& state, const vec2& point) {
    position = point;
    captorEntityType = EntityType::None;
    captorEntityId = 0;
    if (currentAction == Action::Nesting || currentAction == Action::Captured) startLeaving(state);
}

void Chaffinch::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    // A bird already carried changes hands: the previous hunter is told to let go before the new
    // one is written. In this order, whatever the release does to the captor or the action is
    // overwritten below.
    if (currentAction == Action::Captured) {
        EntityVectorV2& own = isChick ? FinchChicks(state.world) : FinchAdults(state.world);
        const uint64_t selfId = IdIfContained<Chaffinch>(own, *this);
        if (Entity* previous = FindLiving(state, captorEntityType, captorEntityId);
            previous != nullptr && selfId != 0)
            previous->releaseTarget(state, isChick ? EntityType::ChaffinchChick : EntityType::Chaffinch,
                                    selfId);
    }
    captorEntityType = hunterType;
    captorEntityId = hunterId;
    currentAction = Action::Captured;
}

bool Chaffinch::canBeHunted(TreeGameState&) {
    return currentAction != Action::Captured && currentAction != Action::OutsideForest;
}

void CheckChaffinchesAfterLoading(TreeGameState& state) {
    for (EntityVectorV2* birds : {&FinchAdults(state.world), &FinchChicks(state.world)}) {
        if (!birds->holdsClass<Chaffinch>()) continue;
        for (int i = 0; i < birds->size(); ++i) {
            Chaffinch& bird = birds->at<Chaffinch>(i);
            if (bird.currentAction != Chaffinch::Action::Captured) {
                bird.captorEntityType = EntityType::None;
                bird.captorEntityId = 0;
                continue;
            }
            // The action is still Captured here, so setPosition at the bird's own place both
            // clears the captor and starts the leaving flight.
            if (!KeepLivingReference(state, bird.captorEntityType, bird.captorEntityId,
                                     {EntityType::Owl, EntityType::Eagle}, "captor of a chaffinch"))
                bird.setPosition(state, bird.position);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The nest
// ---------------------------------------------------------------------------------------------------

Chaffinch* ChaffinchNest::owner(GameWorld& world) const {
    // Looks among the adults only, as chicks own no nest. The result must not be kept between
    // steps; the id is what lasts.
    if (chaffinchId == 0) return nullptr;
    EntityVectorV2& adults = FinchAdults(world);
    if (!adults.holdsClass<Chaffinch>()) return nullptr;
    return adults.findEntity<Chaffinch>(chaffinchId);
}

bool ChaffinchNest::isOccupied(GameWorld& world) const {
    const Chaffinch* bird = owner(world);
    // Any action but the flight in counts, so a nest whose bird is leaving or carried still passes
    // until its own update gives it up.
    return bird != nullptr && bird->currentAction != Chaffinch::Action::EnterNest;
}

// All reasons to give up the nest are tested before the branch is used: branch or owner gone,
// owner leaving or carried, or a branch now shorter than the nest's place on it.
void ChaffinchNest::update(TreeGameState& state) {
    GameWorld& world = state.world;
    const Branch* branch = FinchNestBranch(world, *this, nullptr);
    const Chaffinch* bird = owner(world);
    const bool kept = branch != nullptr && bird != nullptr &&
                      bird->currentAction != Chaffinch::Action::LeaveNest &&
                      bird->currentAction != Chaffinch::Action::Captured && branch->length >= branchOffset;
    if (!kept) {
        FinchNests(world).markEntityForDeletion<ChaffinchNest>(*this);
        return;
    }
    if (buildProgress == 1.0f) {
        timeUntilNextAutoSpawnChick -= state.stepLength;
        EntityInfo& info = state.parameters.animals.chaffinch.info;
        // The allowance is asked for only once the timer has run out. While it is refused the
        // timer stays below zero, so the chick comes at the first step that allows it.
        if (timeUntilNextAutoSpawnChick < 0.0f && UseAutoActivity(info)) {
            // Starts a full interval again, so time lost by waiting is not made up with extra
            // chicks.
            timeUntilNextAutoSpawnChick = spawnChickInterval;
            spawnChick(state, std::nullopt);
        }
    }
    position = branch->targetPath.pointAtDistance(branchOffset);
    boundsMin = position - vec2(30.0f, 30.0f);
    boundsMax = position + vec2(30.0f, 0.0f);
}

// Serves the timer and the click alike; a click point changes the award and where it is shown, not
// the chick.
void ChaffinchNest::spawnChick(TreeGameState& state, std::optional<vec2> clickPoint) {
    // A nest that hatched its last chick this very frame is still there until the pending deletions.
    if (birdsBorn >= kMaxChicks) return;
    GameWorld& world = state.world;
    Random& random = world.random;
    const ChaffinchParameters& values = state.parameters.animals.chaffinch;
    birdsBorn += 1;

    Chaffinch& chick = FinchChicks(world).addEntity<Chaffinch>();
    chick.isChick = true;
    chick.scale = random.uniform(0.45f, 0.65f);
    // With no nest id, the chick's leaving flight cannot mark its parent's nest for deletion.
    chick.nestId = 0;
    // Smaller chicks are slower: at scale 0.5 one flies at 0.6 of the kind's speed.
    chick.speed = chick.scale * values.speed * 1.2f;
    chick.currentAction = Chaffinch::Action::LeaveNest;
    chick.position = vec2(position.x, position.y - 10.0f);
    chick.direction = random.uniform(0.0f, 1.0f) < 0.5f ? 1.0f : -1.0f;
    chick.forward = FinchLeavingForward(random, chick.direction);
    chick.wobbleAmount = 1.0f;
    chick.wobbleOffset = random.uniform(0.0f, 20.0f);
    chick.boundsMin = chick.position - vec2(kFinchHalfWidth, kFinchHeight);
    chick.boundsMax = chick.position + vec2(kFinchHalfWidth, 0.0f);

    LOG_DEBUG("A chaffinch chick hatched at ({:.0f}, {:.0f}), chick {:d} of its nest", position.x, position.y,
              birdsBorn);
    // The fourth chick ends the nest. Once it is deleted, the sitting owner no longer finds it and
    // sets off as well, even if its time is not yet up.
    if (birdsBorn >= kMaxChicks) FinchNests(world).markEntityForDeletion<ChaffinchNest>(*this);

    int32_t amount = static_cast<int32_t>(values.chickPoints);
    // A chick hatches up in its tree: nothing reaches the soil, so the soil's layer is not shown for it
    // as it is for a dropping or an egg.
    if (clickPoint) amount = ClickAward(amount, state.settings);
    amount = EggAward(amount, state.settings);
    const vec2 at = clickPoint ? *clickPoint : position;
    state.registerBPGainedFromActivity(amount, EntityType::Chaffinch, Activity::SpawnChicks, EntityType::None,
                                       clickPoint.has_value(), vec2(at.x, at.y - 40.0f), 0.5f);
}

bool ChaffinchNest::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    // The click region reaches 40 on one side and 20 on the other, and swaps sides with the
    // mirrored drawing. It is not the nest's bounds, which reach 30 both ways.
    const float west = isFlipped ? 40.0f : 20.0f;
    const float east = isFlipped ? 20.0f : 40.0f;
    if (!(position.x - west < point.x && point.x < position.x + east && position.y - 35.0f < point.y &&
          point.y < position.y))
        return false;
    if (testOnly) return true;
    if (state.isEraserSelected()) {
        // The nest goes at its next step, its owner gone.
        if (Chaffinch* bird = owner(state.world)) MarkForRemoval(state, EntityType::Chaffinch, *bird);
        return true;
    }
    spawnChick(state, point);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// For the hunters
// ---------------------------------------------------------------------------------------------------

ChaffinchNest* FindChaffinchNest(GameWorld& world, uint64_t nestId) {
    return FindLivingAs<ChaffinchNest>(world, EntityType::ChaffinchNest, nestId);
}

// The tree is matched by type and id together, and the owner is looked up only for nests on that
// tree.
ChaffinchNest* OccupiedChaffinchNestOnTree(GameWorld& world, EntityType treeType, uint64_t treeId) {
    EntityVectorV2& nests = FinchNests(world);
    if (!nests.holdsClass<ChaffinchNest>()) return nullptr;
    for (int i = 0; i < nests.size(); ++i) {
        ChaffinchNest& nest = nests.at<ChaffinchNest>(i);
        if (nest.treeEntityType == treeType && nest.treeId == treeId && nest.isOccupied(world)) return &nest;
    }
    return nullptr;
}

PreyTaken TakeChaffinchNest(TreeGameState& state, ChaffinchNest& nest, float extraPoints) {
    EntityVectorV2& nests = FinchNests(state.world);
    // Marked before the owner is looked up, so the nest goes even when no bird is left to take and
    // the result is empty. The nest can still be read on the next line because the deletion is
    // pending.
    nests.markEntityForDeletion<ChaffinchNest>(nest);
    Chaffinch* bird = nest.owner(state.world);
    if (bird == nullptr) return {};
    return TakePrey(state, EntityType::Chaffinch, *bird, extraPoints);
}

} // namespace Process
