/*
 * Lays invisible buttons over the places where a text's links were last drawn, then draws the text
 * and records the places anew. TextWithLinks drives this: it has ResolveLink decide for each link
 * what it stands for in the current level, shows the tooltip or opens the target, and collects one
 * colour per link. The colours must be settled before the text is drawn, so the buttons come first
 * and work on rectangles from the previous frame. Those rectangles live in the localisation's own
 * link list and are the state carried between frames.
 */
#include "gui/TextWithLinks.h"

#include "TreeGameState.h"
#include "gui/DetailsLinks.h"
#include "gui/GuiScale.h"
#include "serialization/EntityNames.h"
#include "text/FormattedTexts.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Process {

namespace {

constexpr const char* kWetlandsLevel = "level_wetlands";

// Looks through the level's animals and plants, not its tools, so an attribute found on tools
// alone counts as not offered. Types without an info entry are passed over.
bool LevelOffersAttribute(const TreeGameState& state, const CampaignLevel& level, EntityAttribute attribute) {
    auto offers = [&](const EntityTypeSet& types) {
        return std::any_of(types.begin(), types.end(), [&](EntityType type) {
            const EntityInfo* info = state.entityInfo(type);
            return info && info->hasAttribute(attribute);
        });
    };
    return offers(level.availableAnimals) || offers(level.availablePlants);
}

// Every tool type counts as offered here; whether it has a row to open is settled later, in
// ResolveLink. A tool can therefore show its information text and still ignore a press.
bool LevelOffersType(const CampaignLevel& level, EntityType type) {
    if (isAnimalType(type)) return level.availableAnimals.contains(type);
    if (isToolType(type)) return true;
    if (type == EntityType::Seed || type == EntityType::Groundwater || type == EntityType::Mycelium)
        return true;
    return level.availablePlants.contains(type);
}

// The rectangle a link's part was drawn in, or nothing yet.
bool Drawn(const Link::Rect& rect) {
    return rect.minX != Link::kNotDrawn;
}

// An available target shows the text under its name plus "_info", so the name Tree gives the key
// Tree_info. A link to no entity shows the caller's text, and another unavailable target is named
// as missing from this level.
void ShowLinkTooltip(TreeGameState& state, const LinkTarget& target, const char* tooltipText) {
    const float s = GuiScale(state);
    const Localization& texts = state.localization;
    const bool toNothing = target.kind == LinkType::Entity && target.type == EntityType::None;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos((toNothing ? 300.0f : 250.0f) * s);
    const char* name = target.kind == LinkType::Entity ? EntityTypeToString(target.type)
                                                       : EntityAttributeToString(target.attribute);
    if (target.available) {
        char key[64];
        std::snprintf(key, sizeof key, "%s_info", name);
        TextRecorded(texts.text(key));
    } else if (toNothing) {
        TextRecorded(tooltipText);
    } else {
        TextRecorded(FormatText<"not_available_this_level_format">(texts, texts.text(name)));
    }
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// The wrap width the caller's pushed wrap position leaves from the cursor; 0 for no wrapping.
float WrapWidthAtCursor() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float wrapPos = window->DC.TextWrapPos;
    if (wrapPos < 0.0f) return 0.0f;
    // The lower bound of 1 keeps a cursor at or past the wrap position from yielding 0, which
    // would mean no wrapping.
    return std::max(ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrapPos), 1.0f);
}

} // namespace

// The order of the cases matters: a link to no entity is unavailable even in free play, and free
// play accepts everything else before any level list is consulted. The storm replaces water before
// the clickable test, so tooltip and press both deal with the storm.
LinkTarget ResolveLink(const TreeGameState& state, const Link& link) {
    LinkTarget target;
    target.kind = link.targetKind;
    if (target.kind == LinkType::Entity)
        target.type = static_cast<EntityType>(link.targetId);
    else
        target.attribute = static_cast<EntityAttribute>(link.targetId);

    const CampaignLevel* level = CurrentLevel(state);
    if (target.kind == LinkType::Entity && target.type == EntityType::None) {
        target.available = false;
    } else if (!level || level->isFreeplay) {
        target.available = true;
    } else if (target.kind == LinkType::Attribute) {
        target.available = LevelOffersAttribute(state, *level, target.attribute);
    } else if (level->key == kWetlandsLevel && target.type == EntityType::WaterBody) {
        // Water comes only with storms there: the link stands for the storm.
        target.type = EntityType::Storm;
        target.available = true;
    } else {
        target.available = LevelOffersType(*level, target.type);
    }

    if (!target.available) return target;
    if (target.kind == LinkType::Attribute) {
        target.clickable = true;
    } else if (isToolType(target.type)) {
        target.clickable = ToolListIndexOfKind(state, target.type) != -1;
    } else {
        // Relies on the numeric order of EntityType: a type below PlantTypeStart that is no tool
        // can be available for its tooltip but cannot be opened.
        target.clickable =
            ToInt(target.type) >= ToInt(EntityType::PlantTypeStart) && target.type != EntityType::Groundwater;
    }
    return target;
}

void OpenLinkTarget(TreeGameState& state, const LinkTarget& target) {
    if (target.kind == LinkType::Attribute)
        return OpenAttributeFilter(state, target.attribute, DetailsTab::Population);
    if (isToolType(target.type)) {
        state.ui.openPanel = OpenPanel::Tools;
        // The tool panel marks this row with an arrow and scrolls to it on appearing. The panel
        // must be opened along with it, because ResetFrameState clears the row while another panel
        // is open.
        state.ui.toolListRow = ToolListIndexOfKind(state, target.type);
        state.ui.detailsTab = DetailsTab::Information;
        return;
    }
    OpenEntityTypeDetails(state, target.type);
    state.ui.detailsTab = DetailsTab::Information;
}

void TextWithLinks(TreeGameState& state, const char* key, const char* tooltipText) {
    const char* text = state.localization.text(key);
    std::vector<Link>* links = state.localization.links(key);
    if (!links || links->empty()) {
        TextRecorded(text);
        return;
    }
    const float s = GuiScale(state);
    const LinkColors& colors = state.parameters.game.colors.link;
    const ImU32 standard = ColorToU32(colors.standard);
    const ImU32 hoveredColor = ColorToU32(colors.hovered);
    const ImU32 activeColor = ColorToU32(colors.active);

    // Placing the buttons moves the cursor, so the text's origin is kept to return to.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    std::vector<TextColorRange> ranges(links->size());
    bool tooltipShown = false;
    for (size_t i = 0; i < links->size(); ++i) {
        const Link& link = (*links)[i];
        const LinkTarget target = ResolveLink(state, link);
        TextColorRange& range = ranges[i];
        range.start = link.startI;
        range.end = link.endI;
        range.col = standard;
        bool pressed = false;
        // A link has up to two rectangles, for a link broken across lines. Both feed the same
        // colour range and the same press, so hovering one part recolours the whole link.
        for (int part = 0; part < 2; ++part) {
            const Link::Rect& rect = link.lineRects[part];
            if (!Drawn(rect)) continue;
            ImGui::PushID(static_cast<int>(i));
            // The button reaches 5 units past the text on each side: at scale 1, a part 40 by 16
            // gets a button of 50 by 26.
            ImGui::SetCursorScreenPos(ImVec2(rect.minX - 5.0f * s, rect.minY - 5.0f * s));
            pressed |= ImGui::InvisibleButton(part == 0 ? "##button1" : "##button2",
                                              ImVec2(std::max(rect.maxX - rect.minX + 10.0f * s, 1.0f),
                                                     std::max(rect.maxY - rect.minY + 10.0f * s, 1.0f)));
            if (ImGui::IsItemHovered()) {
                range.col = hoveredColor;
                if (!tooltipShown) {
                    ShowLinkTooltip(state, target, tooltipText);
                    tooltipShown = true;
                }
            }
            // Tested after hovering so that the active colour wins while the button is held.
            if (ImGui::IsItemActive()) range.col = activeColor;
            ImGui::PopID();
        }
        if (pressed && target.clickable) OpenLinkTarget(state, target);
    }

    // The cursor must be back at the start before the wrap width is measured, since that width
    // counts from the cursor.
    ImGui::SetCursorScreenPos(start);
    const float wrapWidth = WrapWidthAtCursor();
    const ImVec2 size =
        AddTextWithColorRanges(ImGui::GetWindowDrawList(), ImGui::GetFont(), ImGui::GetFontSize(), start,
                               ImGui::GetColorU32(ImGuiCol_Text), text, wrapWidth, ranges);
    // Drawing through the draw list does not advance the layout; the dummy item reserves the
    // text's space.
    ImGui::Dummy(size);
    for (size_t i = 0; i < links->size(); ++i) {
        const ImVec4& a = ranges[i].rect1;
        const ImVec4& b = ranges[i].rect2;
        (*links)[i].lineRects[0] = {a.x, a.y, a.z, a.w};
        (*links)[i].lineRects[1] = {b.x, b.y, b.z, b.w};
    }
}

} // namespace Process
