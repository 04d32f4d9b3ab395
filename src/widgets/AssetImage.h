#pragma once
// Pictures from the asset folder drawn as GUI images. Each file is read and uploaded once per run;
// without a window (headless tests) or when the file cannot be read, nothing is drawn.
#include "base/MathTypes.h"

#include <string>

namespace Process {

// Draws the whole picture at the cursor, at `size` pixels, white tint, no border. Returns whether
// something was drawn.
bool ImageFromAsset(const std::string& name, vec2 size);

} // namespace Process
