#include "widgets/DrawListWriting.h"

#include "base/Assert.h"

namespace Process {

unsigned ReservePrimitive(ImDrawList* drawList, int indexCount, int vertexCount) {
    GAME_ASSERT(vertexCount >= 0 && vertexCount <= kMaxVerticesPerPrimitive);
    // Without vertex offsets the 16-bit indices of a draw list past 65,535 vertices would wrap and
    // join unrelated vertices into triangles across the screen.
    GAME_ASSERT(sizeof(ImDrawIdx) > 2 || (drawList->Flags & ImDrawListFlags_AllowVtxOffset) ||
                drawList->_VtxCurrentIdx + static_cast<unsigned>(vertexCount) <= 65536u);
    ReserveInPlace(drawList, indexCount, vertexCount);
    return drawList->_VtxCurrentIdx;
}

void CommitPrimitive(ImDrawList* drawList, int indexCount, int vertexCount) {
    drawList->_VtxWritePtr += vertexCount;
    drawList->_IdxWritePtr += indexCount;
    drawList->_VtxCurrentIdx += static_cast<unsigned>(vertexCount);
}

} // namespace Process
