// The editor's preview run and its picture.
#include "BehaviourEditorPreview.h"

#include "parameters/Random.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>

namespace Process {

// Later edits move editor.revision past the number noted here, which is how AdvancePreview learns
// that this copy is out of date.
void RestartPreview(BehaviourEditor& editor, BehaviorTreeContext& context) {
    // Compiled scripts are kept per file and would outlive an edited script text; cached files
    // would outlive a file saved meanwhile.
    context.scriptStates.clear();
    context.treeCache.clear();
    editor.preview.tree = CopyTreeDeep(editor.mainTree);
    editor.preview.stem = Stem();
    editor.preview.revision = editor.revision;
    editor.preview.ticks = 0;
    context.t = 0.0f;
}

// The revision check comes before the playing check, so an edit made while paused also takes the
// preview back to an empty stem.
int32_t AdvancePreview(BehaviourEditor& editor, BehaviorTreeContext& context) {
    // BehaviourPreview starts with no tree, so the first call restarts here too.
    if (editor.preview.revision != editor.revision || !editor.preview.tree) RestartPreview(editor, context);
    if (!editor.isPlaying) return 0;
    BehaviorTree& tree = *editor.preview.tree;
    // Both pointers are set on each playing call because a restart replaces the preview's tree
    // object; a pointer kept from an earlier call could refer to the tree that was dropped.
    context.tree = &tree;
    context.stem = &editor.preview.stem;
    int32_t ran = 0;
    // A repeat count of 0 runs nothing. With a count of 5 and a dt of 0.1, a tree that is done
    // after two ticks leaves the loop with ran = 2 and the time 0.2 further on.
    for (int32_t i = 0; i < editor.repeatCount; ++i) {
        if (tree.isDone(context)) break;
        // Time moves before the tick, so the first tick after a restart sees t = dt, not 0.
        context.t += context.dt;
        tree.tick(context);
        ++ran;
    }
    editor.preview.ticks += ran;
    return ran;
}

void TogglePlaying(BehaviourEditor& editor, BehaviorTreeContext& context) {
    editor.isPlaying = !editor.isPlaying;
    // The seed changes on pausing as well as on playing, and drawing it takes a number from the
    // generator in the context.
    editor.previewSeed = context.random.intRange(0, 20000);
}

bool ResetRun(BehaviourEditor& editor, BehaviorTreeContext& context, bool restart) {
    if (restart) editor.previewSeed = context.random.intRange(0, 20000);
    editor.isPlaying = restart;
    // The reload has to come before RestartPreview, which copies the main tree as it then stands.
    // When the read fails, the preview still restarts, on the tree left in memory.
    const bool read = ReloadMainTree(editor, context);
    RestartPreview(editor, context);
    return read;
}

// For a path without a slash, find_last_of gives npos, and adding 1 wraps it to 0, so the whole
// text is taken as the name. The first match below wins.
BehaviourPreviewPlant PreviewPlantFor(const std::string& filePath, const Stem& stem) {
    // The file's name alone says which plant the tree grows; the folders above it say nothing about
    // that and would mislead: a user folder below /home/fernanda/, or a "ferns" folder of drafts,
    // would draw every tree in it as a fern.
    const std::string name = filePath.substr(filePath.find_last_of('/') + 1);
    if (name.find("cow_parsley") != std::string::npos) return BehaviourPreviewPlant::CowParsley;
    if (name.find("fern") != std::string::npos) return BehaviourPreviewPlant::Fern;
    // DrawFlyAgaric reads the first two positions without a check of its own, so a younger stem
    // falls through to the plain diagram.
    if (name.find("fly_agaric") != std::string::npos && stem.nodes.size() >= 3)
        return BehaviourPreviewPlant::FlyAgaric;
    return BehaviourPreviewPlant::Plain;
}

std::vector<vec2> PreviewNodePositions(Stem& stem, vec2 foot) {
    // The screen positions go into a list of their own, never into the stem's nodes. A stem's
    // positions are world positions (the game's plants work them out and draw from them), and this
    // stem is what "Save Stem" writes: with window pixels in it a saved stem would stand wherever the
    // Preview window stood. The picture is also drawn smaller when the plant outgrows the window, so
    // the pixels drawn are not even these. Nothing the tree's scripts read comes from the positions.
    std::vector<vec2> positions(stem.nodes.size(), foot);
    if (stem.nodes.empty()) return positions;
    ParentData root;
    root.position = foot;
    // Screen y grows downwards, so -90 degrees points up. A first node with angle 30 and distance
    // 10 gets -60 degrees and stands about 5 to the right of the foot and 8.7 above it.
    root.angle = -90.0f;
    stem.forEachNode(
        0,
        [&](StemNode& node, const ParentData& parent, ParentData& child) {
            const float angle = node.angle + parent.angle;
            const float radians = angle * 3.14159265f / 180.0f;
            const vec2 position =
                parent.position + vec2(std::cos(radians), std::sin(radians)) * node.distance;
            // The node's index is worked out from its address, which holds only while the walk
            // hands out references into stem.nodes itself, not copies.
            positions[static_cast<size_t>(&node - stem.nodes.data())] = position;
            child.position = position;
            child.angle = angle;
        },
        root);
    return positions;
}

namespace {

ImVec2 PreviewPoint(vec2 v) {
    return ImVec2(v.x, v.y);
}

// Guards each lookup of at[node.parentI]: the positions have one entry per node, so an index valid
// for the stem is valid for them.
bool HasParent(const Stem& stem, const StemNode& node) {
    return stem.isValidIndex(node.parentI);
}

void FillOutline(ImDrawList* drawList, std::initializer_list<vec2> points, ImU32 color) {
    std::vector<ImVec2> outline;
    for (vec2 point : points)
        outline.push_back(PreviewPoint(point));
    AddTriangleFanFilled(drawList, outline.data(), static_cast<int>(outline.size()), color);
}

// Leaves are drawn first, then stalks, then flowers, so that the later shapes lie on top.
void DrawCowParsley(ImDrawList* drawList, const Stem& stem, const std::vector<vec2>& at) {
    for (size_t i = 0; i < stem.nodes.size(); ++i) {
        const StemNode& node = stem.nodes[i];
        if (node.type != StemLeaf || !HasParent(stem, node)) continue;
        const vec2 p = at[node.parentI];
        const vec2 d = at[i] - p;
        // This is d turned by a quarter, with the same length, so a leaf's width grows with its
        // length. A leaf 50 long is widest at 20 from its base, reaching 10 to each side.
        const vec2 m(-d.y, d.x);
        FillOutline(drawList,
                    {p, p + 0.4f * d + 0.2f * m, p + 0.55f * d + 0.08f * m, p + 0.7f * d + 0.16f * m, at[i],
                     p + 0.7f * d - 0.16f * m, p + 0.55f * d - 0.08f * m, p + 0.4f * d - 0.2f * m, p},
                    IM_COL32(100, 170, 100, 255));
    }
    for (size_t i = 0; i < stem.nodes.size(); ++i) {
        const StemNode& node = stem.nodes[i];
        if (node.type == StemLeaf || !HasParent(stem, node)) continue;
        drawList->AddLine(PreviewPoint(at[node.parentI]), PreviewPoint(at[i]), IM_COL32(100, 180, 100, 255),
                          node.type == StemSegment ? 5.0f : 3.0f);
    }
    // Only a flower node without children gets the white dot; one that branches further shows just
    // its line.
    for (size_t i = 0; i < stem.nodes.size(); ++i)
        if (stem.nodes[i].type == StemFlower && stem.nodes[i].childCount() == 0)
            drawList->AddCircleFilled(PreviewPoint(at[i]), 5.0f, IM_COL32_WHITE);
}

void DrawFern(ImDrawList* drawList, const Stem& stem, const std::vector<vec2>& at) {
    for (size_t i = 0; i < stem.nodes.size(); ++i) {
        const StemNode& node = stem.nodes[i];
        if (node.type != StemSegment || !HasParent(stem, node)) continue;
        // Stalks thin with depth: 9 pixels at depth 0, about 2 at depth 12, and the floor of 1
        // from depth 14 on.
        const float thickness = std::max(1.0f, 9.0f - 0.5833334f * static_cast<float>(node.depth));
        drawList->AddLine(PreviewPoint(at[node.parentI]), PreviewPoint(at[i]), IM_COL32(83, 150, 70, 255),
                          thickness);
    }
    for (size_t i = 0; i < stem.nodes.size(); ++i) {
        const StemNode& node = stem.nodes[i];
        if (node.type != StemLeaf || !HasParent(stem, node)) continue;
        const vec2 p = at[node.parentI];
        const vec2 d = at[i] - p;
        const float length = glm::length(d);
        if (length <= 0.0f) continue; // no direction yet: nothing to draw
        // The floor of 8 keeps a short leaf visible: at length 5 it reaches 3.2 to each side
        // instead of 2. The outline's tip lies at 1.3 times the length, beyond the node itself.
        const float w = std::max(length, 8.0f);
        const vec2 u = vec2(-d.y, d.x) / length;
        FillOutline(drawList, {p, p + 0.7f * d + 0.4f * w * u, p + 1.3f * d, p + 0.7f * d - 0.4f * w * u, p},
                    IM_COL32(79, 141, 65, 255));
    }
}

void DrawFlyAgaric(ImDrawList* drawList, const std::vector<vec2>& at, int32_t seed) {
    Random random;
    // A local generator seeded afresh on each call gives the same flip and cap colours every frame
    // until the seed changes. The order of the draws matters: the flip first, then one number per
    // cap triangle.
    random.storeSeed(static_cast<uint64_t>(seed));
    random.reset();
    const vec2 r = at[0];
    const vec2 t = at[1];
    const float length = glm::length(t - r);
    const bool flip = random.chance(0.5f);
    // Guards the division by length; a stalk without length is left out, while the cap is still
    // drawn.
    if (length > 0.0f) {
        const vec2 u = (t - r) / length;
        const float s = flip ? -1.0f : 1.0f;
        // The flip negates both q and s, which mirrors the two triangles and their shades. For an
        // upright stalk 100 long, the foot is 30 wide and the top 20 either way.
        const vec2 q = flip ? vec2(u.y, -u.x) : vec2(-u.y, u.x);
        const vec2 h = 0.2f * length * 0.5f * q;
        const float g = 0.3f * length * 0.5f;
        drawList->AddTriangleFilled(ImVec2(r.x - g * s, r.y), PreviewPoint(r + g * q), PreviewPoint(t - h),
                                    IM_COL32(140, 150, 130, 255));
        drawList->AddTriangleFilled(ImVec2(r.x + g * s, r.y), PreviewPoint(t - h), PreviewPoint(t + h),
                                    IM_COL32(120, 140, 100, 255));
    }
    // The cap's triangles share the stalk's top, at[1], and each joins two successive nodes from
    // index 2 on. Five nodes give two triangles: 3, 2, 1 and 4, 3, 1.
    for (size_t k = 3; k < at.size(); ++k) {
        const float u = random.unit();
        // One u serves all three channels, so a triangle's colour lies on the line between the two
        // reds: u = 0.5 gives a red channel of 200.
        auto channel = [u](float a, float b) {
            return static_cast<int>(
                std::clamp((1.0f - u) * a / 255.0f + u * b / 255.0f, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        drawList->AddTriangleFilled(PreviewPoint(at[k]), PreviewPoint(at[k - 1]), PreviewPoint(at[1]),
                                    IM_COL32(channel(220, 180), channel(70, 60), channel(70, 59), 255));
    }
}

void DrawPlain(ImDrawList* drawList, const Stem& stem, const std::vector<vec2>& at) {
    for (size_t i = 0; i < stem.nodes.size(); ++i) {
        if (HasParent(stem, stem.nodes[i]))
            drawList->AddLine(PreviewPoint(at[stem.nodes[i].parentI]), PreviewPoint(at[i]), IM_COL32_WHITE,
                              1.0f);
        // Every node gets a circle, including roots, which have no line.
        drawList->AddCircle(PreviewPoint(at[i]), 6.0f, IM_COL32_WHITE, 0, 1.0f);
    }
}

} // namespace

void DrawStemPreview(ImDrawList* drawList, vec2 topLeft, vec2 size, Stem& stem, BehaviourPreviewPlant plant,
                     int32_t seed) {
    if (stem.nodes.empty()) return;
    const vec2 bottomRight = topLeft + size;
    drawList->AddRectFilled(PreviewPoint(topLeft), PreviewPoint(bottomRight), IM_COL32(98, 154, 190, 255));
    drawList->AddRectFilled(ImVec2(topLeft.x, bottomRight.y - 100.0f), PreviewPoint(bottomRight),
                            IM_COL32(79, 141, 65, 255));
    // The foot stands on the top edge of the ground strip, so this 100 must match the strip's
    // height above and the height taken off for the room below.
    const vec2 foot(topLeft.x + size.x * 0.5f, bottomRight.y - 100.0f);
    std::vector<vec2> at = PreviewNodePositions(stem, foot);
    // A plant taller or wider than the sky is drawn smaller, standing on the same spot.
    float rise = 0.0f;
    float reach = 0.0f;
    for (vec2 point : at) {
        rise = std::max(rise, foot.y - point.y);
        reach = std::max(reach, std::fabs(point.x - foot.x));
    }
    // Leaves 30 pixels free above the plant; the floor of 10 keeps the scale positive in a very
    // low window.
    const float room = std::max(10.0f, size.y - 100.0f - 30.0f);
    // The tighter limit wins, and 1 keeps small plants from being enlarged. In a 400 by 500 window
    // the room is 370, so a rise of 740 gives 0.5 and a reach of 250 gives 0.76; the scale is 0.5.
    const float scale = std::min({1.0f, rise > 0.0f ? room / rise : 1.0f,
                                  reach > 0.0f ? std::max(10.0f, size.x * 0.5f - 10.0f) / reach : 1.0f});
    if (scale < 1.0f)
        for (vec2& point : at)
            point = foot + (point - foot) * scale;
    // The fit measures node positions only, so leaf tips and line widths can still pass the edges;
    // the clip cuts them off there.
    drawList->PushClipRect(PreviewPoint(topLeft), PreviewPoint(bottomRight), true);
    switch (plant) {
    case BehaviourPreviewPlant::CowParsley:
        DrawCowParsley(drawList, stem, at);
        break;
    case BehaviourPreviewPlant::Fern:
        DrawFern(drawList, stem, at);
        break;
    case BehaviourPreviewPlant::FlyAgaric:
        DrawFlyAgaric(drawList, at, seed);
        break;
    case BehaviourPreviewPlant::Plain:
        DrawPlain(drawList, stem, at);
        break;
    }
    drawList->PopClipRect();
}

} // namespace Process
