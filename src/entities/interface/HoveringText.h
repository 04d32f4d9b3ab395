#pragma once
// A short text that rises from a world point and fades out: balance points gained or spent, "not
// enough" messages, warnings. It follows the frame clock, not the world clock, so game speed and pause
// do not change how long it stays. Saved by its base record only, so a loaded one leaves at once.
#include "entities/interface/MessageFormat.h"
#include "model/Entity.h"

#include <array>
#include <string_view>

namespace Process {

class HoveringText : public Entity {
  public:
    vec2 anchor{0.0f, 0.0f}; // world point where the text starts
    float rise = -50.0f;     // screen pixels over the whole life; negative rises
    float startT = 0.0f;     // frame clock
    float endT = 0.0f;
    uint32_t color = 0xFFFFFFFF;
    std::array<char, kMessageBytes + 1> text{};

    void setText(std::string_view value); // cut to kMessageCharacters characters
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
};

// Where along its life a text is: 0 … 1, and its opacity (full for the first 70 %, then fading).
float HoveringTextProgress(float now, float startT, float endT);
float HoveringTextFade(float progress);

// Refusals in red, prices in yellow (packed as the draw list wants them: alpha in the high byte).
inline constexpr uint32_t kRefusalTextColor = 0xFF3333F2;
inline constexpr uint32_t kPriceTextColor = 0xFF00FFFF;

// Each maker adds its text only while its world point is on screen: a text for a point off screen is
// never made (it would not appear later when the view pans there).
void ShowHoveringText(TreeGameState& state, std::string_view text, vec2 worldPoint, uint32_t color,
                      float duration);
// "+N" in green; nothing when the player switched such texts off.
void ShowBalancePointsGained(TreeGameState& state, int amount, vec2 worldPoint, float duration);
// "-N" in yellow for 1.5 s.
void ShowBalancePointsSpent(TreeGameState& state, int amount, vec2 worldPoint);
void ShowNotEnoughBalancePoints(TreeGameState& state, int amount, vec2 worldPoint);
// Centred over the point, 20 pixels above it on the screen at any zoom, for 1.5 s.
void ShowCenteredText(TreeGameState& state, std::string_view text, vec2 worldPoint, uint32_t color);
// Red, centred over the point.
void ShowWarningText(TreeGameState& state, std::string_view text, vec2 worldPoint);

} // namespace Process
