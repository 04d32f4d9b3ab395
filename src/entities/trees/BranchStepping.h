#pragma once
// What a tree's step does to one branch between its full updates, and how the step knows it may pass
// a branch over: a step that leaves a record exactly as it was will do so again until the record's
// inputs change, so the tree lists only the records its growth still moves and marks a branch whose
// light easing has settled.
#include "base/FloatBits.h"
#include "entities/trees/Branch.h"

#include <algorithm>
#include <vector>

namespace Process {

class Tree;
struct TreeGameState;

// The amounts one step between full updates works with.
struct BranchStepAmounts {
    // The share of a cycle's growth step added each step.
    float share = 0.0f;
    // How far a resting branch's trailing length catches up over a cycle.
    float catchUp = 0.0f;
    // How much a part-burnt segment burns on each easing.
    float burnStep = 0.0f;
};
BranchStepAmounts StepAmountsOf(const Tree& tree, TreeGameState& state);
// The update slots whose trees ease their branches' light at this frame, one bit per slot: those for
// which (frame + slot) is a whole number of easing intervals.
uint64_t EasingSlotsAt(uint64_t frame);

// A step's share of a branch's growth (none for a burnt or broken one). True when it moved the branch.
bool GrowBranchShare(Branch& branch, const BranchStepAmounts& amounts);
// The same for a root, which takes its share whatever happened to it.
bool GrowRootShare(Branch& root, const BranchStepAmounts& amounts);

// The length and trailing length a step's share of growth gives a branch that is neither burnt nor
// broken (GrowBranchShare's sums, which it stores).
inline void BranchShareSums(const Branch& b, const BranchStepAmounts& amounts, float& length,
                            float& trailing) {
    const float share = amounts.share;
    length = b.length + share * b.growthStep;
    trailing = b.growthStep > 0.0f ? std::max(length - 10.0f, b.trailingLength)
                                   : std::min(b.trailingLength + share * amounts.catchUp, length);
}
// Whether GrowBranchShare would move the branch now. The sums read nothing that a step changes but the
// lengths they write, so a branch this leaves out stays as it is at every step until its growth step is
// set again (with the steps' amounts as now), unless something else moves it; what may happen to a
// record between two full updates (a break, a fire) only stops it. The growth pass lists the branches
// of `true`.
inline bool BranchShareMayMove(const Branch& b, const BranchStepAmounts& amounts) {
    if (b.hasBurnt || b.breakIndex != 0) return false;
    float length = 0.0f;
    float trailing = 0.0f;
    BranchShareSums(b, amounts, length, trailing);
    return !SameFloatBits(length, b.length) || !SameFloatBits(trailing, b.trailingLength);
}
// The same for GrowRootShare.
inline bool RootShareMayMove(const Branch& r, const BranchStepAmounts& amounts) {
    return !SameFloatBits(r.length + amounts.share * r.growthStep, r.length);
}

// Eases the measured light of every segment towards the last measure and lets part-burnt segments
// burn on; passes over a settled branch that has not burnt. A pass that changed no entry, with none
// part-burnt, settles the branch.
void EaseBranchLight(Branch& branch, const BranchStepAmounts& amounts);
// Whether the easing may still change the branch: its light is not settled, or it has burnt.
inline bool EasingMayChange(const Branch& branch) {
    return !branch.lightSettled || branch.hasBurnt;
}

// The length of a branch's leafy part, summed afresh: its segments from the leaf zone on whose eased
// light is at least a tenth on both sides and which have not burnt, each counted from the previous
// segment's start. Reads the path's cache as it stands. The growth pass keeps the sum in the record
// (Branch::KeptLeafLength) while nothing it reads has changed. Inline: the growth pass sums in a loop
// over every branch of a tree.
inline float SumLeafLength(const Branch& b, float leafZone) {
    const std::vector<PathPoint>& starts = b.targetPath.segmentStarts();
    const std::size_t k = std::min(starts.size(), b.perSegmentData.size());
    float leafLength = 0.0f;
    float previous = 0.0f;
    for (std::size_t s = 0; s < k; ++s) {
        const float start = starts[s].distance;
        const BranchSegmentData& data = b.perSegmentData[s];
        if (start >= leafZone && std::min(data.smoothSunshine.x, data.smoothSunshine.y) >= 0.1f &&
            data.burntAmount <= 0.0f)
            leafLength += start - previous;
        previous = start;
    }
    return leafLength;
}

// A count of light changes made where the tree is not at hand (a branch's light reset, a branch set
// burning), in trees of every world: a tree's list of branches to ease holds only while it is unchanged.
// A tree counts its own light measurements itself (Tree::lightMeasurements).
uint64_t TreeLightChangeCount();
void CountTreeLightChange();

// A count of the changes that may end a tree's rest between full updates, in trees of every world: its
// lists of records to step drawn up anew (its step, its growth pass) or a light measurement of one of
// its branches. The trees' pass keeps which trees rest while it stands still (see updateContainer).
uint64_t TreeRestChangeCount();
void CountTreeRestChange();

} // namespace Process
