// A dropping is drawn as the polygon of its ring, filled in its colour, and once more in translucent
// white while the pointer is over it.
#include "entities/AnimalKit.h"
#include "entities/terrain/PooBall.h"
#include "view/DrawState.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/ImGuiCompat.h"
#include "widgets/TextHelpers.h"

namespace Process {

void PooBall::render(const DrawState& state, ImDrawList* drawList) {
    if (_springs.size() != kPointCount) return;
    for (int i = 1; i < kPointCount; ++i) {
        const vec2 p = state.worldToScreen(_springs[static_cast<std::size_t>(i)].position);
        drawList->PathLineTo(ImVec2(p.x, p.y));
    }
    const vec2 first = state.worldToScreen(_springs[1].position);
    drawList->PathLineTo(ImVec2(first.x, first.y));
    AddConvexPolyFilledAtSize(drawList, drawList->_Path.Data, drawList->_Path.Size, ColorToU32(color),
                              state.view.tinyShapeExtent);
    if (DrawnEntityOf(state, EntityType::PooBall, *this).hovered)
        AddConvexPolyFilledAtSize(drawList, drawList->_Path.Data, drawList->_Path.Size, kHoverTint,
                                  state.view.tinyShapeExtent);
    drawList->PathClear();
}

} // namespace Process
