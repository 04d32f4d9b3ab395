// Filled triangles into the GUI library's draw list, in the order of `triangles`, so later triangles
// cover earlier ones. Nothing is cached and nothing is allocated here; the draw list grows itself.
#include "animation/Mesh.h"

#include "view/ViewMapping.h"
#include "widgets/ImGuiCompat.h"

#include <cmath>

namespace Process {

namespace {

ImVec2 ToImVec2(vec2 v) {
    return ImVec2(v.x, v.y);
}

// Corners from the posed vertices, mapped by `map`; triangles chosen by `selected(i)` until `stop(i)`.
template <typename Map, typename Color, typename Select>
void EmitPosed(const Mesh& mesh, ImDrawList* list, const Map& map, const Color& color, const Select& select) {
    // A mesh that was never posed (no joints) has no posed corners to draw.
    if (mesh.posedVertices.size() < mesh.vertices.size()) return;
    const int32_t count = static_cast<int32_t>(mesh.triangles.size());
    for (int32_t i = 0; i < count; ++i) {
        // The selector is asked in index order. A verdict of 2 or 3 ends the walk, so triangles
        // past the wanted range cost nothing.
        const int verdict = select(i); // 0 draw, 1 skip, 2 stop after drawing, 3 stop now
        if (verdict == 3) break;
        if (verdict == 1) continue;
        const Triangle& t = mesh.triangles[i];
        const uint32_t c = color(t);
        // The top byte of the packed colour is its alpha. An invisible triangle is not sent to the
        // draw list, but the stop verdict below is still obeyed.
        if ((c >> 24) != 0) {
            list->AddTriangleFilled(ToImVec2(map(mesh.posedVertices[t.indices[0]])),
                                    ToImVec2(map(mesh.posedVertices[t.indices[1]])),
                                    ToImVec2(map(mesh.posedVertices[t.indices[2]])), c);
        }
        if (verdict == 2) break;
    }
}

auto OwnColor() {
    return [](const Triangle& t) { return PackMeshColor(t.color); };
}
auto OneColor(uint32_t color) {
    return [color](const Triangle&) { return color; };
}
auto All() {
    return [](int32_t) { return 0; };
}
// Inclusive: with last = 2 the verdicts are 0, 0, 2, so triangles 0 to 2 are drawn. A last beyond
// the list draws them all.
auto FirstUpTo(int32_t last) {
    return [last](int32_t i) { return i >= last ? 2 : 0; };
}
// With extra = 2, first = 5 and last = 7, triangle 2 is drawn, 0, 1, 3 and 4 are skipped, 5 to 7
// are drawn and 8 stops the walk. The stop is tested first, so an extra above last is not reached.
auto Range(int32_t extra, int32_t first, int32_t last) {
    return [=](int32_t i) {
        if (i > last) return 3;
        if (i < first && i != extra) return 1;
        return 0;
    };
}
// Holds a reference, so the view has to outlive the returned function; the draw methods use it up
// within one call.
auto ThroughView(const ViewTransform& view) {
    return [&view](vec2 p) { return WorldToScreen(view, p); };
}
auto Screen() {
    return [](vec2 p) { return p; };
}

// Draws from the rest positions, so a mesh that was never posed is drawn too. Each corner is taken
// relative to the pivot, scaled, turned and then moved by `position`, which is where the pivot
// ends up. Turning after scaling keeps an uneven scale along the mesh's own axes.
template <typename Color>
void EmitRestTransformed(const Mesh& mesh, vec2 position, vec2 scale, vec2 anchor, float angle,
                         ImDrawList* list, const Color& color) {
    if (mesh.triangles.empty()) return;
    const vec2 lo = mesh.minVertexPosition();
    const vec2 hi = mesh.maxVertexPosition();
    // The anchor is a fraction of the box from lo to hi: with lo (0, 0), hi (4, 2) and anchor
    // (0.5, 1) the pivot is (2, 2).
    const vec2 pivot = lo + (hi - lo) * anchor;
    // A NaN angle counts as no turn; its sine and cosine would make every corner NaN.
    const bool turn = angle != 0.0f && !std::isnan(angle);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    auto place = [&](int32_t v) {
        vec2 local = (mesh.vertices[v].position - pivot) * scale;
        if (turn) local = vec2(local.x * c - local.y * s, local.x * s + local.y * c);
        return ToImVec2(local + position);
    };
    // A negative x scale mirrors the triangles and reverses their winding. Swapping the last two
    // corners turns it back, which matters to the library's anti-aliased edges.
    const bool flipped = scale.x < 0.0f;
    for (const Triangle& t : mesh.triangles) {
        const uint32_t col = color(t);
        if ((col >> 24) == 0) continue;
        const ImVec2 a = place(t.indices[0]);
        const ImVec2 b = place(t.indices[1]);
        const ImVec2 d = place(t.indices[2]);
        if (flipped) {
            list->AddTriangleFilled(a, d, b, col);
        } else {
            list->AddTriangleFilled(a, b, d, col);
        }
    }
}

} // namespace

void Mesh::draw(const ViewTransform& view, ImDrawList* list) const {
    EmitPosed(*this, list, ThroughView(view), OwnColor(), All());
}

void Mesh::drawTinted(const ViewTransform& view, ImDrawList* list, uint32_t color) const {
    // EmitPosed would skip each triangle of a fully transparent tint anyway; this saves the walk.
    if ((color >> 24) == 0) return;
    EmitPosed(*this, list, ThroughView(view), OneColor(color), All());
}

void Mesh::drawFirstTriangles(const ViewTransform& view, ImDrawList* list, int32_t lastIndex) const {
    EmitPosed(*this, list, ThroughView(view), OwnColor(), FirstUpTo(lastIndex));
}

void Mesh::drawFirstTrianglesTinted(const ViewTransform& view, ImDrawList* list, uint32_t color,
                                    int32_t lastIndex) const {
    EmitPosed(*this, list, ThroughView(view), OneColor(color), FirstUpTo(lastIndex));
}

void Mesh::drawScreenSpace(ImDrawList* list) const {
    EmitPosed(*this, list, Screen(), OwnColor(), All());
}

void Mesh::drawScreenSpaceTinted(ImDrawList* list, uint32_t color) const {
    EmitPosed(*this, list, Screen(), OneColor(color), All());
}

void Mesh::drawTriangleRange(ImDrawList* list, int32_t extraIndex, int32_t first, int32_t last) const {
    EmitPosed(*this, list, Screen(), OwnColor(), Range(extraIndex, first, last));
}

void Mesh::drawTriangleRangeTinted(ImDrawList* list, uint32_t color, int32_t extraIndex, int32_t first,
                                   int32_t last) const {
    EmitPosed(*this, list, Screen(), OneColor(color), Range(extraIndex, first, last));
}

void Mesh::drawRestTransformedColored(vec2 position, vec2 scale, vec2 anchor, float angle,
                                      ImDrawList* list) const {
    EmitRestTransformed(*this, position, scale, anchor, angle, list, OwnColor());
}

void Mesh::drawRestTransformed(vec2 position, vec2 scale, vec2 anchor, float angle, ImDrawList* list,
                               uint32_t color) const {
    EmitRestTransformed(*this, position, scale, anchor, angle, list, OneColor(color));
}

} // namespace Process
