#pragma once
// The Evolutions window: a grid of 35 slots (five rows of seven) in which the player buys a permanent
// upgrade with an evolution point and gives it back by clicking it again. Every completed campaign
// level earns two points; each owned evolution uses one. Some slots need a completed level, and the
// second-level slots need the evolution in the slot above.
#include "model/Evolution.h"

#include <array>
#include <cstdint>
#include <string>

namespace Process {

struct TreeGameState;
class MainMenuGUI;

struct EvolutionSlot {
    Evolution evolution = static_cast<Evolution>(0); // 0: an empty slot
    const char* icon = "";                           // one glyph of the icon font
    const char* requiredLevel = "";                  // a campaign level key; empty: none
    std::string textKey;                             // "evolution_" + the evolution's name
    bool requiresRowAbove = false;                   // the slot seven places earlier must be owned

    EvolutionSlot() = default;
    EvolutionSlot(Evolution evolution, const char* icon, const char* requiredLevel, bool requiresRowAbove);
    bool empty() const { return evolution == static_cast<Evolution>(0); }
};

inline constexpr int kEvolutionColumns = 7;
inline constexpr int kEvolutionSlotCount = 35;
const std::array<EvolutionSlot, kEvolutionSlotCount>& EvolutionSlots();

// What a slot allows right now.
struct EvolutionSlotStatus {
    bool owned = false;
    bool levelOK = false; // its level is completed, or it needs none
    bool rowOK = false;   // it needs no slot above, or that slot's evolution is owned
};
EvolutionSlotStatus StatusOfEvolutionSlot(const TreeGameState& state, int slot);

// Points left: two per completed level, minus one per owned evolution.
int32_t EvolutionPoints(const MainMenuGUI& menu, const TreeGameState& state);

// A click on a slot: buys (a point left, its level completed, the slot above owned), makes the slot
// above blink when that one is missing, or gives back an owned one together with the owned slot below
// that needs it. Returns whether anything was bought or given back.
bool ClickEvolutionSlot(MainMenuGUI& menu, TreeGameState& state, int slot);

// Whether the blocked slot's outline is at full strength at time t (twice a second).
bool EvolutionBlinkOn(float t, float blockedTime);

bool ShowEvolutionsWindow(MainMenuGUI& menu, TreeGameState& state);

} // namespace Process
