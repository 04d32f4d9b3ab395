/*
 * Runs the info markers and the boxes they open. A closed popup is a marker that follows its
 * target and goes when the target does; a press turns the same entity into an open box, and a
 * popup built with its own content starts open. An open box closes when a newer one or a panel
 * takes over, or on a click. Each frame the markers are drawn first, then each open box is
 * measured, placed within the view and drawn with its portrait.
 */
#include "entities/interface/InfoPopup.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoCircle.h"
#include "entities/interface/MessageFormat.h"
#include "model/PlayerHand.h"
#include "serialization/EntityNames.h"
#include "widgets/AssetImage.h"
#include "widgets/StampSheet.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <imgui.h>

#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Popups(GameWorld& world) {
    return world.container<InfoPopup>(EntityType::InfoPopup);
}

Entity* FindTarget(TreeGameState& state, EntityType type, uint64_t id) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    return record.findEntity ? record.findEntity(id) : nullptr;
}

bool PanelOtherThanMenuOpen(const TreeGameState& state) {
    return state.ui.openPanel != OpenPanel::None && state.ui.openPanel != OpenPanel::Menu;
}

constexpr const char* kNothingPlantedKey = "marker_press_planted_nothing";

} // namespace

// One list for the whole process, not for a game state. Keys are appended without a check, so one
// may stand in it more than once.
std::vector<std::string>& ShownPopupKeys() {
    static std::vector<std::string> keys;
    WILDMERE_PROCESS_RESET("the info popups shown", [] { keys.clear(); });
    return keys;
}

InfoPopup::InfoPopup(TreeGameState& state, EntityType type, uint64_t id, vec2 at, std::string key)
    : targetType(type), targetId(id), offset(at), textKey(std::move(key)) {
    if (targetId == 0) {
        position = offset;
    } else if (const Entity* target = FindTarget(state, targetType, targetId)) {
        position = target->position + offset;
    }
}

InfoPopup::InfoPopup(TreeGameState& state, std::function<void(TreeGameState&, ImDrawList*)> content, vec2 at,
                     float height)
    : isOpen(true), openT(state.world.t), extraHeight(height), drawContent(std::move(content)) {
    position = at;
    offset = at;
}

void InfoPopup::markShown(TreeGameState& state) {
    openT = state.world.t;
    isOpen = true;
    if (!textKey.empty()) ShownPopupKeys().push_back(textKey);
}

bool InfoPopup::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (isOpen) return false;
    // Compared in world units: 25 interface pixels, a little more than the drawn disc's 20, so at
    // uiScale 1 and cameraScale 0.5 a press within 50 units counts.
    if (glm::length(point - position) > 25.0f * state.uiScale / state.world.cameraScale) return false;
    if (targetId != 0 && TargetHidden(state.world, targetType, targetId)) return false;
    if (state.actionIsRepeat) return false;
    // The refusals stand above this line and the changes below it, so a test gives the answer a
    // real press would and leaves the popup closed.
    if (testOnly) return true;
    markShown(state);
    state.pressOpenedPopup = true;
    TellNothingWasPlanted(state, this, point);
    UserSettings& settings = state.settings;
    // The first match decides what is remembered: an attribute goes before the target's type, a
    // popup without a type changes no setting, and reproduction notes are kept per group, so one
    // opened over a tree counts for all trees.
    if (attribute != 0) {
        settings.shownAttributePopups.insert(static_cast<EntityAttribute>(attribute));
    } else if (targetType == EntityType::None) {
    } else if (isReproductionInfo) {
        if (isAnimalType(targetType)) {
            settings.hasShownAnimalReproductionInfo = true;
        } else if (isTreeType(targetType)) {
            settings.hasShownTreeReproductionInfo = true;
        } else {
            settings.hasShownPlantReproductionInfo = true;
        }
    } else {
        settings.shownEntityPopups.insert(targetType);
    }
    return true;
}

void InfoPopup::update(TreeGameState& state) {
    EntityTypeRecord& popups = state.entityTypeRecord(EntityType::InfoPopup);
    const Entity* target = targetId != 0 ? FindTarget(state, targetType, targetId) : nullptr;
    // Only a closed marker goes with its target: an open box outlives it and stays where it was
    // opened, since position is refreshed for closed popups alone.
    if (targetId != 0 && target == nullptr && !isOpen) {
        popups.removeEntity(this, false);
        return;
    }
    if (isOpen) {
        // Only the newest open popup stays; an open panel (the menu aside) closes it.
        bool newerOpen = false;
        // Strictly later: if equal times counted as newer, two boxes opened at the same world time
        // would each remove the other.
        for (InfoPopup* other = Popups(state.world).begin<InfoPopup>();
             other != Popups(state.world).end<InfoPopup>(); ++other)
            newerOpen = newerOpen || (other != this && other->isOpen && other->openT > openT);
        if (newerOpen || PanelOtherThanMenuOpen(state)) popups.removeEntity(this, false);
        return;
    }
    if (target != nullptr) position = target->position + offset;
}

void InfoPopup::drawMarker(TreeGameState& state, ImDrawList* drawList) {
    if (targetId != 0 && TargetHidden(state.world, targetType, targetId)) return;
    const bool highlighted = state.hoveredType == EntityType::InfoPopup &&
                             state.hoveredId == Popups(state.world).idOfEntity(*this);
    const float u = state.uiScale;
    const vec2 p = state.worldToScreen(position);
    const ImU32 disc = highlighted ? 0xFF424242 : 0xFF212121;
    // The marker's letter is set in the label font, sized for the disc.
    PushFontIndex(kMarkerLabelFont);
    const ImVec2 size = ImGui::CalcTextSize("i");
    const ImVec2 labelAt(p.x - size.x * 0.5f + 0.5f * u, p.y - size.y * 0.5f - u);
    // A forest shows some eighty markers zoomed out: from the stamp sheet a disc with its letter is one
    // quad, where the fill alone is seventy triangles.
    StampSheet* sheet = ActiveStampSheet();
    if (sheet == nullptr ||
        !AddStampMarker(drawList, *sheet, ImVec2(p.x, p.y), 20.0f * u, 24, disc, labelAt, "i")) {
        drawList->AddCircleFilled(ImVec2(p.x, p.y), 20.0f * u, disc, 24);
        // Recorded: in the languages whose label font is a CJK face, the letter's glyph is added on demand.
        AddTextRecorded(drawList, labelAt, 0xFFFFFFFF, "i");
    }
    ImGui::PopFont();
}

void InfoPopup::showWindow(TreeGameState& state) {
    // Any panel hides the box, the menu included, but update removes it only for the others: a box
    // open under the menu shows again when the menu closes.
    if (state.ui.openPanel != OpenPanel::None) return;
    const float u = state.uiScale;
    float b = fixedWidth != 0.0f ? fixedWidth : 232.0f * u;
    std::string text;
    if (insertTypeName && targetType != EntityType::None) {
        const int language = state.localization.language();
        // German, Russian and Portuguese names run long.
        if (fixedWidth == 0.0f && (language == 5 || language == 6 || language == 8)) b = 280.0f * u;
        text = FormatWithText(state.localization.text(textKey.c_str()),
                              state.localization.text(EntityTypeToString(targetType)));
        if (text.size() > 255) text.resize(255);
    } else {
        text = state.localization.text(textKey.c_str());
    }
    // Appended after the 255-byte cut above, which therefore cannot take it, and before measuring,
    // so the box has room for it.
    if (saysNothingWasPlanted) text += std::string("\n\n") + state.localization.text(kNothingPlantedKey);
    // Must use the same width as the wrap position pushed below, or the text would break into
    // other lines than the box was sized for.
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false, b);
    const InfoPopupBox box = PlaceInfoPopupBox(state.worldToScreen(position), b, vec2(textSize.x, textSize.y),
                                               fixedWidth, extraHeight, centerOnPoint, state.viewSize, u);
    boxMin = box.boxMin;
    boxMax = box.boxMax;
    const float h = box.textAt.x;
    const float l = box.textAt.y;

    ImGui::SetCursorScreenPos(ImVec2(boxMin.x, boxMin.y));
    const vec2 size = boxMax - boxMin + vec2(2.0f * u);
    ImGui::BeginChild("Info Popup", ImVec2(size.x, size.y), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    const bool dragged = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    const bool hovered = ImGui::IsWindowHovered();
    state.infoPopupWindowHovered = hovered;
    const uint32_t background = hovered ? 0xFF323232 : 0xFF212121;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(ImVec2(boxMin.x, boxMin.y), ImVec2(boxMax.x, boxMax.y), background, 5.0f * u);

    ImGui::SetCursorScreenPos(ImVec2(h, l));
    // ImGui wants a wrap position local to the window, not a width, so b is added to the cursor's
    // own x.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + b);
    ImGui::PushStyleColor(ImGuiCol_Text, textColor);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    if (drawContent) drawContent(state, drawList);

    // The click area covers the whole box and comes after the content: of overlapping items ImGui
    // lets the first take the mouse, so a button in the content keeps its press.
    ImGui::SetCursorScreenPos(ImVec2(boxMin.x, boxMin.y));
    if (ImGui::InvisibleButton("close_info_popup", ImVec2(boxMax.x - boxMin.x, boxMax.y - boxMin.y)) &&
        !dragged)
        state.entityTypeRecord(EntityType::InfoPopup).removeEntity(this, false);
    ImGui::EndChild();
    // Comes after EndChild because the tail and portrait lie outside the child window, which would
    // clip them. Passing the box's current colour, hover included, makes box and tail read as one
    // shape.
    DrawPortraitBubble(state, background, boxMin, boxMax, false, false);
}

namespace {
// The portrait stands left of a box with room for it there, else under the box.
bool PortraitOnTheLeft(vec2 boxMin, float u) {
    // The portrait's left edge lies 160 out from the box and needs 40 more: at u = 1 a box
    // starting at x = 201 has it beside, one at 200 beneath.
    return boxMin.x - 160.0f * u > 40.0f * u;
}
// The height of the portrait's middle beside a box.
float PortraitLine(vec2 boxMin, vec2 boxMax, float u) {
    return std::max((boxMin.y + boxMax.y) * 0.5f, boxMin.y + 80.0f * u);
}
} // namespace

// Repeats the offsets DrawPortraitBubble gives the portrait's corner, plus its height of 128;
// change both together, or the placement would reckon with a portrait that stands elsewhere.
float PortraitBottomBeside(vec2 boxMin, vec2 boxMax, float u) {
    if (PortraitOnTheLeft(boxMin, u)) return PortraitLine(boxMin, boxMax, u) - 34.0f * u + 128.0f * u;
    return boxMax.y + 15.0f * u + 128.0f * u;
}

InfoPopupBox PlaceInfoPopupBox(vec2 anchor, float textWidth, vec2 textSize, float fixedWidth,
                               float extraHeight, bool centerOnPoint, vec2 viewSize, float u) {
    InfoPopupBox box;
    // Anchor (400, 300), wrap width 232, text 220 by 60, no extra height and u = 1 give text at
    // (284, 300) and a box from (264, 280) to (524, 380).
    vec2 text(std::round(anchor.x - textWidth * 0.5f), std::round(anchor.y));
    box.boxMin = vec2(text.x - 20.0f * u, text.y - 20.0f * u);
    box.boxMax = vec2(text.x + (fixedWidth != 0.0f ? fixedWidth : textSize.x) + 20.0f * u,
                      text.y + 20.0f * u + extraHeight + textSize.y);
    if (centerOnPoint) {
        const float shift = std::round((box.boxMax.y - box.boxMin.y) * 0.5f);
        box.boxMin.y -= shift;
        box.boxMax.y -= shift;
        text.y -= shift;
    }
    // A box opened near an edge ran off the view, its text cut: it moves in, whole pixels at a time,
    // the right and bottom edges first and the left and top edges winning on a view too small for it.
    const float margin = kInfoPopupMargin * u;
    vec2 move(0.0f);
    // With a view 800 wide and a margin of 10, a box from 700 to 900 moves by -110; a narrow one
    // starting at -30 gets 0 here and 40 from the next line.
    move.x = std::min(0.0f, viewSize.x - margin - box.boxMax.x);
    move.x = std::max(move.x, margin - box.boxMin.x);
    // The sideways move is settled first, since the moved left edge decides whether the portrait
    // stands beside the box or under it, and so how far down the whole reaches.
    const vec2 movedMin = box.boxMin + vec2(move.x, 0.0f);
    const vec2 movedMax = box.boxMax + vec2(move.x, 0.0f);
    const float bottom = std::max(movedMax.y, PortraitBottomBeside(movedMin, movedMax, u));
    move.y = std::min(0.0f, viewSize.y - margin - bottom);
    move.y = std::max(move.y, margin - box.boxMin.y);
    move = glm::round(move);
    box.boxMin += move;
    box.boxMax += move;
    box.textAt = text + move;
    return box;
}

void DrawPortraitBubble(TreeGameState& state, uint32_t color, vec2 boxMin, vec2 boxMax, bool sideMode,
                        bool flip) {
    const float u = state.uiScale;
    float l = PortraitLine(boxMin, boxMax, u);
    ImVec2 tail[4];
    vec2 corner;
    if (!sideMode && PortraitOnTheLeft(boxMin, u)) {
        tail[0] = ImVec2(boxMin.x + u, l - 35.0f * u);
        tail[1] = ImVec2(boxMin.x - 30.0f * u, l - 10.0f * u);
        tail[2] = ImVec2(boxMin.x + u, l - 70.0f * u);
        tail[3] = tail[0];
        corner = vec2(boxMin.x - 160.0f * u, l - 34.0f * u);
    } else if (!sideMode) {
        const float c = (boxMin.x + boxMax.x) * 0.5f;
        tail[0] = ImVec2(c + 55.0f * u, boxMax.y - u);
        tail[1] = ImVec2(c + 90.0f * u, boxMax.y - u);
        tail[2] = ImVec2(c + 30.0f * u, boxMax.y + 30.0f * u);
        tail[3] = tail[0];
        corner = vec2(c - 90.0f * u, boxMax.y + 15.0f * u);
    } else {
        // Flipped, the tail's offsets are mirrored by s and reach 70 below the line; holding the
        // line at least 75 above the box's bottom keeps the tail on the box's side.
        if (flip) l = std::min(l - 60.0f * u, boxMax.y - 75.0f * u);
        const float s = flip ? -1.0f : 1.0f;
        tail[0] = ImVec2(boxMax.x - u, l - 35.0f * u * s);
        tail[1] = ImVec2(boxMax.x + 30.0f * u, l - 10.0f * u * s);
        tail[2] = ImVec2(boxMax.x - u, l - 70.0f * u * s);
        tail[3] = tail[0];
        corner = vec2(boxMax.x + 32.0f * u, l + 30.0f * u * s - 64.0f * u + (flip ? 40.0f * u : 0.0f));
    }
    ImGui::GetWindowDrawList()->AddConvexPolyFilled(tail, 4, color);
    ImGui::SetCursorScreenPos(ImVec2(corner.x, corner.y));
    ImageFromAsset("images/moose_portrait.png", vec2(128.0f * u, 128.0f * u));
}

// Adding another popup can move those already in the container, so keep the id from InfoPopupId,
// not this reference, to find the popup later.
InfoPopup& AddInfoPopup(TreeGameState& state, EntityType targetType, uint64_t targetId, vec2 offset,
                        const std::string& textKey) {
    return Popups(state.world).addEntity<InfoPopup>(state, targetType, targetId, offset, textKey);
}

uint64_t InfoPopupId(TreeGameState& state, const InfoPopup& popup) {
    return Popups(state.world).idOfEntity(popup);
}

void TellNothingWasPlanted(TreeGameState& state, InfoPopup* opened, vec2 press) {
    const EntityInfo* plant = SelectedSpecies(state);
    if (plant == nullptr) return;
    // A marker stands at the foot of what it explains, where a player holding a plant presses too; the
    // press opens the marker, as it always does, and what it opened tells why no plant came.
    LOG_INFO("A click on a note with {:s} armed planted nothing", EntityTypeToString(plant->type));
    // A null popup means the press opened none, as when an info circle's action does something
    // else: the message then rises as red text at the press instead of ending the box's text in
    // showWindow.
    if (opened != nullptr) {
        opened->saysNothingWasPlanted = true;
    } else {
        ShowWarningText(state, state.localization.text(kNothingPlantedKey), press);
    }
}

bool OpenPopupShowsUnderground(TreeGameState& state) {
    EntityVectorV2& popups = Popups(state.world);
    for (int i = 0; i < popups.size(); ++i) {
        const InfoPopup& popup = popups.at<InfoPopup>(i);
        if (popup.isOpen && popup.showUnderground) return true;
    }
    return false;
}

int CloseOpenInfoPopups(TreeGameState& state) {
    EntityVectorV2& popups = Popups(state.world);
    int closed = 0;
    for (int i = 0; i < popups.size(); ++i) {
        if (!popups.at<InfoPopup>(i).isOpen) continue;
        // Only marked here, so the indexes hold while the loop runs; the deletions are carried out
        // together after it.
        popups.markEntityForDeletion(i);
        ++closed;
    }
    const EntityTypeRecord& record = state.entityTypeRecord(EntityType::InfoPopup);
    if (closed > 0 && record.processPendingDeletions) record.processPendingDeletions();
    return closed;
}

void DrawInfoPopups(TreeGameState& state, ImDrawList* drawList, const DrawPass&) {
    EntityVectorV2& popups = Popups(state.world);
    for (int i = 0; i < popups.size(); ++i) {
        InfoPopup& popup = popups.at<InfoPopup>(i);
        if (!popup.isOpen) popup.drawMarker(state, drawList);
    }
    // Cleared before the boxes are drawn, since showWindow sets it only for a box it draws;
    // otherwise it could stay true after the last box closed.
    state.infoPopupWindowHovered = false;
    // A box's content may add popups; walk by index and look each up again.
    for (int i = 0; i < popups.size(); ++i) {
        if (popups.at<InfoPopup>(i).isOpen) {
            // Every box uses the same window and button names; the index on the id stack keeps two
            // open boxes apart.
            ImGui::PushID(i);
            popups.at<InfoPopup>(i).showWindow(state);
            ImGui::PopID();
        }
    }
}

} // namespace Process
