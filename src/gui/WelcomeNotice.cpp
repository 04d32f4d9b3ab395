#include "gui/WelcomeNotice.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/interface/InfoPopup.h"
#include "gui/DetailsLinks.h"
#include "gui/EntityPreview.h"
#include "model/Campaign.h"
#include "serialization/EntityNames.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// The level with the most new kinds gets a wider notice with a longer row of pictures.
constexpr const char* kWideWelcomeLevel = "level_old_grove";

constexpr float kPictureSize = 40.0f;
constexpr float kPictureGap = 9.0f;

// How many pictures fit on a row of the notice's text width (interface units; the window reaches 2
// beyond it, and a picture may end up to 20 before the window's edge).
int PicturesPerRow(float textWidth) {
    const float room = textWidth + 2.0f;
    return std::max(1, static_cast<int>((room - kPictureSize) / (kPictureSize + kPictureGap)) + 1);
}

// The room the content takes below the text (interface units): the heading and the rows of pictures
// when there are new kinds, then "close".
float WelcomeContentHeight(int rows) {
    const float pictures =
        rows > 0 ? 6.0f + 22.0f + static_cast<float>(rows) * (kPictureSize + kPictureGap) - kPictureGap
                 : 0.0f;
    return pictures + 10.0f + 28.0f + 4.0f;
}

// The notice's content below its text: the new kinds' pictures, then "close", all at the text's left.
void ShowNewKinds(TreeGameState& state, const std::vector<EntityType>& kinds, const std::string& key,
                  float textWidth) {
    const float u = state.uiScale;
    const Localization& texts = state.localization;
    const float left = ImGui::GetItemRectMin().x; // the notice's text, drawn just before
    float y = ImGui::GetCursorScreenPos().y;
    if (!kinds.empty()) {
        y += 6.0f * u;
        ImGui::SetCursorScreenPos(ImVec2(left, y));
        TextRecorded(texts.text("new_plants_and_animals"));
        y = ImGui::GetCursorScreenPos().y;
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const ImU32 sky = ColorToU32(glm::clamp(state.parameters.game.colors.sky, 0.0f, 1.0f));
        const int perRow = PicturesPerRow(textWidth / u);
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int column = static_cast<int>(i) % perRow;
            if (i > 0 && column == 0) y += (kPictureSize + kPictureGap) * u;
            const ImVec2 corner(left + static_cast<float>(column) * (kPictureSize + kPictureGap) * u, y);
            ImGui::SetCursorScreenPos(corner);
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::InvisibleButton("##gotoEntity", ImVec2(kPictureSize * u, kPictureSize * u))) {
                LOG_INFO("Welcome notice: showing {:s}", EntityTypeToString(kinds[i]));
                OpenEntityTypeDetails(state, kinds[i]);
            }
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", texts.text(EntityTypeToString(kinds[i])));
            ImGui::PopID();
            drawList->AddRectFilled(corner, ImVec2(corner.x + kPictureSize * u, corner.y + kPictureSize * u),
                                    sky, 5.0f * u);
            DrawEntityPreview(vec2(corner.x, corner.y), drawList, kinds[i], state);
        }
        y += kPictureSize * u;
    }
    ImGui::SetCursorScreenPos(ImVec2(left, y + 10.0f * u));
    if (ImGui::Button(texts.text("close"))) {
        // The notice holds no handle to itself: it is the open popup with this key.
        EntityVectorV2& popups = state.world.untypedContainer(EntityType::InfoPopup);
        for (int i = 0; i < popups.size(); ++i)
            if (popups.at<InfoPopup>(i).isOpen && popups.at<InfoPopup>(i).textKey == key)
                popups.markEntityForDeletion(i);
    }
}

} // namespace

std::string WelcomeTextKey(const std::string& levelKey) {
    std::string key = levelKey + "_welcome";
    if (key.size() > 63) key.resize(63);
    return key;
}

void ShowWelcomeNotice(TreeGameState& state) {
    GameWorld& world = state.world;
    if (world.hasShownWelcomeMessage) return;
    const CampaignLevel* level = state.campaign.levelByKey(state.currentLevelKey);
    if (level == nullptr || level->isFreeplay) return;
    world.hasShownWelcomeMessage = true;
    const std::string key = WelcomeTextKey(level->key);
    if (!state.localization.hasText(key.c_str())) {
        LOG_INFO("The level {:s} has no welcome text", level->key);
        return;
    }
    const float u = state.uiScale;
    const bool wide = level->key == kWideWelcomeLevel;
    const std::vector<EntityType> kinds = level->newPlantsAndAnimals;
    const float width = wide ? 280.0f : 230.0f;
    // Rows as the pictures will flow (five to a row in the wide notice, four in the others).
    const int perRow = PicturesPerRow(width);
    const int rows =
        static_cast<int>((kinds.size() + static_cast<size_t>(perRow) - 1) / static_cast<size_t>(perRow));
    // The point under the middle of the view.
    InfoPopup& popup = AddInfoPopup(state, EntityType::None, 0, world.cameraCenter, key);
    popup.fixedWidth = width * u;
    popup.extraHeight = WelcomeContentHeight(rows) * u;
    popup.centerOnPoint = true;
    popup.drawContent = [kinds, key, textWidth = popup.fixedWidth](TreeGameState& s, ImDrawList*) {
        ShowNewKinds(s, kinds, key, textWidth);
    };
    popup.markShown(state);
    LOG_INFO("Welcome notice of {:s} with {:d} new kinds", level->key, static_cast<int>(kinds.size()));
}

} // namespace Process
