#pragma once
// Whether the player uses a touch screen: hover colours and tooltips give way to plain presses.
#include "widgets/ImGuiCompat.h"

namespace Process {

inline bool TouchScreen() {
    return (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
}

} // namespace Process
