// The leaves of every tree, every frame. This pass also keeps the branches' leaf records: a record is
// laid out the first time its place comes into view (from the tree's position and the branch's and
// leaf's indices, so it looks the same after a reload), and each frame decides whether the leaf
// shows (growth, season, the tree's health, fire, browsing, shade, the screen). A leaf that was on
// screen a moment ago and has just been lost to health, fire or winter falls as a falling leaf.
//
// Cost: trees, subtrees and branches are culled by their boxes before a leaf is touched; a full
// leaf is a copy of one stamp per tree (a rotation and a scale per vertex, whatever the shape);
// zoomed out, every second leaf is skipped, then each path segment becomes one quad, then nothing
// is drawn; the wind is sampled once per segment start and only where the sway would show.
#include "GameWorld.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/LeafLayout.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeDrawingShared.h"
#include "entities/trees/TreeRenderer.h"
#include "parameters/GameParameters.h"
#include "parameters/Path.h"
#include "parameters/Random.h"
#include "parameters/TreeParameters.h"
#include "view/DrawState.h"
#include "widgets/DrawListFarView.h"
#include "widgets/DrawListWriting.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Process {

using namespace TreeDrawing;

namespace {

// Why a leaf is not drawn; 0 means it is.
enum LeafHidden : int32_t {
    HasLowHealth = 1,
    HasLowSunshine = 2,
    IsOffScreen = 4,
    IsBurnt = 8,
    IsEaten = 16,
    IsWinter = 32,
};
constexpr int32_t kLostLeafFlags = HasLowHealth | IsBurnt | IsWinter;
// A leaf not drawn for this long (world time) is gone without a falling leaf.
constexpr float kFallMemory = 0.5f;
constexpr float kMinimumSunshine = 0.1f;
// Leaves of deciduous species unfold over this share of the year after spring starts.
constexpr float kUnfoldingShare = 0.03f;
// Quad mode: the seeds of neighbouring segments are spread apart by this factor.
constexpr uint32_t kSegmentSpread = 9241;
// Quad mode: a segment cut by the branch's length reaches a little past it.
constexpr float kQuadTipReach = 1.15f;
constexpr float kQuadHalfWidth = 0.15f;
constexpr int kNeedleShape = 2;

struct FoliageDetail {
    float noLeavesBelow;
    float everySecondBelow;
    float swayThreshold;
};

FoliageDetail DetailFor(RenderQuality quality) {
    switch (quality) {
    case RenderQuality::QualityLow:
        return {0.2f, 1.0f / 3.0f, 1.0f / 3.0f};
    case RenderQuality::QualityMedium:
        return {0.125f, 0.25f, 1.0f / 3.0f};
    default:
        return {0.0f, 0.125f, 0.2f};
    }
}

// Below this zoom a tree's leaves are one quad per path segment. Needles give way sooner.
float QuadModeBelow(RenderQuality quality, bool needles) {
    switch (quality) {
    case RenderQuality::QualityLow:
        return needles ? 0.6f : 1.0f / 3.0f;
    case RenderQuality::QualityMedium:
        return needles ? 1.0f / 3.0f : 0.25f;
    default:
        return needles ? 1.0f / 3.0f : 0.2f;
    }
}

// What holds for every tree in this frame.
struct FoliageFrame {
    const DrawState& state;
    const TreeDrawContext& context;
    ImDrawList* drawList;
    float shade;
    bool sway;
    int32_t leafStep;
};

// What holds for every branch of one tree.
struct TreeFoliage {
    Tree& tree;
    const TreeLeafParameters& values;
    const std::vector<ColorStop>& colors;
    float keep;      // 1 − the species' leaf darkening
    float unfolding; // 0 before spring, growing to 1 as the leaves unfold; 1 for evergreens
    bool winterDrop; // the species loses its leaves in winter
    bool quadMode;
    const ImDrawList* stamp;
};

// One path segment's values at its start and at the next segment's start.
struct SegmentEnds {
    float start = 0.0f;
    float nextStart = 0.0f;
    vec2 noise{0.0f};
    vec2 nextNoise{0.0f};
    vec2 sun{1.0f};
    vec2 nextSun{1.0f};
    bool burnt = false;
    bool nextBurnt = false;
    float eaten = 0.0f;
    float nextEaten = 0.0f;

    float weightAt(float offset) const {
        return nextStart > start ? (offset - start) / (nextStart - start) : 0.0f;
    }
};

vec2 SunshineOf(const Branch& branch, int segment) {
    const auto& data = branch.perSegmentData;
    return static_cast<std::size_t>(segment) < data.size()
               ? data[static_cast<std::size_t>(segment)].smoothSunshine
               : vec2(1.0f);
}

const BranchSegmentData* DataOf(const Branch& branch, int segment) {
    const auto& data = branch.perSegmentData;
    return static_cast<std::size_t>(segment) < data.size() ? &data[static_cast<std::size_t>(segment)]
                                                           : nullptr;
}

void DropLeaf(const DrawState& state, const Tree& tree, const Branch& branch, const TreeLeaf& leaf) {
    state.world.container<FallingLeaf>(EntityType::FallingLeaf)
        .addEntity<FallingLeaf>(state.world.random, tree, branch, leaf);
}

// Copies the stamp (the species' leaf, pointing along +x from the screen origin, at full size) to a
// screen point, turned by the leaf's angle and scaled to its size, in the leaf's colour. The stamp's
// alpha is kept: it carries the anti-aliased fringe.
void CopyStamp(ImDrawList* drawList, const ImDrawList& stamp, vec2 at, float cosAngle, float sinAngle,
               float scale, ImU32 rgb) {
    const int indexCount = stamp.IdxBuffer.Size;
    const int vertexCount = stamp.VtxBuffer.Size;
    if (vertexCount == 0) return;
    ReserveInPlace(drawList, indexCount, vertexCount);
    const auto first = static_cast<ImDrawIdx>(drawList->_VtxCurrentIdx);
    ImDrawIdx* indices = drawList->_IdxWritePtr;
    for (int i = 0; i < indexCount; ++i)
        indices[i] = static_cast<ImDrawIdx>(first + stamp.IdxBuffer.Data[i]);
    ImDrawVert* vertices = drawList->_VtxWritePtr;
    const float c = cosAngle * scale;
    const float s = sinAngle * scale;
    for (int i = 0; i < vertexCount; ++i) {
        const ImDrawVert& v = stamp.VtxBuffer.Data[i];
        vertices[i].pos = ImVec2(v.pos.x * c - v.pos.y * s + at.x, v.pos.x * s + v.pos.y * c + at.y);
        vertices[i].uv = v.uv;
        vertices[i].col = (v.col & IM_COL32_A_MASK) | rgb;
    }
    drawList->_IdxWritePtr += indexCount;
    drawList->_VtxWritePtr += vertexCount;
    drawList->_VtxCurrentIdx += static_cast<unsigned int>(vertexCount);
}

ImU32 LeafRgb(const TreeFoliage& tree, float mix, float light) {
    const vec3 color = vec3(EvaluateGradient(tree.colors, mix)) * ShadeFactor(tree.keep, light);
    return PackColor(vec4(color, 0.0f));
}

// Far view (DrawListFarView.h): the quads of a branch's shown leafy segments that follow one another
// along one line (within half a pixel) are drawn as one, in their colours mixed by the colour each puts
// down, holding all of it. Flushed when the line bends, a segment is not shown or the branch ends.
class LeafRun {
  public:
    explicit LeafRun(ImDrawList* drawList) : _drawList(drawList) {}
    ~LeafRun() { flush(); }
    LeafRun(const LeafRun&) = delete;
    LeafRun& operator=(const LeafRun&) = delete;

    // A segment's quad from `a` to `b` on screen, `halfWidth` to either side, in `rgb` (opaque).
    void add(ImVec2 a, ImVec2 b, float halfWidth, ImU32 rgb) {
        if (_count > 0 && !(ImLengthSqr(a - _end) <= kJoinedSquared && follows(b))) flush();
        if (_count == 0) {
            _start = a;
            _joints = 0;
        } else if (_joints < kMostJoints) {
            _joint[_joints++] = a;
        } else {
            flush();
            add(a, b, halfWidth, rgb);
            return;
        }
        const ImVec2 across = Normal(b - a, halfWidth);
        _single[0] = a - across;
        _single[1] = b - across;
        _single[2] = b + across;
        _single[3] = a + across;
        // The quad is a rectangle: its colour is what it paints along and across, with its corners'.
        const float length = std::sqrt(ImLengthSqr(b - a));
        const float ink = PaintedAcross(length) * PaintedAcross(2.0f * halfWidth) + kFarViewCornerInk;
        _singleColor = rgb;
        for (int channel = 0; channel < 3; ++channel)
            _weighted[channel] += ink * static_cast<float>((rgb >> (8 * channel)) & 0xFFu);
        _ink += ink;
        _area += 2.0f * halfWidth * length;
        _end = b;
        ++_count;
    }

    void flush() {
        if (_count == 1 && !(std::sqrt(ImLengthSqr(_end - _start)) <= kFarViewExtent)) {
            _drawList->AddQuadFilled(_single[0], _single[1], _single[2], _single[3], _singleColor);
        } else if (_count > 0) {
            FillMeasure run;
            run.length = std::sqrt(ImLengthSqr(_end - _start));
            run.along = run.length > 0.0f ? (_end - _start) * (1.0f / run.length) : ImVec2(1.0f, 0.0f);
            run.middle = (_start + _end) * 0.5f;
            run.width = run.length > 0.0f ? _area / run.length : 0.0f;
            run.ink = _ink;
            ImU32 mixed = IM_COL32_A_MASK;
            for (int channel = 0; channel < 3; ++channel)
                mixed |= static_cast<ImU32>(_weighted[channel] / _ink + 0.5f) << (8 * channel);
            AddFarViewSplat(_drawList, run, mixed, kLeastAcross);
        }
        _count = 0;
        _joints = 0;
        _weighted[0] = _weighted[1] = _weighted[2] = 0.0f;
        _ink = 0.0f;
        _area = 0.0f;
    }

  private:
    static constexpr int kMostJoints = 8;
    // The quad is a pixel across at least: the leaves sit on their twig's own line, under its stroke,
    // where the fill's colour was fullest.
    static constexpr float kLeastAcross = 1.0f;
    static constexpr float kJoinedSquared = 0.01f;
    static constexpr float kStraight = 0.5f;

    // Across the line, `length` long, turned as the world's quads turn on screen (the fill's winding).
    static ImVec2 Normal(ImVec2 along, float length) {
        const float squared = ImLengthSqr(along);
        if (!(squared > 0.0f)) return ImVec2(0.0f, 0.0f);
        const float scale = length / std::sqrt(squared);
        return ImVec2(along.y * scale, -along.x * scale);
    }

    // Whether the run's joints and its present end lie within kStraight of the line from its start to `b`.
    bool follows(ImVec2 b) const {
        const ImVec2 along = b - _start;
        const float squared = ImLengthSqr(along);
        if (!(squared > 0.0f)) return false;
        const auto off = [&](ImVec2 p) {
            const ImVec2 d = p - _start;
            const float cross = d.x * along.y - d.y * along.x;
            return cross * cross > kStraight * kStraight * squared;
        };
        for (int i = 0; i < _joints; ++i)
            if (off(_joint[i])) return false;
        return !off(_end);
    }

    ImDrawList* _drawList;
    int _count = 0;
    int _joints = 0;
    ImVec2 _start{0.0f, 0.0f};
    ImVec2 _end{0.0f, 0.0f};
    ImVec2 _joint[kMostJoints];
    ImVec2 _single[4];
    ImU32 _singleColor = 0;
    float _weighted[3] = {0.0f, 0.0f, 0.0f};
    float _ink = 0.0f;
    float _area = 0.0f;
};

// Quad mode: one narrow quad along each leafy segment, its colour and presence drawn from the
// segment's own seed.
bool DrawSegmentQuad(const FoliageFrame& frame, const TreeFoliage& tree, const Branch& branch, uint64_t seed,
                     int segment, const std::vector<PathPoint>& points, const SegmentEnds& ends,
                     LeafRun* run) {
    if (points.size() < 2) return true;
    const uint64_t segmentSeed =
        seed + static_cast<uint64_t>(static_cast<uint32_t>(segment) * kSegmentSpread);
    Random random(segmentSeed, segmentSeed);
    const TreeDrawContext& context = frame.context;

    vec2 a = points.front().position;
    vec2 b = points.back().position;
    const float la = points.front().distance;
    float lb = points.back().distance;
    bool lastSegment = false;
    if (branch.length < lb && lb > la) {
        b = a + (b - a) * ((branch.length - la) / (lb - la) * kQuadTipReach);
        lb = branch.length;
        lastSegment = true;
    }
    if (frame.sway) {
        a += WindDisplacement(context, ends.noise, branch.windShareAtOffset(la));
        b += WindDisplacement(context, ends.nextNoise, branch.windShareAtOffset(lb));
    }
    const float light = std::min((ends.sun.x + ends.nextSun.x) * 0.5f, (ends.sun.y + ends.nextSun.y) * 0.5f);
    // The colour is drawn from the seed first but worked out only for a quad that shows.
    const float colorMix = random.uniform(0.0f, 1.0f);
    const float stays = random.uniform(0.1f, 0.9f);
    const float survives = random.uniform(0.01f, 0.99f);
    const bool shown = !ends.burnt && ends.eaten <= 0.0f && light >= kMinimumSunshine &&
                       (stays >= frame.state.winterAmount || !tree.winterDrop) &&
                       survives <= tree.tree.health;
    if (shown) {
        const ImU32 rgb = LeafRgb(tree, colorMix, light * frame.shade);
        const vec2 along = b - a;
        if (run != nullptr) {
            const ImVec2 from = ToImVec2(WorldToScreen(context.view, a));
            const ImVec2 to = ToImVec2(WorldToScreen(context.view, b));
            run->add(from, to, kQuadHalfWidth * std::sqrt(ImLengthSqr(to - from)), rgb | IM_COL32_A_MASK);
            return !lastSegment;
        }
        const vec2 d = vec2(-along.y, along.x) * kQuadHalfWidth;
        frame.drawList->AddQuadFilled(ToImVec2(WorldToScreen(context.view, a - d)),
                                      ToImVec2(WorldToScreen(context.view, b - d)),
                                      ToImVec2(WorldToScreen(context.view, b + d)),
                                      ToImVec2(WorldToScreen(context.view, a + d)), rgb | IM_COL32_A_MASK);
    } else if (run != nullptr) {
        run->flush();
    }
    return !lastSegment;
}

// The leaves of one branch, laid out, updated and drawn (or dropped) in order along it.
void DrawBranchLeaves(const FoliageFrame& frame, const TreeFoliage& tree, Branch& branch,
                      const Branch* parent) {
    const DrawState& state = frame.state;
    const TreeDrawContext& context = frame.context;
    const TreeLeafParameters& values = tree.values;
    const Path& path = branch.targetPath;
    const std::vector<PathSegment>& segments = path.getSegments();
    const int pathSegmentCount = static_cast<int>(segments.size());
    const int segmentCount =
        branch.breakIndex > 0 ? std::min(branch.breakIndex, pathSegmentCount) : pathSegmentCount;
    const float spacing = values.spacing;
    if (spacing <= 0.0f || segmentCount == 0) return;

    // Leaves grow only where the branch is thinner than the species' limit.
    const float leafStart =
        branch.widthToLength > 0.0f ? std::max(0.0f, branch.offsetForWidth(values.maxBranchWidth)) : 0.0f;
    int32_t n = static_cast<int32_t>(std::ceil(leafStart / spacing));
    float offset = static_cast<float>(n) * spacing;
    if (offset > branch.length) return;

    const uint64_t seed = LeafBranchSeed(tree.tree.position, branch.index);
    if (!tree.quadMode) branch.leaves.reserve(static_cast<std::size_t>(std::max(branch.aliveLeafCount, 0)));
    const std::vector<PathPoint>& firstPoints = segments.front().points;
    const float secondPointOffset = firstPoints.size() >= 2 ? firstPoints[1].distance : 0.0f;
    const float parentLength = parent != nullptr ? parent->length : 0.0f;
    const float parentShare = parentLength > 0.0f ? branch.parentOffset / parentLength : 0.0f;
    const float fullLength = branch.trailingLength;
    const float growingSpan = branch.length - fullLength;
    const float t = state.world.t;
    const float maxSize = values.maxSize;

    vec2 previous = firstPoints.empty() ? path.getKeyFrames().front().value : firstPoints.front().position;
    float previousOffset = 0.0f;
    int noiseSegment = -1; // the segment whose start the cached noise belongs to
    vec2 cachedNoise(0.0f);
    auto noiseAt = [&](int segment) {
        if (!frame.sway || segments[static_cast<std::size_t>(segment)].points.empty()) return vec2(0.0f);
        if (segment == noiseSegment) return cachedNoise;
        noiseSegment = segment;
        cachedNoise = WindNoise(context, segments[static_cast<std::size_t>(segment)].points.front().position);
        return cachedNoise;
    };

    // Zoomed far out, the quads of a run of segments along one line are drawn as one.
    std::optional<LeafRun> run;
    if (tree.quadMode && DrawnAsFarView(frame.drawList)) run.emplace(frame.drawList);
    for (int j = 0; j < segmentCount; ++j) {
        const std::vector<PathPoint>& points = segments[static_cast<std::size_t>(j)].points;
        if (points.empty()) continue;
        if (points.back().distance < leafStart) {
            previous = points.back().position;
            previousOffset = points.back().distance;
            continue;
        }
        const int next =
            j + 1 < pathSegmentCount && !segments[static_cast<std::size_t>(j) + 1].points.empty() ? j + 1 : j;
        SegmentEnds ends;
        ends.start = points.front().distance;
        ends.nextStart = segments[static_cast<std::size_t>(next)].points.front().distance;
        ends.noise = noiseAt(j);
        ends.nextNoise = noiseAt(next);
        ends.sun = SunshineOf(branch, j);
        ends.nextSun = next != j ? SunshineOf(branch, next) : ends.sun;
        if (const BranchSegmentData* data = DataOf(branch, j)) {
            ends.burnt = data->burntAmount > 0.0f;
            ends.eaten = data->eatenAmount > 0.0f ? 1.0f : 0.0f;
        }
        if (const BranchSegmentData* data = DataOf(branch, next)) {
            ends.nextBurnt = data->burntAmount > 0.0f;
            ends.nextEaten = data->eatenAmount > 0.0f ? 1.0f : 0.0f;
        } else {
            ends.nextBurnt = ends.burnt;
            ends.nextEaten = ends.eaten;
        }

        if (tree.quadMode) {
            if (!DrawSegmentQuad(frame, tree, branch, seed, j, points, ends, run ? &*run : nullptr)) return;
            continue;
        }

        for (std::size_t k = j == 0 ? 0 : 1; k < points.size(); ++k) {
            const vec2 point = points[k].position;
            const float pointOffset = points[k].distance;
            while (offset <= pointOffset) {
                if (static_cast<std::size_t>(n) >= branch.leaves.size())
                    branch.leaves.resize(static_cast<std::size_t>(n) + 1);
                TreeLeaf& leaf = branch.leaves[static_cast<std::size_t>(n)];
                const bool created = leaf.minHealth == 0.0f;
                if (created) {
                    const float f = pointOffset > previousOffset
                                        ? (offset - previousOffset) / (pointOffset - previousOffset)
                                        : 0.0f;
                    const vec2 direction = LeafDirection(previous, point, path.directionAtDistance(offset));
                    LayOutLeaf(leaf, seed, n, offset, glm::mix(previous, point, f), direction, values);
                }

                const float w = ends.weightAt(offset);
                const float grown = growingSpan > 0.0f
                                        ? std::clamp(1.0f - (offset - fullLength) / growingSpan, 0.0f, 1.0f)
                                        : 1.0f;
                const float fadeIn = std::clamp((offset - leafStart) * 0.1f, 0.0f, 1.0f);
                leaf.size = grown * fadeIn * leaf.maxSizeFactor * maxSize * tree.unfolding;
                leaf.sunshine = std::min(glm::mix(ends.sun.x, ends.nextSun.x, w),
                                         glm::mix(ends.sun.y, ends.nextSun.y, w)) *
                                frame.shade;

                int32_t hidden = 0;
                if (tree.tree.health < leaf.minHealth) hidden |= HasLowHealth;
                if (leaf.sunshine < kMinimumSunshine) hidden |= HasLowSunshine;
                if (!IsRectOnScreen(context.view, leaf.position - vec2(leaf.size),
                                    leaf.position + vec2(leaf.size)))
                    hidden |= IsOffScreen;
                if (ends.burnt || ends.nextBurnt) hidden |= IsBurnt;
                if (glm::mix(ends.eaten, ends.nextEaten, w) > 0.5f) hidden |= IsEaten;
                if (tree.winterDrop && leaf.maxWinterAmount < state.winterAmount) hidden |= IsWinter;
                const int32_t wasHidden = leaf.visibilityFlags;
                leaf.visibilityFlags = hidden;

                if (hidden == 0) {
                    leaf.lastRenderT = t;
                    if (leaf.size > 0.0f) {
                        float share = branch.windShareAtOffset(offset);
                        if (offset < secondPointOffset && parentLength > 0.0f)
                            share = glm::mix(parentShare, branch.windShareAtOffset(secondPointOffset),
                                             offset / secondPointOffset);
                        const vec2 sway =
                            frame.sway
                                ? WindDisplacement(context, glm::mix(ends.noise, ends.nextNoise, w), share)
                                : vec2(0.0f);
                        const vec2 at =
                            WorldToScreen(context.view, leaf.position + sway +
                                                            leaf.out * (branch.widthAtOffset(offset) * 0.5f));
                        CopyStamp(frame.drawList, *tree.stamp, at, leaf.cosAngle, leaf.sinAngle,
                                  leaf.size / maxSize, LeafRgb(tree, leaf.colorMixFactor, leaf.sunshine));
                    }
                } else if (wasHidden == 0 && !created && t - leaf.lastRenderT < kFallMemory &&
                           (hidden & IsOffScreen) == 0 && (hidden & kLostLeafFlags) != 0) {
                    DropLeaf(state, tree.tree, branch, leaf);
                }

                n += frame.leafStep;
                offset = static_cast<float>(n) * spacing;
                if (offset > branch.length) return;
            }
            previous = point;
            previousOffset = pointOffset;
            if (pointOffset > branch.length) return;
        }
    }
}

// The species' leaf at full detail, pointing along +x from the screen origin, drawn into the stamp.
void BuildStamp(ImDrawList& stamp, const ImDrawList* target, const TreeDrawContext& context,
                const TreeFoliage& tree) {
    stamp._Data = target->_Data;
    stamp._ResetForNewFrame();
    stamp.Flags = target->Flags;
    stamp.PushClipRectFullScreen();
    TreeLeaf prototype;
    prototype.size = tree.values.maxSize;
    prototype.position = ScreenToWorld(context.view, vec2(0.0f));
    prototype.forward = vec2(1.0f, 0.0f);
    prototype.right = vec2(0.0f, -1.0f);
    prototype.colorMixFactor = 0.0f;
    prototype.sunshine = 1.0f;
    TreeRenderer::drawLeaf(prototype, 0.0f, 0.0f, &stamp, context, tree.values, tree.colors, 1.0f);
}

} // namespace

void TreeRenderer::drawFoliage(const DrawState& state, ImDrawList* drawList) {
    const TreeDrawContext context = TreeDrawContextOf(state);
    const RenderQuality quality = context.quality;
    const FoliageDetail detail = DetailFor(quality);
    const float perceived = context.perceivedScale;
    if (perceived < detail.noLeavesBelow) return;
    const float swayThreshold = context.storm ? detail.swayThreshold * 0.5f : detail.swayThreshold;
    const FoliageFrame frame{state,
                             context,
                             drawList,
                             context.rainShade,
                             perceived >= swayThreshold,
                             perceived < detail.everySecondBelow ? 2 : 1};

    // Refilled for every tree drawn at full detail; kept between frames only for its memory.
    static ImDrawList stamp(nullptr);

    for (Tree& tree : AllTrees(state.world)) {
        if (tree.treeBranches.empty()) continue;
        TreeParameters& species = tree.parameters(state);
        const TreeLeafParameters& values = species.leaf;
        const Branch& stem = tree.stem();
        if (!IsBoxOnScreen(context.view, stem.boundsMin, stem.boundsMax,
                           stem.widthAtOffset(0.0f) * 0.5f + values.maxSize))
            continue;

        const bool winterDrop = values.winterDropChance != 0.0f;
        const float unfolding =
            winterDrop ? std::clamp((state.yearPhase - state.springStart) / kUnfoldingShare, 0.0f, 1.0f)
                       : 1.0f;
        const TreeFoliage foliage{
            tree,
            values,
            values.colors.current,
            1.0f - values.darkenAmount,
            unfolding,
            winterDrop,
            perceived < QuadModeBelow(quality, static_cast<int>(values.shapeIndex) == kNeedleShape),
            &stamp};
        if (!foliage.quadMode) BuildStamp(stamp, drawList, context, foliage);

        EntityVector<Branch>& branches = tree.treeBranches;
        // Foliage changes only leaf records, never the index lists, so the stem's list can be walked in
        // place.
        const std::vector<int32_t>& order = branches[0].ancestorIndices;
        for (std::size_t i = 0; i < order.size();) {
            Branch& branch = branches[order[i]];
            if (branch.targetPath.getSegments().empty()) {
                ++i;
                continue;
            }
            const float margin = values.maxSize + branch.widthAtOffset(0.0f) * 0.5f;
            if (!IsBoxOnScreen(context.view, branch.boundsMin, branch.boundsMax, margin)) {
                i += std::max<std::size_t>(branch.ancestorIndices.size(), 1);
                continue;
            }
            ++i;
            if (!IsBoxOnScreen(context.view, branch.targetPath.getBoundsMin(),
                               branch.targetPath.getBoundsMax(), margin))
                continue;
            const Branch* parent =
                branch.parentIndices.empty() ? nullptr : &branches[branch.parentIndices.back()];
            DrawBranchLeaves(frame, foliage, branch, parent);
        }
    }
}

} // namespace Process
