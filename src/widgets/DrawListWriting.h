#pragma once
// Shared by the draw-list primitives: reserving one piece of a primitive and writing into it.
#include "widgets/ImGuiCompat.h"

namespace Process {

// Reserves `indexCount` indices and `vertexCount` vertices (at most kMaxVerticesPerPrimitive) and
// returns the index the first reserved vertex will have. The caller writes exactly that many of
// each through the write pointers and then calls CommitPrimitive.
unsigned ReservePrimitive(ImDrawList* drawList, int indexCount, int vertexCount);
void CommitPrimitive(ImDrawList* drawList, int indexCount, int vertexCount);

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
