// The host's editors: one row each. A new editor adds its row here and its show function's
// declaration in AuthoringHost.h.
#include "AuthoringHost.h"

namespace Process {

const std::vector<AuthoringMode>& AuthoringModes() {
    static const std::vector<AuthoringMode> modes = {
        {"parameters", ShowParameterEditorMode},
        {"trees", ShowBehaviourTreeMode},
        {"meshes", ShowMeshEditorMode},
    };
    return modes;
}

} // namespace Process
