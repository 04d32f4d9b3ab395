// The bear is its posed mesh, drawn under the pointer while the player drags it; the bears are drawn in
// the order they were first placed, so a newer bear walks in front of an older one.
#include "entities/mammals/Bear.h"
#include "entities/mammals/GroundWalker.h"
#include "registry/TypeRegistration.h"
#include "view/DrawState.h"

#include <algorithm>
#include <vector>

namespace Process {

void Bear::render(const DrawState& state, ImDrawList* drawList) {
    DrawWalker(state, drawList, EntityType::Bear, *this, EntityType::None, 0);
}

void DrawBears(const DrawState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& bears = DrawnContainer(state, EntityType::Bear);
    if (!bears.holdsClass<Bear>()) return;
    static thread_local std::vector<Bear*> order; // scratch, cleared before each use
    order.clear();
    for (int i = 0; i < bears.size(); ++i)
        order.push_back(&bears.at<Bear>(i));
    std::stable_sort(order.begin(), order.end(), [](const Bear* a, const Bear* b) { return a->layerZ < b->layerZ; });
    for (Bear* bear : order)
        bear->render(state, drawList);
}

} // namespace Process
