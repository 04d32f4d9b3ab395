/*
 * Draws a small picture of the terrain that the world settings describe and lets the player change
 * those settings by dragging in it. Each frame the terrain is first sampled into screen positions,
 * then drawn from back to front out of that sampling, and last the pointer is applied to the
 * settings. A drag therefore shows in the next frame's sampling. Sampling and drag handling take
 * what they need as arguments, while the drag's progress and the last sampling are kept in statics
 * between frames. World heights grow downwards, as screen coordinates do, so a peak is a negative
 * height.
 */
#include "menu/TerrainPreview.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "gui/GuiScale.h"
#include "parameters/Noise.h"
#include "parameters/Path.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Process {

namespace {

constexpr float kSampleSpacing = 200.0f; // world units between two samples
constexpr float kCliffHeight = 150.0f;   // a step this high between two samples is a cliff
constexpr float kNone = TerrainSampling::kNone;

// Guards the divisions of this file: screen positions divide by `worldHeight`, the sideways drag
// by `globalScaleX`. A NaN passes the comparison with zero, so the finite test is needed too.
bool Drawable(const GroundNoise& terrain) {
    return std::isfinite(terrain.worldHeight) && terrain.worldHeight > 0.0f && terrain.globalScaleX != 0.0f &&
           std::isfinite(terrain.globalScaleX);
}

// Whole 10-unit steps, so that a later sample replaces the peak only when it is a full step higher.
int64_t Steps(float value) {
    // 1234 and 1239 both give 123, and 1240 gives 124. Truncation goes towards zero, so values
    // between −10 and 10 all give 0.
    const double scaled = std::trunc(static_cast<double>(value) * 0.1);
    // Written as a negation so that NaN ends here too. Converting NaN or a value out of range to
    // an integer would be undefined.
    if (!(scaled > -9.0e18)) return INT64_MIN;
    if (scaled > 9.0e18) return INT64_MAX;
    return static_cast<int64_t>(scaled);
}

} // namespace

// Walks the terrain from left to right and fills `out` with all that the drawing and the drag
// need. `out` is reused from frame to frame, so each field is reset first; clearing the lists
// keeps their memory.
void SampleTerrainPreview(const GameWorldSettings& settings, float startHalfWidth, const PreviewFrame& frame,
                          float windowWidth, TerrainSampling& out) {
    out.outline.clear();
    out.heights.clear();
    out.surfaceStones.clear();
    out.undergroundStones.clear();
    out.groundwater.clear();
    out.cliffs.clear();
    out.peakHeight = out.valleyHeight = kNone;
    out.topY = out.startTopY = kNone;
    out.bottomY = -kNone;
    // Assumed until one sample in the start area proves otherwise.
    out.startHasNoGround = true;
    out.waterTooHigh = false;
    out.backgroundTop = kNone;

    const GroundNoise& terrain = settings.groundNoise;
    const float H = frame.height();
    const float s = frame.s;
    out.waterY = frame.y0 + H * 0.5f - H * 0.5f * std::clamp(terrain.originY, -1.0f, 1.0f);
    // Leaves with empty lists and the start values above, but with `waterY` set, since the water
    // is drawn even when the terrain cannot be.
    if (!Drawable(terrain) || H <= 0.0f || s <= 0.0f) {
        out.waterTooHigh = terrain.hasWaterLevel;
        return;
    }
    const float worldHeight = terrain.worldHeight;
    const float cx = frame.centerX();
    // Puts height 0 exactly on the water line. With `y0` 100, H 300 and `originY` 0.5, `waterY` is
    // 175; `off` is 225, and 400 − 225 is 175 as well.
    const float off = std::clamp((terrain.originY + 1.0f) * 0.5f * H, 0.0f, H);
    // Both axes use the same scale, so slopes keep their shape, and world x 0 lies in the middle
    // of the frame. With a world height of 3000 and H 300, ten world units make one pixel.
    const auto screenX = [&](float x) { return x / worldHeight * H + cx; };
    const auto screenY = [&](float h) { return h / worldHeight * H + (frame.y1 - off); };

    // Only an upper bound, which also keeps the conversion to int in range; the loop normally ends
    // when a sample reaches the right edge.
    const int count = static_cast<int>(std::min(windowWidth / s, 20000.0f));
    // Half the visible world width, rounded up to whole samples, so the first one lies on or
    // beyond the left edge. With a world height of 3000, H 300 and a frame 800 wide this is 20
    // samples, or −4000. As a multiple of the spacing it keeps x 0 among the sampled places.
    const float first = -kSampleSpacing * std::ceil(worldHeight * 0.0025f / H * (frame.x1 - frame.x0));
    const float surfaceFactor = ResourceAmountFactor(settings.surfaceStoneAmount);
    const float undergroundFactor = ResourceAmountFactor(settings.undergroundStoneAmount);
    const float groundwaterFactor = ResourceAmountFactor(settings.groundwaterAmount);
    int64_t peakSteps = INT64_MIN;
    int64_t valleySteps = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        const float x = first + kSampleSpacing * static_cast<float>(i);
        const float h = terrain.heightAt(x);
        // A sample beyond the edge is moved onto it, so the outline begins and ends on the frame.
        // Its height is not clamped, since the ground drag has to know how far the terrain sticks
        // out.
        const float sx = std::clamp(screenX(x), frame.x0, frame.x1);
        const float y = screenY(h);
        out.heights.push_back(h);
        bool steep = false;
        if (i > 0) {
            const float before = out.heights[static_cast<size_t>(i) - 1];
            steep = std::abs(h - before) >= kCliffHeight;
            const float xm = x - kSampleSpacing * 0.5f;
            const float hm = (before + h) * 0.5f;
            // Stones and groundwater are looked up halfway between two samples, at their mean
            // height. A cliff carries none, and `kNothing` means that this place has none.
            const auto place = [&](vec2 offset, std::vector<ImVec2>& list) {
                if (steep || offset.x == GroundNoise::kNothing) return;
                list.emplace_back(screenX(xm + offset.x), screenY(hm + offset.y));
            };
            place(terrain.surfaceStonePlacementAt(xm, surfaceFactor), out.surfaceStones);
            place(terrain.undergroundStonePlacementAt(xm, undergroundFactor), out.undergroundStones);
            place(terrain.groundwaterPlacementAt(xm, groundwaterFactor), out.groundwater);
        }
        // Up is negative, hence the sign. Of the heights −1004, −1009 and −1012 the first two are
        // both 100 steps, so the label stays on the first until −1012 reaches 101. This keeps it
        // from jumping between nearly equal peaks.
        if (const int64_t up = Steps(-h); out.peakHeight == kNone || up > peakSteps) {
            peakSteps = up;
            out.peakHeight = h;
            out.peak = ImVec2(sx, y);
        }
        if (const int64_t down = Steps(h); out.valleyHeight == kNone || down > valleySteps) {
            valleySteps = down;
            out.valleyHeight = h;
            out.valley = ImVec2(sx, y);
        }
        out.topY = std::min(out.topY, y);
        out.bottomY = std::max(out.bottomY, y);
        // A sample stands for the span to its left, so the first one counted lies a full spacing
        // inside the left border, with 5 units of tolerance. With a half width of 1000 the range
        // is −805 to 1005, which takes the samples from −800 to 1000.
        if (195.0f - startHalfWidth <= x && x <= startHalfWidth + 5.0f) {
            out.startTopY = std::min(out.startTopY, y);
            // One span that is not a cliff and not more than one interface unit under the water is
            // enough to start on.
            if (i > 0 && !steep && (!terrain.hasWaterLevel || y < out.waterY + s))
                out.startHasNoGround = false;
        }
        out.outline.emplace_back(sx, y);
        // Clamping returns the edge value itself, so the exact comparison works. The test comes
        // after the point is added, so that the outline reaches the edge.
        if (sx == frame.x1) break;
    }
    // True when even the highest ground of the start area rises less than one interface unit above
    // the water. Without a sample there `startTopY` is still `kNone`.
    out.waterTooHigh = terrain.hasWaterLevel && out.waterY < out.startTopY + s;

    // The height at which the drag takes hold of the background. 150 is the middle of the range
    // DrawBackground gives the mountains, and 400 lies inside the range of the tree tops, 200 to
    // 650. Other types leave `kNone`, which switches that drag off.
    switch (settings.bgType) {
    case BackgroundType::Trees:
        out.backgroundTop = std::max(out.waterY - (settings.bgOffset + 400.0f) / worldHeight * H, frame.y0);
        break;
    case BackgroundType::Mountains:
        out.backgroundTop = std::max(out.waterY - (settings.bgOffset + 150.0f) / worldHeight * H, frame.y0);
        break;
    default:
        break;
    }
}

// Applies one frame of pointer input to the settings. The result tells the caller to restart the
// mouse's drag delta: water, background and sideways drags add up movement frame by frame and
// return true, while the ground drag works from the pointer's position and returns false. Once a
// drag has chosen its kind, that flag keeps the other kinds out until the flags are cleared.
bool ApplyPreviewDrag(PreviewDrag& drag, GameWorldSettings& settings, const TerrainSampling& sampling,
                      const PreviewFrame& frame, const PreviewPointer& pointer, PreviewHints hints) {
    GroundNoise& terrain = settings.groundNoise;
    const float s = frame.s;
    const float H = frame.height();
    const float mx = pointer.position.x;
    const float my = pointer.position.y;
    // The glide counts from the offset at the moment of release; a new press below stops it.
    if (pointer.released) drag.inertiaBaseOffset = terrain.globalOffsetX;
    if (pointer.down) {
        drag.inertiaBaseOffset = 0.0f;
        drag.inertiaTravel = 0.0f;
        drag.lastDragDelta = vec2(0.0f, 0.0f);
    }
    if (pointer.down && pointer.windowFocused && Drawable(terrain) && H > 0.0f) {
        // Only a drag that has not begun is turned away here. One under way goes on when the
        // pointer leaves the frame.
        if (!drag.dragging && (my < frame.y0 || my > frame.y1)) {
            drag.clearFlags();
            return false;
        }
        if (pointer.pastThreshold) {
            const float dx = pointer.dragDelta.x;
            const float dy = pointer.dragDelta.y;
            drag.lastDragDelta = vec2(dx, dy);

            bool nearGround = false;
            if (!drag.draggingWaterLine && !drag.draggingStartLocation && !drag.draggingBackground) {
                for (const ImVec2& p : sampling.outline) {
                    // Within 29 interface units of a sampled point; 841 is 29 squared, which saves
                    // the square root.
                    if ((mx - p.x) * (mx - p.x) + (my - p.y) * (my - p.y) < 841.0f * s * s) {
                        nearGround = true;
                        break;
                    }
                }
            }

            // The water line.
            if (terrain.hasWaterLevel && std::abs(dy) > 0.9f && !drag.draggingStartLocation &&
                !drag.draggingGround && !drag.draggingBackground &&
                (drag.draggingWaterLine ||
                 (std::abs(my - sampling.waterY) < 20.0f * s && std::abs(dy) > std::abs(dx)))) {
                // The water is tested before the ground, so it wins where both are near the
                // pointer. Taking hold needs a mostly vertical movement; after that the flag is
                // enough.
                drag.draggingWaterLine = drag.dragging = true;
                hints.water = true;
                // The line moves by half of H for each 1 of `originY`, hence the 2. With H 300,
                // moving up by 30 adds 0.2, which lifts the line by the same 30.
                terrain.originY = std::clamp(terrain.originY - 2.0f * dy / H, -1.0f, 1.0f);
                return true;
            }

            // The ground's height: follows the pointer's distance from the terrain's zero line.
            if (!drag.draggingWaterLine && !drag.draggingBackground &&
                (drag.draggingGround || (std::abs(dy) > std::abs(dx) && nearGround))) {
                const float anchor = (0.5f - terrain.globalOffsetY * 0.5f) * H + frame.y0;
                const float rel = my - anchor;
                // The first frame fixes what the pointer's distance is compared with. Keeping the
                // reference at least 20 units from the zero line avoids a division by zero and a
                // wild jump in scale when the drag begins close to it.
                if (!drag.draggingGround) {
                    drag.groundDragReference = rel;
                    if (std::abs(rel) < 20.0f * s)
                        drag.groundDragReference = rel > 0.0f ? 20.0f * s : -20.0f * s;
                    drag.groundDragScale = terrain.globalScaleY;
                    // A terrain flattened by an earlier drag must be able to grow again: the scale the
                    // drag multiplies never starts at (or near) zero.
                    if (std::abs(drag.groundDragScale) < 0.02f)
                        drag.groundDragScale = drag.groundDragScale >= 0.0f ? 0.02f : -0.02f;
                }
                drag.draggingGround = true;
                // Starting 100 above the zero line at scale 0.5 and moving to 150 above it gives
                // 0.75. Crossing the line changes the sign and turns hills into valleys.
                terrain.globalScaleY = rel * drag.groundDragScale / drag.groundDragReference;
                // When the sampled terrain sticks out of the frame, the scale is cut back so that
                // it just touches the edge. With the edge at 0, the zero line at 150 and the top
                // at −50, the factor is −150 / −200, or 0.75. The drag's own scale is cut as well,
                // so the next frame goes on from the limited height.
                float fit = 1.0f;
                if (sampling.topY < frame.y0 && sampling.topY != anchor)
                    fit = (frame.y0 - anchor) / (sampling.topY - anchor);
                else if (sampling.bottomY > frame.y1 && sampling.bottomY != anchor)
                    fit = (frame.y1 - anchor) / (sampling.bottomY - anchor);
                if (fit != 1.0f && std::isfinite(fit)) {
                    terrain.globalScaleY *= fit;
                    drag.groundDragScale *= fit;
                }
                hints.ground = true;
                drag.dragging = true;
                return false;
            }

            // The background.
            if (sampling.backgroundTop != kNone && std::abs(dy) > 0.9f && !drag.draggingStartLocation &&
                !drag.draggingGround) {
                if (drag.draggingWaterLine) return false;
                if (drag.draggingBackground ||
                    (std::abs(my - sampling.backgroundTop) < 20.0f * s && std::abs(dy) > std::abs(dx))) {
                    drag.draggingBackground = drag.dragging = true;
                    // Pixels become world units by the preview's scale. With H 300 and a world
                    // height of 3000, moving up by 30 raises the background by 300, held between 0
                    // and the world height.
                    settings.bgOffset = std::clamp(settings.bgOffset - dy / H * terrain.worldHeight, 0.0f,
                                                   terrain.worldHeight);
                    return true;
                }
            } else if (drag.draggingWaterLine || drag.draggingBackground) {
                // A water or background drag that hardly moves up or down in this frame ends here,
                // so its sideways movement cannot shift the start location.
                return false;
            }

            // The start location: the terrain follows the pointer sideways.
            if (std::abs(dx) > 0.9f) {
                // The division by the scale makes the shift match the pointer at any horizontal
                // stretch. With H 300 and a scale of 2, moving 30 to the right takes 0.05 off the
                // offset.
                terrain.globalOffsetX -= dx / H / terrain.globalScaleX;
                drag.dragging = drag.draggingStartLocation = true;
                hints.map = true;
                return true;
            }
            return false;
        }
    }

    // The glide after a sideways drag, slowing down at the same rate at any frame rate.
    if (drag.dragging && drag.draggingStartLocation && drag.lastDragDelta.x != 0.0f && H > 0.0f &&
        terrain.globalScaleX != 0.0f) {
        // The last movement before the release is the starting speed. It shrinks to 0.93 of itself
        // per sixtieth of a second, so a frame at 30 per second multiplies it by about 0.865.
        // Below 0.05 units the glide ends, and the next call clears the remaining flags.
        drag.inertiaTravel += drag.lastDragDelta.x;
        terrain.globalOffsetX = drag.inertiaBaseOffset - drag.inertiaTravel / (H * terrain.globalScaleX);
        drag.lastDragDelta.x *= std::pow(0.93f, pointer.deltaTime * 59.999996f);
        if (std::abs(drag.lastDragDelta.x) < 0.05f * s) {
            drag.lastDragDelta.x = 0.0f;
            drag.dragging = false;
        }
    } else {
        drag.clearFlags();
    }
    return false;
}

// There is one drag for the whole program, kept between frames because a drag and its glide last
// over many of them.
PreviewDrag& TerrainPreviewDrag() {
    static PreviewDrag drag;
    WILDMERE_PROCESS_RESET("the terrain preview's drag", [] { drag = PreviewDrag(); });
    return drag;
}

namespace {

void DrawHeightLabel(ImDrawList* drawList, const PreviewFrame& frame, ImVec2 point, float waterY, int metres,
                     float textShift) {
    const float s = frame.s;
    char text[64];
    std::snprintf(text, sizeof text, "%d m", metres);
    PushFontIndex(2);
    const ImVec2 size = ImGui::CalcTextSize(text);
    // Keeps the text 2 units inside the frame, even when the point itself lies at or beyond an
    // edge.
    const float x =
        std::min(std::max(point.x - size.x * 0.5f, frame.x0 + 2.0f * s), frame.x1 - 2.0f * s - size.x);
    const float y = std::min(std::max(point.y - size.y * 0.5f + textShift, frame.y0 + 2.0f * s),
                             frame.y1 - 2.0f * s - size.y);
    AddTextRecorded(drawList, ImVec2(x, y), 0xC8FFFFFF, text);
    // The line runs from the water line to the point, with a short tick at each end, to show what
    // the number measures.
    drawList->AddLine(ImVec2(point.x, waterY), point, 0x64FFFFFF, s);
    drawList->AddLine(ImVec2(point.x - 4.0f * s, waterY), ImVec2(point.x + 4.0f * s, waterY), 0x64FFFFFF, s);
    drawList->AddLine(ImVec2(point.x - 4.0f * s, point.y), ImVec2(point.x + 4.0f * s, point.y), 0x64FFFFFF,
                      s);
    ImGui::PopFont();
}

void DrawBackground(ImDrawList* drawList, const TreeGameState& state, const GameWorldSettings& settings,
                    const PreviewFrame& frame, float waterY, float first, int count) {
    const GroundNoise& terrain = settings.groundNoise;
    const float H = frame.height();
    const float worldHeight = terrain.worldHeight;
    const float cx = frame.centerX();
    // The sideways shift of the terrain in world units; adding it to the noise's position makes
    // the background move along with the ground.
    const float Q = worldHeight * terrain.globalOffsetX * terrain.globalScaleX;
    // Between −200 and 0, it ties the columns to fixed places in the noise instead of the frame.
    // With Q 450 it is −50, so `xw + Q` falls on multiples of 200 again. Without it the shapes
    // would change while the terrain is dragged.
    const float d = 200.0f * std::floor(Q * 0.005f) - Q;
    const bool trees = settings.bgType == BackgroundType::Trees;
    if (!trees && settings.bgType != BackgroundType::Mountains) return;
    const ImU32 color = ColorToU32(trees ? state.parameters.game.colors.nearTrees.summer
                                         : state.parameters.game.colors.farMountains);
    static std::vector<ImVec2> points;
    static std::vector<ImU32> colors;
    points.clear();
    colors.clear();
    const FractalNoise mountains{1.0f, 1.0f, 2.0f, 0.5f};
    const int perColumn = trees ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < perColumn; ++j) {
            float xw = 0.0f;
            float y = 0.0f;
            if (trees) {
                xw = 100.0f * j + 200.0f * i + d + first;
                float v =
                    std::clamp((SimplexNoise1D((xw + Q) * 0.0365f) + 1.0f) * 0.5f, 0.0f, 1.0f) * 200.0f -
                    100.0f;
                // Each second point is 250 units higher, which draws the row of trees as a zigzag:
                // low points 200 to 400 above the base, tops 450 to 650.
                if (j == 1) v += 250.0f;
                y = waterY - (settings.bgOffset + 300.0f + v) / worldHeight * H;
            } else {
                xw = 66.66f * j + 200.0f * i + d + first;
                const float n = mountains.sample1D(3, (xw + Q) * 0.0015f);
                const float v = std::clamp((n + 1.0f) * 0.5f, 0.0f, 1.0f) * 400.0f - 200.0f;
                y = waterY - (settings.bgOffset + 150.0f + v) / worldHeight * H;
            }
            const float sx = std::clamp(xw / worldHeight * H + cx, frame.x0, frame.x1);
            // Two points per place, the ridge and the frame's bottom, make the quad strip; the
            // colour list needs one entry for each of them.
            points.emplace_back(sx, std::max(y, frame.y0));
            points.emplace_back(sx, frame.y1);
            colors.push_back(color);
            colors.push_back(color);
        }
        if (points.back().x == frame.x1) break;
    }
    AddQuadStripMultiColor(drawList, points.data(), static_cast<int>(points.size()), colors.data());
}

} // namespace

// Draws the preview at the cursor and then handles the pointer. The returned sampling is the one
// drawn, taken before this frame's drag, and the next call overwrites it.
const TerrainSampling& DrawTerrainPreview(TreeGameState& state, GameWorldSettings& settings) {
    static TerrainSampling sampling;
    static std::vector<ImVec2> edge;
    static std::vector<ImU32> edgeColors;
    static std::vector<ImVec2> fill;
    static std::vector<ImU32> fillColors;
    const float s = GuiScale(state);
    const GameColors& colors = state.parameters.game.colors;
    GroundNoise& terrain = settings.groundNoise;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    PreviewFrame frame;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    frame.s = s;
    frame.x0 = origin.x;
    frame.y0 = origin.y;
    frame.y1 = frame.y0 + 300.0f * s;
    frame.x1 = frame.x0 + (ImGui::GetWindowWidth() - ImGui::GetCursorPosX()) - 20.0f * s;
    const float H = frame.height();
    drawList->AddRectFilled(ImVec2(frame.x0, frame.y0), ImVec2(frame.x1, frame.y1), ColorToU32(colors.sky));

    // One chunk to either side of the middle, so the start area is two chunks wide.
    const float startHalfWidth = state.parameters.game.chunkWidth;
    SampleTerrainPreview(settings, startHalfWidth, frame, ImGui::GetWindowWidth(), sampling);
    const float waterY = sampling.waterY;
    const bool drawable = Drawable(terrain);

    if (drawable) {
        // The same start as in SampleTerrainPreview, so the background covers the same width as
        // the ground.
        const float first = -200.0f * std::ceil(terrain.worldHeight * 0.0025f / H * (frame.x1 - frame.x0));
        DrawBackground(drawList, state, settings, frame, waterY, first,
                       static_cast<int>(std::min(ImGui::GetWindowWidth() / s, 20000.0f)));
    }
    if (terrain.hasWaterLevel) {
        vec4 water = colors.water;
        water.a = 1.0f;
        // Drawn before the ground, which then covers it wherever the terrain rises above the water
        // line.
        drawList->AddRectFilled(ImVec2(frame.x0, waterY), ImVec2(frame.x1, frame.y1), ColorToU32(water));
    }
    const std::vector<ImVec2>& outline = sampling.outline;
    if (outline.size() >= 2) {
        fill.clear();
        fillColors.clear();
        const ImU32 fillColor = ColorToU32(colors.ground.summerFill);
        for (const ImVec2& p : outline) {
            fill.push_back(p);
            fill.emplace_back(p.x, frame.y1);
            fillColors.push_back(fillColor);
            fillColors.push_back(fillColor);
        }
        AddQuadStripMultiColor(drawList, fill.data(), static_cast<int>(fill.size()), fillColors.data());

        edge.clear();
        edgeColors.clear();
        const ImU32 steepEdge = ColorToU32(colors.ground.steepEdge);
        const ImU32 summerEdge = ColorToU32(colors.ground.summerEdge);
        for (size_t i = 0; i < outline.size(); ++i) {
            // Both ends of a cliff are added again in the steep colour. For a cliff from A to B
            // the list reads A summer, A steep, B steep, B summer, so the two colours do not blend
            // along the neighbouring slopes.
            if (i > 0 && std::abs(sampling.heights[i] - sampling.heights[i - 1]) >= kCliffHeight) {
                edge.push_back(outline[i - 1]);
                edge.push_back(outline[i]);
                edgeColors.push_back(steepEdge);
                edgeColors.push_back(steepEdge);
            }
            edge.push_back(outline[i]);
            edgeColors.push_back(summerEdge);
        }
        AddPolylineMultiColor(drawList, edge.data(), static_cast<int>(edge.size()), edgeColors.data(), 1.0f,
                              0x00FFFFFF);
        vec4 steepFill = colors.ground.steepFill;
        const ImU32 bandTop = ColorToU32(steepFill);
        steepFill.a = 0.0f;
        const ImU32 bandBottom = ColorToU32(steepFill);
        for (size_t i = 1; i < outline.size(); ++i) {
            if (std::abs(sampling.heights[i] - sampling.heights[i - 1]) < kCliffHeight) continue;
            const ImVec2 a = outline[i - 1];
            const ImVec2 b = outline[i];
            // A band 12 units deep along the cliff that fades to nothing at its lower side.
            const ImVec2 band[4] = {a, ImVec2(a.x, a.y + 12.0f * s), b, ImVec2(b.x, b.y + 12.0f * s)};
            const ImU32 bandColors[4] = {bandTop, bandBottom, bandTop, bandBottom};
            AddQuadStripMultiColor(drawList, band, 4, bandColors);
        }
    }

    if (drawable) {
        // H is 300 units of the scale, so this is a radius of about 67 world units, and 100 for
        // groundwater, whatever the world height. With a world height of 4000 at scale 1 the
        // circles are 5 and 7.5 pixels in radius.
        const float stoneRadius = 20000.0f * s / terrain.worldHeight;
        const float waterRadius = 30000.0f * s / terrain.worldHeight;
        const auto circles = [&](const std::vector<ImVec2>& points, float r, ImU32 color) {
            // A circle that would cross the frame's border is left out, as nothing clips it here.
            for (const ImVec2& p : points)
                if (frame.x0 + r <= p.x && p.x <= frame.x1 - r && frame.y0 + r <= p.y && p.y <= frame.y1 - r)
                    drawList->AddCircleFilled(p, r, color);
        };
        circles(sampling.surfaceStones, stoneRadius, 0xFF808080);
        circles(sampling.undergroundStones, stoneRadius, 0xFF808080);
        vec4 pocket = EvaluateGradient(state.parameters.game.groundwater.color, 0.0f);
        pocket.a = 0.8f;
        circles(sampling.groundwater, waterRadius, ColorToU32(pocket));
    }
    if (terrain.hasWaterLevel)
        drawList->AddLine(ImVec2(frame.x0, waterY), ImVec2(frame.x1, waterY), 0x3CFFFFFF, s);

    if (sampling.peakHeight != kNone) {
        // 100 world units make a metre. A peak at −450 is labelled 4 m, while one at −390 gives 3
        // and gets no label.
        const int metres = static_cast<int>(std::trunc(sampling.peakHeight * -0.01f));
        if (metres > 3) DrawHeightLabel(drawList, frame, sampling.peak, waterY, metres, -20.0f * s);
    }
    if (sampling.valleyHeight != kNone && terrain.hasWaterLevel) {
        const int metres = static_cast<int>(std::trunc(sampling.valleyHeight * 0.01f));
        if (metres > 0) DrawHeightLabel(drawList, frame, sampling.valley, waterY, metres, 20.0f * s);
    }

    // The start area, and the rest shaded.
    const float cx = frame.centerX();
    // A terrain that cannot be drawn gives 0: both lines meet in the middle and the whole frame is
    // shaded.
    const float half = drawable ? H * startHalfWidth / terrain.worldHeight : 0.0f;
    drawList->AddLine(ImVec2(cx - half, frame.y0), ImVec2(cx - half, frame.y1), 0x78FFFFFF, s);
    drawList->AddLine(ImVec2(cx + half, frame.y0), ImVec2(cx + half, frame.y1), 0x78FFFFFF, s);
    drawList->AddRectFilled(ImVec2(frame.x0, frame.y0), ImVec2(std::max(cx - half, frame.x0), frame.y1),
                            0x1E000000);
    drawList->AddRectFilled(ImVec2(std::min(cx + half, frame.x1), frame.y0), ImVec2(frame.x1, frame.y1),
                            0x1E000000);

    PreviewDrag& drag = TerrainPreviewDrag();
    UserSettings& user = state.settings;
    const char* message = nullptr;
    ImU32 messageColor = 0xFFFFFFFF;
    // One message at most is shown, and the order sets which comes first. Hints wait until nothing
    // is being dragged and stop once their kind of drag has been made, while the two red warnings
    // also stay up during a drag.
    if (!drag.dragging && !user.hasShownDragOnMapInfo) {
        message = "drag_on_map_info";
    } else if (sampling.startHasNoGround) {
        message = "start_location_has_no_ground";
        messageColor = 0xFF3333CA;
    } else if (!drag.dragging && terrain.hasWaterLevel && !user.hasShownDragOnWaterInfo) {
        message = "drag_on_water_info";
    } else if (sampling.waterTooHigh) {
        message = "too_high_water_level";
        messageColor = 0xFF3333CA;
    } else if (!drag.dragging && !user.hasShownDragOnGroundInfo) {
        message = "drag_on_ground_info";
    }
    if (message) {
        const char* text = state.localization.text(message);
        const float width = ImGui::CalcTextSize(text).x;
        AddTextRecorded(drawList, ImVec2(cx - width * 0.5f, frame.y0 + 7.0f * s), messageColor, text);
    }

    // Drawing through the draw list does not move the cursor, so an empty item of the frame's size
    // reserves the space for what follows.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(frame.x1 - frame.x0, H));

    const ImGuiIO& io = ImGui::GetIO();
    PreviewPointer pointer;
    pointer.released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    pointer.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    pointer.windowFocused = ImGui::IsWindowFocused();
    pointer.position = vec2(io.MousePos.x, io.MousePos.y);
    const float threshold = s * io.MouseDragThreshold;
    // Compares squares of the farthest distance since the press. Restarting the drag delta does
    // not reset that distance, so a drag stays past the threshold until the next press.
    pointer.pastThreshold = threshold * threshold <= io.MouseDragMaxDistanceSqr[0];
    const ImVec2 delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f);
    pointer.dragDelta = vec2(delta.x, delta.y);
    pointer.deltaTime = io.DeltaTime;
    // On true the delta restarts from the pointer's present position, so the next frame brings
    // only new movement and nothing is applied twice.
    if (ApplyPreviewDrag(
            drag, settings, sampling, frame, pointer,
            {user.hasShownDragOnMapInfo, user.hasShownDragOnWaterInfo, user.hasShownDragOnGroundInfo}))
        ImGui::ResetMouseDragDelta(ImGuiMouseButton_Left);
    return sampling;
}

} // namespace Process
