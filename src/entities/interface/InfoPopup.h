#pragma once
// The world's explanatory message: a dark disc marked "i" over an entity or at a world point that
// opens, when clicked, into a text box beside the narrator's portrait. Never saved. The renderer draws
// the closed markers first, then the open boxes.
#include "model/Entity.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Process {

struct DrawPass;

class InfoPopup : public Entity {
  public:
    bool showUnderground = false;
    int attribute = 0; // the EntityAttribute the popup explains, 0: none
    EntityType targetType = EntityType::None;
    uint64_t targetId = 0; // 0: the popup stands at `offset`
    vec2 offset{0.0f, 0.0f};
    bool isOpen = false;
    std::string textKey;
    bool insertTypeName = false; // the text is a format whose %s takes the target kind's name
    vec2 boxMin{0.0f, 0.0f};
    vec2 boxMax{0.0f, 0.0f};
    float openT = 0.0f;
    float extraHeight = 0.0f; // pixels below the text for drawContent
    float fixedWidth = 0.0f;  // 0: 232 interface pixels
    bool centerOnPoint = false;
    uint32_t textColor = 0xFFFFFFFF;
    int fontIndex = 0;
    std::function<void(TreeGameState&, ImDrawList*)> drawContent;
    bool isReproductionInfo = false;
    // Opened by a press meant for planting (a plant armed): the box says under its text that nothing
    // was planted, and where to press instead.
    bool saysNothingWasPlanted = false;

    InfoPopup() = default;
    InfoPopup(TreeGameState& state, EntityType targetType, uint64_t targetId, vec2 offset,
              std::string textKey);
    // Opened at once at a world point, with custom content and no key.
    InfoPopup(TreeGameState& state, std::function<void(TreeGameState&, ImDrawList*)> drawContent,
              vec2 position, float extraHeight);

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;

    void markShown(TreeGameState& state);
    void showWindow(TreeGameState& state);
    void drawMarker(TreeGameState& state, ImDrawList* drawList);
};

// Every opened popup's key, in opening order, duplicates kept.
std::vector<std::string>& ShownPopupKeys();

// Adds a closed popup and returns it (valid until the popup container changes).
InfoPopup& AddInfoPopup(TreeGameState& state, EntityType targetType, uint64_t targetId, vec2 offset,
                        const std::string& textKey);
uint64_t InfoPopupId(TreeGameState& state, const InfoPopup& popup);

// Where an open popup's box stands on the screen, and where its text starts. The box hangs from the
// popup's point as the marker showed it (centred on it with `centerOnPoint`); near an edge of the view
// it moves in, with its portrait, so that all of it shows, by `kInfoPopupMargin` interface units.
inline constexpr float kInfoPopupMargin = 10.0f;
struct InfoPopupBox {
    vec2 boxMin{0.0f};
    vec2 boxMax{0.0f};
    vec2 textAt{0.0f};
};
// `anchor`: the popup's screen point; `textWidth`: the text's wrap width; `textSize`: its wrapped size;
// `fixedWidth`: the box's text width when not 0; `u`: the interface scale.
InfoPopupBox PlaceInfoPopupBox(vec2 anchor, float textWidth, vec2 textSize, float fixedWidth,
                               float extraHeight, bool centerOnPoint, vec2 viewSize, float u);
// The lowest screen y of the narrator's portrait beside such a box (DrawPortraitBubble, not side mode):
// on its left where there is room, else under it.
float PortraitBottomBeside(vec2 boxMin, vec2 boxMax, float u);

// The narrator's portrait beside a message box with a speech tail in the box's colour. sideMode puts
// the tail on the box's right.
void DrawPortraitBubble(TreeGameState& state, uint32_t color, vec2 boxMin, vec2 boxMax, bool sideMode,
                        bool flip);

// The atlas font of the one-letter labels of the world's markers ("i", "!").
inline constexpr int kMarkerLabelFont = 3;

// A press made with a plant armed that a marker took (it opened a popup, or ran a circle's action)
// planted nothing: the popup it opened says so, or, without one, a floating text at the press. Nothing
// when no plant is armed.
void TellNothingWasPlanted(TreeGameState& state, InfoPopup* opened, vec2 press);

// Whether an open popup explains something below the ground (the renderer then shows the underground).
bool OpenPopupShowsUnderground(TreeGameState& state);

// Removes every open popup at once (a plain click on the world closes them); returns how many.
int CloseOpenInfoPopups(TreeGameState& state);

// The renderer's pass over the popups: closed markers, then open boxes.
void DrawInfoPopups(TreeGameState& state, ImDrawList* drawList, const DrawPass& pass);

} // namespace Process
