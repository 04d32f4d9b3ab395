#pragma once
// What one drawing call appended to a draw list, for the drawing helpers' tests.
#include "widgets/ImGuiCompat.h"

#include <vector>

namespace Process::testing {

// The appended vertices stay in the draw list: read them before drawing more into it.
struct Appended {
    const ImDrawVert* vertices;
    int vertexCount;
    std::vector<unsigned> indices; // relative to the first appended vertex
};

template <class Draw> Appended Capture(ImDrawList* drawList, Draw&& draw) {
    const int vertexStart = drawList->VtxBuffer.Size;
    const int indexStart = drawList->IdxBuffer.Size;
    const unsigned firstIndex = drawList->_VtxCurrentIdx;
    draw();
    Appended result{drawList->VtxBuffer.Data + vertexStart, drawList->VtxBuffer.Size - vertexStart, {}};
    for (int i = indexStart; i < drawList->IdxBuffer.Size; ++i)
        result.indices.push_back(drawList->IdxBuffer[i] - firstIndex);
    return result;
}

} // namespace Process::testing
