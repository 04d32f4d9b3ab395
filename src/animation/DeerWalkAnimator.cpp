/*
 * Builds the settings that turn one shared walk animator into three different animals. DeerFamily
 * lays down what they have in common, the nose-target action codes, the action names and a gait
 * tuner, and each traits function then overrides what differs. A record is built once, on the
 * first call, and handed out by reference from then on. The tuners are stored as function pointers
 * and write straight into the walker's step fields from a size and a number `e` that grows with
 * pace.
 */
#include "animation/DeerWalkAnimator.h"

#include <algorithm>

namespace Process {

namespace {

// In the order of DeerAction's values, so that index 2 is "MoveToNoseTarget"; a new action needs
// its place in both.
const char* const kDeerActionNames[] = {
    "Idle", "MoveForwards", "MoveToNoseTarget", "MoveHeadToNoseTarget", "Eating", "MoveHeadFromNoseTarget"};

float Clamp(float v, float lo, float hi) {
    return std::max(std::min(v, hi), lo); // the upper bound first
}

// Longer, quicker steps and a stronger head bob as the animal speeds up.
void TuneDeerGait(WalkAnimator& a, float size, float e) {
    // At scale 1 this is 130 up to e = 0.5, 200 at e = 1 and 270 from e = 1.5 on.
    a.stepLength = size * Clamp((e - 0.5f) * 140.0f + 130.0f, 130.0f, 270.0f);
    a.stepHeight = size * 20.0f;
    // Steps shorten in time from 0.35 at e = 0.6 to 0.25 at e = 1.4, while they grow in length.
    a.stepDuration = Clamp(0.35f - (e - 0.6f) * 0.125f, 0.25f, 0.35f);
    a._bobFactor = Clamp(e * 0.61538464f, 0.0f, 0.8f);
}

// The reindeer trots: longer steps, higher feet, a narrower range of step times.
void TuneReindeerGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * Clamp(((e - 0.5f) + 1.0f) * 140.0f, 140.0f, 280.0f);
    a.stepHeight = size * 25.0f;
    a.stepDuration = Clamp(0.31f - (e - 0.6f) * 0.06250002f, 0.26f, 0.31f);
    a._bobFactor = Clamp(e * 0.61538464f, 0.0f, 0.8f);
}

WalkTraits DeerFamily(const char* name) {
    WalkTraits t;
    t.name = name;
    t.tuneGait = TuneDeerGait;
    t.moveToNoseTarget = static_cast<int32_t>(DeerAction::MoveToNoseTarget);
    t.moveHeadToNoseTarget = static_cast<int32_t>(DeerAction::MoveHeadToNoseTarget);
    t.eating = static_cast<int32_t>(DeerAction::Eating);
    t.moveHeadFromNoseTarget = static_cast<int32_t>(DeerAction::MoveHeadFromNoseTarget);
    t.actionNames = kDeerActionNames;
    t.actionCount = static_cast<int32_t>(std::size(kDeerActionNames));
    return t;
}

} // namespace

const WalkTraits& DeerWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = DeerFamily("Deer");
        t.waterSurfaceFirstInRecord = true;
        return t;
    }();
    return traits;
}

const WalkTraits& ReindeerWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = DeerFamily("Reindeer");
        t.forwardsEdge = 0.5f;
        t.backwardsEdge = 0.4f;
        t.swimDepth = 132.0f;
        t.paddleReach = 10.0f;
        t.deviationInBodyFrame = true;
        t.landingQuery = LandingQuery::StraightDown;
        t.steepBackLegsUseClosestPoint = true;
        t.reachRetries = 10;
        t.reachRetriesClosestPoint = 4;
        // Must follow DeerFamily, which has already put the deer's tuner here.
        t.tuneGait = TuneReindeerGait;
        t.waterSurfaceFirstInRecord = true;
        return t;
    }();
    return traits;
}

const WalkTraits& MooseWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t = DeerFamily("Moose");
        t.stepLength = 450.0f;
        t.stepDuration = 0.4f;
        t.stepHeight = 40.0f;
        t.speed = 300.0f;
        t.firstAction = static_cast<int32_t>(DeerAction::MoveForwards);
        t.swimDepth = 190.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.reachPull = 1.0f;
        return t;
    }();
    return traits;
}

} // namespace Process
