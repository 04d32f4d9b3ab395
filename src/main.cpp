#include "Log.h"
#include "Logging.h"
#include "platform/UserFolder.h"

#include <filesystem>

int main() {
    std::filesystem::create_directories(Process::GameUserFolder() + "logs/");
    Process::SetupLogging(Process::GameUserFolder() + "logs/logs.txt");
    LOG_INFO("Logging is setup for Wildmere v{:s}, build {:s}", "1.0", "169");
    Process::ShutdownLogging();
    return 0;
}
