// Chaffinches and their nests are drawn by the world view from the kind's two cached meshes. A bird is a
// copy of the three-joint bird mesh posed in screen space: its body at the bird, its wing beating in
// flight (folded while it sits on its nest) and the whole body tilting to and fro. A nesting bird and
// its nest sway with the branch point they sit on.
#include "GameWorld.h"
#include "animation/Mesh.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/AnimalKit.h"
#include "entities/birds/Chaffinch.h"
#include "entities/trees/Branch.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

#include <cmath>

namespace Process {

namespace {

constexpr uint32_t kFinchHoverTint = 0x1EFFFFFF;
// Drawn while within this many screen pixels (times the camera scale) of the view.
constexpr float kFinchViewMargin = 100.0f;

bool FinchPointNearView(const DrawState& state, vec2 world) {
    const vec2 s = state.worldToScreen(world);
    const float margin = kFinchViewMargin * state.view.scale;
    return s.x > -margin && s.x < state.viewSize.x + margin && s.y > -margin && s.y < state.viewSize.y + margin;
}

// The nest's branch, when its tree and branch still stand; `tree` is set with it.
const Branch* FinchDrawnNestBranch(const DrawState& state, const ChaffinchNest& nest, const Tree** tree) {
    Tree* found = FindTree(state.world, nest.treeEntityType, nest.treeId);
    *tree = found;
    if (found == nullptr) return nullptr;
    return found->treeBranches.findEntity(nest.branchId);
}

// How far the wind moves the branch point the nest sits on: nothing on a dead tree.
vec2 FinchNestSway(const DrawState& state, const ChaffinchNest& nest, vec2 point) {
    const Tree* tree = nullptr;
    const Branch* branch = FinchDrawnNestBranch(state, nest, &tree);
    if (branch == nullptr || tree->health <= 0.0f) return vec2(0.0f);
    return branch->windDisplaced(state, point, nest.branchOffset) - point;
}

// A bird mesh the drawing cannot pose is refused once, in the log, and no bird is drawn from it.
bool FinchMeshUsable(const Mesh& mesh) {
    static bool refusalLogged = false;
    WILDMERE_PROCESS_RESET("the chaffinch mesh's refusal logged", [] { refusalLogged = false; });
    if (mesh.joints.size() == Chaffinch::kMeshJointCount && mesh.pose.size() == Chaffinch::kMeshJointCount)
        return true;
    if (!refusalLogged) {
        refusalLogged = true;
        LOG_ERROR("The chaffinch mesh \"{:s}\" has {:d} joints, not {:d}: no chaffinch is drawn",
                  Chaffinch::kMeshFile, mesh.joints.size(), Chaffinch::kMeshJointCount);
    }
    return false;
}

void DrawFinch(const DrawState& state, ImDrawList* drawList, const Mesh& birdMesh, Mesh& scratch,
               EntityType type, int index) {
    EntityVectorV2& birds = state.world.untypedContainer(type);
    const Chaffinch& bird = birds.at<Chaffinch>(index);
    if (bird.currentAction == Chaffinch::Action::OutsideForest) return;
    const uint64_t id = birds.idOfEntityAtIndex(index);
    const bool adult = type == EntityType::Chaffinch;

    vec2 p = bird.position;
    const DrawnEntity drawn = adult ? DrawnEntityOf(state, type, id, bird.position) : DrawnEntity{};
    p += drawn.moveOffset;
    // Held by a bird of prey the player drags, it moves with the hunter.
    if (bird.captorEntityType != EntityType::None && bird.captorEntityType == state.movingEntityType &&
        bird.captorEntityId == state.movingEntityId) {
        if (const Entity* captor = FindLiving(state.world, bird.captorEntityType, bird.captorEntityId))
            p += state.pointerWorldPosition - captor->position;
    }
    if (!FinchPointNearView(state, p)) return;

    scratch = birdMesh;
    scratch.scaleUniform(bird.scale * state.view.scale);

    const ChaffinchNest* nest =
        bird.nestId != 0 ? FindLivingAs<ChaffinchNest>(state.world, EntityType::ChaffinchNest, bird.nestId) : nullptr;
    const bool sitting = bird.currentAction == Chaffinch::Action::Nesting && nest != nullptr;
    float facing = bird.forward.x <= 0.0f ? 1.0f : -1.0f;
    if (sitting) facing = nest->isFlipped ? -1.0f : 1.0f;

    const ChaffinchParameters& values = state.parameters.animals.chaffinch;
    const float u = (std::sin(bird.age * values.rotationSpeed) + 1.0f) * 0.5f;
    const float angle = glm::radians((1.0f - u) * values.rotationSpan.x + u * values.rotationSpan.y);

    const vec2 sway = sitting ? FinchNestSway(state, *nest, p) : vec2(0.0f);
    const vec2 at = state.worldToScreen(p + sway);

    // The three joints in screen space around the body.
    const vec2 rest0 = scratch.joints[0].position;
    for (std::size_t j = 0; j < Chaffinch::kMeshJointCount; ++j)
        scratch.pose[j].position = scratch.joints[j].position - rest0 + at;
    if (facing < 0.0f) scratch.mirrorX();
    if (!sitting) {
        const float y1 = scratch.pose[1].position.y;
        const float y2 = scratch.pose[2].position.y;
        scratch.pose[2].position.y = (y2 - y1) * (std::sin(bird.age * 20.0f) * 0.6f + 0.4f) + y1;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (std::size_t j = 1; j < Chaffinch::kMeshJointCount; ++j) {
        const vec2 d = scratch.pose[j].position - at;
        scratch.pose[j].position = at + vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    }
    scratch.updatePosedVertices();
    scratch.drawScreenSpace(drawList);
    if (adult && drawn.hovered) scratch.drawScreenSpaceTinted(drawList, kFinchHoverTint);
}

} // namespace

void DrawChaffinches(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& adults = state.world.untypedContainer(EntityType::Chaffinch);
    EntityVectorV2& chicks = state.world.untypedContainer(EntityType::ChaffinchChick);
    const bool anyAdult = adults.holdsClass<Chaffinch>() && adults.size() > 0;
    const bool anyChick = chicks.holdsClass<Chaffinch>() && chicks.size() > 0;
    if (!anyAdult && !anyChick) return;
    const Mesh& birdMesh = state.loadMesh(Chaffinch::kMeshFile, Chaffinch::kMeshScale);
    if (!FinchMeshUsable(birdMesh)) return;
    // One working copy, posed afresh for every bird.
    thread_local Mesh scratch;
    if (anyAdult)
        for (int i = 0; i < adults.size(); ++i)
            DrawFinch(state, drawList, birdMesh, scratch, EntityType::Chaffinch, i);
    if (anyChick)
        for (int i = 0; i < chicks.size(); ++i)
            DrawFinch(state, drawList, birdMesh, scratch, EntityType::ChaffinchChick, i);
}

void DrawChaffinchNests(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& nests = state.world.untypedContainer(EntityType::ChaffinchNest);
    if (!nests.holdsClass<ChaffinchNest>() || nests.size() == 0) return;
    Mesh& mesh = state.loadMesh(ChaffinchNest::kMeshFile, ChaffinchNest::kMeshScale);
    if (mesh.vertices.empty()) return;
    const vec2 centre = (mesh.minVertexPosition() + mesh.maxVertexPosition()) * 0.5f;
    for (int i = 0; i < nests.size(); ++i) {
        const ChaffinchNest& nest = nests.at<ChaffinchNest>(i);
        if (!nest.isBuilt()) continue; // not drawn until its owner has come home
        const Tree* tree = nullptr;
        if (FinchDrawnNestBranch(state, nest, &tree) == nullptr) continue;
        if (!FinchPointNearView(state, nest.position)) continue;
        const vec2 p = nest.position + FinchNestSway(state, nest, nest.position);
        const float g = nest.isFlipped ? -1.0f : 1.0f;
        // The mesh is flipped about its box's centre and set down by the nest's point, the centre
        // and a little towards its opening and up: the cup sits on the branch, not around its point.
        const vec2 shift(centre.x + p.x + 10.0f * g, centre.y + p.y - 10.0f);
        mesh.posedVertices.resize(mesh.vertices.size());
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
            const vec2 v = mesh.vertices[k].position;
            mesh.posedVertices[k] = vec2((v.x - centre.x) * g + centre.x + shift.x, v.y + shift.y);
        }
        mesh.draw(state.view, drawList);
        if (IsHovered(state, EntityType::ChaffinchNest, nests.idOfEntityAtIndex(i)))
            mesh.drawTinted(state.view, drawList, kFinchHoverTint);
    }
}

} // namespace Process
