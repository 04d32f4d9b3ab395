/*
 * Makes, ages and removes short texts that rise from a world point. The Show functions choose
 * wording, colour and duration, drop a message whose point is off screen, and pass the rest to
 * AddHoveringText, which adds an entity stamped with the frame clock. Its update removes it once
 * that clock reaches endT; the progress and fade functions turn the same stamps into height and
 * opacity for the drawing.
 */
#include "entities/interface/HoveringText.h"

#include "TreeGameState.h"
#include "entities/interface/MessageFormat.h"
#include "text/Localization.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace Process {

void HoveringText::setText(std::string_view value) {
    // The copy below brings no terminator: the zeros left after it end the string that render
    // reads.
    text.fill('\0');
    // Cut on a character boundary: half a character would draw as garbage in every language but English.
    const std::string_view kept = CutToCharacters(value, kMessageCharacters);
    std::memcpy(text.data(), kept.data(), kept.size());
}

void HoveringText::update(TreeGameState& state) {
    if (endT <= state.time) state.entityTypeRecord(EntityType::HoveringText).removeEntity(this, false);
}

float HoveringTextProgress(float now, float startT, float endT) {
    // A life of no length counts as over, which also keeps a zero out of the division.
    if (endT <= startT) return 1.0f;
    return std::min((now - startT) / (endT - startT), 1.0f);
}

float HoveringTextFade(float progress) {
    // 3.3333333 is 1 / 0.3: opacity is 1 up to a progress of 0.7, 0.5 at 0.85 and 0 at 1.
    return std::clamp(1.0f - (progress - 0.7f) * 3.3333333f, 0.0f, 1.0f);
}

namespace {

// The text itself, its anchor wherever the maker put it.
void AddHoveringText(TreeGameState& state, std::string_view value, vec2 anchor, uint32_t color, float duration) {
    HoveringText& text =
        state.world.container<HoveringText>(EntityType::HoveringText).addEntity<HoveringText>();
    text.anchor = anchor;
    text.position = anchor;
    // Scaled here because render adds rise to a screen position as it is: at a uiScale of 2 the
    // text climbs 100 pixels.
    text.rise = -50.0f * state.uiScale;
    text.startT = state.time;
    text.endT = state.time + duration;
    text.color = color;
    text.setText(value);
}

bool OnScreen(const TreeGameState& state, vec2 worldPoint) {
    return state.anyPointOnScreen({worldPoint});
}

} // namespace

void ShowHoveringText(TreeGameState& state, std::string_view value, vec2 worldPoint, uint32_t color,
                      float duration) {
    if (!OnScreen(state, worldPoint)) return;
    AddHoveringText(state, value, worldPoint, color, duration);
}

void ShowBalancePointsGained(TreeGameState& state, int amount, vec2 worldPoint, float duration) {
    if (state.settings.disableBPAndWarningPopups) return;
    ShowHoveringText(state, FormatWithNumber(state.localization.text("bp_add_format"), amount), worldPoint,
                     0xFF50EE50, duration);
}

void ShowBalancePointsSpent(TreeGameState& state, int amount, vec2 worldPoint) {
    ShowHoveringText(state, FormatWithNumber(state.localization.text("bp_subtract_format"), amount),
                     worldPoint, kPriceTextColor, 1.5f);
}

void ShowNotEnoughBalancePoints(TreeGameState& state, int amount, vec2 worldPoint) {
    ShowHoveringText(state, FormatWithNumber(state.localization.text("not_enough_bp"), amount), worldPoint,
                     kRefusalTextColor, 1.5f);
}

void ShowCenteredText(TreeGameState& state, std::string_view value, vec2 worldPoint, uint32_t color) {
    if (!OnScreen(state, worldPoint)) return;
    // Cut before measuring as well as in setText, so the width is that of the text shown;
    // otherwise a long message would stand off centre.
    const std::string shown(CutToCharacters(value, kMessageCharacters));
    float width = 0.0f;
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetFont() != nullptr)
        width = ImGui::CalcTextSize(shown.c_str()).x;
    // Dividing by the camera scale turns screen pixels into world units: at scale 2 a text 100
    // pixels wide starts 25 units left of the point and 10 above it.
    const float scale = state.world.cameraScale != 0.0f ? state.world.cameraScale : 1.0f;
    // 20 pixels over its point on the screen, whatever the zoom.
    AddHoveringText(state, shown, vec2(worldPoint.x - width * 0.5f / scale, worldPoint.y - 20.0f / scale),
                    color, 1.5f);
}

void ShowWarningText(TreeGameState& state, std::string_view value, vec2 worldPoint) {
    ShowCenteredText(state, value, worldPoint, kRefusalTextColor);
}

} // namespace Process
