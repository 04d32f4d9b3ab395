// The pictures of the animals drawn from their meshes: the rest pose of the kind's mesh centred on a
// point of the box, at a scale of its own (a negative x scale mirrors it), over a background. Each kind
// adds its row as it is built.
#include "TreeGameState.h"
#include "animation/Mesh.h"
#include "base/Angles.h"
#include "gui/PreviewKinds.h"
#include "gui/PreviewShared.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace Process {

namespace {

enum class MeshBackground { None, GroundStrip, WaterSquare, WaterStrip, BarkStrip };

struct MeshPreview {
    EntityType type;
    const char* file;
    float loadScale;
    vec2 scale;
    vec2 position;
    MeshBackground background = MeshBackground::None;
    float stripTop = 0.0f; // where a ground or water strip begins
    float angle = 0.0f;
    // The triangles before this one (an open mouth, a tongue the kind shows only now and then) are left
    // out of the picture.
    int32_t firstTriangle = 0;
    // Mesh units up and down a wave along the body's length, for a long thin body that would show
    // as a line: the adder lies in a curve as it does on the ground.
    float wave = 0.0f;
};

// Every picture faces west, as the walkers' meshes are modelled; the hare's mesh looks east, so its
// picture is mirrored.
constexpr MeshPreview kPreviews[] = {
    {EntityType::Squirrel, "squirrel.json", 1.0f, {0.11f, 0.11f}, {20.0f, 19.5f}, MeshBackground::GroundStrip,
     35.0f},
    {EntityType::Stickleback, "stickleback.json", 1.0f, {0.08f, 0.08f}, {20.0f, 20.0f},
     MeshBackground::WaterSquare},
    {EntityType::Perch, "perch.json", 1.0f, {0.06f, 0.06f}, {20.0f, 20.0f}, MeshBackground::WaterSquare},
    {EntityType::Pike, "pike.json", 1.0f, {0.041f, 0.041f}, {20.0f, 20.0f}, MeshBackground::WaterSquare},
    {EntityType::Catfish, "catfish.json", 1.0f, {0.041f, 0.041f}, {20.0f, 20.0f}, MeshBackground::WaterSquare},
    {EntityType::Deer, "deer.json", 1.0f, {0.07f, 0.07f}, {20.0f, 20.0f}, MeshBackground::GroundStrip, 35.0f},
    {EntityType::Hare, "hare.json", 1.0f, {-0.1f, 0.1f}, {20.0f, 22.0f}, MeshBackground::GroundStrip, 35.0f},
    {EntityType::Vole, "vole.json", 1.0f, {0.11f, 0.11f}, {22.0f, 24.0f}, MeshBackground::GroundStrip, 35.0f},
    {EntityType::Reindeer,
     "reindeer.json",
     1.0f,
     {0.037f, 0.037f},
     {20.0f, 18.0f},
     MeshBackground::GroundStrip,
     32.0f},
    {EntityType::WoodGrouse,
     "wood_grouse.json",
     1.0f,
     {0.045f, 0.045f},
     {20.0f, 18.0f},
     MeshBackground::GroundStrip,
     34.0f},
    {EntityType::Salamander,
     "salamander.json",
     1.0f,
     {0.05f, 0.05f},
     {20.0f, 20.0f},
     MeshBackground::GroundStrip,
     26.0f},
    // The adder without its open mouth and tongue, nearly the box's width, in a curve; drawn a little
    // thicker than it is, or it would be a line a pixel thick.
    {EntityType::Snake,
     "snake.json",
     1.0f,
     {0.095f, 0.2f},
     {20.0f, 21.0f},
     MeshBackground::GroundStrip,
     26.0f,
     0.0f,
     5,
     16.0f},
    {EntityType::Moose,
     "moose.json",
     1.0f,
     {0.05f, 0.05f},
     {20.0f, 20.0f},
     MeshBackground::GroundStrip,
     35.0f},
    {EntityType::Fox, "fox.json", 1.0f, {0.09f, 0.09f}, {20.0f, 24.0f}, MeshBackground::GroundStrip, 36.0f},
    // The chaffinch in its flight pose, wings up, facing west as it is modelled.
    {EntityType::Chaffinch, "bird.json", 1.0f, {0.085f, 0.085f}, {20.0f, 20.0f}},
    // The birds that never land are drawn on the wing, against the panel itself.
    {EntityType::SwiftBird, "swift.json", 1.0f, {0.5f, 0.5f}, {20.0f, 20.0f}},
    {EntityType::Seagull, "seagull.json", 1.0f, {0.045f, 0.045f}, {20.0f, 20.0f}},
    {EntityType::Wolverine,
     "wolverine.json",
     1.0f,
     {0.11f, 0.11f},
     {20.0f, 26.7f},
     MeshBackground::GroundStrip,
     36.0f},
    {EntityType::Bear, "bear.json", 1.0f, {0.07f, 0.07f}, {20.0f, 25.5f}, MeshBackground::GroundStrip, 36.0f},
    {EntityType::Wolf, "wolf.json", 1.0f, {0.12f, 0.12f}, {20.0f, 24.0f}, MeshBackground::GroundStrip, 36.0f},
    {EntityType::Lynx, "lynx.json", 1.0f, {0.07f, 0.07f}, {20.0f, 24.0f}, MeshBackground::GroundStrip, 36.0f},
    {EntityType::Hedgehog,
     "hedgehog.json",
     1.0f,
     {0.075f, 0.075f},
     {20.0f, 27.0f},
     MeshBackground::GroundStrip,
     30.0f},
    {EntityType::Snail, "snail.json", 1.0f, {0.09f, 0.09f}, {20.0f, 21.0f}, MeshBackground::GroundStrip, 32.0f},
    {EntityType::Frog, "frog.json", 1.0f, {0.075f, 0.075f}, {20.0f, 21.0f}, MeshBackground::GroundStrip, 32.0f},
    {EntityType::Dragonfly, "dragonfly.json", 1.0f, {0.06f, 0.06f}, {20.0f, 20.0f}},
    // The birds of prey in the air, wings raised.
    {EntityType::Eagle, "eagle.json", 1.0f, {0.046f, 0.046f}, {20.0f, 20.0f}},
    {EntityType::Owl, "owl.json", 1.0f, {0.056f, 0.056f}, {20.0f, 20.0f}},
    {EntityType::Marten, "marten.json", 1.0f, {0.06f, 0.06f}, {21.0f, 27.0f}, MeshBackground::GroundStrip, 31.0f},
    {EntityType::Badger, "badger.json", 1.0f, {0.075f, 0.075f}, {20.0f, 27.0f}, MeshBackground::GroundStrip, 31.0f},
    // The flower visitors on the wing: the small bumblebee enlarged, the butterfly wings raised (its mesh
    // faces east, so it is mirrored to look west with the others).
    {EntityType::Bumblebee, "bumblebee.json", 1.0f, {0.093f, 0.093f}, {20.0f, 20.0f}},
    {EntityType::Butterfly, "butterfly.json", 1.0f, {-0.31f, 0.31f}, {20.0f, 20.0f}},
    // The woodpecker on the wing beside a strip of bark, its beak towards it.
    {EntityType::Woodpecker, "woodpecker.json", 1.0f, {0.5f, 0.5f}, {23.0f, 20.0f}, MeshBackground::BarkStrip},
    // The swan on its water, the surface just under its body's widest part.
    {EntityType::Swan, "swan.json", 1.0f, {0.085f, 0.085f}, {20.0f, 20.0f}, MeshBackground::WaterStrip, 32.0f},
    {EntityType::Beaver, "beaver.json", 1.0f, {0.075f, 0.075f}, {20.0f, 27.0f}, MeshBackground::GroundStrip, 31.0f},
    {EntityType::WildBoar,
     "wild_boar.json",
     1.0f,
     {0.07f, 0.07f},
     {20.0f, 27.0f},
     MeshBackground::GroundStrip,
     31.0f},
    // The hive as it hangs, against the panel itself.
    {EntityType::BeeHive, "bee_hive.json", 1.0f, {0.28f, 0.28f}, {20.0f, 21.0f}},
};

const MeshPreview* PreviewOf(EntityType type) {
    for (const MeshPreview& preview : kPreviews)
        if (preview.type == type) return &preview;
    return nullptr;
}

void DrawBackground(vec2 p, ImDrawList* drawList, const MeshPreview& preview, const TreeGameState& state, float s) {
    switch (preview.background) {
    case MeshBackground::None:
        return;
    case MeshBackground::GroundStrip:
        PreviewStripFrom(p, drawList, preview.stripTop, ColorToU32(state.parameters.game.colors.ground.preview), s);
        return;
    case MeshBackground::WaterSquare:
        PreviewSquare(p, drawList, PreviewWaterColor(state), s);
        return;
    case MeshBackground::WaterStrip:
        PreviewStripFrom(p, drawList, preview.stripTop, PreviewWaterColor(state), s);
        return;
    case MeshBackground::BarkStrip:
        drawList->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + 8.0f * s, p.y + 40.0f * s), 0xFF505064, 5.0f * s,
                                kPreviewLeftCorners);
        return;
    }
}

// The shape a row draws: the loaded mesh itself, or, for a row that leaves triangles out or bends the
// body, that copy of its vertices and triangles in `shape`.
const Mesh& DrawnShape(const MeshPreview& preview, const Mesh& mesh, Mesh& shape) {
    if (preview.firstTriangle == 0 && preview.wave == 0.0f) return mesh;
    shape.vertices = mesh.vertices;
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(preview.firstTriangle), mesh.triangles.size());
    shape.triangles.assign(mesh.triangles.begin() + static_cast<std::ptrdiff_t>(first), mesh.triangles.end());
    if (preview.wave != 0.0f && !mesh.vertices.empty()) {
        const float west = mesh.minVertexPosition().x;
        const float length = std::max(mesh.maxVertexPosition().x - west, 1.0f);
        // A wave and a quarter along the body.
        constexpr float kTurns = 1.25f;
        for (Vertex& vertex : shape.vertices)
            vertex.position.y +=
                preview.wave * std::sin(2.0f * kPi * kTurns * (vertex.position.x - west) / length);
    }
    return shape;
}

} // namespace

bool HasMeshPreview(EntityType type) {
    return PreviewOf(type) != nullptr;
}

bool DrawMeshPreview(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state, float s) {
    const MeshPreview* preview = PreviewOf(type);
    if (preview == nullptr) return false;
    DrawBackground(topLeft, drawList, *preview, state, s);
    // A mesh that could not be read is cached empty and draws nothing over its background.
    Mesh shape;
    const Mesh& mesh = DrawnShape(*preview, state.loadMesh(preview->file, preview->loadScale), shape);
    mesh.drawRestTransformedColored(topLeft + preview->position * s, preview->scale * s, vec2(0.5f, 0.5f),
                                    preview->angle, drawList);
    return true;
}

MeshPreviewPlacement MeshPreviewPlacementOf(EntityType type, TreeGameState& state) {
    MeshPreviewPlacement placement;
    const MeshPreview* preview = PreviewOf(type);
    if (preview == nullptr) return placement;
    Mesh shape;
    const Mesh& mesh = DrawnShape(*preview, state.loadMesh(preview->file, preview->loadScale), shape);
    if (mesh.triangles.empty()) return placement;
    // As drawRestTransformedColored places them: the middle of the rest bounds on the row's point.
    const vec2 pivot = (mesh.minVertexPosition() + mesh.maxVertexPosition()) * 0.5f;
    const float c = std::cos(preview->angle);
    const float sn = std::sin(preview->angle);
    const auto place = [&](vec2 p) {
        const vec2 local = (p - pivot) * preview->scale;
        return preview->position + vec2(local.x * c - local.y * sn, local.x * sn + local.y * c);
    };
    placement.low = vec2(FLT_MAX);
    placement.high = vec2(-FLT_MAX);
    for (const Triangle& triangle : mesh.triangles)
        for (const int32_t index : triangle.indices) {
            const vec2 p = place(mesh.vertices[static_cast<std::size_t>(index)].position);
            placement.low = glm::min(placement.low, p);
            placement.high = glm::max(placement.high, p);
        }
    placement.drawn = true;
    if (const int32_t head = mesh.jointIndex("Head"); head >= 0) {
        placement.hasHead = true;
        placement.facesWest = place(mesh.joints[static_cast<std::size_t>(head)].position).x < preview->position.x;
    }
    return placement;
}

} // namespace Process
