/*
 * Draws the picture of the armed plant or tool, beside the mouse or beside its column button on a
 * touch screen, and composes the text next to it. ShowPointerPictures finds the armed entry by
 * index and calls ShowPicture, which opens a child window and leaves it open, so that the count
 * and the lines go into the same draw list before the caller closes it. The line builders only
 * read the game state and return text, colour and height. An index of -1 stands for nothing armed,
 * and a click on the picture writes it.
 */
#include "gui/PointerPictures.h"

#include "TreeGameState.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/Tree.h"
#include "gui/EntityPreview.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "text/TextFormat.h"
#include "widgets/OutlinedText.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Process {

namespace {

// The price colours of the water and the bark beetles, and the red of what is out of reach here.
constexpr ImU32 kWaterPriceGreen = 0xFF21F85D;
constexpr ImU32 kBeetlePriceGreen = 0xFF53F853;
// Packed alpha, blue, green, red from the high byte down: 0xFF3F3FFF is full red with 0x3F each of
// green and blue.
constexpr ImU32 kPointerRed = 0xFF3F3FFF;

// An index outside the list, such as the -1 written on disarming, gives null. The sign is tested
// first because a negative index cast to size_t would become a huge position.
const EntityInfo* Entry(const std::vector<EntityInfo*>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

// The water body whose water holds the point, or null.
const WaterBody* WaterAt(const TreeGameState& state, vec2 p) {
    const EntityTypeRecord& record = state.entityTypeRecord(EntityType::WaterBody);
    if (record.hasNoContainer) return nullptr;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it) {
        const auto& body = static_cast<const WaterBody&>(*it);
        // World y grows downwards, so a point is under water when its y is greater than surfaceY.
        // The comparisons are strict: a point exactly on a shore or on the surface is outside. The
        // bed is not compared, and the first body that fits wins.
        if (body.positionWest.x < p.x && p.x < body.positionEast.x && body.surfaceY < p.y) return &body;
    }
    return nullptr;
}

// Where a press at p would put the plant, or none.
std::optional<GroundPoint> PlacementPointUnder(const TreeGameState& state, const EntityInfo& plant, vec2 p) {
    // Checked before ground() is called, so that a world with no ground entity yields no point.
    if (state.world.untypedContainer(EntityType::Ground).size() == 0) return std::nullopt;
    return state.world.ground().placementPointFor(state, plant, p);
}

// The entity of the kind with the id, or null.
const Entity* FoundEntity(const TreeGameState& state, EntityType type, uint64_t id) {
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    // Id 0 means no entity, which also covers a trunk whose fallingBranchId is 0.
    if (record.hasNoContainer || id == 0) return nullptr;
    return record.findEntity(id);
}

// Health is a fraction here, and the text shows it as a rounded percentage: 0.734 becomes "73".
std::string HealthText(const TreeGameState& state, float health) {
    return FillPlaceholders(state.localization.text("tree_health_format"),
                            {fmt::format("{:.0f}", health * 100.0f)});
}

// Outlined: a line stands over sky, water or soil, and its red read poorly over brown soil.
void DrawPointerLines(ImDrawList* drawList, const std::vector<PointerLine>& lines, float x, float y,
                      float s) {
    // x and y are already pixels; only the line's own top is in interface units and needs scaling.
    for (const PointerLine& line : lines)
        AddOutlinedText(drawList, ImVec2(x, y + line.top * s), line.color, line.text, s);
}

// The picture's frame and box; returns whether its invisible button was clicked.
bool ShowPicture(TreeGameState& state, const char* window, const char* button, ImVec2 anchor, float offset,
                 float height, EntityType type) {
    // Every call must be followed by EndChild, since the child is still open on return. It starts
    // 2 units above the anchor so that the frame's top edge is not clipped, and is 200 units wide
    // to leave room for the text to the right of the box.
    const float s = GuiScale(state);
    ImGui::SetCursorScreenPos(ImVec2(anchor.x + offset, anchor.y - 2.0f * s));
    ImGui::BeginChild(window, ImVec2(200.0f * s, height * s), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
    // Placed 40 units from the anchor whatever `offset` is. On a touch screen the offset is also
    // 40 units, so the button lies on the picture. With a mouse the anchor is the pointer itself,
    // which stays 40 units left of the button.
    ImGui::SetCursorScreenPos(ImVec2(anchor.x + 40.0f * s, anchor.y));
    const bool clicked = ImGui::InvisibleButton(button, ImVec2(40.0f * s, 40.0f * s));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The frame spans 1 to 43 units from the offset and the box 2 to 42, which leaves a border one
    // unit wide; the corner radii 6 and 5 differ by that same unit.
    drawList->AddRectFilled(ImVec2(anchor.x + offset + s, anchor.y - s),
                            ImVec2(anchor.x + offset + 43.0f * s, anchor.y + 41.0f * s), 0xFF212121,
                            6.0f * s);
    const ImVec2 q(anchor.x + offset + 2.0f * s, anchor.y);
    drawList->AddRectFilled(q, ImVec2(q.x + 40.0f * s, q.y + 40.0f * s),
                            ColorToU32(state.parameters.game.colors.sky), 5.0f * s);
    DrawEntityPreview(vec2(q.x, q.y), drawList, type, state);
    return clicked;
}

} // namespace

// The result can be zero or negative for dead wood, so callers must test the sign as well as
// whether there is a value.
std::optional<float> HealthUnderPointer(TreeGameState& state) {
    float health = std::numeric_limits<float>::max();
    if (isTreeType(state.hoveredType)) {
        const Tree* tree = FindTree(state.world, state.hoveredType, state.hoveredId);
        if (tree == nullptr) return std::nullopt;
        health = tree->health;
    } else if (state.hoveredType == EntityType::FallenTrunk) {
        // The trunk is only a step on the way: the health is read from the FallingBranch entity it
        // names, and if either lookup fails there is no value.
        const auto* trunk =
            static_cast<const FallenTrunk*>(FoundEntity(state, EntityType::FallenTrunk, state.hoveredId));
        if (trunk == nullptr) return std::nullopt;
        const auto* wood = static_cast<const FallingBranch*>(
            FoundEntity(state, EntityType::FallingBranch, trunk->fallingBranchId));
        if (wood == nullptr) return std::nullopt;
        health = wood->health;
    } else {
        return std::nullopt;
    }
    // Let through, this value would overflow to infinity when HealthText multiplies it by 100.
    if (health == std::numeric_limits<float>::max()) return std::nullopt;
    return health;
}

// The first need that applies decides, in the order water depth, altitude, tree health, soil. A
// negative minWaterDepth means the plant has no depth need.
std::vector<PointerLine> PlantPointerLines(TreeGameState& state, const EntityInfo& plant) {
    const HabitatRequirement& needs = plant.requirements;
    const vec2 p = state.pointerWorldPosition;
    if (needs.minWaterDepth >= 0.0f) {
        // The depth where a press would put the plant (pressed into open water, the bed under the
        // pointer), which is where its need is checked. Outside every pond there is no line, and the
        // altitude is not tried.
        const std::optional<GroundPoint> at = PlacementPointUnder(state, plant, p);
        const WaterBody* body = at ? WaterAt(state, at->point) : nullptr;
        if (!body) return {};
        // A hundred world units make one displayed unit: a surface at y 200 and a point at y 350
        // give 1.5. Both limits are inclusive and are compared with the unrounded depth.
        const float depth = (at->point.y - body->surfaceY) * 0.01f;
        const bool within = needs.minWaterDepth <= depth && depth <= needs.maxWaterDepth;
        return {{FillPlaceholders(state.localization.text("deep_format"), {fmt::format("{:.1f}", depth)}),
                 within ? IM_COL32_WHITE : kRed, 16.0f}};
    }
    // The lowest float marks a plant without an altitude need.
    if (needs.minAltitude != std::numeric_limits<float>::lowest()) {
        // Altitude is y negated, taken at the pointer and not at the placement point. At y -1299
        // the text shows 12, but the colour uses the full 1299, so a minimum of 13 (1300 world
        // units) is still red. Below y 0 the text stays at 0.
        const float altitude = -p.y;
        const int shown = std::max(0, static_cast<int>(std::trunc(altitude * 0.01f)));
        return {{FillPlaceholders(state.localization.text("altitude_format"), {std::to_string(shown)}),
                 altitude >= needs.minAltitude * 100.0f ? IM_COL32_WHITE : kRed, 16.0f}};
    }
    if (plant.type == EntityType::BracketFungi || plant.type == EntityType::BarkBeetleSwarm) {
        const std::optional<float> health = HealthUnderPointer(state);
        if (!health) return {};
        if (*health > 0.0f) return {{HealthText(state, *health), IM_COL32_WHITE, 12.0f}};
        // Dead wood: how far it has rotted, never past all of it.
        const float decay = std::min(std::abs(*health) * 100.0f, 100.0f);
        return {
            {FillPlaceholders(state.localization.text("tree_decay_format"), {fmt::format("{:.0f}", decay)}),
             IM_COL32_WHITE, 12.0f}};
    }
    if (NeedsFertilisedSoil(plant)) {
        // Where a press would put it, whether the soil there is rich enough: the need is one of the place.
        const std::optional<GroundPoint> at = PlacementPointUnder(state, plant, p);
        if (!at) return {};
        const bool suits = SoilSuitsAt(state.world.ground(), plant, at->point.x);
        return {{state.localization.text(suits ? "soil_rich_enough_here" : "soil_too_poor_here"),
                 suits ? IM_COL32_WHITE : kRed, 16.0f}};
    }
    return {};
}

std::vector<PointerLine> ToolPointerLines(TreeGameState& state, const EntityInfo& tool) {
    const Localization& texts = state.localization;
    if (tool.type == EntityType::WaterBody && state.hoveredType == EntityType::Ground) {
        const EntityTypeRecord& record = state.entityTypeRecord(EntityType::WaterBodyPreview);
        // The count is checked before the preview lake is fetched, because there may be none yet.
        if (record.hasNoContainer || record.entityCount() == 0) return {};
        const WaterBody& lake = WaterBodyPreview(state);
        if (lake.isInvalid) return {};
        const bool affordable = state.world.balancePoints >= lake.cost;
        return {
            {FillPlaceholders(texts.text("bp_amount_format"), {std::to_string(lake.cost)}),
             affordable ? kWaterPriceGreen : kPointerRed, -1.0f},
            {FillPlaceholders(texts.text("water_wide_format"), {fmt::format("{:.1f}", lake.width * 0.01f)}),
             IM_COL32_WHITE, 13.0f},
            {FillPlaceholders(texts.text("water_deep_format"), {fmt::format("{:.1f}", lake.depth * 0.01f)}),
             IM_COL32_WHITE, 27.0f}};
    }
    // Only standing tree types get this far, so a fallen trunk shows no price although
    // HealthUnderPointer could read its health.
    if (tool.type == EntityType::BarkBeetleSwarm && isTreeType(state.hoveredType)) {
        // While a swarm is at work no other can be set on a tree, so no price is offered.
        const EntityTypeRecord& beetles = state.entityTypeRecord(EntityType::BarkBeetle);
        if (!beetles.hasNoContainer && beetles.entityCount() > 0) return {};
        const std::optional<float> health = HealthUnderPointer(state);
        if (!health) return {};
        if (*health <= 0.0f) return {{texts.text("tree_must_be_alive"), kPointerRed, 12.0f}};
        // The price falls with the tree's health and is cut to a whole number: a cost of 150 at
        // health 0.75 gives 112.5, so 112. The colour is decided by this same number, so it agrees
        // with the text.
        const auto price = static_cast<int64_t>(std::trunc(tool.cost * *health));
        return {{FillPlaceholders(texts.text("bp_amount_format"), {std::to_string(price)}),
                 state.world.balancePoints >= price ? kBeetlePriceGreen : kPointerRed, 3.0f},
                {HealthText(state, *health), IM_COL32_WHITE, 20.0f}};
    }
    return {};
}

void ShowPointerPictures(TreeGameState& state, ImVec2 plantsButton, ImVec2 toolsButton) {
    const float s = GuiScale(state);
    GameWorld& world = state.world;
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    // Over an open note a press is the note's own (it closes it): the held kind's picture would promise a
    // placement there, and at the pointer it covered the note's text.
    if (!touch && state.infoPopupWindowHovered) return;
    const ImVec2 pointer = ImGui::GetMousePos();
    const float offset = (touch ? 40.0f : 7.0f) * s;

    if (const EntityInfo* plant = Entry(state.parameters.plantParameters(), world.selectedSpeciesIndex)) {
        const ImVec2 anchor = touch ? plantsButton : pointer;
        const bool clicked = ShowPicture(state, "Plant Preview Button Window", "Plant Preview Button", anchor,
                                         offset, 66.0f, plant->type);
        // This is the child window's list, because ShowPicture has not closed it.
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        // Pushed before the count is measured, since CalcTextSize uses the current font.
        PushFontIndex(2);
        if (plant->maxEntityCount > 0 && plant->type != EntityType::WaterBody &&
            plant->type != EntityType::Fire) {
            const std::string count = std::to_string(plant->maxEntityCount);
            // Subtracting the text width aligns the count to the right, ending 3 units inside the
            // box's right edge however many digits it has.
            drawList->AddText(ImVec2(anchor.x + offset + 39.0f * s - ImGui::CalcTextSize(count.c_str()).x,
                                     anchor.y + 23.0f * s),
                              IM_COL32_WHITE, count.c_str());
        }
        DrawPointerLines(drawList, PlantPointerLines(state, *plant), anchor.x + offset + 46.0f * s, anchor.y,
                         s);
        ImGui::PopFont();
        ImGui::EndChild();
        // Disarming waits until the picture is finished, so the font and child window are closed
        // on the click frame too; from the next frame Entry returns null.
        if (clicked) world.selectedSpeciesIndex = -1;
    }
    if (const EntityInfo* tool = Entry(state.parameters.toolParameters(), world.selectedToolIndex)) {
        const ImVec2 anchor = touch ? toolsButton : pointer;
        const bool clicked = ShowPicture(state, "Tool Preview Button Window", "Tool Preview Button", anchor,
                                         offset, 46.0f, tool->type);
        // The same sequence as for the plant: the font is popped before the child it was pushed in
        // is ended.
        PushFontIndex(2);
        DrawPointerLines(ImGui::GetWindowDrawList(), ToolPointerLines(state, *tool),
                         anchor.x + offset + 46.0f * s, anchor.y, s);
        ImGui::PopFont();
        ImGui::EndChild();
        if (clicked) world.selectedToolIndex = -1;
    }
}

} // namespace Process
