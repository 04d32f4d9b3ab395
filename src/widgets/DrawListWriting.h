#pragma once
// Shared by the draw-list primitives: reserving one piece of a primitive and writing into it.
#include "widgets/ImGuiCompat.h"

namespace Process {

// Reserves `indexCount` indices and `vertexCount` vertices (at most kMaxVerticesPerPrimitive) and
// returns the index the first reserved vertex will have. The caller writes exactly that many of
// each through the write pointers and then calls CommitPrimitive.
unsigned ReservePrimitive(ImDrawList* drawList, int indexCount, int vertexCount);
void CommitPrimitive(ImDrawList* drawList, int indexCount, int vertexCount);

// The library's PrimReserve, with its common case here where the compiler sees it: while the buffers
// have room and no new vertex offset starts, it only moves the sizes and the write pointers on. Every
// other case (growth, a new offset) goes to the library's own, so the draw list ends up the same.
inline void ReserveInPlace(ImDrawList* drawList, int indexCount, int vertexCount) {
    const bool newOffset = sizeof(ImDrawIdx) == 2 &&
                           drawList->_VtxCurrentIdx + static_cast<unsigned>(vertexCount) >= (1u << 16) &&
                           (drawList->Flags & ImDrawListFlags_AllowVtxOffset) != 0;
    ImVector<ImDrawVert>& vertices = drawList->VtxBuffer;
    ImVector<ImDrawIdx>& indices = drawList->IdxBuffer;
    if (newOffset || vertices.Size + vertexCount > vertices.Capacity ||
        indices.Size + indexCount > indices.Capacity) {
        drawList->PrimReserve(indexCount, vertexCount);
        return;
    }
    drawList->CmdBuffer.Data[drawList->CmdBuffer.Size - 1].ElemCount += static_cast<unsigned>(indexCount);
    drawList->_VtxWritePtr = vertices.Data + vertices.Size;
    vertices.Size += vertexCount;
    drawList->_IdxWritePtr = indices.Data + indices.Size;
    indices.Size += indexCount;
}

inline void WriteVertex(ImDrawVert*& out, ImVec2 pos, ImVec2 uv, ImU32 color) {
    out->pos = pos;
    out->uv = uv;
    out->col = color;
    ++out;
}

inline void WriteTriangle(ImDrawIdx*& out, unsigned a, unsigned b, unsigned c) {
    out[0] = static_cast<ImDrawIdx>(a);
    out[1] = static_cast<ImDrawIdx>(b);
    out[2] = static_cast<ImDrawIdx>(c);
    out += 3;
}

} // namespace Process
