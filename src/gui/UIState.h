#pragma once
// The memory of the in-game interface between frames: which panel is open, which list entry is
// highlighted, which dialog is up, the lists' search texts, filters and rows, the layout mode, and the
// anchors one window leaves for another. The game state holds one as `ui`; it is never saved, and
// leaving a world for the main menu replaces it by a default one.
#include "base/MathTypes.h"
#include "model/EntityType.h"
#include "model/InterfaceModes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Process {

struct EntityInfo;

// The tabs of the plant and animal details window, in the order of its tab bar.
enum class DetailsTab : uint8_t { Population, Reproduction, Behavior, Information, Statistics };

// What the buttons of one frame asked for; carried out at the end of that frame, save first.
struct FrameRequests {
    bool save = false;
    bool resume = false;
    bool exitToMenu = false;
};

struct UIState {
    OpenPanel openPanel = OpenPanel::None;
    // Positions in GameParameters::plantParameters / animalParameters (never row numbers); −1 none.
    int32_t selectedPlantIndex = -1;
    int32_t selectedAnimalIndex = -1;
    // The tool list's row to point at and scroll to; −1 none. Reset every frame unless tools are open.
    int32_t toolListRow = -1;

    // In-game menu dialogs
    bool settingsOpen = false;
    bool restartConfirmOpen = false;
    bool saveAsOpen = false;
    std::string saveAsName;
    bool exitConfirmOpen = false;

    bool animalDetailsFocused = false;
    bool plantDetailsFocused = false;
    // A link that opens a kind holds its details window back for one frame.
    bool skipPlantDetailsOnce = false;
    bool skipAnimalDetailsOnce = false;

    bool plantFilterOpen = false;
    bool plantSearchOpen = false;
    bool animalSearchOpen = false;
    std::string animalSearchText;
    std::string plantSearchText;
    // A list's search field is being edited: no keyboard camera control.
    bool searchHasFocus = false;
    EntityAttribute plantFilterAttribute = EntityAttribute::None;
    // Rows after level, filter and search; they point into the parameters' catalogue.
    std::vector<const EntityInfo*> plantRows;
    // What the plant rows were built for (filter, language, level, evolutions, search); a change
    // rebuilds them.
    std::string plantRowsKey;
    // The tools offered this frame, in list order.
    std::vector<const EntityInfo*> toolRows;
    bool animalFilterOpen = false;
    EntityAttribute animalFilterAttribute = EntityAttribute::None;
    std::vector<const EntityInfo*> animalRows;
    float animalDetailsHeight = 0.0f;
    float plantDetailsHeight = 0.0f;
    // The view is at most 600 interface units wide: panels stack instead of standing side by side.
    bool narrowScreen = false;
    DetailsTab detailsTab = DetailsTab::Population;
    // A manual save was posted since play last resumed, at this world frame and count of the player's
    // edits: it stands for the world only while neither has moved on (see NothingPlayedSinceSave).
    bool justSaved = false;
    uint64_t savedAtFrame = 0;
    uint64_t savedAtEdit = 0;
    // Play was asked to resume (the menu's save) while a manual save was still being written: the game
    // stays paused behind the saving cover and goes on once the file is written. Any other save leaves
    // the clock as it found it.
    bool resumeWhenSaved = false;
    bool victoryWindowOpen = false;
    bool statisticsOpen = false;
    // Where the column's plants, animals and tools buttons stand this frame (top-left, screen); the
    // panels point at them.
    vec2 plantsButtonCorner{0.0f, 0.0f};
    vec2 animalsButtonCorner{0.0f, 0.0f};
    vec2 toolsButtonCorner{0.0f, 0.0f};
    // Screen point of the balance-points read-out over the world.
    vec2 bpReadoutAnchor{0.0f, 0.0f};
    // Bottom-right screen corner of the date read-out above it (the origin until it is drawn), and of
    // the level's goal list below it (the origin while no goals show).
    vec2 dateReadoutCorner{0.0f, 0.0f};
    vec2 goalsCorner{0.0f, 0.0f};
    // Screen rectangle of the entries of the menu drawn this frame (the main menu's or the in-game
    // menu's), so that a window opened from it stands beside them; min = max: no menu.
    vec2 menuEntriesMin{0.0f, 0.0f};
    vec2 menuEntriesMax{0.0f, 0.0f};
    // The first-time hints over the world in the last frame, their keys joined (logged when it changes).
    std::string shownHints;
    // Screen y of the bottom of the interface's first-time hint bubble with its narrator, 0 while none
    // shows: the hints over the world stand below it.
    float hintBubbleBottom = 0.0f;

    // The last failed save, shown to the player until `saveErrorUntil` (frame time); empty: none.
    std::string saveErrorMessage;
    float saveErrorUntil = 0.0f;

    FrameRequests requests;
};

} // namespace Process
