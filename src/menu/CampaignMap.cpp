/*
 * Draws the campaign page frame by frame and turns the pointer into a selection.
 * ShowCampaignLevelSelect derives the map's origin on screen from the window size and the menu's
 * scroll, and the hit test, discs, names, arrows and the details panel all work from that origin.
 * Draw order is layer order: paths, discs, names, the dimming, then the evolution button, the
 * bubble and the sparks. BuildLevelMapPath supplies the curves, which are kept on the levels after
 * their first use. Celebrate keeps its sparks between frames in a static object, while its start
 * and end are marked in the menu's two celebration fields.
 */
#include "menu/CampaignMap.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "base/ProcessReset.h"
#include "entities/interface/InfoPopup.h"
#include "gui/BuildSound.h"
#include "gui/GuiScale.h"
#include "menu/LevelDetails.h"
#include "menu/MainMenuGUI.h"
#include "model/Campaign.h"
#include "parameters/Random.h"
#include "text/Localization.h"
#include "view/SeasonColors.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace Process {

namespace {

// Packed as alpha, blue, green, red from the high byte down: a dull grey-green, used for the disc,
// name and incoming paths of a level still locked.
constexpr ImU32 kLockedColor = 0xFF9BB59F;
constexpr float kPi = std::numbers::pi_v<float>;

// A white arrow below `point`, pointing up at it and bobbing 5·s up and down.
void DrawBouncingArrow(ImVec2 point, ImDrawList* drawList, float t, float s) {
    // One bob takes 2π / 1.6π = 1.25 s. The head's centre moves between 48·s and 58·s below the
    // point, so its tip stays clear of a disc of radius 25·s and the ring around it.
    const ImVec2 head(point.x, point.y + (53.0f + 5.0f * std::sin(1.6f * kPi * t)) * s);
    const float corner = 3.0f * s;
    const float reach = 9.0f * s;
    const float cos30 = 0.8660254f;
    // The head is an equilateral triangle with rounded corners: one arc at each corner, `reach`
    // from the centre, and the path joins them with straight sides. PathFillConvex also empties
    // the path, so the shaft below starts afresh.
    drawList->PathArcTo(ImVec2(head.x, head.y - reach), corner, -5.0f * kPi / 6.0f, -kPi / 6.0f);
    drawList->PathArcTo(ImVec2(head.x + reach * cos30, head.y + reach * 0.5f), corner, -kPi / 6.0f,
                        kPi / 2.0f);
    drawList->PathArcTo(ImVec2(head.x - reach * cos30, head.y + reach * 0.5f), corner, kPi / 2.0f,
                        7.0f * kPi / 6.0f);
    drawList->PathFillConvex(0xFFFFFFFF);
    // The shaft narrows from 3.6·s to 3·s on each side and ends in a half circle. The arc runs
    // from right to left, continuing the outline where the second point left it.
    drawList->PathLineTo(ImVec2(head.x - 3.6f * s, head.y));
    drawList->PathLineTo(ImVec2(head.x + 3.6f * s, head.y));
    drawList->PathArcTo(ImVec2(head.x, head.y + 28.0f * s), 3.0f * s, 0.0f, kPi);
    drawList->PathFillConvex(0xFFFFFFFF);
}

// Positions are screen pixels, velocities pixels per second and life seconds. A spark whose life
// is 0 or less is no longer drawn but stays in the list.
struct CelebrationSpark {
    vec2 position{0.0f, 0.0f};
    vec2 velocity{0.0f, 0.0f};
    float radius = 0.0f;
    ImU32 color = 0;
    float life = 0.0f;
    // Scatters the arrival points around the button, so the sparks do not all end in one spot.
    vec2 targetOffset{0.0f, 0.0f};
    // The share of the difference between wanted and present velocity that is made up in each
    // step.
    float steering = 0.0f;
};

// Both clocks are in the time of `state.time` and advance in steps of 1/60 s, which makes the
// number of sparks and their motion independent of the frame rate.
struct Celebration {
    Random random{23151, 23151};
    std::vector<CelebrationSpark> sparks;
    float spawnClock = 0.0f;
    float updateClock = 0.0f;
};

// One celebration is kept for the whole process; Celebrate empties its sparks when a new one
// starts.
Celebration& TheCelebration() {
    static Celebration celebration;
    WILDMERE_PROCESS_RESET("the campaign map's celebration", [] { celebration = Celebration(); });
    return celebration;
}

// A pair of random components; the second value drawn is the x component.
vec2 RandomPair(Random& random, float low, float high) {
    // Drawn in two statements because C++ leaves the order of evaluating function arguments open;
    // two draws inside the vec2 call could swap the components.
    const float y = random.uniform(low, high);
    const float x = random.uniform(low, high);
    return vec2(x, y);
}

// Called each frame while a level is marked as celebrated. The sparks fly from the level's centre
// `from` to the evolution button's centre `button`, both on screen. The end is signalled by
// setting both menu fields back to -1, which stops further calls.
void Celebrate(MainMenuGUI& menu, TreeGameState& state, vec2 from, vec2 button, float s) {
    Celebration& c = TheCelebration();
    const float t = state.time;
    constexpr float step = 1.0f / 60.0f;
    // -1 means not started yet. Both clocks start at the present time, so the first frame spawns
    // nothing.
    if (menu.celebrationStartTime == -1.0f) {
        menu.celebrationStartTime = t;
        c.sparks.clear();
        c.sparks.reserve(64);
        c.spawnClock = c.updateClock = t;
        if (state.audio) state.audio->playCelebration();
        LOG_INFO("Main menu: celebrating the completed level {:d}", menu.celebratedLevelIndex);
    }
    // After a long frame the clocks start again from now instead of catching up.
    if (t - c.spawnClock > 0.5f) c.spawnClock = t;
    // Dead sparks are not removed, so 64 is the total for one celebration and not the number
    // alive: at 60 a second the burst is over after a little more than a second.
    while (c.spawnClock < t && c.sparks.size() < 64) {
        CelebrationSpark spark;
        spark.position = from;
        spark.velocity = RandomPair(c.random, -500.0f, 500.0f) * s;
        spark.radius = c.random.uniform(4.0f, 5.0f) * s;
        const int green = 200 + static_cast<int>(c.random.uniform(0.0f, 55.0f));
        const int red = 200 + static_cast<int>(c.random.uniform(0.0f, 55.0f));
        spark.color = IM_COL32(red, green, 0, 255);
        spark.life = c.random.uniform(3.0f, 4.0f);
        spark.targetOffset = RandomPair(c.random, -13.0f, 13.0f) * s;
        spark.steering = c.random.uniform(0.04f, 0.05f);
        c.sparks.push_back(spark);
        c.spawnClock += step;
    }
    if (t - c.updateClock > 0.5f) c.updateClock = t;
    while (c.updateClock < t) {
        // The wanted velocity would cover the remaining way in one second. A spark at rest 600
        // pixels from its aim with steering 0.05 gains 30 pixels per second in its first step and
        // moves half a pixel.
        for (CelebrationSpark& spark : c.sparks) {
            const vec2 aim = button + spark.targetOffset;
            spark.velocity += (aim - spark.position - spark.velocity) * spark.steering;
            spark.position += spark.velocity / 60.0f;
            const vec2 left = aim - spark.position;
            // Within 31·s of its aim the spark has arrived: it sounds once and goes out. The test
            // of life before the sound keeps a spark that is already out from sounding again.
            if (left.x * left.x + left.y * left.y >= 31.0f * s * 31.0f * s) {
                spark.life -= step;
            } else {
                if (spark.life > 0.0f) PlayBuild(state);
                spark.life = 0.0f;
            }
        }
        c.updateClock += step;
    }
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    bool anyDrawn = false;
    for (const CelebrationSpark& spark : c.sparks) {
        if (spark.life <= 0.0f) continue;
        drawList->AddCircleFilled(ImVec2(spark.position.x, spark.position.y), spark.radius, spark.color);
        anyDrawn = true;
    }
    const float elapsed = t - menu.celebrationStartTime;
    // The 4 s minimum is needed because nothing is drawn in the first frame either, which would
    // otherwise end the celebration at once. The 8 s limit ends it whatever the sparks do.
    if (elapsed > 8.0f || (elapsed > 4.0f && !anyDrawn)) {
        menu.celebrationStartTime = -1.0f;
        menu.celebratedLevelIndex = -1;
    }
}

// The glyph or text centred on a point.
void CenteredText(ImDrawList* drawList, ImVec2 center, ImU32 color, const char* text) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    AddTextRecorded(drawList, ImVec2(center.x - size.x * 0.5f, center.y - size.y * 0.5f), color, text);
}

} // namespace

Path BuildLevelMapPath(const Campaign& campaign, const CampaignLevel& level, size_t prerequisite) {
    Path path;
    path._tolerance = 1.0f;
    KeyFrame from;
    KeyFrame to;
    // An index past the end is treated like a key that names no level.
    const CampaignLevel* before = prerequisite < level.prerequisites.size()
                                      ? campaign.levelByKey(level.prerequisites[prerequisite])
                                      : nullptr;
    from.value = before ? before->mapPosition : level.mapPosition;
    from.outDir = vec2(90.0f, 0.0f);
    to.value = level.mapPosition;
    to.inDir = vec2(-90.0f, 0.0f);
    const std::string& key = level.key;
    const bool first = prerequisite == 0;
    // Hand-set bends, so that the paths pass between the discs rather than through them.
    if (key == "level_the_lakes" && first) from.outDir.y = 30.0f;
    if (key == "level_the_fjords") {
        if (first)
            from.outDir.y = 30.0f;
        else
            from.outDir.x = 120.0f;
    }
    // The rules add up, and later ones overwrite single components. For the first prerequisite of
    // level_the_lakes the result is outDir (140, 30) and inDir (-140, -20); for a further one it
    // is (140, 0) and (-90, -20).
    if (key == "level_golden_meadow") from.outDir.x = 140.0f;
    if (key == "level_the_lakes") from.outDir.x = 140.0f;
    if (key == "level_the_lakes") {
        to.inDir.y = -20.0f;
        if (first) to.inDir.x = -140.0f;
    }
    if (key == "level_ashfields" && first) to.inDir.x = -140.0f;
    if (key == "level_hunting_grounds") to.inDir.x = -150.0f;
    // A prerequisite that names no level draws nothing: both ends at the level, without bends.
    if (!before) from.outDir = to.inDir = vec2(0.0f, 0.0f);
    // The segments are brought up to date here because the page reads the finished path through a
    // const reference.
    path.editKeyFrames() = {from, to};
    path.updateSegmentsIfNeeded();
    return path;
}

// Squared distances are compared, 1089 being 33²: at s = 2 the radius is 66 pixels and the bound
// 4356. The area reaches 8·s beyond the drawn disc. `origin` and `pointer` must be in the same
// screen coordinates.
int HoveredLevelIndex(const Campaign& campaign, vec2 origin, vec2 pointer, float s) {
    int hovered = -1;
    for (size_t i = 0; i < campaign.levels.size(); ++i) {
        const vec2 c = origin + campaign.levels[i].mapPosition * s;
        const vec2 d = pointer - c;
        if (d.x * d.x + d.y * d.y < 1089.0f * s * s) hovered = static_cast<int>(i);
    }
    return hovered;
}

// Three completed levels and four owned evolutions leave 2. The count is cast to int before
// subtracting, so owning more than was earned gives a negative number instead of a huge unsigned
// one.
int EvolutionPoints(int completedLevels, size_t ownedEvolutions) {
    return 2 * completedLevels - static_cast<int>(ownedEvolutions);
}

// `target` is the scroll position at which this page is at rest, and it must not be 0, since the
// sliding buttons divide by it.
void ShowCampaignLevelSelect(MainMenuGUI& menu, TreeGameState& state, float target) {
    const float s = GuiScale(state);
    const float t = state.time;
    Campaign& campaign = state.campaign;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const float W = ImGui::GetWindowWidth();
    const float H = ImGui::GetWindowHeight();
    const float sigma = menu.scroll;
    // Centred, but the left edge never comes closer than 50·s to the window's, so a map too wide
    // for the window runs out on the right.
    const float originX = std::max(W * 0.5f - 0.5f * campaign.mapSize.x * s, 50.0f * s);
    // `target - sigma` is how far the page still is from its resting place; it shifts everything
    // vertically while the menu scrolls.
    const float originY = target - sigma + H * 0.5f - 0.5f * campaign.mapSize.y * s;
    const vec2 origin(windowPos.x + originX, windowPos.y + originY);
    const auto centreOf = [&](const CampaignLevel& level) { return origin + level.mapPosition * s; };

    // These four colours hold until the PopStyleColor(4) after the selection, so the celebration
    // and the details panel run without them.
    ImGui::PushStyleColor(ImGuiCol_Button, 0x00000000u);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, 0x00000000u);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0x00000000u);
    ImGui::PushStyleColor(ImGuiCol_Text, 0xFFFFFFFFu);

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const int hovered =
        ImGui::IsWindowHovered() ? HoveredLevelIndex(campaign, origin, vec2(mouse.x, mouse.y), s) : -1;

    // Paths come first so that the discs cover their ends. Each takes the colour of the level it
    // leads to.
    for (CampaignLevel& level : campaign.levels) {
        const ImU32 color = level.isUnlocked(campaign) ? 0xFFFFFFFF : kLockedColor;
        for (size_t j = 0; j < level.prerequisites.size(); ++j) {
            // Built once and kept; j rises from 0, so each push lands at index j. A later change
            // of a map position does not reach a path already built.
            if (level.mapPaths.size() <= j) level.mapPaths.push_back(BuildLevelMapPath(campaign, level, j));
            const Path& path = level.mapPaths[j];
            const float length = path.getLength();
            // Distances along the path are map units: a dash every 16, reaching 5.5 to either
            // side, which leaves gaps of 5. A path without length draws no dash.
            for (float d = 0.0f; d < length; d += 16.0f) {
                const vec2 p = path.pointAtDistance(d);
                const vec2 u = path.directionAtDistance(d);
                const vec2 q = origin + p * s;
                const vec2 h = u * (5.5f * s);
                drawList->AddLine(ImVec2(q.x - h.x, q.y - h.y), ImVec2(q.x + h.x, q.y + h.y), color,
                                  2.5f * s);
            }
        }
    }

    const ImU32 groundColor = ColorToU32(GroundFillColor(state));
    for (size_t i = 0; i < campaign.levels.size(); ++i) {
        const CampaignLevel& level = campaign.levels[i];
        const vec2 c = centreOf(level);
        const bool isHovered = static_cast<int>(i) == hovered;
        drawList->AddCircleFilled(ImVec2(c.x, c.y), 25.0f * s,
                                  isHovered || level.isUnlocked(campaign) ? 0xFFFFFFFF : kLockedColor);
        if (isHovered)
            drawList->AddCircle(ImVec2(c.x, c.y), 27.0f * s,
                                ImGui::IsMouseDown(ImGuiMouseButton_Left) ? 0xB4FFFFFF : 0x69FFFFFF, 0,
                                6.0f * s);
        PushFontIndex(1);
        CenteredText(drawList, ImVec2(c.x, c.y), groundColor, level.icon);
        if (level.completed)
            CenteredText(drawList, ImVec2(c.x, origin.y + s * (level.mapPosition.y + 47.0f)), 0xFF50E1F0,
                         "\uE879");
        ImGui::PopFont();
    }

    PushFontIndex(3);
    // A loop of its own after the discs, so that no neighbouring disc covers a name.
    for (size_t i = 0; i < campaign.levels.size(); ++i) {
        const CampaignLevel& level = campaign.levels[i];
        vec2 c = centreOf(level);
        // Only the name moves; `c` is a local copy and the disc stays where it is.
        if (level.key == "level_mother_tree" &&
            state.localization.language() == static_cast<int>(Language::Russian))
            c.x += 20.0f * s;
        const char* name = state.localization.text(level.key.c_str());
        const ImVec2 size = ImGui::CalcTextSize(name);
        const bool lit = static_cast<int>(i) == hovered || level.isUnlocked(campaign);
        AddTextRecorded(drawList, ImVec2(c.x - size.x * 0.5f, c.y - 33.0f * s - size.y),
                        lit ? 0xFFFFFFFF : kLockedColor, name);
    }
    ImGui::PopFont();

    // Wanted once a level is completed and until the setting says it was shown. A celebration
    // holds it back for its first 3 seconds, and one still waiting to start holds it back
    // altogether.
    const bool bubble = menu.completedLevelCount > 0 && !menu.evolutionsWindowOpen &&
                        !state.settings.hasShownEvolutionInfo && !state.isSaving &&
                        (menu.celebratedLevelIndex == -1 ||
                         (menu.celebrationStartTime != -1.0f && t - menu.celebrationStartTime > 3.0f));
    // The arrows point at levels that can be played but are not completed; they give way to the
    // bubble so that one thing at a time asks for attention.
    if (!bubble) {
        for (const CampaignLevel& level : campaign.levels) {
            if (!level.isUnlocked(campaign) || level.completed) continue;
            const vec2 c = centreOf(level);
            DrawBouncingArrow(ImVec2(c.x, c.y), drawList, t, s);
        }
    }

    PushFontIndex(1);
    // Slides in from the left with the scroll: x is -450·s at scroll 0 and 50·s at `target`.
    ImGui::SetCursorPos(ImVec2(500.0f * s * sigma / target - 450.0f * s, target - sigma + 50.0f * s));
    if (LinkButton("\uEDEF", 2.0f * s)) {
        PlayBuild(state);
        menu.requestedPage = MenuPage::Main;
    }
    ImGui::PopFont();

    // 0 until 3 s after the celebration began, then rising to 1 by 3.5 s; without a celebration 1
    // at once. At 3.25 s it is 0.5 and the dimming has alpha 75.
    const float appear = menu.celebrationStartTime == -1.0f
                             ? 1.0f
                             : std::clamp(2.0f * (t - menu.celebrationStartTime - 3.0f), 0.0f, 1.0f);
    // Drawn after the map and before the evolution button, so the map darkens while the button and
    // its bubble stay bright.
    if (bubble)
        drawList->AddRectFilled(windowPos, ImVec2(windowPos.x + W, windowPos.y + H),
                                IM_COL32(0, 0, 0, static_cast<int>(150.0f * appear)));

    // Halfway between 50·s below the page's top and 100·s above the map's. At rest with s = 1 and
    // originY = 250 this gives 25 + 75 = 100.
    const float titleY = 0.5f * (target - sigma) + 25.0f * s + 0.5f * (originY - 100.0f * s);
    PushFontIndex(6);
    const char* title = state.localization.text("select_level");
    const float titleWidth = ImGui::CalcTextSize(title).x;
    ImGui::PopFont();
    vec2 buttonCentre(windowPos.x, windowPos.y);
    // Close to the largest float, meaning no limit; only the bubble lowers it. The title is
    // therefore drawn after the bubble, although its width is needed before.
    float titleLimit = 3.4e38f;
    if (menu.completedLevelCount >= 1) {
        // Mirrors the back button: it slides in from the right and rests at W - 100·s.
        float x = W + 400.0f * s - 500.0f * s * sigma / target;
        float y = target - sigma + 50.0f * s;
        // When the title sits lower than the window's top margin, the button moves down beside it,
        // at most 100·s from the title's right edge.
        if (titleY > y) {
            y = titleY - 3.0f * s;
            x = std::min(x, (W + titleWidth) * 0.5f + 100.0f * s);
        }
        PushFontIndex(6);
        ImGui::SetCursorPos(ImVec2(x, y));
        if (ImGui::InvisibleButton("##evolution_button", ImVec2(50.0f * s, 50.0f * s))) {
            PlayBuild(state);
            menu.evolutionsWindowOpen = true;
            state.settings.hasShownEvolutionInfo = true;
        }
        const bool buttonHovered = ImGui::IsItemHovered();
        const bool held = ImGui::IsItemActive();
        // Also where the celebration's sparks fly to.
        buttonCentre = vec2(windowPos.x + x + 26.0f * s, windowPos.y + y + 23.0f * s);
        const ImVec2 centre(buttonCentre.x, buttonCentre.y);
        drawList->AddCircleFilled(centre, 25.0f * s, 0xFFFFFFFF);
        AddTextRecorded(drawList, ImVec2(centre.x - 20.0f * s, centre.y - 17.0f * s), groundColor, "\uEDF3");
        const int points = EvolutionPoints(menu.completedLevelCount, state.settings.evolutions.size());
        bool blinking = false;
        float pointsWidth = 0.0f;
        if (points >= 1) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", points);
            const ImVec2 size = ImGui::CalcTextSize(text);
            pointsWidth = size.x;
            AddTextRecorded(drawList, ImVec2(centre.x - 32.0f * s - size.x, centre.y - 19.0f * s), 0xFFFFFFFF,
                            text);
            if (!menu.evolutionsWindowOpen) {
                DrawBouncingArrow(centre, drawList, t, s);
                // The ring shows during the half of the arrow's bob in which the arrow is nearest
                // the button.
                blinking = std::sin(t * 1.6f * kPi) < 0.0f;
            }
        }
        if (buttonHovered || held || blinking)
            drawList->AddCircle(centre, 27.0f * s, held ? 0xB4FFFFFF : 0x69FFFFFF, 0, 6.0f * s);
        ImGui::PopFont();

        if (bubble) {
            const float width = 270.0f * s;
            const char* text = state.localization.text("evolution_info");
            // The wrap width of 250·s is the bubble's 270·s less the 10·s margins set by the
            // indent and the wrap position below; the three must change together or the text no
            // longer fits the measured height.
            const float height = 30.0f * s + ImGui::CalcTextSize(text, nullptr, false, 250.0f * s).y;
            const float left = x - (290.0f * s + pointsWidth);
            const float r = std::sqrt(appear);
            // Slides down from above the window. The square root makes it fast at first: at appear
            // = 0.25 it has already covered half the way.
            const float top = -240.0f * s + (y + 240.0f * s) * r;
            titleLimit = left - 150.0f * s;
            ImGui::SetCursorPos(ImVec2(left, top));
            ImGui::BeginChild("Evolution Info Window", ImVec2(width, height), false,
                              ImGuiWindowFlags_NoScrollbar);
            const ImVec2 box = ImGui::GetWindowPos();
            const ImU32 bubbleColor = ImGui::IsWindowHovered() ? 0xFF323232 : 0xFF212121;
            ImGui::GetWindowDrawList()->AddRectFilled(box, ImVec2(box.x + width, box.y + height), bubbleColor,
                                                      5.0f * s);
            ImGui::SetCursorPosY(8.0f * s);
            ImGui::Indent(10.0f * s);
            ImGui::PushTextWrapPos(width - 10.0f * s);
            ImGui::TextUnformatted(text);
            ImGui::PopTextWrapPos();
            // The setting takes effect in the next frame, where `bubble` is worked out again.
            if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                state.settings.hasShownEvolutionInfo = true;
                LOG_INFO("Main menu: the bubble about evolution points was read");
            }
            ImGui::EndChild();
            // The narrator tells of the points, as everywhere the game explains itself.
            DrawPortraitBubble(state, bubbleColor, vec2(box.x, box.y), vec2(box.x + width, box.y + height), false,
                               false);
        }
    }

    // Left out when its right edge would come within 150·s of the bubble.
    if (!menu.evolutionsWindowOpen && (W + titleWidth) * 0.5f < titleLimit) {
        PushFontIndex(6);
        AddTextRecorded(drawList, ImVec2(windowPos.x + (W - titleWidth) * 0.5f, windowPos.y + titleY),
                        0xFFFFFFFF, title);
        ImGui::PopFont();
    }

    // Releasing on the selected level or outside the discs clears the selection; locked levels can
    // be selected too. IsWindowFocused is false while a child window has the focus, so clicks
    // inside one leave the selection alone.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) && ImGui::IsWindowFocused()) {
        const std::string previous = menu.selectedLevelKey;
        if (hovered < 0 || campaign.levels[static_cast<size_t>(hovered)].key == previous) {
            menu.selectedLevelKey.clear();
        } else {
            menu.selectedLevelKey = campaign.levels[static_cast<size_t>(hovered)].key;
            PlayBuild(state);
            LOG_INFO("Main menu: selected the level {:s}", menu.selectedLevelKey);
        }
    }
    ImGui::PopStyleColor(4);

    // Runs last on the map so that the sparks fly above it, and waits for a running save to
    // finish.
    if (menu.celebratedLevelIndex >= 0 && !state.isSaving &&
        static_cast<size_t>(menu.celebratedLevelIndex) < campaign.levels.size())
        Celebrate(menu, state, centreOf(campaign.levels[static_cast<size_t>(menu.celebratedLevelIndex)]),
                  buttonCentre, s);

    if (!menu.selectedLevelKey.empty() && !bubble) {
        if (CampaignLevel* level = campaign.levelByKey(menu.selectedLevelKey); level && !level->isFreeplay)
            ShowLevelDetails(menu, centreOf(*level), state, *level);
    }
}

} // namespace Process
