// The newt is its posed mesh. Without its tail, the body is drawn without the tail's triangles, and the
// tail is drawn once more where it fell: its posed shape moved so that its middle lies on the spot. The
// tail's triangles are those whose every corner follows a tail joint most.
#include "entities/coldblooded/Salamander.h"

#include "GameWorld.h"
#include "entities/AnimalKit.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <functional>

namespace Process {

namespace {

// The top byte is the opacity, as FillTriangles reads it: 0x1E is 30 of 255, so the hover pass
// lays a faint white over the body's own colours.
constexpr uint32_t kNewtHoverTint = 0x1EFFFFFF;

bool IsTailJoint(const SalamanderWalkAnimator& a, int32_t joint) {
    return joint == a._tailBaseJointI || joint == a._tailMid1JointI || joint == a._tailMid2JointI ||
           joint == a._tailTipJointI;
}

bool FollowsTail(const SalamanderWalkAnimator& a, const Vertex& v) {
    const auto heaviest = std::max_element(v.weights.begin(), v.weights.end(),
                                           [](const VertexWeight& x, const VertexWeight& y) { return x.value < y.value; });
    return IsTailJoint(a, heaviest->jointI);
}

// A triangle across the seam, with even one corner on the body, stays with the body. draw() uses
// this test and its negation, so no triangle is lost or drawn in both parts.
bool IsTailTriangle(const Mesh& mesh, const SalamanderWalkAnimator& a, const Triangle& t) {
    return std::all_of(t.indices.begin(), t.indices.end(),
                       [&](int32_t i) { return FollowsTail(a, mesh.vertices[static_cast<std::size_t>(i)]); });
}

void FillTriangles(const DrawState& state, ImDrawList* drawList, const Mesh& mesh, vec2 shift,
                   const std::function<bool(const Triangle&)>& chosen, const uint32_t* tint) {
    for (const Triangle& t : mesh.triangles) {
        if (!chosen(t)) continue;
        const uint32_t color = tint != nullptr ? *tint : PackMeshColor(t.color);
        if ((color >> 24) == 0) continue;
        ImVec2 corners[3];
        for (int k = 0; k < 3; ++k) {
            // The shift is in world units, so it is added before the conversion to the screen.
            const vec2 p = state.worldToScreen(mesh.posedVertices[static_cast<std::size_t>(t.indices[k])] + shift);
            corners[k] = ImVec2(p.x, p.y);
        }
        drawList->AddTriangleFilled(corners[0], corners[1], corners[2], color);
    }
}

// Only vertices are tested, and those of the whole mesh even when just the tail is to be drawn: a
// shifted body vertex on screen is enough to let the tail's fill run.
bool AnyOnScreen(const DrawState& state, const Mesh& mesh, vec2 shift) {
    const vec2 size = state.view.viewSize;
    return std::any_of(mesh.posedVertices.begin(), mesh.posedVertices.end(), [&](vec2 v) {
        const vec2 s = state.worldToScreen(v + shift);
        return s.x >= 0.0f && s.y >= 0.0f && s.x <= size.x && s.y <= size.y;
    });
}

} // namespace

void Salamander::draw(const DrawState& state, ImDrawList* drawList, bool skipBody) {
    // A newt whose legs could not be set up is not drawn: its mesh was never posed.
    if (!animator.error.empty() || mesh.joints.empty()) return;
    mesh.updatePosedVertices();
    // Triangles index posedVertices by the numbering of mesh.vertices, so a shorter posed list
    // would be read past its end.
    if (mesh.posedVertices.size() < mesh.vertices.size()) return;
    const DrawnEntity drawn = DrawnEntityOf(state, EntityType::Salamander, *this);
    const bool tailOn = hasTail();
    const auto body = [&](const Triangle& t) { return tailOn || !IsTailTriangle(mesh, animator, t); };
    if (!skipBody && AnyOnScreen(state, mesh, drawn.moveOffset)) {
        FillTriangles(state, drawList, mesh, drawn.moveOffset, body, nullptr);
        if (drawn.hovered) FillTriangles(state, drawList, mesh, drawn.moveOffset, body, &kNewtHoverTint);
    }
    const int32_t mid = animator._tailMid1JointI;
    if (tailOn || mid < 0 || static_cast<std::size_t>(mid) >= mesh.pose.size()) return;
    // With the middle tail joint posed at (120, 40) and the tail lying at (300, 50), the shift is
    // (180, 10): the joint lands on the spot and the rest keeps its shape around it.
    const vec2 shift = tailPosition - mesh.pose[static_cast<std::size_t>(mid)].position;
    if (!AnyOnScreen(state, mesh, shift)) return;
    FillTriangles(state, drawList, mesh, shift, [&](const Triangle& t) { return IsTailTriangle(mesh, animator, t); },
                  nullptr);
}

void DrawSalamanders(const DrawState& state, ImDrawList* drawList, const DrawPass& pass) {
    EntityVectorV2& newts = state.world.untypedContainer(EntityType::Salamander);
    if (!newts.holdsClass<Salamander>()) return;
    const bool underWater = pass.layer != DrawLayer::Foreground;
    for (int i = 0; i < newts.size(); ++i) {
        Salamander& newt = newts.at<Salamander>(i);
        if (underWater) {
            if (newt.isSubmerged()) newt.draw(state, drawList, false);
        } else {
            // A submerged newt's body belongs to the other pass, but the newt is still visited
            // here so that a tail it dropped can be drawn in the foreground.
            newt.draw(state, drawList, newt.isSubmerged());
        }
    }
}

} // namespace Process
