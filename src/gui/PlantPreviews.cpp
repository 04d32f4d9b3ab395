// The hand-drawn pictures of the small flowers, grasses, mosses, lichens and fungi.
#include "gui/PreviewKinds.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "gui/PreviewShared.h"
#include "parameters/Noise.h"
#include "parameters/Random.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Process {

namespace {

constexpr float kPlantPi = std::numbers::pi_v<float>;

// Turns a place in the picture, in interface units with y downwards, into a screen point. With p
// at (100, 50) and s = 2, the place (20, 4) lands on (140, 58).
ImVec2 PlantAt(vec2 p, float x, float y, float s) {
    return ImVec2(p.x + x * s, p.y + y * s);
}

// The offset is added as it is, so callers multiply it by the scale first.
ImVec2 PlantPlus(ImVec2 a, vec2 d) {
    return ImVec2(a.x + d.x, a.y + d.y);
}

// As y points down the screen, a positive angle turns clockwise: (1, 0) turned by a quarter circle
// becomes (0, 1), which points down.
vec2 PlantTurned(vec2 v, float radians) {
    const float c = std::cos(radians);
    const float n = std::sin(radians);
    return vec2(v.x * c - v.y * n, v.x * n + v.y * c);
}

// Strands hanging from a branch, each of four pieces of varying thickness tapering to nothing.
void DrawLichenPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    // The fixed seed gives the same strands on every frame; without it they would flicker. The
    // numbers come from one sequence, so an extra draw anywhere changes everything drawn after it.
    // The other pictures with a `Random` work the same way.
    Random random(9323, 9323);
    // `n - 1` is a divisor below, so the count has to stay above 1.
    const int n = random.intRange(4, 6);
    const float width = 4.0f * static_cast<float>(n);
    const ImVec2 base = PlantAt(p, 20.0f, 4.0f, s);
    for (int i = 0; i < n; ++i) {
        const float h = random.uniform(0.5f, 1.0f);
        // Spreads the strands evenly about the base: five strands have a width of 20 units and run
        // from -10 to +10.
        const float x = base.x + (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) * width * s;
        const ImU32 c = PreviewColor(state.parameters.plants.lichen.color, random.range(0.0f, 1.0f));
        for (int j = 0; j < 5; ++j) {
            // The fifth point has no thickness, which gives the strand its pointed end; no random
            // number is used up for it.
            const float q = j < 4 ? random.range(1.0f, 2.0f) : 0.0f;
            const ImVec2 point(x + random.range(-0.5f, 0.5f) * s,
                               base.y + static_cast<float>(j) * h * 8.75f * s);
            PathLineToEx(drawList, point, q * s * 0.75f, c, c);
        }
        PathStrokeEx(drawList);
    }
}

// A shelf on the edge of a trunk: the rounded top, the paler underside and a stripe along the rim.
void DrawBracketFungiPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const BracketFungiParameters& fungi = state.parameters.plants.bracketFungi;
    drawList->AddRectFilled(PlantAt(p, 0.0f, 0.0f, s), PlantAt(p, 9.0f, 40.0f, s), 0xFF505064, 5.0f * s,
                            kPreviewLeftCorners);
    // The corner where the shelf meets the trunk; both halves and the stripe are built from it.
    const ImVec2 a = PlantAt(p, 9.0f, 20.0f, s);
    const float length = 27.0f * s;
    for (int k = 0; k <= 15; ++k) {
        const float u = static_cast<float>(k) / 15.0f;
        // The top stands 9 units high at the trunk and falls to the corner's level at the tip, 27
        // units out. Halfway it is still 9 * 0.75 = 6.75 high, which makes the rounded back.
        drawList->PathLineTo(ImVec2(a.x + length * u, a.y - 9.0f * s * (1.0f - u * u)));
    }
    // Leads the outline back through the corner to its first point, so the filled shape is closed.
    drawList->PathLineTo(a);
    drawList->PathLineTo(ImVec2(a.x, a.y - 9.0f * s));
    PathFillTriangleFan(drawList, PreviewColor(fungi.color, 1.0f));

    drawList->PathLineTo(a);
    for (int j = 0; j <= 15; ++j) {
        const float u = static_cast<float>(j) / 15.0f;
        // This edge runs the other way, from the tip back to the trunk. The root makes it drop
        // quickly at first: a quarter of the way along it is already 2.7 of its final 5.4 units
        // deep.
        drawList->PathLineTo(ImVec2(a.x + length * (1.0f - u), a.y + 5.4f * s * std::sqrt(u)));
    }
    drawList->PathLineTo(a);
    PathFillTriangleFan(drawList, PreviewColor(fungi.bottomColor, 1.0f));

    // The stripe keeps its thickness in plain pixels at every interface scale.
    const ImU32 stripe = ColorToU32(fungi.stripeColor);
    // Drawn after both halves so that it covers the seam between them, thinning to nothing at the
    // tip.
    PathLineToEx(drawList, a, 1.5f, stripe, stripe);
    PathLineToEx(drawList, ImVec2(a.x + 27.0f * s, a.y), 0.0f, stripe, stripe);
    PathStrokeEx(drawList);
}

void DrawTallGrassPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const ImU32 c = PreviewColor(state.parameters.game.colors.grass.summer, 0.0f);
    const ImVec2 b = PlantAt(p, 22.0f, 38.5f, s);
    // Each blade is a path of two points, 3 units thick at the foot and 2 at the tip.
    PathLineToEx(drawList, b, 3.0f * s, c, c);
    PathLineToEx(drawList, PlantPlus(b, vec2(3.0f, -30.0f) * s), 2.0f * s, c, c);
    PathStrokeEx(drawList);
    PathLineToEx(drawList, PlantPlus(b, vec2(-4.0f, 0.0f) * s), 3.0f * s, c, c);
    // Both offsets count from `b`, not from this blade's own foot: it stands at x = 18 and leans
    // left to 15, while the first leans right from 22 to 25.
    PathLineToEx(drawList, PlantPlus(b, vec2(-7.0f, -20.0f) * s), 2.0f * s, c, c);
    PathStrokeEx(drawList);
}

void DrawPoppyPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const PoppyParameters& poppy = state.parameters.plants.poppy;
    const ImVec2 b = PlantAt(p, 18.0f, 38.5f, s);
    const ImVec2 t = PlantPlus(b, vec2(3.0f, -30.0f) * s);
    const ImU32 k = PreviewColor(poppy.stemColors.summer, 1.0f);
    PathLineToEx(drawList, b, 3.0f * s, k, k);
    PathLineToEx(drawList, t, 2.0f * s, k, k);
    PathStrokeEx(drawList);
    // The corners go clockwise round a convex shape, as `PathFillConvex` requires; in another
    // order the outline could cross itself and fill wrongly.
    for (const vec2 d : {vec2(-7.0f, -5.0f), vec2(10.0f, -2.0f), vec2(1.0f, 3.0f), vec2(-2.0f, 2.0f)})
        drawList->PathLineTo(PlantPlus(t, d * s));
    drawList->PathFillConvex(PreviewColor(poppy.color, 0.0f));
}

// The seed ball: twenty spokes round the head.
void DrawDandelionPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const DandelionParameters& dandelion = state.parameters.plants.dandelion;
    Random random(43232, 43232);
    const ImVec2 h = PlantAt(p, 20.0f, 12.0f, s);
    drawList->AddLine(PlantAt(p, 19.0f, 38.0f, s), h, PreviewColor(dandelion.color, 0.0f), 2.0f * s);
    vec2 d(-1.0f, 0.0f);
    for (int i = 0; i < 20; ++i) {
        const ImU32 colour = PreviewColor(dandelion.seedColor, random.range(0.0f, 1.0f));
        // The uneven length gives the ball a slightly ragged rim.
        const float r = random.range(9.0f, 10.0f);
        drawList->AddLine(h, PlantPlus(h, d * r * s), colour, 1.2f * s);
        // Twenty turns of 18 degrees make exactly 360, so changing the number of spokes means
        // changing this angle too.
        d = PlantTurned(d, 18.0f * kPlantPi / 180.0f);
    }
}

void DrawDaisyPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const DaisyParameters& daisy = state.parameters.plants.daisy;
    Random random(652, 652);
    const ImVec2 h = PlantAt(p, 20.0f, 14.0f, s);
    drawList->AddLine(PlantAt(p, 19.0f, 38.0f, s), h, PreviewColor(daisy.stemColor, 1.0f), 2.0f * s);
    vec2 d(-1.0f, 0.0f);
    // Eighteen petals at 20 degrees close the circle.
    for (int i = 0; i < 18; ++i) {
        const ImU32 c = PreviewColor(daisy.flowerLeafColor, random.range(0.0f, 1.0f));
        const float r = random.range(10.0f, 11.0f) * s;
        // Thickness goes from zero at the centre to `s` halfway and 0.15 of it at the end, so a
        // petal is widest in its middle.
        PathLineToEx(drawList, h, 0.0f, c, c);
        PathLineToEx(drawList, PlantPlus(h, d * r * 0.5f), s, c, c);
        PathLineToEx(drawList, PlantPlus(h, d * r), 0.15f * s, c, c);
        PathStrokeEx(drawList);
        d = PlantTurned(d, 20.0f * kPlantPi / 180.0f);
    }
    // Comes last so that it hides the inner ends of the petals and the top of the stem.
    drawList->AddCircleFilled(h, 4.0f * s, PreviewColor(daisy.flowerColor, 0.5f));
}

// Two bells widening from their stalks, one at the top and one lower down on the other side.
void DrawBellflowerPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const BellflowerParameters& bellflower = state.parameters.plants.bellflower;
    Random random(65123, 65123);
    const ImU32 c0 = PreviewColor(bellflower.color, 0.0f);
    const vec2 foot(p.x + 19.0f * s, p.y + 38.0f * s);
    const vec2 top(p.x + 20.0f * s, p.y + 6.0f * s);
    drawList->AddLine(ToImVec2(foot), ToImVec2(top), c0, 2.0f * s);
    // Length and width are drawn once and shared, so both bells have the same size.
    const float b = random.range(8.0f, 9.0f) * s;
    const float w = random.range(10.0f, 11.0f) * s;
    const auto thickness = [w](float u) {
        // The tangent gives the flared outline: close to 0 at u = 0, about 0.45 of `w` at the
        // middle and nearly all of `w` at u = 1. The angle runs from -60 to 66 degrees and so
        // stays clear of the tangent's jump at 90.
        return (std::tan(0.7f * kPlantPi * u - kPlantPi / 3.0f) * 0.25f + 0.4375f) * w;
    };
    // `direction` has to be of length 1, as it is multiplied by both the stalk's length and the
    // bell's; any other length would stretch the flower.
    const auto bell = [&](vec2 from, vec2 direction, ImU32 colour) {
        // The bell starts 4 units out, at the end of its own short stalk.
        const vec2 start = from + direction * 4.0f * s;
        drawList->AddLine(ToImVec2(from), ToImVec2(start), c0, 2.0f * s);
        for (int m = 0; m <= 7; ++m) {
            const float u = static_cast<float>(m) / 7.0f;
            PathLineToEx(drawList, ToImVec2(start + direction * b * u), thickness(u), colour, colour);
        }
        PathStrokeEx(drawList);
    };
    bell(top, glm::normalize(vec2(4.0f, 2.0f)), PreviewColor(bellflower.flowerColor, 0.2f));
    // Three tenths of the way down the stem: from heights 6 and 38 that gives 4.2 + 11.4 = 15.6.
    // The direction is already of length 1.
    bell(top * 0.7f + foot * 0.3f, vec2(-0.70710677f, 0.70710677f),
         PreviewColor(bellflower.flowerColor, 0.8f));
}

// A cushion of small pointed leaves turned every way.
void DrawMossPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    Random random(4541, 4541);
    const vec2 centre(p.x + 20.0f * s, p.y + 20.0f * s);
    for (int i = 0; i < 17; ++i) {
        const ImU32 colour = PreviewColor(state.parameters.plants.moss.color, random.range(0.0f, 1.0f));
        // Each number is drawn in a statement of its own, because C++ does not fix the order in
        // which a call's arguments are evaluated, and another order would give another cushion.
        const float y = centre.y + random.range(-10.0f, 10.0f) * s;
        const float x = centre.x + random.range(-10.0f, 10.0f) * s;
        const float a = random.range(0.0f, 2.0f * kPlantPi);
        const vec2 o(x, y);
        // The corners are turned about the leaf's own middle before it is moved into place, so the
        // angle does not shift where the leaf lies.
        drawList->AddTriangleFilled(ToImVec2(o + PlantTurned(vec2(-7.0f, 7.0f) * s, a)),
                                    ToImVec2(o + PlantTurned(vec2(0.0f, -7.0f) * s, a)),
                                    ToImVec2(o + PlantTurned(vec2(7.0f, 7.0f) * s, a)), colour);
    }
}

// The stem wanders sideways with noise sampled every `step` units of height while the next point stays
// above `limit`.
std::vector<vec2> NoiseStemPoints(float s, float step, float limit, float noiseOffset) {
    std::vector<vec2> points;
    // Points are relative to the stem's foot and go upwards, so y becomes negative. The foot is
    // stored before any test, so the list has at least one point.
    vec2 point(0.0f);
    for (;;) {
        points.push_back(point);
        const float nextY = point.y - step * s;
        // With step 3, limit 35 and s = 1 the heights are 0, -3 and so on to -33, twelve points;
        // -36 ends the loop. A scale of 0 stops here at once, where the loop would otherwise never
        // end.
        if (!(nextY > -limit * s)) break;
        // The noise is read at the scaled height, so another scale gives a differently bent stem
        // and not just a larger one.
        point = vec2(point.x + 2.0f * s * SimplexNoise1D(point.y * 0.03f + noiseOffset), nextY);
    }
    return points;
}

// A woody stem with needle leaves below and a spike of flowers at the top.
void DrawHeatherPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const HeatherParameters& heather = state.parameters.plants.heather;
    Random random(6544, 6544);
    const vec2 base(p.x + 20.0f * s, p.y + 38.0f * s);
    // These are offsets from the foot, so `base` is added wherever they are used.
    const std::vector<vec2>& points = PreviewStemPointsFor(PreviewStem::Heather, s).points;
    for (const vec2 point : points)
        drawList->PathLineTo(ToImVec2(base + point));
    drawList->PathStroke(PreviewColor(heather.color, random.range(0.0f, 1.0f)), 0, 2.0f * s);
    float side = 1.0f;
    for (const vec2 point : points) {
        const vec2 x = base + point;
        // Changes side at each point, so leaves and flowers alternate left and right up the stem.
        side = -side;
        // At s = 1 the points from 0 to -24 get leaves, and those at -27, -30 and -33 get flowers.
        if (x.y >= base.y - 25.0f * s) {
            const float f = random.range(2.0f, 3.0f);
            const ImU32 colour = PreviewColor(heather.leafColor, random.range(0.0f, 1.0f));
            const float g = random.range(2.0f, 4.0f);
            // `f` sets the leaf's size and `g` how far it reaches out: with 2.5 and 3 the tip lies
            // 7.5 units to the side and 5 up.
            drawList->AddTriangleFilled(ToImVec2(x), ToImVec2(x + vec2(g * f * side * s, -2.0f * f * s)),
                                        ToImVec2(x + vec2(f * side * s, f * s)), colour);
        } else {
            const ImU32 colour = PreviewColor(heather.flowerColor, random.range(0.0f, 1.0f));
            drawList->AddCircleFilled(ToImVec2(x + vec2(2.0f * side * s, 0.0f)), 2.0f * s, colour);
        }
    }
}

// One stroke from a thin stalk that widens sharply into the funnel of the cap.
void DrawChanterellePicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    Random random(509123, 509123);
    const vec2 base(p.x + 20.0f * s, p.y + 38.0f * s);
    const std::vector<vec2>& points = PreviewStemPointsFor(PreviewStem::Chanterelle, s).points;
    // How much the cap adds to the stalk's thickness at the very top: between 8.4 and 14 units.
    const float e = random.range(0.3f, 0.5f) * 28.0f * s;
    const vec4 c = EvaluateGradient(state.parameters.plants.chanterelle.color, random.range(0.0f, 1.0f));
    // The last factor is 1 so that only the colour darkens and the opacity stays.
    const vec4 darker = c * vec4(0.87f, 0.87f, 0.87f, 1.0f);
    const float o = random.range(-6.0f, 2.0f) * s;
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k) {
        // A single point would make the divisor zero, so it is treated as the foot.
        const float u = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
        // The seventh power keeps the stalk slim until near the top. With `e` = 10 and s = 1 the
        // thickness is about 3.1 at half height, 5.1 at four fifths and 13 at the end.
        PathLineToEx(drawList, ToImVec2(base + points[k] + vec2(0.0f, o)), e * std::pow(u, 7.0f) + 3.0f * s,
                     ColorToU32(darker), ColorToU32(c));
    }
    PathStrokeEx(drawList);
}

// A stalk with sticky tentacles to both sides above its lowest part and a drop at the top.
void DrawSundewPicture(vec2 p, ImDrawList* drawList, const TreeGameState& state, float s) {
    const SundewParameters& sundew = state.parameters.plants.sundew;
    const vec2 base(p.x + 20.0f * s, p.y + 40.0f * s);
    const std::vector<vec2>& points = PreviewStemPointsFor(PreviewStem::Sundew, s).points;
    Random random(17325, 17325);
    for (const vec2 point : points)
        drawList->PathLineTo(ToImVec2(base + point));
    const ImU32 c0 = PreviewColor(sundew.color, random.range(0.0f, 1.0f));
    drawList->PathStroke(c0, 0, 2.0f * s);
    float side = 1.0f;
    // The 10 is in plain pixels.
    const float lowest = base.y - 28.0f * s + 10.0f;
    for (const vec2 point : points) {
        const vec2 x = base + point;
        for (int twice = 0; twice < 2; ++twice) {
            // Two turns per point give one tentacle on each side, left first. The turn comes
            // before the height test, but a skipped point uses up no random numbers.
            side = -side;
            if (!(x.y < lowest)) continue;
            const ImU32 k = PreviewColor(sundew.flowerColor, random.range(0.0f, 1.0f));
            const float v = random.range(-7.0f, -4.0f) * s;
            const float h = random.range(5.0f, 9.0f);
            const vec2 z(x.x + h * side * s, x.y + v);
            drawList->AddLine(ToImVec2(x), ToImVec2(z), c0, 2.0f * s);
            // Drawn after the line so that the drop covers the tentacle's end.
            drawList->AddCircleFilled(ToImVec2(z), 2.0f * s, k);
        }
    }
    // `back()` needs at least one point.
    if (points.empty()) return;
    // The last point is the highest, so the top drop sits 8 to 12 units above the stem's end.
    const vec2 x = base + points.back();
    const float v = random.range(-12.0f, -8.0f) * s;
    const float h = random.range(-2.0f, 2.0f) * s;
    const vec2 z = x + vec2(h, v);
    drawList->AddLine(ToImVec2(x), ToImVec2(z), c0, 2.0f * s);
    drawList->AddCircleFilled(ToImVec2(z), 2.0f * s,
                              PreviewColor(sundew.flowerColor, random.range(0.0f, 1.0f)));
}

} // namespace

const PreviewStemPoints& PreviewStemPointsFor(PreviewStem which, float s) {
    // One slot per stem, picked by the enum's value, so a further `PreviewStem` needs a larger
    // array. The returned reference points into it, and its points are replaced when the same stem
    // is asked for at another scale.
    static std::array<PreviewStemPoints, 3> lists;
    // Emptied lists make the next call build the points again.
    WILDMERE_PROCESS_RESET("the preview stems' points", [] { lists = {}; });
    PreviewStemPoints& list = lists[static_cast<std::size_t>(which)];
    // The exact comparison suits a scale that is passed unchanged from call to call; two scales
    // used in turn for one stem rebuild it each time.
    if (list.points.empty() || list.builtFor != s) {
        // Chanterelle and sundew share step, limit and noise offset, so at the same scale they
        // have the same curve.
        list.points = which == PreviewStem::Heather ? NoiseStemPoints(s, 3.0f, 35.0f, 54352.434f)
                                                    : NoiseStemPoints(s, 5.0f, 28.0f, 6938.244f);
        list.builtFor = s;
        ++list.builds;
    }
    return list;
}

// True means the picture has been drawn. A picture added above also needs its own case here to be
// reached.
bool DrawPlantPreview(vec2 p, ImDrawList* drawList, EntityType type, const TreeGameState& state, float s) {
    switch (type) {
    case EntityType::Lichen:
        DrawLichenPicture(p, drawList, state, s);
        return true;
    case EntityType::BracketFungi:
        DrawBracketFungiPicture(p, drawList, state, s);
        return true;
    case EntityType::TallGrass:
        DrawTallGrassPicture(p, drawList, state, s);
        return true;
    case EntityType::Poppy:
        DrawPoppyPicture(p, drawList, state, s);
        return true;
    case EntityType::Dandelion:
        DrawDandelionPicture(p, drawList, state, s);
        return true;
    case EntityType::Daisy:
        DrawDaisyPicture(p, drawList, state, s);
        return true;
    case EntityType::Bellflower:
        DrawBellflowerPicture(p, drawList, state, s);
        return true;
    case EntityType::Moss:
        DrawMossPicture(p, drawList, state, s);
        return true;
    case EntityType::Heather:
        DrawHeatherPicture(p, drawList, state, s);
        return true;
    case EntityType::Chanterelle:
        DrawChanterellePicture(p, drawList, state, s);
        return true;
    case EntityType::Sundew:
        DrawSundewPicture(p, drawList, state, s);
        return true;
    default:
        // Nothing has been drawn for this type, and the caller learns it from the result.
        return false;
    }
}

} // namespace Process
