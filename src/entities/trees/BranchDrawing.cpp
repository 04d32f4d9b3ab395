// One branch or root as one tapering stroke. Every branch of every tree on screen passes through
// here each frame, so the point step thins the stroke out as the camera zooms out and the wind is
// only sampled where the sway would be visible.
#include "entities/trees/Branch.h"
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/TreeParameters.h"
#include "widgets/DrawListAdditions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process {

using namespace TreeDrawing;

namespace {

// How far a stem reaches below its base point, hiding the seam with the ground.
constexpr float kStemBaseExtension = 200.0f;
// A tip cap is never longer than this share of the species' segment length.
constexpr float kTipLengthShare = 0.7f;

vec2 Unit(vec2 v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : vec2(0.0f);
}

// The polyline points of one segment that the stroke uses, as indices into the segment's points.
// Coarse: the segment's first point only (and the end of a broken branch). Otherwise every
// `step`-th point and always the last; segments after the first skip their first point, which
// repeats the previous segment's last.
template <class Visit>
void ForChosenPoints(int pointCount, int segment, int step, bool coarse, bool endOfBrokenBranch,
                     Visit&& visit) {
    if (pointCount == 0) return;
    if (coarse) {
        if (!visit(0)) return;
        if (endOfBrokenBranch && pointCount > 1) visit(pointCount - 1);
        return;
    }
    const int first = segment == 0 ? 0 : 1;
    int last = -1;
    for (int j = first; j < pointCount; j += step) {
        if (!visit(j)) return;
        last = j;
    }
    if (last != pointCount - 1 && pointCount - 1 >= first) visit(pointCount - 1);
}

// The stroke's points with their widths and side colours, gathered along the branch and written in
// one go (the draw list's own path would look its per-point lists up at every point). Kept between
// branches only for its memory.
struct BranchStroke {
    std::vector<ImVec2> points;
    std::vector<float> widths;
    std::vector<ImU32> right;
    std::vector<ImU32> left;

    void add(ImVec2 point, float width, ImU32 rightColor, ImU32 leftColor) {
        points.push_back(point);
        widths.push_back(width);
        right.push_back(rightColor);
        left.push_back(leftColor);
    }
    void strokeAndClear(ImDrawList* drawList) {
        AddPolylineEx(drawList, points.data(), static_cast<int>(points.size()), widths.data(), right.data(),
                      left.data(), kFadeMask);
        points.clear();
        widths.clear();
        right.clear();
        left.clear();
    }
};

BranchStroke& SharedBranchStroke() {
    static BranchStroke stroke;
    return stroke;
}

} // namespace

void TreeRenderer::drawBranch(const Branch& branch, float parentLength, ImDrawList* drawList,
                              const TreeDrawContext& context, const TreeBranchParameters& values, vec4 color,
                              float opacity, bool noSway, bool extendStemBase, bool drawTip) {
    const Path& path = branch.targetPath;
    path.updateSegmentsIfNeeded();
    if (path.getKeyFrames().empty() || color.a == 0.0f) return;

    const float halfWidth = branch.widthAtOffset(0.0f) * 0.5f;
    if (!IsBoxOnScreen(context.view, path.getBoundsMin(), path.getBoundsMax(), halfWidth)) return;

    const bool broken = branch.breakIndex > 0;
    const std::vector<PathSegment>& segments = path.getSegments();
    const int pathSegmentCount = static_cast<int>(segments.size());
    // A break index beyond the path (a damaged record) draws the whole path.
    const int segmentCount = broken ? std::min(branch.breakIndex, pathSegmentCount) : pathSegmentCount;
    const float clipLength = broken ? branch.lengthBeforeBreaking : branch.length;
    const float widthScale = branch.widthToLength * context.view.scale;
    const float shade = branch.isRoot ? 1.0f : context.rainShade;
    const float darken = values.darkenAmount;
    const uint32_t alpha = IM_F32_TO_INT8_SAT(opacity) << 24;

    const bool sway = !noSway && !branch.isRoot && branch.length > 0.0f && SwayIsVisible(context);
    const float perceived = context.perceivedScale;
    const int step = static_cast<int>(std::min(std::ceil(1.5f / perceived), 1.0e6f));
    const bool coarse = step >= (context.quality == RenderQuality::QualityHigh ? 5 : 4);
    const bool moveStemBase =
        extendStemBase && branch.parentIndices.empty() && !branch.isRoot && segmentCount > 0;

    auto sideColor = [&](float sunshine, float burnFactor) {
        const float light = 1.0f - (1.0f - sunshine * shade) * darken;
        const float k = light * burnFactor;
        return (IM_F32_TO_INT8_SAT(color.r * k) | IM_F32_TO_INT8_SAT(color.g * k) << 8 |
                IM_F32_TO_INT8_SAT(color.b * k) << 16) |
               alpha;
    };

    vec2 previous = path.getKeyFrames().front().value;
    float previousLength = 0.0f;
    vec2 displacement(0.0f);
    ImU32 color1 = 0;
    ImU32 color2 = 0;
    bool anyPoint = false;
    bool clipped = false;
    BranchStroke& stroke = SharedBranchStroke();

    for (int i = 0; i < segmentCount && !clipped; ++i) {
        const std::vector<PathPoint>& points = segments[static_cast<std::size_t>(i)].points;
        if (points.empty()) continue;
        const bool hasNext =
            i + 1 < pathSegmentCount && !segments[static_cast<std::size_t>(i) + 1].points.empty();
        const float segmentStart = points.front().distance;
        const float nextStart =
            hasNext ? segments[static_cast<std::size_t>(i) + 1].points.front().distance : segmentStart;

        const auto& data = branch.perSegmentData;
        const bool hasData = static_cast<std::size_t>(i) < data.size();
        const bool hasNextData = static_cast<std::size_t>(i) + 1 < data.size();
        const vec2 sun = hasData ? data[static_cast<std::size_t>(i)].smoothSunshine : vec2(1.0f);
        const vec2 nextSun = hasNextData ? data[static_cast<std::size_t>(i) + 1].smoothSunshine : sun;
        const float burn = hasData ? data[static_cast<std::size_t>(i)].burntAmount : 0.0f;
        const float nextBurn = hasNextData ? data[static_cast<std::size_t>(i) + 1].burntAmount : burn;

        const bool endOfBrokenBranch = broken && i == segmentCount - 1;
        ForChosenPoints(static_cast<int>(points.size()), i, step, coarse, endOfBrokenBranch, [&](int j) {
            vec2 x = points[static_cast<std::size_t>(j)].position;
            float along = points[static_cast<std::size_t>(j)].distance;
            const bool firstOfBranch = i == 0 && j == 0;
            if (firstOfBranch && moveStemBase) x.y += kStemBaseExtension;
            if (along > clipLength) {
                x = previous + Unit(x - previous) * (clipLength - previousLength);
                along = clipLength;
                clipped = true;
            }

            const float h =
                nextStart > segmentStart ? (along - segmentStart) / (nextStart - segmentStart) : 0.0f;
            const float burnFactor = 1.0f - glm::mix(burn, nextBurn, h) * 0.5f;
            color1 = sideColor(glm::mix(sun.x, nextSun.x, h), burnFactor);
            color2 = sideColor(glm::mix(sun.y, nextSun.y, h), burnFactor);

            if (sway) {
                const float share = firstOfBranch && parentLength > 0.0f ? branch.parentOffset / parentLength
                                                                         : branch.windShareAtOffset(along);
                displacement = WindDisplacement(context, WindNoise(context, x), share);
            }
            const float width = (clipLength - along) * widthScale;
            stroke.add(ToImVec2(WorldToScreen(context.view, x + displacement)), width, color1, color2);
            anyPoint = true;
            previous = x;
            previousLength = along;
            return !clipped;
        });
    }

    if (drawTip && anyPoint) {
        const float tipLength =
            std::min(branch.widthAtOffset(branch.length), values.maxSegmentLength * kTipLengthShare);
        const vec2 direction = path.directionAtDistance(branch.length);
        stroke.add(ToImVec2(WorldToScreen(context.view, previous + displacement + direction * tipLength)),
                   0.0f, color1, color2);
    }
    stroke.strokeAndClear(drawList);
}

} // namespace Process
