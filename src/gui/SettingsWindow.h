#pragma once
// The one settings window, shown from the main menu and from the in-game menu: volumes, the music track,
// the interface scale, full screen, autosave, render quality, language, the warning popups and the
// tutorial. Every change goes straight into the user settings (or through the audio manager, which
// writes them); the frame's settings autosave writes the file afterwards.
#include <cstdint>

namespace Process {

struct TreeGameState;
struct UserSettings;

// Draws one frame; true in the frame in which "close" was pressed.
bool ShowSettingsWindow(TreeGameState& state);

// ----- The window's rules, on their own for the tests.

// The window's width in interface units for an interface language: longer words need more room.
float SettingsWindowWidth(int language);
// The combo label of the interface scale: the first of "50%" … "200%" within 0.01 of the scale, else
// "100%" (a value from a hand-edited file is kept until the player picks another).
const char* UiScaleLabel(float uiScale);
// The autosave box switched on (interval 5) or off (0); the next autosave is scheduled afresh.
void SetAutosaveEnabled(TreeGameState& state, bool enabled);
// A typed interval held within 1 … 60 minutes while autosave is on.
int32_t ClampedAutosaveInterval(int32_t minutes);
// The player's language pick: remembered for good (the automatic choice is replaced) and applied.
void PickLanguage(TreeGameState& state, int language);
// The tutorial button: switching it off removes the world's info markers that are not open.
void SetTutorialDisabled(TreeGameState& state, bool disabled);
// The language's own name as the language combo shows it.
const char* NativeLanguageName(int language);

} // namespace Process
