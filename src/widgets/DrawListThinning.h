#pragma once
// Which points of a stroke can be left out where the line through the points kept on either side
// passes within a tolerance of them (and gives them their own widths and colours too): shared by the
// strokes thinned zoomed out (DrawListTinyShapes.cpp, DrawListPolylines.cpp).
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Process::Thinning {

// A colour's channels are taken as on the line within this many steps (of 255).
inline constexpr int kColorSteps = 2;
// Fewer than this many points are left out in a row, which bounds the work of checking them.
inline constexpr int kLongestRun = 4;

// Whether every point strictly between `from` and `to` lies within `tolerance` of the straight line
// between them, and `keeps(from, to, k, t)` (t: how far along the line the point falls, 0 to 1)
// finds the point's own values given by the line too.
template <class Keeps>
bool StraightWithin(const ImVec2* points, int from, int to, float tolerance, Keeps&& keeps) {
    const ImVec2 a = points[from];
    const ImVec2 along = points[to] - a;
    const float lengthSquared = along.x * along.x + along.y * along.y;
    const float inverse = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
    for (int k = from + 1; k < to; ++k) {
        const ImVec2 offset = points[k] - a;
        const float t = std::clamp((offset.x * along.x + offset.y * along.y) * inverse, 0.0f, 1.0f);
        const ImVec2 miss = offset - along * t;
        if (miss.x * miss.x + miss.y * miss.y > tolerance * tolerance || !keeps(from, to, k, t)) return false;
    }
    return true;
}

// The indices of the points a stroke keeps: the first, the last, and each point the line from the
// point kept before it to the one after it would not pass within the tolerance (or that would make
// a run of kLongestRun left out).
template <class Keeps>
void KeptPoints(const ImVec2* points, int count, float tolerance, Keeps&& keeps, std::vector<int>& kept,
                int longestRun = kLongestRun) {
    kept.clear();
    kept.push_back(0);
    int from = 0;
    for (int to = 2; to < count; ++to) {
        if (to - from <= longestRun && StraightWithin(points, from, to, tolerance, keeps)) continue;
        from = to - 1;
        kept.push_back(from);
    }
    kept.push_back(count - 1);
}

// Whether each channel of `color` lies within kColorSteps of the line from `from` to `to` at `t`.
inline bool ColorOnLine(ImU32 color, ImU32 from, ImU32 to, float t) {
    if (color == from && color == to) return true;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto channel = [shift](ImU32 c) { return static_cast<float>((c >> shift) & 0xFFu); };
        const float expected = channel(from) + (channel(to) - channel(from)) * t;
        if (std::fabs(channel(color) - expected) > static_cast<float>(kColorSteps)) return false;
    }
    return true;
}

} // namespace Process::Thinning
