// The pages and windows the main menu opens. Each lands with its own window code and is plugged in here
// with one line; until then its button stays disabled.
#include "menu/MainMenuGUI.h"

#include "menu/CampaignMap.h"
#include "menu/CreateForestWindow.h"
#include "menu/FreeplayList.h"

namespace Process {

void InstallMenuContent(MenuContent& content) {
    // Choosing where to play: the level map, the free-play forests and a new forest.
    content.campaignMap = ShowCampaignLevelSelect;
    content.freeplayList = ShowFreeplayForestsList;
    content.createForest = ShowCreateForestWindow;
    content.forestDeletion = ShowForestDeletionQuestion;
}

} // namespace Process
