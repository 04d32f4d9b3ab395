#include "app/PointerReport.h"

#include "base/Log.h"
#include "widgets/ImGuiCompat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

namespace Process {

PointerReportFile::PointerReportFile(std::string path) : _path(std::move(path)) {}

namespace {

// The box in which the GUI library finds the window under the pointer: a resizable window also takes
// presses a few pixels around its edge, where its border can be dragged.
ImRect HoverBox(const ImGuiWindow& window, const ImGuiStyle& style) {
    ImRect box = window.OuterRectClipped;
    const bool resizable = (window.Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoResize |
                                            ImGuiWindowFlags_AlwaysAutoResize)) == 0;
    const ImVec2 padding = resizable ? ImVec2(std::max(style.TouchExtraPadding.x, 4.0f),
                                              std::max(style.TouchExtraPadding.y, 4.0f))
                                     : style.TouchExtraPadding;
    box.Expand(padding);
    return box;
}

} // namespace

void PointerReportFile::update(const char* hostWindow) {
    if (_path.empty()) return;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* host = ImGui::FindWindowByName(hostWindow);

    std::string report = fmt::format("pointer {:.0f} {:.0f} over ", g.IO.MousePos.x, g.IO.MousePos.y);
    if (g.HoveredWindow == nullptr || g.HoveredWindow == host)
        report += g.HoveredWindow != nullptr && g.HoveredId != 0 ? "control\n" : "world\n";
    else
        report += fmt::format("window {:s}\n", g.HoveredWindow->Name);
    // Front to back, as the library looks for the window under the pointer.
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow& window = *g.Windows[i];
        if (&window == host || !window.Active || window.Hidden ||
            (window.Flags & ImGuiWindowFlags_NoMouseInputs) != 0)
            continue;
        const ImRect box = HoverBox(window, g.Style);
        report += fmt::format("window {:.0f} {:.0f} {:.0f} {:.0f} {:s}\n", std::floor(box.Min.x),
                              std::floor(box.Min.y), std::ceil(box.Max.x), std::ceil(box.Max.y), window.Name);
    }
    if (const ImGuiWindow* modal = ImGui::GetTopMostPopupModal())
        report += fmt::format("modal {:s}\n", modal->Name);
    if (report == _written) return;
    // Written beside and moved into place, so a reader sees one whole report or the one before.
    const std::string next = _path + ".next";
    {
        std::ofstream file(next, std::ios::trunc);
        file << report;
        if (!file) {
            LOG_ERROR("Could not write the pointer report '{:s}'", next);
            _path.clear();
            return;
        }
    }
    if (std::rename(next.c_str(), _path.c_str()) != 0) {
        LOG_ERROR("Could not put the pointer report in place at '{:s}'", _path);
        _path.clear();
        return;
    }
    _written = std::move(report);
}

} // namespace Process
