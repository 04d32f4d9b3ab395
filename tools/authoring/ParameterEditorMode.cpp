// The "parameters" editor: the game's parameter document, node by node.
#include "AuthoringHost.h"

#include "parameters/GraphJson.h"

#include <imgui.h>

namespace Process {

void ShowParameterEditorMode(AuthoringContext& context) {
    if (!context.parametersError.empty()) {
        ImGui::TextWrapped("The parameter document could not be read: %s", context.parametersError.c_str());
        return;
    }
    ImGui::Text("%s: %d nodes", context.parametersPath.c_str(), static_cast<int>(context.parameters.nodes.size()));
    for (GraphNode& node : context.parameters.nodes) {
        ImGui::PushID(&node);
        if (ImGui::TreeNode(node.name.empty() ? "(unnamed node)" : node.name.c_str())) {
            for (const Parameter& parameter : node.parameters)
                ImGui::Text("%s (%s)", parameter.name.c_str(), ParameterTypeName(parameter.type));
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

} // namespace Process
