#include "gui/PlantList.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "gui/AttributeFilter.h"
#include "gui/DetailsLinks.h"
#include "gui/EntityPreview.h"
#include "gui/GuiScale.h"
#include "gui/PanelColors.h"
#include "gui/PlantNeeds.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "text/TextFormat.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <fmt/format.h>

namespace Process {

namespace {

constexpr ImU32 kGrey = 0xFFAAAAAA;
constexpr const char* kSearchIcon = "\uEDDB";
constexpr const char* kFilterIcon = "\uEF29";
constexpr const char* kClearIcon = "\uEE04";

// One code point from UTF-8; a malformed or cut-off sequence gives its first byte alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto first = static_cast<unsigned char>(text[i]);
    const std::size_t extra = first >= 0xF0 && first < 0xF8   ? 3
                              : first >= 0xE0 && first < 0xF0 ? 2
                              : first >= 0xC0 && first < 0xE0 ? 1
                                                              : 0;
    if (extra == 0 || i + extra >= text.size()) return static_cast<char32_t>(text[i++] & 0xFF);
    char32_t code = first & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return static_cast<char32_t>(text[i++] & 0xFF);
        code = (code << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return code;
}

// The small letter of a capital: Latin with Latin-1 and Latin Extended-A, Greek, Cyrillic.
char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x137) return c | 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::u32string Folded(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(FoldCase(NextCodePoint(text, i)));
    return out;
}

const CampaignLevel* Level(const TreeGameState& state) {
    return CurrentLevel(state);
}

std::string RowsKey(const TreeGameState& state) {
    const UIState& ui = state.ui;
    std::vector<int> evolutions;
    for (Evolution evolution : state.settings.evolutions)
        evolutions.push_back(static_cast<int>(evolution));
    std::sort(evolutions.begin(), evolutions.end());
    return fmt::format("{}|{}|{}|{}|{}", static_cast<int>(ui.plantFilterAttribute),
                       state.localization.language(), state.currentLevelKey, fmt::join(evolutions, ","),
                       ui.plantSearchText);
}

int CataloguePosition(TreeGameState& state, const EntityInfo* info) {
    const auto& catalogue = state.parameters.plantParameters();
    const auto found = std::find(catalogue.begin(), catalogue.end(), info);
    return static_cast<int>(found - catalogue.begin());
}

} // namespace

bool ContainsIgnoringCase(std::string_view text, std::string_view pattern) {
    const std::u32string haystack = Folded(text);
    const std::u32string needle = Folded(pattern);
    if (haystack.empty()) return false;
    return haystack.find(needle) != std::u32string::npos;
}

float PlantListHeight(int offered) {
    return std::clamp(56.0f * static_cast<float>(offered) + 60.0f, 237.0f, 519.0f);
}

void RefreshPlantRows(TreeGameState& state) {
    UIState& ui = state.ui;
    const std::string key = RowsKey(state);
    if (key != ui.plantRowsKey) {
        ui.plantRows.clear();
        ui.plantRowsKey = key;
    }
    if (!ui.plantRows.empty()) return;
    const CampaignLevel* level = Level(state);
    for (const EntityInfo* info : state.parameters.plantParameters()) {
        if (level && !level->availablePlants.contains(info->type)) continue;
        if (ui.plantFilterAttribute != EntityAttribute::None && !info->hasAttribute(ui.plantFilterAttribute))
            continue;
        if (!ui.plantSearchText.empty() &&
            !ContainsIgnoringCase(state.localization.text(EntityTypeToString(info->type)),
                                  ui.plantSearchText))
            continue;
        ui.plantRows.push_back(info);
    }
}

std::vector<bool> RateAndSortPlantRows(TreeGameState& state) {
    auto& rows = state.ui.plantRows;
    std::vector<std::pair<int, const EntityInfo*>> keyed;
    keyed.reserve(rows.size());
    for (const EntityInfo* info : rows) {
        const bool met = EvaluatePlantNeeds(state, *info, NeedsJudge::List).all();
        keyed.emplace_back(CataloguePosition(state, info) + (met ? 0 : 1000), info);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> met;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        rows[i] = keyed[i].second;
        met.push_back(keyed[i].first < 1000);
    }
    return met;
}

std::string PlantPriceText(const TreeGameState& state, const EntityInfo& info) {
    if (info.cost <= 0.0f) return {};
    const int price = info.nextCost(state.settings.evolutions);
    if (info.costIsPerM3) return fmt::format("{} bp/m3", price);
    return FillPlaceholders(state.localization.text("bp_amount_format"), {std::to_string(price)});
}

ImU32 PlantPriceColor(const TreeGameState& state, const EntityInfo& info, bool habitatMet) {
    if (!habitatMet) return kGrey;
    if (info.costIsPerM3 || state.world.balancePoints >= info.nextCost(state.settings.evolutions))
        return kPriceGreen;
    return kRed;
}

PlantStatusLine MakePlantStatusLine(const TreeGameState& state, const EntityInfo& info, bool habitatMet) {
    const Localization& texts = state.localization;
    if (!habitatMet) return {texts.text("habitat_needs_not_met_short"), kRed};
    if (info.maxEntityCount < 1) return {texts.text("habitat_needs_met"), 0xFF53FF53};
    const int reproduction = info.dynamicInfo.reproductionPerYear;
    if (reproduction >= 1)
        return {FillPlaceholders(texts.text("in_the_forest_and_reproduction_format"),
                                 {std::to_string(info.maxEntityCount), std::to_string(reproduction)}),
                0};
    return {FillPlaceholders(texts.text("in_the_forest_format"), {std::to_string(info.maxEntityCount)}), 0};
}

std::set<EntityAttribute> OfferedPlantAttributes(TreeGameState& state) {
    std::set<EntityAttribute> offered{EntityAttribute::None};
    const CampaignLevel* level = Level(state);
    if (!level || level->isFreeplay) {
        for (const EntityInfo* info : state.parameters.plantParameters())
            offered.insert(info->attributes.begin(), info->attributes.end());
    } else {
        for (EntityType type : level->availablePlants)
            if (const EntityInfo* info = state.entityInfo(type))
                offered.insert(info->attributes.begin(), info->attributes.end());
    }
    return offered;
}

void ShowPlantFilter(ImVec2 anchor, TreeGameState& state) {
    ShowAttributeFilterWindow("Plant Filter", anchor, state, OfferedPlantAttributes(state), "all_plants",
                              state.ui.plantFilterAttribute);
}

namespace {

// A drag that scrolls the list is not a click on a row.
bool ListDragged() {
    return ImGui::IsWindowFocused() && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
}

void ShowHeader(TreeGameState& state, float x, float top, float h, ImVec2& filterAnchor,
                float& headerHeight) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    ImGui::BeginChild("Plant List Header", ImVec2(252.0f * s, h), false, ImGuiWindowFlags_NoBackground);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x, top), ImVec2(x + 252.0f * s, top + h), kPanelColor,
                                              5.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 9.0f * s);
    ImGui::Indent(10.0f * s);
    ImGui::Dummy(ImVec2(0.0f, 2.0f * s));

    PushFontIndex(1);
    ImGui::SetWindowFontScale(0.8f);
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    auto pushClosedColors = [&] {
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF454545);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? 0xFF454545 : 0xFF606060);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFF808080);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
    };
    auto pushInvertedColors = [] {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32_WHITE);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32_WHITE);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32_WHITE);
        ImGui::PushStyleColor(ImGuiCol_Text, kPanelColor);
    };
    if (ui.plantSearchOpen)
        pushInvertedColors();
    else
        pushClosedColors();
    bool openedNow = false;
    if (ImGui::Button(kSearchIcon, ImVec2(40.0f * s, 40.0f * s))) {
        ui.plantSearchText.clear();
        ui.plantSearchOpen = !ui.plantSearchOpen;
        if (ui.plantSearchOpen) {
            ui.plantFilterAttribute = EntityAttribute::None;
            ui.plantFilterOpen = false;
            openedNow = true;
        }
    }
    const bool searchHeld = ImGui::IsItemActive();
    ImGui::PopStyleColor(4);

    ImGui::SameLine(ImGui::GetWindowWidth() - 50.0f * s);
    ImGui::SetWindowFontScale(0.6f);
    filterAnchor = ImVec2(x + 252.0f * s, ImGui::GetCursorScreenPos().y + 20.0f * s);
    if (ui.plantFilterAttribute != EntityAttribute::None) {
        pushInvertedColors();
    } else if (ui.plantFilterOpen) {
        ImGui::PushStyleColor(ImGuiCol_Button, 0xFF787878);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, touch ? 0xFF787878 : 0xFF919191);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0xFFAAAAAA);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
    } else {
        pushClosedColors();
    }
    if (ImGui::Button(kFilterIcon, ImVec2(40.0f * s, 40.0f * s))) {
        ui.plantFilterOpen = !ui.plantFilterOpen;
        ui.selectedPlantIndex = -1;
    }
    ImGui::PopStyleColor(4);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();

    ImGui::SameLine();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 6.0f * s);
    ui.searchHasFocus = false;
    if (ui.plantSearchOpen) {
        ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 79.0f * s);
        const ImVec2 clearCorner = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("x", ImVec2(27.0f * s, 27.0f * s))) ui.plantSearchText.clear();
        const bool clearHovered = ImGui::IsItemHovered();
        const bool clearHeld = ImGui::IsItemActive();
        ImGui::SameLine();
        ImGui::SetCursorPos(ImVec2(52.0f * s, ImGui::GetCursorPosY()));
        ImGui::SetNextItemWidth(ImGui::GetWindowWidth() - 104.0f * s);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
        if (openedNow) ImGui::SetKeyboardFocusHere();
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", ui.plantSearchText.c_str());
        if (ImGui::InputText("##searchText", buffer, sizeof buffer)) {
            ui.plantSearchText = buffer;
            ui.selectedPlantIndex = -1;
            LOG_INFO("Searching the plants for '{}'", ui.plantSearchText);
        }
        const bool focused = ImGui::IsItemActive();
        ImGui::PopStyleVar();
        PushFontIndex(1);
        ImGui::SetWindowFontScale(0.8f);
        const ImU32 clearColor = clearHeld ? IM_COL32_WHITE : clearHovered ? 0xAAFFFFFF : 0x64FFFFFF;
        ImGui::GetWindowDrawList()->AddText(ImVec2(clearCorner.x + 2.0f * s, clearCorner.y + s), clearColor,
                                            kClearIcon);
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
        if (focused) {
            ui.selectedPlantIndex = -1;
            ui.searchHasFocus = true;
        } else if (!openedNow && !searchHeld && ui.plantSearchText.empty()) {
            // The empty box closes itself when it loses the keyboard.
            ui.plantSearchOpen = false;
        }
    } else {
        const std::string key =
            ui.plantFilterAttribute == EntityAttribute::None
                ? std::string("all_plants")
                : std::string(EntityAttributeToString(ui.plantFilterAttribute)) + "_plural";
        ImGui::SetCursorPosX(0.0f);
        CenteredFittedText(state.localization.text(key.c_str()), ImGui::GetWindowWidth() - 110.0f * s);
        ImGui::SetCursorPosY(50.0f * s);
    }
    ImGui::PopStyleVar();
    headerHeight = ImGui::GetCursorPosY();
    ImGui::Unindent(ImGui::GetStyle().IndentSpacing);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(cursor.x, cursor.y - s),
                                        ImVec2(cursor.x + 262.0f * s, cursor.y - s), 0xFF606060, s);
    ImGui::EndChild();
}

void ShowRow(TreeGameState& state, int row, const EntityInfo& info, bool met, bool dragged, bool last,
             float x, float top, float h, ImVec2& detailsAnchor) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    const int position = CataloguePosition(state, &info);
    ImGui::PushID(row);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(p.x - 10.0f * s, p.y - 5.0f * s));
    if (ImGui::InvisibleButton("button", ImVec2(260.0f * s, 56.0f * s)) && !dragged) {
        ui.plantFilterOpen = false;
        ui.selectedPlantIndex = ui.selectedPlantIndex == position ? -1 : position;
        if (ui.selectedPlantIndex != -1) LOG_INFO("Showing the details of {}", EntityTypeToString(info.type));
    }
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    if (position == ui.selectedPlantIndex) {
        const float rowTop = p.y - 7.0f * s;
        const float rowBottom = ImGui::GetCursorScreenPos().y - 6.0f * s;
        const float windowTop = ImGui::GetWindowPos().y;
        const float windowBottom = windowTop + ImGui::GetWindowHeight();
        if (rowTop < windowTop)
            ImGui::SetScrollY(ImGui::GetScrollY() - (windowTop - rowTop));
        else if (rowBottom > windowBottom)
            ImGui::SetScrollY(ImGui::GetScrollY() + (rowBottom - windowBottom));
        detailsAnchor =
            ImVec2(x + 252.0f * s, std::clamp(p.y - 7.0f * s + 28.0f * s, top, top + h - 22.0f * s));
    }
    const ImVec2 highlightMin(p.x - 10.0f * s, p.y - 7.0f * s);
    const ImVec2 highlightMax(p.x + 250.0f * s, p.y + 49.0f * s);
    const bool touch = (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_IsTouchScreen) != 0;
    if (position == ui.selectedPlantIndex) drawList->AddRectFilled(highlightMin, highlightMax, 0x1EFFFFFF);
    if (held && !dragged)
        drawList->AddRectFilled(highlightMin, highlightMax, 0x1EFFFFFF);
    else if (hovered && !touch)
        drawList->AddRectFilled(highlightMin, highlightMax, 0x18FFFFFF);

    ImGui::SetCursorScreenPos(p);
    drawList->AddRectFilled(p, ImVec2(p.x + 40.0f * s, p.y + 40.0f * s),
                            ColorToU32(glm::clamp(state.parameters.game.colors.sky, 0.0f, 1.0f)), 5.0f * s);
    DrawEntityPreview(vec2(p.x, p.y), drawList, info.type, state);
    if (!met) drawList->AddRectFilled(p, ImVec2(p.x + 40.0f * s, p.y + 40.0f * s), 0x64000000, 5.0f * s);

    ImGui::Indent(54.0f * s);
    const float statusWidth = ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - 18.0f * s;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const ImVec2 t = ImGui::GetCursorScreenPos();
    const char* name = state.localization.text(EntityTypeToString(info.type));
    const std::string price = PlantPriceText(state, info);
    const float wanted = ImGui::CalcTextSize(name).x + ImGui::CalcTextSize(price.c_str()).x + 5.0f * s;
    if (wanted > 170.0f * s) ImGui::SetWindowFontScale(170.0f * s / wanted);
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(met ? IM_COL32_WHITE : kGrey), "%s", name);
    if (!price.empty())
        drawList->AddText(ImVec2(t.x + 170.0f * s - ImGui::CalcTextSize(price.c_str()).x, t.y),
                          PlantPriceColor(state, info, met), price.c_str());
    ImGui::SetWindowFontScale(1.0f);

    PushFontIndex(2);
    const PlantStatusLine status = MakePlantStatusLine(state, info, met);
    if (status.color != 0) ImGui::PushStyleColor(ImGuiCol_Text, status.color);
    FittedText(status.text.c_str(), statusWidth);
    if (status.color != 0) ImGui::PopStyleColor();
    ImGui::PopFont();
    if (!last) {
        const ImVec2 c = ImGui::GetCursorScreenPos();
        drawList->AddLine(ImVec2(c.x, c.y + 6.0f * s), ImVec2(c.x + 126.0f * s, c.y + 6.0f * s), 0x55FFFFFF,
                          s);
        ImGui::Dummy(ImVec2(s, 10.0f * s));
    }
    ImGui::PopStyleVar();
    ImGui::Unindent(54.0f * s);
    ImGui::PopID();
}

} // namespace

void ShowPlantList(ImVec2 anchor, ImVec2& detailsAnchor, ImVec2& filterAnchor, TreeGameState& state) {
    const float s = GuiScale(state);
    UIState& ui = state.ui;
    const CampaignLevel* level = Level(state);
    const int offered = level ? static_cast<int>(level->availablePlants.size()) : 999;
    const float height = PlantListHeight(offered) * s;
    const float hostHeight = ImGui::GetWindowHeight();
    const float x = anchor.x + 24.0f * s;
    const float top = std::max(hostHeight - height - 39.0f * s, 0.0f);
    const float h = std::min(hostHeight - top, height);
    ImDrawList* hostList = ImGui::GetWindowDrawList();

    float headerHeight = 0.0f;
    ShowHeader(state, x, top, h, filterAnchor, headerHeight);

    ImGui::SetCursorScreenPos(ImVec2(x, top + headerHeight));
    ImGui::BeginChild("Plant List", ImVec2(252.0f * s, h - headerHeight), false,
                      ImGuiWindowFlags_NoBackground);
    const bool dragged = ListDragged();
    if (ImGui::IsWindowHovered() && ImGui::GetIO().MouseWheel != 0.0f) {
        ui.selectedPlantIndex = -1;
        if (ui.narrowScreen) ui.plantFilterOpen = false;
    }
    ImGui::Dummy(ImVec2(s, 10.0f * s));
    ImGui::Indent(10.0f * s);

    RefreshPlantRows(state);
    const std::vector<bool> met = RateAndSortPlantRows(state);
    const auto rows = ui.plantRows;
    for (std::size_t r = 0; r < rows.size(); ++r)
        ShowRow(state, static_cast<int>(r), *rows[r], met[r], dragged, r + 1 == rows.size(), x, top, h,
                detailsAnchor);

    ImGui::Dummy(ImVec2(s, ui.narrowScreen ? std::max(ui.plantDetailsHeight, 10.0f * s) : 10.0f * s));
    ImGui::Unindent(10.0f * s);
    const bool focused = ImGui::IsWindowFocused() || (ui.narrowScreen && ui.plantDetailsFocused);
    if (ScrollWithMouseDrag(focused, s)) {
        ui.selectedPlantIndex = -1;
        if (ui.narrowScreen) ui.plantFilterOpen = false;
    }
    ImGui::EndChild();
    hostList->AddTriangleFilled(ImVec2(x + 1.0f, anchor.y + 20.0f), ImVec2(x + 1.0f, anchor.y - 20.0f),
                                ImVec2(x - 20.0f, anchor.y), kPanelColor);
}

} // namespace Process
