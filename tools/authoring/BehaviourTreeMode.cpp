// The "trees" editor: behaviour-tree files with their graph, inspector and live preview
// (behaviour_editor/BehaviourEditor.h), inside the assets folder and the user's folder; its last tree
// and ticks a frame are kept in "behaviour_editor.json" in the user's folder.
#include "AuthoringHost.h"
#include "base/ProcessReset.h"
#include "behaviour_editor/BehaviourEditor.h"

#include <memory>

namespace Process {

namespace {

// The editor with a tree context of its own: compiled scripts keep addresses into the context, so
// both live as long as the mode is used and move nowhere.
struct BehaviourTreeModeState {
    BehaviorTreeContext context;
    BehaviourEditor editor;
};

std::unique_ptr<BehaviourTreeModeState>& ModeState() {
    static std::unique_ptr<BehaviourTreeModeState> state;
    WILDMERE_PROCESS_RESET("the behaviour tree editor mode", [] { state.reset(); });
    return state;
}

} // namespace

void ShowBehaviourTreeMode(AuthoringContext& context) {
    std::unique_ptr<BehaviourTreeModeState>& state = ModeState();
    if (!state) {
        state = std::make_unique<BehaviourTreeModeState>();
        state->context.dt = 1.0f / 60.0f; // the game's step
        state->editor.allowedFolders = {context.assetFolder, context.userFolder};
        state->editor.preferences.path = context.userFolder + "behaviour_editor.json";
    }
    ShowBehaviourTreeEditor(state->editor, state->context);
}

} // namespace Process
