#pragma once
// Flat SVG drawings as a starting shape for the mesh editor, read by a reader of our own.
//
// The reader turns a drawing into shapes of paths, every path a start point followed by three points
// for each segment (two control points and the segment's end), every segment a cubic Bézier: a line
// gets its control points a third of the way along, a quadratic curve is raised to a cubic, an
// elliptical arc becomes one cubic for each quarter turn it sweeps or part of one, and closing a path
// adds a line back to its start. So a closed path with three sides, straight or curved, has ten
// points, its corners at points 0, 3 and 6. Group and shape transforms, the view box and the units of
// the width and height are applied to every point; fills come from the fill attribute or the style,
// inherited from the groups around a shape.
//
// The import makes a triangle of every path of exactly ten points, from its three corners (a curved
// side becomes straight), in the fill colour of its shape; corners that lie within one unit of each
// other after scaling become one shared vertex. The drawing is scaled so that its width becomes 1400
// canvas units. It also writes what it read, shape by shape and segment by segment, for the
// developer at the terminal.
#include "animation/Mesh.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Process {

inline constexpr float kSvgImportWidth = 1400.0f;

struct SvgImage {
    struct Shape {
        uint32_t color = 0; // the fill: red in the lowest byte, then green, blue and alpha; 0 for none
        std::vector<std::vector<vec2>> paths;
    };
    float width = 0.0f; // pixels
    float height = 0.0f;
    std::vector<Shape> shapes; // in document order
};

// Reads the drawing. Elements it does not draw (text, images, references) and values it cannot read
// are left out with a line in `notes`; the result is an error text when the text is no SVG drawing.
std::string ReadSvgImage(std::string_view text, SvgImage& image, std::vector<std::string>& notes);

struct SvgImport {
    Mesh mesh;
    // The reader's notes, then the size, each shape's colour and each path's segments.
    std::vector<std::string> messages;
    std::string error; // not empty when the text is not an SVG drawing at all
};

SvgImport ImportSvgText(std::string_view text);

} // namespace Process
