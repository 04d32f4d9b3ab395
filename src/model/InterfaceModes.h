#pragma once
// The small modes the interface and the camera input share through the game state.
#include <cstdint>

namespace Process {

// The panel or menu open in the in-game interface; the world takes clicks only while none is.
enum class OpenPanel : uint8_t { None, Plants, Animals, Tools, Menu };

// What a left press over the world does: nothing, move the camera, or act on the world (place, use a
// tool, pick an entity).
enum class PressMode : uint8_t { None, Pan, Act };

} // namespace Process
