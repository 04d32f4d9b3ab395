#pragma once
// The main menu's small windows: the previous run's crash report, the credits, the open source
// licences, the campaign-complete congratulation and a notice for the player. Each draws one frame
// and returns true when it asks to be closed; the menu holds their open flags.
#include <string>

namespace Process {

struct TreeGameState;
class Localization;
class MainMenuGUI;

bool ShowCrashReportWindow(MainMenuGUI& menu, TreeGameState& state);
bool ShowCreditsWindow(MainMenuGUI& menu, TreeGameState& state);
bool ShowOpenSourceLicensesWindow(MainMenuGUI& menu, TreeGameState& state);
bool ShowCampaignCompleteWindow(MainMenuGUI& menu, TreeGameState& state);
// The state's `menuNotice` with a close button (closing it clears the notice).
bool ShowNoticeWindow(MainMenuGUI& menu, TreeGameState& state);

// The credits' playtester list: the note in the player's language, then the names of the file (one a
// line; empty lines and lines starting with '#' left out).
std::string PlaytestersText(const Localization& texts, const std::string& file);

// The text of an asset file, read the first time it is asked for and kept for the run. A file that
// cannot be read is logged once and reads as an empty text.
const std::string& AssetTextOnce(const std::string& name);
// Forgets the texts read so far (tests).
void ForgetAssetTexts();

// The crash report's copy: the previous run's log onto the clipboard.
void CopyCrashLogToClipboard(const TreeGameState& state);

} // namespace Process
