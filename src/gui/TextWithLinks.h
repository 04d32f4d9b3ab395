#pragma once
// A localised text whose links ("[conifers](A:Conifer)" in the table) are drawn in the link colour and
// act as buttons: hovering shows the target's information text, clicking opens the plant, animal or
// tool list on it. Whether a target can be opened depends on the level: a link to a species the level
// does not offer says so and does nothing.
//
// The link rectangles are those the previous drawing of the text recorded, so a link becomes
// clickable from the second frame in which it is shown. The caller pushes a text wrap position when
// the text is to wrap.
#include "model/EntityType.h"
#include "text/LinkType.h"

namespace Process {

struct TreeGameState;
struct Link;

// What a link opens, decided under the rules of the level being played.
struct LinkTarget {
    LinkType kind = LinkType::Entity;
    EntityType type = EntityType::None;
    EntityAttribute attribute = EntityAttribute::None;
    bool available = false;
    // A press opens the target (available, and for a kind: a listed tool or a plant or animal).
    bool clickable = false;
};

LinkTarget ResolveLink(const TreeGameState& state, const Link& link);

// Opens the target's list (Clicking rules); the target must be clickable.
void OpenLinkTarget(TreeGameState& state, const LinkTarget& target);

void TextWithLinks(TreeGameState& state, const char* key, const char* tooltipText = "");

} // namespace Process
