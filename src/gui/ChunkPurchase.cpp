/*
 * Sells forest at the two edges of the open world. Each frame ShowChunkPurchase draws a window per
 * side, placed by PlaceChunkButton, and a click on an affordable price goes to BuyChunks. That
 * loop pays, widens the world, moves habitats and may show a notice, one chunk at a time. The
 * chunk counts in the world are the shared state: price, limit and notice all follow from them.
 */
#include "gui/ChunkPurchase.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "gui/BuildSound.h"
#include "gui/ButtonColors.h"
#include "gui/ControlsColumn.h"
#include "gui/GuiScale.h"
#include "model/PlayerHand.h"
#include "parameters/Path.h"
#include "text/FormattedTexts.h"
#include "view/Keys.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Process {

namespace {

// Habitats that ended exactly at the old edge follow the world's edge; the others keep theirs.
void MoveHabitatEdges(TreeGameState& state, ChunkSide side, float oldEdge, float newEdge) {
    for (EntityInfo* info : state.entityInfos()) {
        if (!info) continue;
        float& edge =
            side == ChunkSide::West ? info->dynamicInfo.habitatEdgeWest : info->dynamicInfo.habitatEdgeEast;
        // The exact float comparison is intended: a habitat that follows the edge was given that
        // very value, so it still matches at the next purchase. A habitat that ends even slightly
        // elsewhere stays where it is.
        if (edge == oldEdge) edge = newEdge;
    }
}

bool AnyModifierHeld() {
    return CtrlHeld() || ShiftHeld() || AltHeld() || SuperHeld();
}

void ShowChunkWindow(TreeGameState& state, ChunkSide side, const Ground& ground) {
    const float s = GuiScale(state);
    const GameWorld& world = state.world;
    const bool west = side == ChunkSide::West;
    const float edge = west ? state.unlockedWorldWest() : state.unlockedWorldEast();
    // Dividing by the camera scale keeps the offset at 100 screen pixels at any zoom.
    const vec2 screen =
        state.worldToScreen(vec2(edge, ground.surfaceHeightAt(state, edge) - 100.0f / world.cameraScale));
    const ChunkButtonPlace place = PlaceChunkButton(state, side, screen);
    if (!place.shown || (west ? world.unlockedChunksWest : world.unlockedChunksEast) >= MostChunksPerSide(state))
        return;

    ImGui::SetCursorScreenPos(ImVec2(place.left, place.top));
    ImGui::BeginChild(west ? "Unlock Chunk West" : "Unlock Chunk East", ImVec2(place.width, place.height), false,
                      ImGuiWindowFlags_NoScrollbar);
    PushFontIndex(2);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
    TextCentered(state.localization.text("expand_forest"));
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // Both sides add to this flag, which ShowChunkPurchase clears first. The hover flag keeps it
    // set while the mouse button is held on the purchase button.
    state.expandWindowHovered |= ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);

    const int32_t price = ChunkPrice(state);
    const std::string label = FormatText<"bp_amount_format">(state.localization, price);
    // Colours are packed as alpha, blue, green, red, so the first set is green and the second red.
    // The red button has one colour for all states and its click is ignored.
    const bool affordable = world.balancePoints >= price;
    if (affordable)
        PushButtonColors(0xFF2BB42B, IM_COL32_WHITE, 0xFF78E178, 0xFF5AC85A);
    else
        PushButtonColors(0xFF2828BD, IM_COL32_WHITE, 0xFF2828BD, 0xFF2828BD);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);
    if (ImGui::Button(label.c_str(), ImVec2(150.0f * s, 40.0f * s)) && affordable) {
        // One sound for the click, however many chunks a modifier buys.
        PlayBuild(state);
        // Ten is an upper limit: BuyChunks stops earlier when points or room run out.
        BuyChunks(state, side, AnyModifierHeld() ? 10 : 1);
    }
    ImGui::PopStyleVar();
    PopButtonColors();
    ImGui::EndChild();
}

// On the mountain level the first chunks bought reach the steep slopes, where animals can be carried
// over: the player is told once (the user's flag), unless the world's tutorial is off.
void ShowSteepSlopesNotice(TreeGameState& state, ChunkSide side) {
    GameWorld& world = state.world;
    const bool west = side == ChunkSide::West;
    // Tests for the exact count, so it has to run after every single chunk; a check after a
    // purchase of ten could step over it.
    const bool reached = west ? world.unlockedChunksWest == 3 : world.unlockedChunksEast == 2;
    if (!reached || world.disableTutorial || state.settings.hasShownMoveAnimalToNewAreaInfo ||
        state.currentLevelKey != "level_mountain_winds")
        return;
    const auto& grounds = world.untypedContainer(EntityType::Ground);
    // Without ground there is no surface height to place the popup at, and the flag stays unset.
    if (grounds.size() == 0) return;
    state.settings.hasShownMoveAnimalToNewAreaInfo = true;
    const float x = west ? state.unlockedWorldWest() + 800.0f : state.unlockedWorldEast() - 600.0f;
    const float y = world.ground().surfaceHeightAt(state, x) + 150.0f;
    AddInfoPopup(state, EntityType::None, 0, vec2(x, y), "steep_slopes_info");
    LOG_INFO("Told about the steep slopes at x = {:.0f}", x);
}

} // namespace

ChunkButtonPlace PlaceChunkButton(const TreeGameState& state, ChunkSide side, vec2 screen) {
    const float s = GuiScale(state);
    ChunkButtonPlace place;
    place.width = 150.0f * s;
    place.height = 68.0f * s;
    const float reach = 0.5f * state.parameters.game.chunkWidth * state.world.cameraScale;
    const float width = place.width;
    // The window's centre lies half a chunk beyond the edge, but at most halfway to the view's
    // border, and it always leaves 10 pixels between window and edge. For the west at scale 1 with
    // a reach of 300, an edge at 1000 gives centre 700. An edge at 200 gives 100, the halfway
    // point, and an edge at 100 gives 15, held by the gap.
    const float centre =
        side == ChunkSide::West
            ? std::min(std::max(screen.x - reach, 0.5f * screen.x), screen.x - width / 2 - 10.0f)
            : std::max(std::min(screen.x + reach, 0.5f * (screen.x + state.viewSize.x)),
                       screen.x + width / 2 + 10.0f);
    place.left = centre - width / 2;
    // The upper bound wins on a view too small for both margins.
    place.top = std::min(std::max(screen.y, 100.0f * s), state.viewSize.y - place.height - 100.0f * s);
    // Near the view's left edge the west window came down over the column of panel buttons, which is
    // drawn after it: half the purchase button lay under the plants and animals buttons.
    constexpr float kColumnGap = 8.0f;
    const float columnTop = ControlsColumnTop(state, state.viewSize.y);
    // Lifts the window only when it overlaps the column both sideways and downwards. At scale 1 in
    // a view 1000 high without tools, the column starts at 814, so a window at 832 moves up to 814
    // − 8 − 68 = 738.
    if (side == ChunkSide::West && place.left < (kControlsColumnWidth + kColumnGap) * s &&
        place.top + place.height > columnTop - kColumnGap * s)
        place.top = columnTop - kColumnGap * s - place.height;
    place.shown = place.left + width >= 0.0f;
    return place;
}

// With 2 chunks on each side and a chunk cost of 100 the price is 3 × 100 = 300, or 150 and 75
// with the evolutions. The second level is tested first because it replaces the first instead of
// adding to it. Integer division drops any fraction.
int32_t ChunkPrice(const TreeGameState& state) {
    const GameWorld& world = state.world;
    int32_t price = (world.unlockedChunksWest + world.unlockedChunksEast - 1) *
                    static_cast<int32_t>(state.parameters.game.chunkCost);
    if (state.settings.hasEvolution(Evolution::CheaperExpandForestLevel2))
        price /= 4;
    else if (state.settings.hasEvolution(Evolution::CheaperExpandForest))
        price /= 2;
    return price;
}

int32_t MostChunksPerSide(const TreeGameState& state) {
    // The cast rounds down, so the last chunk never passes nine tenths of the range.
    return static_cast<int32_t>(0.9f * Path::kLargestCoordinate / state.parameters.game.chunkWidth);
}

int32_t BuyChunks(TreeGameState& state, ChunkSide side, int32_t maxCount) {
    GameWorld& world = state.world;
    // A reference, so the loop condition sees each chunk as it is added.
    const int32_t& held = side == ChunkSide::West ? world.unlockedChunksWest : world.unlockedChunksEast;
    int32_t bought = 0;
    for (int32_t price = ChunkPrice(state);
         bought < maxCount && world.balancePoints >= price && held < MostChunksPerSide(state);
         price = ChunkPrice(state)) {
        SpendBalancePoints(state, price, EntityType::ExpandForest, Activity::Use, 1);
        const bool west = side == ChunkSide::West;
        // The old edge must be read before the count rises, since the unlocked edges follow from
        // it; afterwards no habitat could be matched to it.
        const float oldEdge = west ? state.unlockedWorldWest() : state.unlockedWorldEast();
        (west ? world.unlockedChunksWest : world.unlockedChunksEast) += 1;
        MoveHabitatEdges(state, side, oldEdge, west ? state.unlockedWorldWest() : state.unlockedWorldEast());
        ShowSteepSlopesNotice(state, side);
        ++bought;
    }
    if (bought > 0)
        LOG_INFO("Bought {:d} piece(s) of forest in the {:s}", bought,
                 side == ChunkSide::West ? "west" : "east");
    return bought;
}

void ShowChunkPurchase(TreeGameState& state) {
    state.expandWindowHovered = false;
    const auto& grounds = state.world.untypedContainer(EntityType::Ground);
    // The windows stand at the ground's surface height, so without ground neither is drawn, and
    // the hover flag stays false.
    if (grounds.size() == 0) return;
    const Ground& ground = state.world.ground();
    ShowChunkWindow(state, ChunkSide::West, ground);
    ShowChunkWindow(state, ChunkSide::East, ground);
}

} // namespace Process
