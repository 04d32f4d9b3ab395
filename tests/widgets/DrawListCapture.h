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

// A copy of what one drawing call appended, which later drawing cannot move.
struct Written {
    std::vector<ImDrawVert> vertices;
    std::vector<unsigned> indices; // relative to the first appended vertex
    int triangles() const { return static_cast<int>(indices.size()) / 3; }
};

template <class Draw> Written CaptureCopy(ImDrawList* drawList, Draw&& draw) {
    const Appended added = Capture(drawList, draw);
    return {{added.vertices, added.vertices + added.vertexCount}, added.indices};
}

// The same indices, and vertices in the same places and colours.
inline bool SameWritten(const Written& a, const Written& b) {
    if (a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const ImDrawVert& p = a.vertices[i];
        const ImDrawVert& q = b.vertices[i];
        if (p.pos.x != q.pos.x || p.pos.y != q.pos.y || p.col != q.col) return false;
    }
    return true;
}

// A list as a frame starts it, on `frame`'s shared data, optionally with `filler` vertices already in it
// (a vertex offset is taken past 65,535), drawn with or without anti-aliased fill. A roomy list has its
// buffers grown ahead, as a list has in every frame after the first, so a shape is written without
// growing them.
inline void StartFreshList(ImDrawList& list, const ImDrawList& frame, bool antiAliased, int filler,
                           bool roomy = false) {
    list._Data = frame._Data;
    list._ResetForNewFrame();
    if (roomy) {
        list.VtxBuffer.reserve(filler + 1024);
        list.IdxBuffer.reserve(4096);
    }
    list.Flags = ImDrawListFlags_AllowVtxOffset | (antiAliased ? ImDrawListFlags_AntiAliasedFill : 0);
    list.PushClipRectFullScreen();
    if (filler > 0) {
        list.PrimReserve(0, filler);
        for (int i = 0; i < filler; ++i)
            list.PrimWriteVtx(ImVec2(static_cast<float>(i), 0.0f), ImVec2(0.0f, 0.0f), 0xFF000000u);
    }
}

} // namespace Process::testing
