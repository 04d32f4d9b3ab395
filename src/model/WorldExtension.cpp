#include "model/WorldExtension.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "model/GroundOffsets.h"

namespace Process {

namespace {

// Lakes of the water level are looked for this many chunk widths beyond the piece and the profile.
constexpr float kLakeSearchChunks = 1700.0f;
constexpr float kNoPlacement = std::numeric_limits<float>::max();
// A terrain with a water level grows past the view until its end is above the water, but not further
// than this beyond the view's reach: a terrain that never rises above its water line would otherwise
// grow by thousands of key frames every frame, without end.
constexpr float kWaterLevelSearchReach = 100.0f * kGroundKeyFrameSpacing;

KeyFrame NewKeyFrame(TreeGameState& state, float x) {
    KeyFrame key;
    key.value = vec2(x, state.world.settings.groundNoise.heightAt(x));
    key.inDir = vec2(-state.world.random.uniform(30.0f, 120.0f), 0.0f);
    key.outDir = vec2(state.world.random.uniform(30.0f, 120.0f), 0.0f);
    return key;
}

// No window is wider than this: a wider view is a size the window system failed to give (a read that
// failed on a broken display leaves whatever the memory held), and growing the ground toward it would
// add thousands of key frames a frame, each with the whole profile sampled again.
constexpr float kWidestView = 16384.0f;

// How far beyond the camera centre the profile must reach; 0 for a camera or a view that cannot be
// measured.
float ViewReach(const TreeGameState& state) {
    if (!(state.viewSize.x > 0.0f && state.viewSize.x <= kWidestView)) return 0.0f;
    const float reach = 2.0f * state.viewSize.x / state.world.cameraScale;
    return std::isfinite(reach) && reach > 0.0f ? reach : 0.0f;
}

void MakeLakes(TreeGameState& state, const PendingLakeSpan& span) {
    if (!span.empty() && span.lo != span.hi) {
        CreateWaterLevelLakes(state, span.lo, span.hi);
    }
}

} // namespace

void PendingLakeSpan::add(float from, float to) {
    if (empty()) {
        lo = from;
        hi = to;
    } else {
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    }
}

void GrowGroundTowardView(TreeGameState& state, bool inCampaignLevel) {
    Ground& ground = state.world.ground();
    Path& path = ground.path;
    path._tolerance = 2.0f * state.dpiScale;
    const bool wasEmpty = path.getKeyFrames().empty();
    const bool growToWaterLevel = inCampaignLevel && state.world.settings.groundNoise.hasWaterLevel;
    const float reach = ViewReach(state);
    const float cameraX = state.world.cameraCenter.x;

    PendingLakeSpan westLakes;
    int westPieces = 0;
    float westLength = 0.0f;
    for (int grown = 0; grown < kMaxGroundGrowthPerSidePerFrame; ++grown) {
        const std::vector<KeyFrame>& keys = path.getKeyFrames();
        const bool needed = keys.empty() || keys.front().value.x > cameraX - reach ||
                            (growToWaterLevel && keys.front().value.y > 0.0f &&
                             keys.front().value.x > cameraX - reach - kWaterLevelSearchReach);
        if (!needed) {
            break;
        }
        const float x0 = keys.empty() ? 0.0f : keys.front().value.x;
        path.editKeyFrames().insert(path.getKeyFrames().begin(),
                                    NewKeyFrame(state, x0 - kGroundKeyFrameSpacing));
        ground.burntAmounts.insert(ground.burntAmounts.begin(), 0.0f);
        if (path.getKeyFrames().size() < 2) {
            continue;
        }
        path.updateSegmentsIfNeeded();
        const float length = path.getSegments()[1].points.front().distance;
        ShiftGroundOffsetsFrom(ground, state, length, 0.0f);
        ExtendGround(state, 0.0f, length, &westLakes);
        ++westPieces;
        westLength += length;
    }
    MakeLakes(state, westLakes);
    // Every arc length stored in the world moved by what grew in the west.
    if (westPieces > 0)
        LOG_DEBUG("The ground grew {:d} piece(s) in the west, {:.0f} long", westPieces, westLength);

    PendingLakeSpan eastLakes;
    for (int grown = 0; grown < kMaxGroundGrowthPerSidePerFrame; ++grown) {
        const std::vector<KeyFrame>& keys = path.getKeyFrames();
        const bool needed = keys.empty() || cameraX + reach > keys.back().value.x ||
                            (growToWaterLevel && keys.back().value.y > 0.0f &&
                             cameraX + reach + kWaterLevelSearchReach > keys.back().value.x);
        if (!needed) {
            break;
        }
        const float x0 = keys.empty() ? 0.0f : keys.back().value.x;
        path.editKeyFrames().push_back(NewKeyFrame(state, x0 + kGroundKeyFrameSpacing));
        ground.burntAmounts.push_back(0.0f);
        if (path.getKeyFrames().size() < 2) {
            continue;
        }
        path.updateSegmentsIfNeeded();
        const std::vector<PathSegment>& segments = path.getSegments();
        const size_t n = segments.size();
        ExtendGround(state, segments[n - 2].points.front().distance, segments[n - 1].points.back().distance,
                     &eastLakes);
    }
    MakeLakes(state, eastLakes);

    if (wasEmpty) {
        // The world y of the view's lower edge, measured with the camera before it moves.
        const float viewBottom =
            state.viewSize.y * 0.5f / state.world.cameraScale + state.world.cameraCenter.y;
        state.world.cameraCenter = path.pointAtX(cameraX) - vec2(0.0f, 0.35f * viewBottom);
    }
}

void ExtendGround(TreeGameState& state, float a, float b, PendingLakeSpan* pendingLakes) {
    Ground& ground = state.world.ground();
    const Path& path = ground.path;
    const GameWorldSettings& settings = state.world.settings;
    const GroundNoise& noise = settings.groundNoise;
    const bool west = a == 0.0f;

    // A new west piece ends where the old ground now begins, so it can join the first stretch.
    const float soilEnd = west && !ground.soil.empty() ? ground.soil.front().start : b;
    SetSoilRange(ground.soil, SoilNutrientLevel::NutrientPoor, {}, a, soilEnd);

    if (noise.hasWaterLevel) {
        const float margin = kLakeSearchChunks * state.parameters.game.chunkWidth;
        const float f = path.pointAtDistance(a).x - margin;
        const float h = path.pointAtDistance(path.getLength()).x + margin;
        float l = 0.0f;
        float m = 0.0f;
        if (west) {
            m = std::min(state.world.minGeneratedWaterEdge, h);
            l = std::min(m, f);
        } else {
            l = std::max(state.world.maxGeneratedWaterEdge, f);
            m = std::max(h, l);
        }
        if (l != m) {
            if (pendingLakes != nullptr) {
                pendingLakes->add(l, m);
            } else {
                CreateWaterLevelLakes(state, l, m);
            }
        }
    }

    const float middle = (path.pointAtDistance(b).x + path.pointAtDistance(a).x) * 0.5f;
    if (ground.isSteepAt(middle)) {
        return; // a cliff gets no stones and no groundwater
    }
    if (settings.surfaceStoneAmount != ResourceAmount::None) {
        const vec2 placement =
            noise.surfaceStonePlacementAt(middle, ResourceAmountFactor(settings.surfaceStoneAmount));
        if (placement.x != kNoPlacement) {
            float offset = 0.0f;
            const vec2 p = path.pointAtXWithDistance(middle + placement.x, offset);
            SpawnStone(state, true, p, offset);
        }
    }
    if (settings.undergroundStoneAmount != ResourceAmount::None) {
        const vec2 placement =
            noise.undergroundStonePlacementAt(middle, ResourceAmountFactor(settings.undergroundStoneAmount));
        if (placement.x != kNoPlacement) {
            const vec2 p = path.pointAtX(middle + placement.x);
            SpawnStone(state, true, vec2(p.x, p.y + placement.y), 0.0f);
        }
    }
    if (settings.groundwaterAmount != ResourceAmount::None) {
        const vec2 placement =
            noise.groundwaterPlacementAt(middle, ResourceAmountFactor(settings.groundwaterAmount));
        if (placement.x != kNoPlacement) {
            const vec2 p = path.pointAtX(middle + placement.x);
            SpawnGroundwater(state, true, vec2(p.x, p.y + placement.y), 0.0f);
        }
    }
}

} // namespace Process
