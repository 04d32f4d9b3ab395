// The mesh editor as a mode of the authoring host. The editor keeps its mesh, undo history and
// settings for as long as the host runs, also while another mode is shown.
#include "AuthoringHost.h"
#include "MeshEditor.h"

#include "base/ProcessReset.h"

#include <imgui.h>

namespace Process {

namespace {

MeshEditor& HostMeshEditor() {
    static MeshEditor editor;
    WILDMERE_PROCESS_RESET("the authoring host's mesh editor", [] { editor = MeshEditor(); });
    return editor;
}

} // namespace

void ShowMeshEditorMode(AuthoringContext& context) {
    MeshEditor& editor = HostMeshEditor();
    MeshEditorContext meshContext;
    const ImGuiIO& io = ImGui::GetIO();
    meshContext.frameRate = io.Framerate;
    // A stalled frame on a loaded machine would otherwise throw the walking deer far along its ground.
    meshContext.frameSeconds = std::min(io.DeltaTime, 0.1f);
    meshContext.assetFolder = context.assetFolder;
    meshContext.userFolder = context.userFolder;
    const int32_t ground = context.parameters.findParameter("game.colors.ground.preview", ParameterType::Color4);
    if (ground >= 0) meshContext.groundColor = context.parameters.parameters[static_cast<size_t>(ground)].numericValue;
    ImGui::TextUnformatted("Mesh editor: its windows are \"Mesh Editor\", \"Mesh Data\" and, in the Animate mode, \"Animations\".");
    ShowMeshEditor(editor, meshContext);
}

} // namespace Process
