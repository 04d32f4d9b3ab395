#pragma once
// The information tab of the plant and animal details: the kind's description with its links, and
// one button per attribute of the kind that opens its list filtered on that attribute. Showing the
// tab remembers the kind as one whose information the player has seen.
#include "model/EntityType.h"
#include "widgets/ImGuiCompat.h"

namespace Process {

struct TreeGameState;
struct EntityInfo;

// Remembers that the kind's information was shown; true the first time.
bool RecordShownInformation(TreeGameState& state, EntityType type);

// What an attribute button does: the kind's own list (animals for an animal) filtered on the
// attribute, with nothing highlighted and the filter window open. A plain function so that other
// windows can link to a filtered list the same way.
void OpenListFilteredOn(TreeGameState& state, bool animals, EntityAttribute attribute);

void ShowInformationTab(ImVec2 anchor, TreeGameState& state, ImVec2& position, ImVec2& size);

} // namespace Process
