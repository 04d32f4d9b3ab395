/*
 * Flight, perch and prey helpers that birds share, none of which keeps state of its own: facing,
 * perch, buffers and kept bounds belong to the caller. World y grows downward, so higher means
 * smaller y and lifting a floor means taking the minimum. A perch travels as ids: ChoosePerch
 * fills a PerchRef, FindPerch resolves it to a tree and branch, and PerchPoint and PerchSway read
 * that place. Prey goes from NearestPrey, which answers a kind and an id, to HangPrey while it is
 * carried and LetGoOfPrey when it is dropped.
 */
#include "entities/birds/FlyingBird.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/AnimalKitGroundBound.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/GroundWalker.h"
#include "entities/mammals/Marten.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/LivingTrees.h"
#include "entities/trees/Tree.h"
#include "parameters/PathNearX.h"
#include "parameters/Random.h"

#include <algorithm>
#include <cmath>

namespace Process {

// ---------------------------------------------------------------------------------------------------
// Ground and water under a bird
// ---------------------------------------------------------------------------------------------------

float FlightGroundY(TreeGameState& state, float x) {
    return state.world.ground().surfaceHeightAt(state, x);
}

// Only the span and the surface are tested, not the bed, so a point far below the bottom still
// counts as inside. A point exactly on the surface or at either end is outside.
bool InsideWaterBody(TreeGameState& state, vec2 point) {
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (water.positionWest.x < point.x && point.x < water.positionEast.x && point.y > water.surfaceY)
            return true;
    }
    return false;
}

namespace {

// The floor lifted to the surface of a water body whose span holds x.
float LiftedToWater(TreeGameState& state, float x, float floor) {
    // With several bodies over x the highest surface wins. A floor of 500 becomes 450 under a
    // surface at 450, but stays 500 when the surface lies lower, at 520.
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (water.positionWest.x < x && x < water.positionEast.x && water.surfaceY < floor)
            floor = water.surfaceY;
    }
    return floor;
}

} // namespace

// The clearance is taken from the ground alone, and the water surface is used as it is. Ground at
// 600 with clearance 50 gives 550; a surface at 540 then makes the floor 540, not 490.
float FlightFloorY(TreeGameState& state, vec2 position, float clearance, bool liftToWater) {
    const float floor = state.world.ground().path.closestPointNearX(position).y - clearance;
    return liftToWater ? LiftedToWater(state, position.x, floor) : floor;
}

// Differs from the overload above only in the search for the ground point, which works with the
// caller's segments. Clearance and water are handled alike, so a change to one belongs in both.
float FlightFloorY(TreeGameState& state, vec2 position, float clearance, bool liftToWater,
                   KeptSegmentsNearX& segments) {
    const float floor = ClosestPointNearXKept(state.world.ground().path, position, segments).y - clearance;
    return liftToWater ? LiftedToWater(state, position.x, floor) : floor;
}

// Answers a y that is never lower than the bird already is: over ground at 600 with clearance 50,
// a bird at 580 is raised to 550 and one at 500 stays. When the bound holds, the path search is
// skipped and position.y stands in for the floor, but the water is still tested, since the bound
// covers only the ground.
float HeightKeptAboveFloor(TreeGameState& state, vec2 position, float clearance, bool liftToWater,
                           KeptGroundBound& bound, float reach) {
    const Path& ground = state.world.ground().path;
    // The bound shows the ground's part at position.y or under it, where it lowers nothing.
    const float floor = bound.keepsAbove(ground, position, clearance, reach)
                            ? position.y
                            : ground.closestPointNearX(position).y - clearance;
    return std::min(position.y, liftToWater ? LiftedToWater(state, position.x, floor) : floor);
}

// ---------------------------------------------------------------------------------------------------
// Cruising
// ---------------------------------------------------------------------------------------------------

vec2 CruiseAim(TreeGameState& state, vec2 position, float facing, float height) {
    const float aheadX = position.x + kCruiseLookAhead * facing;
    // The smaller y is the higher ground, so the bird starts to climb before it reaches a hill.
    // With ground at 600 here and 450 ahead, a height of 1300 aims at y -850.
    const float ground = std::min(FlightGroundY(state, position.x), FlightGroundY(state, aheadX));
    return vec2(aheadX, ground - height);
}

// Blends from cruise height at a distance of 2000 to the point's height at 1000. Cruising at 1300
// towards a point at 300, the height at 1500 is 1300 - 0.5 * 1000 = 800. The clamp holds the two
// ends beyond that stretch, and its limits are sorted because the point may be higher than the
// cruise.
float ApproachHeight(float cruiseHeight, float pointHeight, float distanceX) {
    const float h = cruiseHeight - (distanceX - 2000.0f) * 0.001f * (pointHeight - cruiseHeight);
    return std::clamp(h, std::min(pointHeight, cruiseHeight), std::max(pointHeight, cruiseHeight));
}

// The step is speed times dt long however near the aim is: at speed 330 and dt 0.1 the bird moves
// 33, even with the aim 10 away.
vec2 FlyTowards(vec2 position, vec2 aim, float speed, float dt) {
    return position + SafeNormalize(aim - position) * speed * dt;
}

// Facing and mesh are flipped together, here and in FaceTowards; flipping only one would leave the
// figure pointing against its flight.
bool TurnAtRangeEdge(const EntityInfo& info, float& facing, float x, Mesh& mesh) {
    if (!BeyondHabitatEdge(info, facing, x)) return false;
    facing = -facing;
    mesh.mirrorX();
    return true;
}

void FaceTowards(float& facing, float fromX, float toX, Mesh& mesh) {
    // An equal x turns nothing, so a bird straight above or below its aim keeps its facing.
    if ((facing > 0.0f && fromX > toX) || (facing < 0.0f && fromX < toX)) {
        facing = -facing;
        mesh.mirrorX();
    }
}

// ---------------------------------------------------------------------------------------------------
// Perches
// ---------------------------------------------------------------------------------------------------

bool BranchIsPerch(const Branch& branch, vec2 treeFoot, const PerchRule& rule) {
    const float width = branch.boundsMax.x - branch.boundsMin.x;
    const float height = branch.boundsMax.y - branch.boundsMin.y;
    // boundsMax.y is the branch's lowest edge: with the foot at 1000 and minHeight 300 it must lie
    // above 700. Being wider than tall keeps out steep branches.
    return branch.boundsMax.y < treeFoot.y - rule.minHeight && width > rule.minWidth && width > height;
}

// The draw is among branches, not trees, so a tree with more fitting branches is likelier to be
// chosen. On failure the perch is left as it was.
bool ChoosePerch(TreeGameState& state, const PerchRule& rule, PerchCandidates& buffer, PerchRef& perch) {
    std::vector<PerchCandidates::Candidate>& found = buffer.candidates;
    found.clear();
    ForEachTreeWithId(state.world, [&](EntityType type, uint64_t id, Tree& tree) {
        if (tree.treeBranches.empty()) return;
        for (const int32_t i : tree.treeBranches[0].ancestorIndices) {
            // The indices come from stored branch data, so each is checked against the container
            // before it is used.
            if (i < 0 || i >= tree.treeBranches.size()) continue;
            const Branch& branch = tree.treeBranches[i];
            if (!BranchIsPerch(branch, tree.position, rule)) continue;
            found.push_back({type, id, tree.treeBranches.idOfEntityAtIndex(i), branch.length});
        }
    });
    if (found.empty()) return false;
    const int32_t pick = state.world.random.intRange(0, static_cast<int32_t>(found.size()) - 1);
    const PerchCandidates::Candidate& chosen =
        found[static_cast<std::size_t>(std::clamp<int32_t>(pick, 0, static_cast<int32_t>(found.size()) - 1))];
    perch.treeType = chosen.treeType;
    perch.treeId = chosen.treeId;
    perch.branchId = chosen.branchId;
    // The middle is measured from the length at the time of choosing; FindPerch refuses the perch
    // if the branch is later shorter than this offset.
    perch.offset = chosen.length * 0.5f;
    return true;
}

// Looks the ids up anew, so a felled tree or lost branch gives an empty place instead of a stale
// pointer. An offset of 100 chosen on a branch 200 long is refused once that branch measures 80.
PerchPlace FindPerch(TreeGameState& state, const PerchRef& perch) {
    if (!isTreeType(perch.treeType) || perch.branchId == 0) return {};
    EntityVectorV2* trees = ReferencedContainer(state.world, perch.treeType, perch.treeId);
    if (trees == nullptr || !HoldsTrees(*trees)) return {};
    Tree* tree = trees->findEntity<Tree>(perch.treeId);
    if (tree == nullptr) return {};
    Branch* branch = tree->treeBranches.findEntity(perch.branchId);
    if (branch == nullptr || perch.offset > branch->length) return {};
    return PerchPlace{tree, branch};
}

vec2 PerchPoint(const PerchPlace& place, const PerchRef& perch) {
    // The branch is read without a check, so the place must be one that FindPerch found; PerchSway
    // needs the same.
    return place.branch->targetPath.pointAtDistance(perch.offset, vec2(0.0f));
}

vec2 PerchSway(TreeGameState& state, const PerchPlace& place, const PerchRef& perch, vec2 at) {
    if (place.tree->health <= 0.0f) return vec2(0.0f);
    // Only the displacement is answered, so the caller adds it to the resting point.
    return place.branch->windDisplaced(state, at, perch.offset) - at;
}

// ---------------------------------------------------------------------------------------------------
// Prey
// ---------------------------------------------------------------------------------------------------

bool HasEmptyBounds(const Entity& entity) {
    // Both axes must have no extent; a box that is flat in one direction only does not count as
    // empty.
    return entity.boundsMin.x == entity.boundsMax.x && entity.boundsMin.y == entity.boundsMax.y;
}

bool FishDeeperThan(TreeGameState& state, EntityType type, const Entity& prey, float depth) {
    const EntityInfo* info = state.entityInfo(type);
    if (info == nullptr || !info->hasAttribute(EntityAttribute::Fish)) return false;
    for (const WaterBody& water : state.world.entityVector<WaterBody>(EntityType::WaterBody)) {
        if (!(water.positionWest.x < prey.position.x && prey.position.x < water.positionEast.x)) continue;
        if (!(water.surfaceY < prey.position.y)) continue;
        // The first water body that holds the fish decides. With the surface at 400, a fish at 650
        // is 250 deep and so beyond a depth of 200.
        return prey.position.y - water.surfaceY > depth;
    }
    return false;
}

// Compares squared distances, which order the same without a root. On a tie the earlier one found
// stays, so the order of kinds matters there. A negative fishDepth switches the depth test off,
// and with no prey at all the answer keeps the type None.
PreyRef NearestPrey(TreeGameState& state, std::span<const EntityType> kinds, vec2 from, float fishDepth,
                    const Entity* self) {
    PreyRef best;
    float best2 = 0.0f;
    for (const EntityType kind : kinds) {
        const EntityTypeRecord& record = state.entityTypeRecord(kind);
        if (record.hasNoContainer || !record.begin || !record.end || !record.idOfEntity) continue;
        for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
            Entity& prey = *it;
            if (&prey == self) continue;
            if (fishDepth >= 0.0f && FishDeeperThan(state, kind, prey, fishDepth)) continue;
            const vec2 d = prey.position - from;
            const float distance2 = d.x * d.x + d.y * d.y;
            // best2 means nothing until a first prey is taken, hence the test of the type before
            // it.
            if (best.type != EntityType::None && !(distance2 < best2)) continue;
            best = PreyRef{kind, record.idOfEntity(prey)};
            best2 = distance2;
        }
    }
    return best;
}

bool HangPrey(TreeGameState& state, Entity& prey, EntityType preyType, vec2 grip, float hang, float facing,
              std::span<const EntityType> turnWalkers) {
    if (HasEmptyBounds(prey)) return false;
    const vec2 size = prey.boundsMax - prey.boundsMin;
    // Taken before the box is moved, so the position keeps its place within the box.
    const vec2 inBounds = prey.position - prey.boundsMin;
    // The box is centred on the grip, with the grip a share `hang` of its height below its top. A
    // box 80 wide and 40 tall, gripped at (500, 300) with hang 0.25, gets its minimum corner at
    // (460, 290).
    prey.boundsMin = vec2(grip.x - 0.5f * size.x, grip.y - hang * size.y);
    prey.boundsMax = prey.boundsMin + size;
    prey.position = prey.boundsMin + inBounds;
    if (prey.directionX == facing) return true;
    const bool turnsWalker = std::find(turnWalkers.begin(), turnWalkers.end(), preyType) != turnWalkers.end();
    // A walker turned in the air turns its mesh and its steps too, so it walks on the way it now faces
    // once it is let go.
    if (turnsWalker && preyType == EntityType::Deer &&
        state.world.untypedContainer(EntityType::Deer).holdsClass<Deer>()) {
        Deer& deer = static_cast<Deer&>(prey);
        TurnWalker(deer.mesh, deer.animator, deer.directionX);
    }
    if (turnsWalker && preyType == EntityType::Marten &&
        state.world.untypedContainer(EntityType::Marten).holdsClass<Marten>())
        static_cast<Marten&>(prey).turnWhileCarried(facing);
    // Set after the walkers' turns, because TurnWalker is handed the deer's direction from before
    // the change.
    prey.directionX = facing;
    return true;
}

void LetGoOfPrey(TreeGameState& state, EntityType type, uint64_t id) {
    if (Entity* prey = FindLiving(state, type, id)) {
        const vec2 where = prey->position;
        // HangPrey writes position and box directly, so the prey's own setPosition is run once
        // here, at the spot where it is let go.
        prey->setPosition(state, where);
    }
}

// ---------------------------------------------------------------------------------------------------
// The bird's mesh
// ---------------------------------------------------------------------------------------------------

std::string CheckBirdMesh(const Mesh& mesh, const BirdMeshNeeds& needs) {
    // The first unmet need is reported as text, and an empty text means the mesh will do. Callers
    // can then index joints, triangles and animations below the needed counts.
    if (mesh.rootJointIndex() < 0) return "it has no root joint";
    if (static_cast<int32_t>(mesh.joints.size()) < needs.joints || mesh.pose.size() != mesh.joints.size())
        return "it has " + std::to_string(mesh.joints.size()) + " joints (posed " +
               std::to_string(mesh.pose.size()) + "), " + std::to_string(needs.joints) + " are needed";
    if (static_cast<int32_t>(mesh.triangles.size()) < needs.triangles)
        return "it has " + std::to_string(mesh.triangles.size()) + " triangles, " +
               std::to_string(needs.triangles) + " are needed";
    if (static_cast<int32_t>(mesh.animations.size()) < needs.animations)
        return "it has " + std::to_string(mesh.animations.size()) + " animations, " +
               std::to_string(needs.animations) + " are needed";
    return {};
}

vec2 PosedJoint(const Mesh& mesh, int32_t i, vec2 fallback) {
    if (i < 0 || static_cast<std::size_t>(i) >= mesh.pose.size()) return fallback;
    return mesh.pose[static_cast<std::size_t>(i)].position;
}

void ShiftPose(Mesh& mesh, vec2 offset) {
    // Only the joints move; the posed vertices follow when they are next computed from the pose.
    for (Joint& joint : mesh.pose)
        joint.position += offset;
}

bool RestFacesEast(const Mesh& mesh, int32_t front, int32_t back) {
    const auto n = static_cast<int32_t>(mesh.joints.size());
    // A missing joint gives the same answer as a mesh facing west. The rest joints are compared,
    // not the pose, so the current movement has no say.
    if (front < 0 || back < 0 || front >= n || back >= n) return false;
    return mesh.joints[static_cast<std::size_t>(front)].position.x >
           mesh.joints[static_cast<std::size_t>(back)].position.x;
}

} // namespace Process
