/*
 * Paints a small layered landscape with ImGui draw calls, taking nearly all its colours by name
 * from a parameter list. A season is first turned into a set of parameter names; the drawing looks
 * each colour up through that set, and PreviewParameterNames() hands out the same set, so the
 * names shown to the user match those drawn. Nothing is kept between calls, so an edited parameter
 * shows at the next drawing. Shapes are placed in fractions of the rectangle and painted from back
 * to front, later ones covering earlier ones.
 */
#include "ForestPreview.h"

#include "parameters/ParameterSet.h"
#include "parameters/Path.h"

#include <cmath>

namespace Process {

namespace {

// A grey that no document colour is expected to be, for a name the document lacks.
constexpr vec4 kMissingColor{0.5f, 0.5f, 0.5f, 1.0f};

ImU32 Packed(vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Grass and birch leaves have a fall name of their own; the other three seasons use the common
// names.
const char* GrassSeasonName(PreviewSeason season) {
    return season == PreviewSeason::Fall ? "earlyFall" : kPreviewSeasonNames[static_cast<int>(season)];
}

// NamesFor() fills these by position, so a field added or moved here needs the same change in its
// list.
struct SeasonNames {
    std::string sky, farMountains, nearMountains, farTrees, nearTrees, groundFill, groundEdge, grass, birchLeaves,
        water;
};

// Fall gives "game.colors.farTrees.fall" and "game.colors.ground.fallFill", but
// "game.colors.grass.earlyFall". The season indexes kPreviewSeasonNames, so it has to be one of
// the four enumerators.
SeasonNames NamesFor(PreviewSeason season) {
    const std::string s = kPreviewSeasonNames[static_cast<int>(season)];
    const std::string grass = GrassSeasonName(season);
    return {"game.colors.sky",
            "game.colors.farMountains",
            "game.colors.nearMountains",
            "game.colors.farTrees." + s,
            "game.colors.nearTrees." + s,
            "game.colors.ground." + s + "Fill",
            "game.colors.ground." + s + "Edge",
            "game.colors.grass." + grass,
            "trees.birch.leaf.colors." + grass,
            "game.colors.water"};
}

} // namespace

vec4 PreviewColor(const std::vector<Parameter>& parameters, const std::string& name, float time, vec4 fallback) {
    // The Color4 lookup comes first, so it wins when a name exists in both types.
    int32_t at = FindParameterIn(parameters, name, ParameterType::Color4);
    if (at < 0) at = FindParameterIn(parameters, name, ParameterType::Color3);
    if (at < 0) return fallback;
    const Parameter& parameter = parameters[static_cast<size_t>(at)];
    vec4 color = parameter.numericValue;
    // Only the first key frame's stops are read. Without stops the plain numeric value is the
    // result.
    if (!parameter.keyFrames.empty() && !parameter.keyFrames[0].stops.empty())
        color = EvaluateGradientOr(parameter.keyFrames[0].stops, time, color);
    // A Color3 is drawn opaque, whatever its fourth component holds.
    if (parameter.type == ParameterType::Color3) color.a = 1.0f;
    return color;
}

std::vector<std::string> PreviewParameterNames(PreviewSeason season) {
    const SeasonNames n = NamesFor(season);
    return {n.sky, n.farMountains, n.nearMountains, n.farTrees, n.nearTrees, n.groundFill, n.groundEdge, n.grass,
            n.birchLeaves, n.water};
}

void DrawForestPreview(ImDrawList& drawList, ImVec2 min, ImVec2 max, const std::vector<Parameter>& parameters,
                       PreviewSeason season, float time) {
    const SeasonNames n = NamesFor(season);
    auto color = [&](const std::string& name, float t) { return Packed(PreviewColor(parameters, name, t, kMissingColor)); };
    const float w = max.x - min.x, h = max.y - min.y;
    // (0, 0) is the top left corner and (1, 1) the bottom right, so a smaller fy lies higher up.
    auto at = [&](float fx, float fy) { return ImVec2(min.x + fx * w, min.y + fy * h); };
    // Some shapes reach past the rectangle, such as the last far mountain, which ends at 0.93 +
    // 0.22 = 1.15 of the width. Clipping cuts them off until the matching PopClipRect() at the
    // end.
    drawList.PushClipRect(min, max, true);
    drawList.AddRectFilled(min, max, color(n.sky, time));

    // Far and near mountains.
    for (int i = 0; i < 4; ++i) {
        const float c = 0.12f + 0.27f * static_cast<float>(i);
        drawList.AddTriangleFilled(at(c - 0.22f, 0.62f), at(c, 0.22f + 0.05f * static_cast<float>(i % 2)),
                                   at(c + 0.22f, 0.62f), color(n.farMountains, time));
    }
    for (int i = 0; i < 3; ++i) {
        const float c = 0.25f + 0.33f * static_cast<float>(i);
        drawList.AddTriangleFilled(at(c - 0.25f, 0.64f), at(c, 0.34f), at(c + 0.25f, 0.64f), color(n.nearMountains, time));
    }
    // Rows of distant trees.
    for (int i = 0; i <= 24; ++i)
        drawList.AddCircleFilled(at(static_cast<float>(i) / 24.0f, 0.6f), h * 0.035f, color(n.farTrees, time));
    // These circles reach down to 0.68 of the height; the ground, painted next from 0.66, covers
    // their lower rim.
    for (int i = 0; i <= 14; ++i)
        drawList.AddCircleFilled(at((static_cast<float>(i) + 0.5f) / 14.0f, 0.63f), h * 0.05f, color(n.nearTrees, time));

    // The ground, its edge and a pond.
    const float groundTop = 0.66f;
    drawList.AddRectFilled(at(0.0f, groundTop), max, color(n.groundFill, time));
    drawList.AddRectFilled(at(0.0f, groundTop), at(1.0f, groundTop + 0.025f), color(n.groundEdge, time));
    drawList.AddRectFilled(at(0.64f, groundTop + 0.005f), at(0.86f, groundTop + 0.06f), color(n.water, time));

    // Grass along the edge: each blade takes the gradient at its place.
    for (int i = 0; i < 90; ++i) {
        const float fx = (static_cast<float>(i) + 0.5f) / 90.0f;
        // Leaves the pond free with a margin of 0.01 on both sides: blade 56 at 0.628 is drawn,
        // blades 57 to 77 are skipped, and blade 78 at 0.872 is drawn again.
        if (fx > 0.63f && fx < 0.87f) continue;
        // The height, from 0.03 to 0.05, depends on the index alone, so the grass is uneven but
        // does not flicker between frames.
        const float tall = 0.03f + 0.02f * std::fabs(std::sin(static_cast<float>(i) * 1.7f));
        drawList.AddLine(at(fx, groundTop + 0.01f), at(fx + 0.004f, groundTop - tall), color(n.grass, fx), 2.0f);
    }

    // A birch: a pale trunk and a crown of leaf clusters across its gradient.
    drawList.AddRectFilled(at(0.28f, 0.3f), at(0.3f, groundTop + 0.01f), IM_COL32(232, 228, 218, 255));
    // Five dark marks down the left half of the trunk. Trunk and marks have fixed colours that no
    // parameter changes.
    for (int i = 0; i < 5; ++i)
        drawList.AddRectFilled(at(0.28f, 0.36f + 0.06f * static_cast<float>(i)),
                               at(0.29f, 0.37f + 0.06f * static_cast<float>(i)), IM_COL32(40, 40, 40, 255));
    // Nine clusters in steps of 0.7 radians, the last at 5.6, a little short of a full turn. Some
    // are pulled inwards, which fills the crown instead of leaving a ring. The leaf gradient is
    // read from 0 to 1 as i goes from 0 to 8.
    for (int i = 0; i < 9; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        const float fx = 0.29f + 0.07f * std::cos(a) * (i % 3 == 0 ? 0.5f : 1.0f);
        const float fy = 0.3f + 0.09f * std::sin(a) * (i % 2 == 0 ? 0.6f : 1.0f);
        drawList.AddCircleFilled(at(fx, fy), h * 0.06f, color(n.birchLeaves, static_cast<float>(i) / 8.0f));
    }
    drawList.PopClipRect();
}

} // namespace Process
