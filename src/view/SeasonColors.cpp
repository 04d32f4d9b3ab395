/*
 * Turns the year phase into four season ramps and a fall progress, then blends the season colours
 * by them. UpdateSeasonColors computes the weights once and applies them to the single colours in
 * the game state and to the gradients kept in the parameters. The blends read only the season
 * sources and overwrite the results, so running it again at the same phase changes nothing.
 */
#include "view/SeasonColors.h"

#include "TreeGameState.h"
#include "parameters/Path.h"

#include <algorithm>

namespace Process {

namespace {

// The factor 20 is one over the ramp's length of 0.05. With a start of 0.25 the ramp is 0 up to
// phase 0.20, 0.5 at 0.225 and 1 from 0.25 on.
float Ramp(float phase, float start) {
    return std::clamp((phase - (start - 0.05f)) * 20.0f, 0.0f, 1.0f);
}

// A gradient without stops counts as transparent black, which keeps front() off an empty list.
vec4 FirstColor(const std::vector<ColorStop>& stops) {
    return stops.empty() ? vec4(0.0f) : stops.front().color;
}
vec4 LastColor(const std::vector<ColorStop>& stops) {
    return stops.empty() ? vec4(0.0f) : stops.back().color;
}

} // namespace

SeasonBlend SeasonBlendAt(float p, float springStart, float summerStart, float fallStart, float winterStart) {
    SeasonBlend blend;
    blend.spring = Ramp(p, springStart);
    blend.summer = Ramp(p, summerStart);
    blend.fall = Ramp(p, fallStart);
    blend.winter = Ramp(p, winterStart);
    const float fallLength = winterStart - fallStart;
    // With fall from 0.6 to 0.8, phase 0.7 gives 0.5. A fall of no length counts as finished,
    // which avoids dividing by zero.
    blend.fallProgress = fallLength > 0.0f ? std::clamp((p - fallStart) / fallLength, 0.0f, 1.0f) : 1.0f;
    return blend;
}

SeasonBlend SeasonBlendOf(const TreeGameState& state) {
    return SeasonBlendAt(state.yearPhase, state.springStart, state.summerStart, state.fallStart,
                         state.winterStart);
}

// The order matters: a ramp that has reached 1 replaces everything blended before it, so the
// latest season begun wins. Winter stands at both ends, so the colour meets itself when the year
// wraps from full winter back to a phase where no ramp has started.
vec4 BlendSeasonColor(const SeasonBlend& blend, vec4 winter, vec4 spring, vec4 summer, vec4 fall) {
    vec4 c = LerpColor(winter, spring, blend.spring);
    c = LerpColor(c, summer, blend.summer);
    c = LerpColor(c, fall, blend.fall);
    return LerpColor(c, winter, blend.winter);
}

void BlendSeasonGradients(const SeasonBlend& blend, SeasonGradients& g) {
    // Fall's two ends are mixed first, so that the season blend sees one fall colour per end.
    // Stops between a gradient's first and last have no influence.
    const vec4 firstFall = LerpColor(FirstColor(g.earlyFall), FirstColor(g.lateFall), blend.fallProgress);
    const vec4 lastFall = LerpColor(LastColor(g.earlyFall), LastColor(g.lateFall), blend.fallProgress);
    const vec4 first =
        BlendSeasonColor(blend, FirstColor(g.winter), FirstColor(g.spring), FirstColor(g.summer), firstFall);
    const vec4 last =
        BlendSeasonColor(blend, LastColor(g.winter), LastColor(g.spring), LastColor(g.summer), lastFall);
    g.current.resize(2);
    g.current[0] = ColorStop{first, 0.0f};
    g.current[1] = ColorStop{last, 1.0f};
}

void UpdateSeasonColors(TreeGameState& state) {
    const SeasonBlend blend = SeasonBlendOf(state);
    GameParameters& parameters = state.parameters;
    const GameColors& colors = parameters.game.colors;
    const GroundColors& ground = colors.ground;
    state.seasonColors[kGroundFill] =
        BlendSeasonColor(blend, ground.winterFill, ground.springFill, ground.summerFill, ground.fallFill);
    state.seasonColors[kGroundEdge] =
        BlendSeasonColor(blend, ground.winterEdge, ground.springEdge, ground.summerEdge, ground.fallEdge);
    const SeasonColors& near = colors.nearTrees;
    const SeasonColors& far = colors.farTrees;
    state.seasonColors[kNearTrees] =
        BlendSeasonColor(blend, near.winter, near.spring, near.summer, near.fall);
    state.seasonColors[kFarTrees] = BlendSeasonColor(blend, far.winter, far.spring, far.summer, far.fall);

    for (TreeParameters* tree : parameters.treeParameters())
        BlendSeasonGradients(blend, tree->leaf.colors);
    BlendSeasonGradients(blend, parameters.game.colors.grass);
    BlendSeasonGradients(blend, parameters.plants.poppy.stemColors);
    BlendSeasonGradients(blend, parameters.plants.blueberry.stemColors);
    BlendSeasonGradients(blend, parameters.plants.lingonberry.stemColors);
}

} // namespace Process
