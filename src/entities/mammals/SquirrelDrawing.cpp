// Squirrels are drawn by the world view from the kind's two cached meshes (the golden one for golden
// squirrels), each placed, scaled, bobbed and tilted as it runs, with the carried seed at its mouth.
#include "GameWorld.h"
#include "animation/Mesh.h"
#include "entities/AnimalKit.h"
#include "entities/mammals/Squirrel.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/GameParameters.h"
#include "parameters/TreeParameters.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

#include <cmath>

namespace Process {

namespace {

// The meshes are modelled some nine times larger than a squirrel stands in the world.
constexpr float kSquirrelMeshScale = 0.11f;
// The world view culls a squirrel by its bounds widened by this much.
constexpr float kSquirrelCullMargin = 10.0f;
// The seed hangs a little below and in front of that point (world units, before the facing).
constexpr vec2 kSquirrelSeedOffset{-6.0f, 14.0f};

float Lerp(vec2 span, float a) {
    return span.x * (1.0f - a) + span.y * a;
}

void FillSquirrel(ImDrawList* drawList, const Mesh& mesh, const std::vector<vec2>& screen, bool mirrored,
                  const uint32_t* tint) {
    const std::size_t n = screen.size();
    for (const Triangle& t : mesh.triangles) {
        const auto i0 = static_cast<std::size_t>(t.indices[0]);
        auto i1 = static_cast<std::size_t>(t.indices[1]);
        auto i2 = static_cast<std::size_t>(t.indices[2]);
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        // A mirrored squirrel keeps its triangles' winding.
        if (mirrored) std::swap(i1, i2);
        const uint32_t color = tint != nullptr ? *tint : PackMeshColor(t.color);
        drawList->AddTriangleFilled(ImVec2(screen[i0].x, screen[i0].y), ImVec2(screen[i1].x, screen[i1].y),
                                    ImVec2(screen[i2].x, screen[i2].y), color);
    }
}

} // namespace

vec2 SquirrelMouthRestPoint(const Mesh& mesh) {
    // The meshes are made with the lower corner of the snout as their first vertex.
    if (mesh.vertices.empty()) return vec2(0.0f);
    return mesh.vertices[0].position;
}

void DrawSquirrels(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& squirrels = state.world.untypedContainer(EntityType::Squirrel);
    if (!squirrels.holdsClass<Squirrel>() || squirrels.size() == 0) return;
    const Mesh& plain = state.loadMesh(Squirrel::kMeshFile, 1.0f);
    const Mesh& golden = state.loadMesh(Squirrel::kGoldenMeshFile, 1.0f);
    if (plain.vertices.empty()) return;
    const vec2 lo = plain.minVertexPosition();
    const vec2 hi = plain.maxVertexPosition();
    const vec2 centre = (lo + hi) * 0.5f;
    const float height = hi.y - lo.y;
    const SquirrelParameters& values = state.parameters.animals.squirrel;
    std::vector<vec2> screen;

    for (int i = 0; i < squirrels.size(); ++i) {
        const Squirrel& squirrel = squirrels.at<Squirrel>(i);
        const Mesh& mesh = squirrel.isGolden && !golden.vertices.empty() ? golden : plain;
        const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Squirrel, squirrels.idOfEntityAtIndex(i),
                                                squirrel.position);
        vec2 shift = drawn.moveOffset;
        // Held by a bird the player drags, it moves with the bird.
        if (squirrel.captorEntityType != EntityType::None && squirrel.captorEntityType == state.movingEntityType &&
            squirrel.captorEntityId == state.movingEntityId) {
            if (const Entity* captor = FindLiving(state.world, squirrel.captorEntityType, squirrel.captorEntityId))
                shift = state.pointerWorldPosition - captor->position;
        }
        if (!state.isBoxOnScreen(squirrel.boundsMin + shift, squirrel.boundsMax + shift, kSquirrelCullMargin))
            continue;
        const vec2 p = squirrel.position + shift;

        // It bobs and tilts with the distance it has run.
        const float d = squirrel.distanceTraveled;
        const float q1 = (std::sin(d * values.scaleSpeed) + 1.0f) * 0.5f;
        const float q2 = (std::sin(d * values.rotationSpeed) + 1.0f) * 0.5f;
        const float sx = squirrel.scale.x;
        const float sy = squirrel.scale.y * Lerp(values.scaleSpan, q1);
        const float angle = glm::radians(Lerp(values.rotationSpan, q2));
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const vec2 origin(p.x, p.y - 0.5f * kSquirrelMeshScale * height);
        const auto place = [&](vec2 rest) {
            const vec2 v = rest - centre;
            const vec2 turned(c * v.x - s * v.y, s * v.x + c * v.y);
            return vec2(turned.x * kSquirrelMeshScale * sx, turned.y * kSquirrelMeshScale * sy) + origin;
        };
        screen.resize(mesh.vertices.size());
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k)
            screen[k] = state.worldToScreen(place(mesh.vertices[k].position));

        // The seed first, held behind the snout: the head is drawn over its top.
        if (squirrel.hasSeed && HasSeedParameters(squirrel.treeEntityType)) {
            const TreeSeedParameters& seed = SeedParametersOf(state.parameters, squirrel.treeEntityType).seed;
            const vec2 at = place(SquirrelMouthRestPoint(mesh)) +
                            vec2(kSquirrelSeedOffset.x * sx, kSquirrelSeedOffset.y * sy);
            const float length = seed.maxLength * state.view.scale;
            DrawSeedShape(state.view, drawList, vec2(0.0f, 1.0f), vec2(1.0f, 0.0f), state.worldToScreen(at),
                          seed.color, length, length * seed.widthToLength, static_cast<int>(seed.shapeIndex),
                          squirrel.seedRandomSeed);
        }
        FillSquirrel(drawList, mesh, screen, sx < 0.0f, nullptr);
        if (drawn.hovered) FillSquirrel(drawList, mesh, screen, sx < 0.0f, &kHoverTint);
    }
}

} // namespace Process
