#include "platform/PlatformClient.h"

namespace Process {

// Any non-zero value means "not available"; this build ships without the platform library.
int NoPlatformClient::init() {
    return 1;
}

std::unique_ptr<PlatformClient> MakePlatformClient() {
    return std::make_unique<NoPlatformClient>();
}

} // namespace Process
