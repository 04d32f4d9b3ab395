#pragma once
// What every tab of the plant and animal details window shares: the window frame beside the list,
// the kind it shows, the tab bar, the purchase button with its message, and the row that names how
// many of the kind the next step needs. The tabs themselves are in their own files; the frame calls
// the one `detailsTab` chooses, then the tab bar to its right.
#include "gui/UIState.h"
#include "widgets/ImGuiCompat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct EntityInfo;

// The kind the details show: the highlighted animal on the animal panel, else the highlighted plant.
// The caller guarantees a highlighted entry (an index outside the list is an assertion).
EntityInfo& SelectedDetailsKind(TreeGameState& state);
bool DetailsShowAnAnimal(const TreeGameState& state);

// The tabs the bar offers for the shown kind, in bar order.
std::vector<DetailsTab> DetailsTabsFor(TreeGameState& state);

// Where a details window of `height` opens beside `anchor` in a host of `hostHeight`: level with the
// anchor, kept `margin` above the bottom, its bottom at least 30 below the anchor, never above 0.
float DetailsWindowTop(float anchorY, float height, float hostHeight, float margin, float s);

// The frame of one tab: a child window `id` of 232 × height (interface units) beside the anchor, its
// background, indent and wrap. End() closes it and draws the pointer toward the anchor.
class DetailsWindow {
  public:
    DetailsWindow(TreeGameState& state, const char* id, ImVec2 anchor, float height, ImVec2& position,
                  ImVec2& size, bool scrolls = false);
    ~DetailsWindow();
    DetailsWindow(const DetailsWindow&) = delete;
    DetailsWindow& operator=(const DetailsWindow&) = delete;
    ImDrawList* drawList() const { return _drawList; }

  private:
    TreeGameState& _state;
    ImVec2 _anchor;
    ImVec2 _position;
    ImU32 _background = 0;
    ImDrawList* _hostList = nullptr;
    ImDrawList* _drawList = nullptr;
};

// Whether Ctrl, Shift, Alt or Super is held: a purchase then buys up to ten steps.
bool PurchaseModifierHeld();
int32_t PurchaseSteps();

// The green purchase button showing the price, grey while the habitat lacks what the step needs and
// red while the balance is short. Returns whether it was pressed.
bool ShowPurchaseButton(TreeGameState& state, bool supported, int32_t price);
// The red line under the button (null: none). `bought` is whether a purchase ran this frame.
const char* PurchaseMessageKey(bool bought, bool supported, int32_t balance, int32_t price);
void ShowPurchaseMessage(TreeGameState& state, const char* key);

// The needs row of a step: `needed` individuals of the kind, `amount` of them there now. A press
// (not a drag) shows the population tab.
void ShowOwnCountRow(TreeGameState& state, ImDrawList* drawList, const EntityInfo& info, int32_t needed,
                     int32_t amount);

// The give-back button at the cursor: a separator line above it; returns whether it was pressed.
bool ShowGiveBackButton(TreeGameState& state, const char* key);

// A tab that sells steps of a yearly level (reproduction, behaviour): title, the rate after buying,
// the purchase button and its message, the row of individuals the next step needs, and the give-back
// button while a step is owned.
struct StepTab {
    const char* id;
    const char* title;
    std::string rate;
    int32_t level;  // steps owned
    int32_t needed; // supported individuals the next step needs
    int32_t price;  // of the next step
    int32_t amount; // individuals counted for the needs row
    const char* decreaseKey;
    bool decreaseAtBottom; // else right below the needs
    std::function<int32_t(int32_t)> buy;
    std::function<void(int32_t)> giveBack;
};
void ShowStepTab(ImVec2 anchor, TreeGameState& state, const StepTab& tab, ImVec2& position, ImVec2& size);

// Draws the tab bar with its top-left corner at `pos` (the details window's top-right corner).
void ShowEntityDetailsTabs(ImVec2 pos, TreeGameState& state);

// Draws the tab `detailsTab` chooses beside `anchor`, then the tab bar.
void ShowDetailsWindow(ImVec2 anchor, TreeGameState& state);

} // namespace Process
