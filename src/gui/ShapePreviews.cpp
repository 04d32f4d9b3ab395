// The hand-drawn pictures of the water plants, the water, the stone, the fire and bark-beetle tools, the
// earthworm and the spider.
#include "gui/PreviewKinds.h"

#include "TreeGameState.h"
#include "gui/PreviewShared.h"
#include "parameters/Noise.h"
#include "parameters/Random.h"
#include "view/RendererLayers.h"
#include "view/TreeGameRenderer.h"
#include "widgets/DrawListAdditions.h"

#include <cmath>
#include <numbers>

namespace Process {

namespace {

// Turns a point of the 40 by 40 picture box into screen pixels, with p as its top left corner and
// y pointing down. For p = (100, 50) and s = 2, the point (20, 40) lands at (140, 130).
ImVec2 ShapeAt(vec2 p, float x, float y, float s) {
    return ImVec2(p.x + x * s, p.y + y * s);
}

// The strip begins at half the box's height, so the upper half stays empty.
void DrawWaterBodyPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    PreviewStripFrom(p, drawList, 20.0f, PreviewWaterColor(state), s);
}

// The water over the lower part of the box in its own, translucent colour, drawn last so that it
// covers the foot of what stands in it.
void DrawWaterInFront(vec2 p, ImDrawList* drawList, const TreeGameState& state, float top, float s) {
    PreviewStripFrom(p, drawList, top, ColorToU32(state.parameters.game.colors.water), s);
}

// A stalk from the bottom of the water with four short fronds at its top.
void DrawGreenAlgaePicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    PreviewSquare(p, drawList, PreviewWaterColor(state), s);
    const ImU32 c = PreviewColor(state.parameters.plants.greenAlgae.color, 0.0f);
    const ImVec2 b = ShapeAt(p, 20.0f, 40.0f, s);
    // The top of the stalk, at height 15 in the box; the frond offsets below start here, and
    // negative ones point up.
    const ImVec2 v(b.x, b.y - 25.0f * s);
    PathLineToEx(drawList, b, 2.0f * s, c, c);
    PathLineToEx(drawList, v, 2.0f * s, c, c);
    PathStrokeEx(drawList);
    for (const vec2 d : {vec2(-10.0f, -4.0f), vec2(10.0f, -4.0f), vec2(-6.0f, -6.0f), vec2(6.0f, -6.0f)})
        drawList->AddLine(v, ImVec2(v.x + d.x * s, v.y + d.y * s), c, 2.0f * s);
}

// Two tiers of a stem under water, each ending in a pair of pointed leaves.
void DrawPondWeedPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    PreviewSquare(p, drawList, PreviewWaterColor(state), s);
    const ImU32 c = PreviewColor(state.parameters.plants.pondWeed.color, 0.0f);
    const float u = p.x + 20.0f * s;
    const float y0 = p.y + 40.0f * s;
    // Scales only the leaves' widths, while their heights use s directly. A tip reaches 24 * 0.63
    // = 15.12 units from the stem, which keeps it between 4.88 and 35.12 in the box.
    const float k = 0.63f * s;
    for (int i = 0; i < 2; ++i) {
        // The first tier runs from 0 to 15 above the bottom and the second from 15 to 30, so the
        // stem ends 10 units below the top of the box.
        const float low = 15.0f * static_cast<float>(i);
        const float high = std::min(low + 15.0f, 30.0f);
        drawList->AddLine(ImVec2(u, y0 - low * s), ImVec2(u, y0 - high * s), c, 2.0f * s);
        const float y = y0 - high * s;
        for (const float side : {1.0f, -1.0f}) {
            drawList->PathLineTo(ImVec2(u + side * 24.0f * k, y));
            drawList->PathLineTo(ImVec2(u + side * 4.0f * k, y + 3.36f * s));
            drawList->PathLineTo(ImVec2(u, y));
            drawList->PathLineTo(ImVec2(u + side * 8.0f * k, y - 5.04f * s));
            drawList->PathFillConvex(c);
        }
    }
}

// A tall stem with two blade leaves rising out of shallow water.
void DrawReedPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    PreviewStripFrom(p, drawList, 30.0f, PreviewWaterColor(state), s);
    const ImU32 c = PreviewColor(state.parameters.plants.reed.color, 0.0f);
    drawList->AddLine(ShapeAt(p, 20.0f, 39.0f, s), ShapeAt(p, 20.0f, 0.0f, s), c, 3.0f * s);
    // Together with side this forms a small frame of 0.6 units per step, so one list of corners
    // serves both leaves and sideSign mirrors it. The right leaf starts at (20, 27) and its tip
    // lies 14.4 across and 9.6 up, at (34.4, 17.4).
    const vec2 up(0.0f, -0.6f * s);
    for (const auto& [y, sideSign] : {std::pair{27.0f, 1.0f}, std::pair{13.0f, -1.0f}}) {
        const vec2 side(0.6f * s * sideSign, 0.0f);
        const vec2 f(p.x + 20.0f * s, p.y + y * s);
        drawList->PathLineTo(ToImVec2(f + 24.0f * side + 16.0f * up));
        drawList->PathLineTo(ToImVec2(f + 4.0f * side - 4.0f * up));
        drawList->PathLineTo(ToImVec2(f));
        drawList->PathLineTo(ToImVec2(f + 8.0f * side + 12.0f * up));
        drawList->PathFillConvex(c);
    }
    // Has the same top as the strip behind the plant, so both water lines coincide and only the
    // stem below 30 is tinted.
    DrawWaterInFront(p, drawList, state, 30.0f, s);
}

// A white flower on a floating pad.
void DrawWaterLilyPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    PreviewStripFrom(p, drawList, 20.0f, PreviewWaterColor(state), s);
    const ImU32 c = PreviewColor(state.parameters.plants.waterLily.color, 0.0f);
    const vec2 o(p.x + 20.0f * s, p.y + 20.0f * s);
    // Two units of length for the petals: g for the first two, t for the others. They still form
    // an even fan, since 4.9 * 3 and 0.7 * 21 both give 14.7, and 3.92 * 3 and 0.56 * 21 both give
    // 11.76. Changing one unit alone makes the flower lopsided.
    const float g = 3.0f * s;
    const float t = 21.0f * s;
    drawList->AddLine(ToImVec2(o + vec2(0.0f, 20.0f * s)), ToImVec2(o), c, 2.0f * s);
    const vec2 petals[9] = {
        vec2(-4.9f * g, -1.4f * g),   vec2(-3.92f * g, -2.8f * g), vec2(-0.32f * t, -0.6f * t),
        vec2(-0.16f * t, -0.65f * t), vec2(0.0f, -0.7f * t),       vec2(0.16f * t, -0.65f * t),
        vec2(0.32f * t, -0.6f * t),   vec2(0.56f * t, -0.4f * t),  vec2(0.7f * t, -0.2f * t)};
    // Drawn before the pad, which then covers the point where the petals meet.
    for (const vec2 end : petals)
        drawList->AddLine(ToImVec2(o), ToImVec2(o + end), IM_COL32_WHITE, 2.0f * s);
    // The pad's heights are plain pixels: it stays a thin disc seen from the side at any scale.
    for (const float side : {1.0f, -1.0f}) {
        drawList->PathLineTo(ImVec2(o.x, o.y + 1.4f));
        drawList->PathLineTo(ImVec2(o.x + side * 8.4f * s, o.y - 1.344f));
        // Each half reaches past the middle to the other side, so the two overlap and the pad
        // spans 2 * 19.32 = 38.64 of the box's 40 units.
        drawList->PathLineTo(ImVec2(o.x - side * 19.32f * s, o.y - 3.36f));
        drawList->PathLineTo(ImVec2(o.x - side * 16.8f * s, o.y - 1.008f));
        drawList->PathFillConvex(c);
    }
    DrawWaterInFront(p, drawList, state, 20.0f, s);
}

void DrawStonePicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    // The middle of the gradient stands for the stone's whole range of colours.
    const vec4 color = EvaluateGradient(state.parameters.game.stone.color, 0.5f);
    // A tenth darker than the face with the same alpha: a channel of 0.5 becomes 0.45.
    const vec4 rim(vec3(color) * 0.9f, color.a);
    const ImVec2 centre = ShapeAt(p, 20.0f, 20.0f, s);
    drawList->AddCircleFilled(centre, 15.0f * s, ColorToU32(color));
    // With 0 segments ImGui picks the number from the radius, so the rim stays round at larger
    // scales.
    drawList->AddCircle(centre, 15.0f * s, ColorToU32(rim), 0, 2.0f * s);
}

// A glow with flame triangles in it, added to what lies behind as the fires of the world are; the
// blend is reset after it, so whatever follows in the list is drawn normally again.
void DrawFirePicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const FireParameters& fire = state.parameters.tools.fire;
    // Seeded afresh on each call, so the flames are the same in every frame. Each draw takes the
    // next number, so adding, removing or reordering draws changes the whole picture.
    Random random(98234, 98234);
    // Only recorded here; the blend changes when the draw list is rendered, for the commands that
    // follow it.
    drawList->AddCallback(SetOverlayBlendMode, nullptr);
    vec4 glow = fire.bgColor;
    glow.a = 0.3f;
    glow *= 0.3f;
    // Set after the multiplication, which would otherwise scale it as well. The colour ends at 0.3
    // of the parameter while alpha falls as the glowiness rises: 0.25 gives 0.225, and 1 gives 0,
    // leaving pure added light.
    glow.a = (1.0f - fire.bgGlowiness) * 0.3f;
    AddGlowDisc(drawList, ShapeAt(p, 20.0f, 20.0f, s), 20.0f * s, ColorToU32(glow));
    constexpr float kThird = 2.0f * std::numbers::pi_v<float> / 3.0f;
    for (int i = 0; i < 15; ++i) {
        // Centres lie between 10 and 30 and a corner is at most 9 away, so the flames stay between
        // 1 and 39 in the box.
        const float y = p.y + random.range(10.0f, 30.0f) * s;
        const float x = p.x + random.range(10.0f, 30.0f) * s;
        const float a = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float r = random.range(5.0f, 9.0f) * s;
        vec4 q = EvaluateGradient(fire.startColor, random.range(0.0f, 1.0f));
        // The colour is multiplied by its own alpha before that alpha is reduced: with alpha 0.8
        // and glowiness 0.5 the colour is scaled by 0.8 and alpha becomes 0.4.
        q = vec4(vec3(q) * q.a, q.a * (1.0f - fire.particleGlowiness));
        const auto corner = [&](float angle) {
            return ImVec2(x + r * std::cos(angle), y + r * std::sin(angle));
        };
        // Corners a third of a turn apart make an equilateral triangle, turned by the random
        // angle.
        drawList->AddTriangleFilled(corner(a), corner(a + kThird), corner(a + 2.0f * kThird), ColorToU32(q));
    }
    drawList->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// A cloud of beetles.
void DrawBarkBeetleSwarmPicture(vec2 p, ImDrawList* drawList, float s) {
    // A fixed seed on each call keeps the beetles in place from frame to frame.
    Random random(765456, 765456);
    for (int i = 0; i < 80; ++i) {
        const float radius = random.range(1.0f, 1.5f) * s;
        // With the largest radius of 1.5, the discs stay between 5.5 and 34.5 in the box.
        const float y = p.y + random.range(7.0f, 33.0f) * s;
        const float x = p.x + random.range(7.0f, 33.0f) * s;
        drawList->AddCircleFilled(ImVec2(x, y), radius, 0xFF282832);
    }
}

// A wriggling worm across a square of earth, with round ends.
void DrawEarthwormPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    drawList->AddRectFilled(ShapeAt(p, 0.0f, 0.0f, s), ShapeAt(p, 40.0f, 40.0f, s),
                            ColorToU32(state.parameters.game.colors.ground.preview), 5.0f * s, 0);
    const ImU32 c = ColorToU32(state.parameters.animals.earthworm.color);
    const vec2 start(p.x + 5.0f * s, p.y + 20.0f * s);
    ImVec2 first;
    ImVec2 last;
    for (int i = 0; i <= 15; ++i) {
        // Sixteen points run from 5 to 35 across the box. The noise is read at fixed places, so
        // the worm has the same bends each time and does not move.
        const float u = static_cast<float>(i) / 15.0f;
        const ImVec2 point(start.x + 30.0f * s * u, start.y + 3.0f * s * SimplexNoise1D(3.0f * u + 342.31f));
        // The end points are kept because PathStroke empties the path, and the round ends are
        // drawn after it.
        if (i == 0) first = point;
        last = point;
        drawList->PathLineTo(point);
    }
    drawList->PathStroke(c, 0, 3.0f * s);
    // The radius is half the stroke's width of 3, so the ends continue the body without a step.
    drawList->AddCircleFilled(first, 1.5f * s, c);
    drawList->AddCircleFilled(last, 1.5f * s, c);
}

// A round body with four legs to each side.
void DrawSpiderPicture(vec2 p, ImDrawList* drawList, float s) {
    constexpr ImU32 kSpiderColor = 0xFF323232;
    const ImVec2 c = ShapeAt(p, 20.0f, 20.0f, s);
    drawList->AddCircleFilled(c, 5.0f * s, kSpiderColor);
    for (const float degrees : {40.0f, 10.0f, -20.0f, -50.0f}) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        // With y pointing down, positive angles lie below the body: 40 degrees gives about (11.5,
        // 9.6), to the lower right. The second line negates x alone and so mirrors the leg to the
        // left.
        const ImVec2 e(15.0f * s * std::cos(a), 15.0f * s * std::sin(a));
        // Legs start at the centre, but the part over the body does not show because both have the
        // same opaque colour.
        drawList->AddLine(c, ImVec2(c.x + e.x, c.y + e.y), kSpiderColor, 1.25f * s);
        drawList->AddLine(c, ImVec2(c.x - e.x, c.y + e.y), kSpiderColor, 1.25f * s);
    }
}

} // namespace

// Returns true when the kind has a picture here, and false without drawing otherwise, so the
// caller can tell that the box is still empty. A new picture needs its own case.
bool DrawShapePreview(vec2 p, ImDrawList* drawList, EntityType type, const TreeGameState& state, float s) {
    switch (type) {
    case EntityType::WaterBody:
        DrawWaterBodyPicture(p, drawList, state, s);
        return true;
    case EntityType::GreenAlgae:
        DrawGreenAlgaePicture(p, drawList, state, s);
        return true;
    case EntityType::PondWeed:
        DrawPondWeedPicture(p, drawList, state, s);
        return true;
    case EntityType::Reed:
        DrawReedPicture(p, drawList, state, s);
        return true;
    case EntityType::WaterLily:
        DrawWaterLilyPicture(p, drawList, state, s);
        return true;
    case EntityType::Stone:
        DrawStonePicture(p, drawList, state, s);
        return true;
    case EntityType::Fire:
        DrawFirePicture(p, drawList, state, s);
        return true;
    case EntityType::BarkBeetleSwarm:
        DrawBarkBeetleSwarmPicture(p, drawList, s);
        return true;
    case EntityType::Earthworm:
        DrawEarthwormPicture(p, drawList, state, s);
        return true;
    case EntityType::Spider:
        DrawSpiderPicture(p, drawList, s);
        return true;
    default:
        return false;
    }
}

} // namespace Process
