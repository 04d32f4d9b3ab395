// The pages and windows the main menu opens. Each lands with its own window code and is plugged in here
// with one line; until then its button stays disabled.
#include "gui/SettingsWindow.h"
#include "menu/EvolutionsWindow.h"
#include "menu/MainMenuGUI.h"
#include "menu/MenuWindows.h"

#include "menu/CampaignMap.h"
#include "menu/CreateForestWindow.h"
#include "menu/FreeplayList.h"

namespace Process {

namespace {
bool ShowMenuSettingsWindow(MainMenuGUI&, TreeGameState& state) {
    return ShowSettingsWindow(state);
}
} // namespace

void InstallMenuContent(MenuContent& content) {
    // The settings, credits, licences, campaign-complete, evolutions and crash-report windows.
    content.settings = ShowMenuSettingsWindow;
    content.credits = ShowCreditsWindow;
    content.licenses = ShowOpenSourceLicensesWindow;
    content.campaignComplete = ShowCampaignCompleteWindow;
    content.evolutions = ShowEvolutionsWindow;
    content.crashReport = ShowCrashReportWindow;
    content.notice = ShowNoticeWindow;
    // Choosing where to play: the level map, the free-play forests and a new forest.
    content.campaignMap = ShowCampaignLevelSelect;
    content.freeplayList = ShowFreeplayForestsList;
    content.createForest = ShowCreateForestWindow;
    content.forestDeletion = ShowForestDeletionQuestion;
}

} // namespace Process
