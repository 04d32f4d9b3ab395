#pragma once
// A filled circle drawn for a software rasteriser's sake. It has the very vertices, fringe and pixels
// of the library's AddCircleFilled of the same segment count, its inside cut into nested triangles
// instead of the library's fan from one rim point: a triangle across the disc, then on each of its
// sides the triangle to the middle of the rim between its corners, and so on down to the rim. The
// rasteriser shades a whole block of 4 x 4 pixels for every triangle touching it, and the fan's long
// slivers each cross a row of blocks the others cross too: a disc of 20 pixels' radius and 24
// segments touches about 160 blocks this way against about 225 as a fan. Any triangulation of the
// same corners covers each pixel centre of the shape exactly once (the rasteriser snaps shared
// corners alike and gives a centre on a shared edge to one side only), so only the order of the
// indices differs from the library's. Main thread only, during the GUI frame.
#include "widgets/ImGuiCompat.h"

namespace Process {

void AddDiscFilled(ImDrawList* drawList, ImVec2 center, float radius, ImU32 color, int segments);

} // namespace Process
