#pragma once
// The editor's preview: a copy of the main tree run by the game's own tree and script code on a stem
// of its own, and the picture of that stem as the plant whose file is open (cow parsley, fern, fly
// agaric) or as a plain diagram of nodes.
#include "BehaviourEditorModel.h"

#include <vector>

struct ImDrawList;

namespace Process {

// Takes a fresh copy of the main tree and an empty stem, time 0, and drops the compiled scripts and
// cached files, so that the run sees every edit. The copy shares nothing with the documents.
void RestartPreview(BehaviourEditor& editor, BehaviorTreeContext& context);
// When a tree changed since the copy was taken, restarts; then, while playing, runs repeatCount ticks
// of context.dt each. Answers how many ticks ran.
int32_t AdvancePreview(BehaviourEditor& editor, BehaviorTreeContext& context);
// "Play" and "Pause": the run goes on or stands, and a new seed is drawn for the picture.
void TogglePlaying(BehaviourEditor& editor, BehaviorTreeContext& context);
// "Reset" (stopped) and "Restart" (playing, with a new seed): the main tree read again from its file
// (ReloadMainTree) and the preview started again on an empty stem at time 0. Answers whether the
// file was read.
bool ResetRun(BehaviourEditor& editor, BehaviorTreeContext& context, bool restart);

enum class BehaviourPreviewPlant { Plain, CowParsley, Fern, FlyAgaric };
// By the main tree's file name; the fly agaric needs three nodes (a stalk and a cap).
BehaviourPreviewPlant PreviewPlantFor(const std::string& filePath, const Stem& stem);

// Where each stem node stands in a window whose ground's top edge has its middle at `foot`: the
// root's direction is straight up, angles add along the stem. Nodes the walk does not reach keep
// the foot. The stem itself is left as it is.
std::vector<vec2> PreviewNodePositions(Stem& stem, vec2 foot);

// Draws sky, ground and the stem into the rectangle (nothing for a stem without nodes); a stem too
// large for the sky is drawn smaller.
void DrawStemPreview(ImDrawList* drawList, vec2 topLeft, vec2 size, Stem& stem, BehaviourPreviewPlant plant,
                     int32_t seed);

} // namespace Process
