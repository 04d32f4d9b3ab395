#pragma once
// The ground of a world is made as the view needs it. Every frame, before the simulation steps, the
// profile grows key frames at its west and east ends until it reaches two view widths beyond the
// camera on both sides; each new piece then gets its soil, the lakes of the terrain's water level,
// and the stones and groundwater pocket that the terrain noise and the world settings give it.
namespace Process {

class TreeGameState;

// Key frames lie this far apart in x.
inline constexpr float kGroundKeyFrameSpacing = 200.0f;
// No side of the profile grows by more key frames than this in one frame, whatever the reason.
inline constexpr int kMaxGroundGrowthPerSidePerFrame = 10000;

// Once per frame. `inCampaignLevel` is true while a level of the campaign is played: there a
// terrain with a water level keeps growing past the view until its outermost key frame is at or
// above the water, or a hundred key frames beyond the view.
void GrowGroundTowardView(TreeGameState& state, bool inCampaignLevel);

// The span of x over which the terrain's water level still has to make lakes; empty when lo > hi.
struct PendingLakeSpan {
    float lo = 1.0f;
    float hi = -1.0f;
    void add(float from, float to);
    bool empty() const { return lo > hi; }
};

// Gives the new piece between arc lengths a and b its soil, water, stones and groundwater; a == 0
// means the piece was added at the west end. The lakes are made at once unless `pendingLakes` is
// given, in which case their span is collected there for one pass after all the frame's pieces.
void ExtendGround(TreeGameState& state, float a, float b, PendingLakeSpan* pendingLakes = nullptr);

} // namespace Process
