#pragma once
// Colours the in-game panels share (packed as the GUI library packs them: 0xAABBGGRR).
#include <cstdint>

namespace Process {

inline constexpr uint32_t kPanelColor = 0xFF212121; // panel and box backgrounds
inline constexpr uint32_t kRed = 0xFF3333F2;        // unmet needs, prices out of reach, refusals
inline constexpr uint32_t kMetGreen = 0xFF53FF53;   // met needs
inline constexpr uint32_t kPriceGreen = 0xFF53EE53; // prices the player can pay

} // namespace Process
