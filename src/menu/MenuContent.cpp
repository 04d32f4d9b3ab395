// The pages and windows the main menu opens. Each lands with its own window code and is plugged in here
// with one line; until then its button stays disabled.
#include "menu/MainMenuGUI.h"

namespace Process {

void InstallMenuContent(MenuContent& content) {
    (void)content;
}

} // namespace Process
