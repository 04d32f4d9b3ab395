#pragma once
// Flat SVG drawings as a starting shape for the mesh editor. A narrow reader of our own for the subset
// a flat drawing needs: <polygon> and <path> elements (straight segments: M, L, H, V and Z, absolute or
// relative) inside <svg> and <g>, with a fill colour from the fill attribute or the style (#rgb,
// #rrggbb, rgb(r, g, b) and the basic colour names) and fill-opacity or opacity. Every closed shape
// with three corners becomes a triangle in that colour; corners that lie within one unit of each
// other become one shared vertex. Anything else (curves, other elements, shapes with another number
// of corners, transforms) is skipped with a message, never read past. The drawing is scaled so that
// its width becomes 1400 canvas units.
#include "animation/Mesh.h"

#include <string>
#include <string_view>
#include <vector>

namespace Process {

inline constexpr float kSvgImportWidth = 1400.0f;

struct SvgImport {
    Mesh mesh;
    std::vector<std::string> messages; // one line per skipped element or shape, and the size read
    std::string error;                 // not empty when the text is not an SVG drawing at all
};

SvgImport ImportSvgText(std::string_view text);

} // namespace Process
