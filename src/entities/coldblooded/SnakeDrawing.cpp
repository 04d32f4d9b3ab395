// The adder is drawn in screen space from its posed mesh: scaled, turned to its way (the mesh is
// modelled with its head to the west) and tilted about its middle joint. The tongue flicks out now and
// then while it slithers; the open mouth shows at the start of a strike.
#include "entities/coldblooded/Snake.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "parameters/Noise.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"

#include <cmath>

namespace Process {

namespace {

constexpr uint32_t kSnakeHoverTint = 0x1EFFFFFF;
constexpr float kDrawMargin = 150.0f;
constexpr std::size_t kPivotJoint = 10;
// Triangle 0 is the open mouth, 1 to 4 the tongue, the body from 5 on.
constexpr int32_t kMouthTriangle = 0;
constexpr int32_t kTongueFirst = 1;
constexpr int32_t kBodyFirst = 5;

} // namespace

void Snake::render(const DrawState& state, ImDrawList* drawList) {
    if (mesh.pose.size() <= kPivotJoint || mesh.pose.size() != mesh.joints.size()) return;
    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Snake, *this);
    const float cameraScale = state.world.cameraScale;
    const vec2 q = state.worldToScreen(position + drawn.moveOffset);
    const float c = kDrawMargin * cameraScale;
    const vec2 view = state.view.viewSize;
    if (q.x < -c || q.x > view.x + c || q.y < -c || q.y > view.y + c) return;

    posedMesh().updatePosedVertices();
    if (mesh.posedVertices.size() < mesh.vertices.size()) return;
    const float t = state.world.t;
    const vec2 pivot = mesh.pose[kPivotJoint].position;
    const int32_t first =
        this->state == State::WalkForwards && SimplexNoise1D(2.0f * t + tongueNoiseOffset) > 0.4f
            ? kTongueFirst
            : kBodyFirst;
    const int32_t extra =
        this->state == State::Attacking && t - nextSlitherT + jumpAnimationStartOffsetT < 0.8f
            ? kMouthTriangle
            : -1;

    const std::vector<vec2> world = mesh.posedVertices;
    const float cs = std::cos(rotation);
    const float sn = std::sin(rotation);
    const float facing = -directionX; // the mesh's head points west
    for (vec2& v : mesh.posedVertices) {
        const vec2 d((v.x - pivot.x) * scale * facing * cameraScale, (v.y - pivot.y) * scale * cameraScale);
        v = q + vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
    const int32_t last = static_cast<int32_t>(mesh.triangles.size()) - 1;
    mesh.drawTriangleRange(drawList, extra, first, last);
    if (drawn.hovered) mesh.drawTriangleRangeTinted(drawList, kSnakeHoverTint, extra, first, last);
    mesh.posedVertices = world;
}

void DrawSnakes(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    EntityVectorV2& snakes = state.world.untypedContainer(EntityType::Snake);
    if (!snakes.holdsClass<Snake>()) return;
    const bool underWater = pass.layer != DrawLayer::Foreground;
    for (int i = 0; i < snakes.size(); ++i) {
        Snake& snake = snakes.at<Snake>(i);
        if (snake.isUnderwater == underWater) snake.render(state, drawList);
    }
}

} // namespace Process
