/*
 * Draws a yes-or-no question about water and carries out the answer. Both questions go through one
 * helper, which returns the button pressed in this frame; without a press nothing changes, so the
 * question comes up again on the next call. What keeps a question alive sits in the game state:
 * the id of the water body to remove, with 0 for none, and a flag for a creation. The two are
 * tested independently, so one call can draw both, the removal first.
 */
#include "gui/WaterConfirmations.h"

#include "TreeGameState.h"
#include "entities/terrain/WaterBody.h"
#include "gui/GuiScale.h"
#include "view/ViewMapping.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>

namespace Process {

namespace {

enum class Answer : uint8_t { None, Yes, No };

Answer AskAboutWater(TreeGameState& state, const char* containerId, const char* dialogId, const char* textKey,
                     float surfaceY) {
    const float s = GuiScale(state);
    const char* text = state.localization.text(textKey);
    const float width = 270.0f * s;
    // The text is measured at the width it wraps to below: 270 less an indent of 10 on the left
    // and a margin of 10 on the right.
    const float textHeight = ImGui::CalcTextSize(text, nullptr, false, 250.0f * s).y;
    const float height = 70.0f * s + textHeight;
    const ImVec2 hostPos = ImGui::GetWindowPos();
    const ImVec2 hostSize = ImGui::GetWindowSize();
    const float surface = state.worldToScreen(vec2(0.0f, surfaceY)).y;
    // Keeps the dialog within the view. With a view 600 high and a dialog 110 high, a surface at
    // 20 gives max(-35, 0) = 0, and one at 590 gives min(535, 490) = 490.
    const float top = std::min(std::max(surface - height / 2, 0.0f), state.viewSize.y - height);

    Answer answer = Answer::None;
    ImGui::SetCursorScreenPos(hostPos);
    ImGui::BeginChild(containerId, hostSize, false, ImGuiWindowFlags_NoScrollbar);
    ImGui::SetCursorScreenPos(ImVec2(hostPos.x + (hostSize.x - width) / 2, hostPos.y + top));
    ImGui::BeginChild(dialogId, ImVec2(width, height), false, ImGuiWindowFlags_NoScrollbar);
    const ImVec2 corner = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + width, corner.y + height), 0xFF212121,
                                              5.0f * s);
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    ImGui::Indent(10.0f * s);
    ImGui::PushTextWrapPos(ImGui::GetWindowWidth() - 10.0f * s);
    TextRecorded(text);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(s, 8.0f * s));
    if (SizedButton(state.localization.text("yes"), ImVec2(38.0f * s, 0.0f))) answer = Answer::Yes;
    ImGui::SameLine(0.0f, 20.0f * s);
    if (SizedButton(state.localization.text("no"), ImVec2(38.0f * s, 0.0f))) answer = Answer::No;
    ImGui::Unindent(10.0f * s);
    ImGui::EndChild();
    ImGui::EndChild();
    return answer;
}

void ConfirmRemoval(TreeGameState& state) {
    EntityVectorV2& bodies = state.world.container<WaterBody>(EntityType::WaterBody);
    WaterBody* body = bodies.findEntity<WaterBody>(state.waterBodyPendingDeletion);
    // The body may have gone meanwhile: the question goes with it.
    if (!body) {
        state.waterBodyPendingDeletion = 0;
        return;
    }
    switch (AskAboutWater(state, "Pending Deletion Water Body Container", "Pending Deletion Water Body",
                          "confirm_water_deletion", body->surfaceY)) {
    case Answer::Yes:
        bodies.markEntityForDeletion(*body);
        state.waterBodyPendingDeletion = 0;
        break;
    case Answer::No:
        state.waterBodyPendingDeletion = 0;
        break;
    case Answer::None:
        break;
    }
}

void ConfirmCreation(TreeGameState& state) {
    EntityVectorV2& previews = state.world.container<WaterBody>(EntityType::WaterBodyPreview);
    if (previews.size() == 0) {
        state.waterBodyCreationPending = false;
        return;
    }
    // The question concerns the last preview in the container; the test for an empty one above
    // keeps this index from becoming -1.
    const WaterBody& preview = previews.at<WaterBody>(previews.size() - 1);
    switch (AskAboutWater(state, "Pending Creation Water Body Container", "Pending Creation Water Body",
                          "confirm_water_creation", preview.surfaceY)) {
    case Answer::Yes:
        CreateWaterBodyFromPreview(state, false);
        state.waterBodyCreationPending = false;
        break;
    case Answer::No:
        // Only the question is dropped here; the preview itself is not touched.
        state.waterBodyCreationPending = false;
        break;
    case Answer::None:
        break;
    }
}

} // namespace

void ShowWaterConfirmations(TreeGameState& state) {
    if (state.waterBodyPendingDeletion != 0) ConfirmRemoval(state);
    if (state.waterBodyCreationPending) ConfirmCreation(state);
}

} // namespace Process
