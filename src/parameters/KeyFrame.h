#pragma once
// The control point of paths and curves, and the stop of a colour gradient.
#include "base/MathTypes.h"

namespace Process {

struct KeyFrame {
    vec2 value{0.0f};  // the point (a curve reads it as input, output)
    vec2 inDir{0.0f};  // handle towards the previous key frame, relative to value
    vec2 outDir{0.0f}; // handle towards the next key frame, relative to value

    bool operator==(const KeyFrame&) const = default;
};

struct ColorStop {
    vec4 color{0.0f}; // red, green, blue, alpha
    float x = 0.0f;   // position on the input axis

    bool operator==(const ColorStop&) const = default;
};

} // namespace Process
