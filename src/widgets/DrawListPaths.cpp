// Paths whose points carry widths and colours. The points live in the draw list's own path; the
// per-point entries live in a table keyed by the draw list, since the library's draw list has no
// room for them.
#include "widgets/DrawListAdditions.h"

#include "base/Assert.h"
#include "base/ProcessReset.h"

#include <unordered_map>

namespace Process {
namespace {

struct PathPointTable {
    std::unordered_map<const ImDrawList*, PathPointLists> lists;
    // Paths are built point by point into one draw list at a time; remembering the last lookup
    // keeps each append to a pointer comparison. Map nodes never move, so the pointer stays valid.
    const ImDrawList* lastDrawList = nullptr;
    PathPointLists* lastLists = nullptr;
};

// Never destroyed: a drawing context that is itself a static (a headless one kept for a process's
// whole life) releases its paths' entries from its destructor at exit, which may run after this
// table's would have.
PathPointTable& Table() {
    static PathPointTable& table = *new PathPointTable;
    WILDMERE_PROCESS_RESET("the path points' table", [] { table = PathPointTable(); });
    return table;
}

PathPointLists& ListsOf(const ImDrawList* drawList) {
    PathPointTable& table = Table();
    if (table.lastDrawList != drawList) {
        table.lastLists = &table.lists[drawList];
        table.lastDrawList = drawList;
    }
    return *table.lastLists;
}

// A new path starts on an empty _Path. Entries left by a path that was never stroked with its
// lists (or whose points the library's frame reset dropped) would otherwise shift every entry of
// the new path onto the wrong point.
PathPointLists& ListsForAppend(ImDrawList* drawList) {
    PathPointLists& lists = ListsOf(drawList);
    if (drawList->_Path.Size == 0) {
        lists.colors.clear();
        lists.colors2.clear();
        lists.thicknesses.clear();
    }
    return lists;
}

} // namespace

void PathLineToEx(ImDrawList* drawList, ImVec2 pos, float thickness, ImU32 color, ImU32 color2) {
    PathPointLists& lists = ListsForAppend(drawList);
    drawList->_Path.push_back(pos);
    lists.thicknesses.push_back(thickness);
    lists.colors.push_back(color);
    lists.colors2.push_back(color2);
}

void PathLineToColored(ImDrawList* drawList, ImVec2 pos, ImU32 color) {
    PathPointLists& lists = ListsForAppend(drawList);
    drawList->_Path.push_back(pos);
    lists.colors.push_back(color);
}

void PathStrokeEx(ImDrawList* drawList, ImU32 fringeMask) {
    PathPointLists& lists = ListsOf(drawList);
    ImVector<ImVec2>& path = drawList->_Path;
    // Points added by the library's own path builders have no entries; reading past the lists
    // would take widths and colours from unrelated memory.
    GAME_ASSERT(lists.thicknesses.size() == static_cast<size_t>(path.Size) &&
                lists.colors.size() == static_cast<size_t>(path.Size) &&
                lists.colors2.size() == static_cast<size_t>(path.Size));
    AddPolylineEx(drawList, path.Data, path.Size, lists.thicknesses.data(), lists.colors.data(),
                  lists.colors2.data(), fringeMask);
    path.resize(0);
    lists.thicknesses.clear();
    lists.colors.clear();
    lists.colors2.clear();
}

void PathStrokeMultiColor(ImDrawList* drawList, float thickness, ImU32 fringeMask) {
    PathPointLists& lists = ListsOf(drawList);
    ImVector<ImVec2>& path = drawList->_Path;
    GAME_ASSERT(lists.colors.size() == static_cast<size_t>(path.Size));
    AddPolylineMultiColor(drawList, path.Data, path.Size, lists.colors.data(), thickness, fringeMask);
    path.resize(0);
    lists.colors.clear();
}

void PathFillStripColored(ImDrawList* drawList) {
    PathPointLists& lists = ListsOf(drawList);
    ImVector<ImVec2>& path = drawList->_Path;
    GAME_ASSERT(lists.colors.size() == static_cast<size_t>(path.Size));
    AddQuadStripMultiColor(drawList, path.Data, path.Size, lists.colors.data());
    path.resize(0);
    lists.colors.clear();
}

void PathStrokeSolid(ImDrawList* drawList, ImU32 color, float thickness, ImU32 fringeMask) {
    AddPolylineSolid(drawList, drawList->_Path.Data, drawList->_Path.Size, color, thickness, fringeMask);
    drawList->_Path.resize(0);
}

void PathFillTriangleFan(ImDrawList* drawList, ImU32 color) {
    AddTriangleFanFilled(drawList, drawList->_Path.Data, drawList->_Path.Size, color);
    drawList->_Path.resize(0);
}

const PathPointLists& PathPointListsOf(const ImDrawList* drawList) {
    return ListsOf(drawList);
}

void ReleasePathPointLists() {
    PathPointTable& table = Table();
    table.lists.clear();
    table.lastDrawList = nullptr;
    table.lastLists = nullptr;
}

} // namespace Process
