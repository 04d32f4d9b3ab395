/*
 * Runs the main menu as one frame function over a live background world: pointer input and the
 * camera come first, then the world's update and rendering, then the entries, windows, sliding
 * page and covers on top. The windows and pages are function pointers installed by the
 * constructor, and an entry whose function is null is drawn disabled. requestedPage sets where the
 * scroll is heading while shownPage names the page being drawn, so a page stays visible while it
 * slides away. Starting a level is a request spread over two frames, so that the loading cover is
 * already up when the work begins.
 */
#include "menu/MainMenuGUI.h"
#include "menu/MenuLogo.h"

#include "app/AppRunner.h"
#include "app/FrameCallback.h"
#include "LevelStart.h"
#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/mammals/Deer.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Tree.h"
#include "gui/BuildSound.h"
#include "gui/GuiScale.h"
#include "gui/TreeGameGUI.h"
#include "gui/WindowFrames.h"
#include "model/Achievement.h"
#include "text/FormattedTexts.h"
#include "view/Keys.h"
#include "widgets/AssetImage.h"
#include "widgets/TextAdditions.h"
#include "widgets/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Process {

namespace {

constexpr ImGuiWindowFlags kOverlayFlags = ImGuiWindowFlags_NoScrollbar;

// A full-window cover in the summer ground colour with one large centred word.
void ShowCover(TreeGameState& state, const char* id, const char* textKey) {
    // Position and size have to be read before BeginChild, after which they would describe the
    // child.
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::SetCursorScreenPos(position);
    ImGui::BeginChild(id, size, false, kOverlayFlags);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(position, ImVec2(position.x + size.x, position.y + size.y),
                            ColorToU32(state.parameters.game.colors.ground.summerFill));
    PushFontIndex(6);
    const char* text = state.localization.text(textKey);
    const ImVec2 textSize = ImGui::CalcTextSize(text);
    AddTextRecorded(drawList,
                    ImVec2(position.x + size.x * 0.5f - textSize.x * 0.5f,
                           position.y + size.y * 0.5f - textSize.y * 0.5f),
                    0xFFFFFFFF, text);
    ImGui::PopFont();
    ImGui::EndChild();
}

// A link button that is drawn disabled, with the reason on hover, when its action is not built.
bool MenuButton(TreeGameState& state, const char* textKey, bool available, float s) {
    ImGui::BeginDisabled(!available);
    const bool clicked = CenteredLinkButton(state.localization.text(textKey), 2.0f * s);
    // Records the last item submitted, so nothing may be drawn between the button and this call.
    AddLastItemToMenuEntries(state.ui);
    ImGui::EndDisabled();
    // ImGui reports no hover for a disabled item unless this flag is given, so the tooltip would
    // never appear without it.
    if (!available && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::PushFont(ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0]);
        ImGui::SetTooltip("%s", state.localization.text("menu_item_unavailable"));
        ImGui::PopFont();
    }
    return clicked && available;
}

// Runs a window while its flag is set; the window's true closes it.
void ShowWindow(MainMenuGUI& menu, TreeGameState& state, bool& open, MenuWindowFunction window) {
    // The tests run left to right: a closed window is not called, and a null function is never
    // reached.
    if (open && window && window(menu, state)) open = false;
}

// Hover and click over the background world: its deer first (a click makes one drop a dropping, and
// the first such click reports the menu's achievement), then its flying seeds (a click plants the seed
// where it may, and the first two plantings report the menu's achievements).
void PointerOverBackgroundWorld(TreeGameState& state) {
    // Three cases follow from the button: up means a hover test, the frame of the press means a
    // click, and later frames of a held button return at once, so one press acts once.
    const bool down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (down && !ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const vec2 point = state.screenToWorld(vec2(mouse.x, mouse.y));
    const bool testOnly = !down;
    bool deerAnswered = false;
    EntityVectorV2& herd = state.world.untypedContainer(EntityType::Deer);
    // The container is untyped, so its class is checked before at<Deer> treats the entries as
    // deer.
    if (herd.holdsClass<Deer>()) {
        for (int index = 0; index < herd.size(); ++index) {
            Deer& deer = herd.at<Deer>(index);
            // The loop goes on after an answer, so overlapping deer can each respond to one click,
            // while the hovered entity stays the first that answered.
            if (!deer.onClick(state, point, testOnly)) continue;
            deerAnswered = true;
            if (state.hoveredType == EntityType::None) {
                state.hoveredType = EntityType::Deer;
                state.hoveredId = herd.idOfEntityAtIndex(index);
            }
            if (testOnly) continue;
            PlayBuild(state);
            if (!state.world.hasAchievement(ACH_POOP_IN_MAIN_MENU))
                state.world.registerAchievement(state, ACH_POOP_IN_MAIN_MENU, true);
        }
    }
    // Deer take precedence: a seed under the same point gets neither hover nor click.
    if (deerAnswered) return;
    EntityVectorV2& seeds = state.world.untypedContainer(EntityType::FlyingSeed);
    // Goes from the last seed to the first and stops at the first that answers, so one click
    // reaches at most one of them.
    for (int index = seeds.size() - 1; index >= 0; --index) {
        Entity& seed = seeds.at<FlyingSeed>(index);
        if (!seed.onClick(state, point, testOnly)) continue;
        state.hoveredType = EntityType::FlyingSeed;
        state.hoveredId = seeds.idOfEntityAtIndex(index);
        if (testOnly) break;
        // show() clears this flag before calling here, so a refusal from an earlier frame cannot
        // be mistaken for this one.
        if (state.placementRefused) {
            if (state.audio) state.audio->playBuildLow();
        } else {
            PlayBuild(state);
            // The break hands out at most one achievement per planting: the first goes to the
            // first planting, and once that is held the loop passes on to the second.
            for (const int achievement : {ACH_PLANT_TREE_MAIN_MENU_1, ACH_PLANT_TREE_MAIN_MENU_2}) {
                if (state.world.hasAchievement(achievement)) continue;
                state.world.registerAchievement(state, achievement, true);
                break;
            }
        }
        break;
    }
}

// In deep winter the menu's deer do not go looking for leaves: they wait, fed, for spring.
void FeedDeerInWinter(TreeGameState& state) {
    if (state.winterAmount != 1.0f) return;
    EntityVectorV2& herd = state.world.untypedContainer(EntityType::Deer);
    if (!herd.holdsClass<Deer>()) return;
    // Moving the time of the last search up to the present on each frame keeps the time since then
    // from growing.
    for (int index = 0; index < herd.size(); ++index)
        herd.at<Deer>(index).lastFoodSeekTime = state.world.t;
}

// The one place that handles Escape: the most recent kind of window first.
void HandleEscape(MainMenuGUI& menu) {
    // The focus test leaves Escape alone while the keyboard belongs to a window outside the menu
    // and its children.
    if (!KeyPressed(Key::Escape) || !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) return;
    // The order of this list is the order of closing, and the return makes one press close one
    // window. The settings window is not in it, because the last line of the function toggles it
    // instead.
    for (bool* open :
         {&menu.evolutionsWindowOpen, &menu.createForestWindowOpen, &menu.creditsWindowOpen,
          &menu.campaignCompleteWindowOpen, &menu.crashReportWindowOpen, &menu.licensesWindowOpen}) {
        if (*open) {
            *open = false;
            return;
        }
    }
    if (menu.requestedPage != MenuPage::Main) {
        // shownPage is left as it is, so the page is still drawn while the scroll runs back to 0.
        menu.requestedPage = MenuPage::Main;
        return;
    }
    if (menu.content.settings) menu.settingsWindowOpen = !menu.settingsWindowOpen;
}

} // namespace

// Null means there is nothing to draw, which covers both the main page and a page that was not
// installed.
MenuPageFunction MenuContent::page(MenuPage which) const {
    switch (which) {
    case MenuPage::CampaignMap:
        return campaignMap;
    case MenuPage::FreeplayList:
        return freeplayList;
    case MenuPage::Main:
        break;
    }
    return nullptr;
}

MainMenuGUI::MainMenuGUI() {
    InstallMenuContent(content);
}

// With scale 1, a view 800 or more high gives 1, and 600 gives -200 / 800 * 0.8 + 1 = 0.8. The
// floor of 0.2 is where the formula arrives at height 0. The scale is a divisor and must not be 0.
float MenuCameraRawScale(float viewHeight, float scale) {
    const float x = (viewHeight - 800.0f * scale) / (800.0f * scale) * 0.8f + 1.0f;
    return std::max(std::min(x, 1.0f), 0.2f);
}

const char* MenuLogoPicture(int language) {
    return language == static_cast<int>(Language::ChineseSimplified) ? "images/logo_schinese.png" : "images/logo.png";
}

// The pictures MenuLogoPicture can return, one entry for each; a language given its own picture
// there needs an entry here too.
std::vector<std::string> MenuLogoPictures() {
    return {MenuLogoPicture(static_cast<int>(Language::English)),
            MenuLogoPicture(static_cast<int>(Language::ChineseSimplified))};
}

// The scroll distance at which a page has fully slid in, in pixels. A view 900 high with a map
// 1000 high at scale 1 gives 900 + 500 = 1400 for the campaign and 1100 for free play; 0 is the
// main page at rest.
float MainMenuGUI::pageTarget(MenuPage page, const TreeGameState& state) const {
    const float s = GuiScale(state);
    switch (page) {
    case MenuPage::CampaignMap:
        return state.viewSize.y + state.campaign.mapSize.y * 0.5f * s;
    case MenuPage::FreeplayList:
        return state.viewSize.y + 200.0f * s;
    case MenuPage::Main:
        break;
    }
    return 0.0f;
}

// Sets both values, unlike Escape, so the new page is the one drawn from the start of its slide.
void MainMenuGUI::openPage(MenuPage page) {
    requestedPage = page;
    shownPage = page;
}

// Only records the request; show() carries it out near the end of a frame, once the loading cover
// has been drawn.
void MainMenuGUI::requestLevelStart(const CampaignLevel& level, bool fromJson) {
    startFromJson = fromJson;
    levelToStart = level;
    startRequested = true;
}

void MainMenuGUI::startLevel(TreeGameState& state, CampaignLevel& level, bool fromJson) {
    const LevelStartOutcome outcome = StartLevel(state, level, fromJson);
    selectedLevelKey.clear();
    // Makes show() run setUp again the next time the menu is shown.
    initialized = false;
    // A damaged save is told over the game like a failed save, long enough to be read.
    std::string message = LevelStartNotice(state.localization, outcome);
    if (!message.empty()) {
        LOG_INFO("Told the player: {:s}", message);
        state.ui.saveErrorMessage = std::move(message);
        // The notice stays up for 20 units of state.time from now.
        state.ui.saveErrorUntil = state.time + 20.0f;
    }
}

void MainMenuGUI::show(TreeGameState& state, const MenuWorldHooks& world) {
    const float s = GuiScale(state);
    const float width = state.viewSize.x;
    const float height = state.viewSize.y;

    if (!firstFrameShown) {
        firstFrameShown = true;
        if (!state._previousCrashLog.empty() && content.crashReport) crashReportWindowOpen = true;
        loadingWindowShown = false;
    }
    HandleLanguageKey(state);
    state.inputDisabled = true;

    // A save posted by the game before it returned here: the menu waits behind the saving cover.
    bool saveJustFinished = false;
    // The error text is read only after the count of running saves has dropped to zero, so it is
    // not touched while a save is still under way.
    if (state.isSaving && state._savesInFlight.load() <= 0) {
        if (!state._saveError.empty()) {
            LOG_ERROR("Failed to save file: {:s}", state._saveError);
            state._saveError.clear();
        }
        state.isSaving = false;
        saveJustFinished = true;
    }

    if (!initialized) {
        // A full setup takes the place of the refresh below, which serves a menu that was already
        // set up when the save ended.
        setUp(state);
    } else if (saveJustFinished) {
        RefreshStartedFlags(state);
        forestsChanged = true;
    }

    // The grown birch keeps the paths it was saved with for a moment, then builds its own again.
    if (autoBuildResetTime != -1.0f && state.world.t > autoBuildResetTime + 1.6f) {
        // The value -1 means no reset is pending, so this block runs once per reset. With a reset
        // time of 10, it runs in the first frame where the world's time is above 11.6.
        autoBuildResetTime = -1.0f;
        EntityVectorV2& birches = state.world.untypedContainer(EntityType::Birch);
        for (int index = 0; index < birches.size(); ++index) {
            Tree& tree = birches.at<Tree>(index);
            tree.autoBuildPath = false;
            for (int branch = 0; branch < tree.treeBranches.size(); ++branch)
                tree.treeBranches[branch].autoBuildPath = false;
        }
    }

    FeedDeerInWinter(state);

    // These results and the hover belong to a single frame and are cleared before the pointer test
    // fills them in again; otherwise an entity would stay hovered after the pointer had left it.
    state.placementSucceeded = false;
    state.placementRefused = false;
    state.hoveredType = EntityType::None;
    state.hoveredId = 0;
    state.clickSilent = false;
    // While one of these windows is open, a click meant for it must not reach the deer or seeds
    // behind it.
    if (!settingsWindowOpen && !creditsWindowOpen && !crashReportWindowOpen)
        PointerOverBackgroundWorld(state);

    // The world's camera: views lower than 800 units zoom out; the ground sits at the same height.
    GameWorld& backgroundWorld = state.world;
    backgroundWorld.rawCameraScale = MenuCameraRawScale(height, s);
    backgroundWorld.cameraScale = s * backgroundWorld.rawCameraScale;
    // The centre is zeroed before screenToWorld is called, so that the previous frame's centre
    // does not feed into the new one. For a height of 1000 the screen row looked up is 615 plus
    // the scroll, which is how sliding to a page moves the world.
    backgroundWorld.cameraCenter = vec2(0.0f, 0.0f);
    backgroundWorld.cameraCenter.y =
        state.screenToWorld(vec2(width * 0.5f, static_cast<float>(double(height) * 0.615 + double(scroll))))
            .y;
    // This is the height below which MenuCameraRawScale starts zooming out: 800 pixels at s = 1,
    // 1000 at s = 1.25.
    const bool logoVisible = 800.0f * s <= height;
    // Taken after the camera is set, so the logo and the entries below it are pinned to a point of
    // the world and slide along with it.
    const float logoTop = state.worldToScreen(vec2(0.0f, 80.0f)).y;

    if (world.update) world.update();
    // Set between the update and the rendering, so the world is drawn at this phase whatever the
    // update left there.
    state.yearPhase = 0.5f;
    if (world.render) world.render();

    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    ImGui::SetCursorPosY(logoTop);
    if (logoVisible) {
        ImGui::SetCursorPosX(windowSize.x * 0.5f - 128.0f * s);
        ImageFromAsset(MenuLogoPicture(state.localization.language()), vec2(256.0f * s, 128.0f * s));
        ImGui::Dummy(ImVec2(s, 20.0f * s));
    }

    // Clear button colours leave just the text of the entries visible; the four pushes are matched
    // by the PopStyleColor(4) after the last entry.
    ImGui::PushStyleColor(ImGuiCol_Button, 0x00000000);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, 0x00000000);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0x00000000);
    ImGui::PushStyleColor(ImGuiCol_Text, 0xFFFFFFFF);
    PushFontIndex(6);
    // Each entry's rectangle is kept: the settings and credits windows stand beside the entries.
    ForgetMenuEntries(state.ui);
    if (MenuButton(state, "play_campaign", content.campaignMap != nullptr, s)) {
        PlayBuild(state);
        LOG_INFO("Main menu: Clicked campaign");
        openPage(MenuPage::CampaignMap);
    }
    if (MenuButton(state, "freeplay", content.freeplayList != nullptr, s)) {
        PlayBuild(state);
        LOG_INFO("Main menu: Clicked freeplay");
        openPage(MenuPage::FreeplayList);
    }
    if (MenuButton(state, "settings", content.settings != nullptr, s)) {
        LOG_INFO("Main menu: Clicked settings");
        PlayBuild(state);
        settingsWindowOpen = true;
    }
    if (MenuButton(state, "credits", content.credits != nullptr, s)) {
        LOG_INFO("Main menu: Clicked credits");
        PlayBuild(state);
        creditsWindowOpen = true;
    }
    if (MenuButton(state, "quit", true, s)) {
        LOG_INFO("Main menu: Clicked quit");
        PlayBuild(state);
        // The runner closes the window after this frame: the settings are written and the workers
        // joined on the way out, and the process ends with status 0.
        RequestExit();
    }
    ImGui::PopFont();
    ImGui::PopStyleColor(4);

    char version[64];
    std::snprintf(version, sizeof version, kVersionLineFormat, kGameVersion, kGameBuild);
    const ImVec2 versionSize = ImGui::CalcTextSize(version);
    AddTextRecorded(ImGui::GetWindowDrawList(),
                    ImVec2(windowPos.x + windowSize.x - versionSize.x - 14.0f * s,
                           windowPos.y + windowSize.y - versionSize.y - 7.0f * s),
                    0xFFFFFFFF, version);

    ShowWindow(*this, state, settingsWindowOpen, content.settings);
    ShowWindow(*this, state, creditsWindowOpen, content.credits);
    ShowWindow(*this, state, licensesWindowOpen, content.licenses);
    ShowWindow(*this, state, campaignCompleteWindowOpen, content.campaignComplete);
    ShowWindow(*this, state, evolutionsWindowOpen, content.evolutions);

    // The windows shown above have already been drawn, so Escape takes them away from the next
    // frame on, while the create-forest and crash report windows below disappear in this one.
    HandleEscape(*this);

    // The scroll closes in on 0 without a definite last step, so a small threshold decides when a
    // page that is leaving is no longer drawn.
    if (scroll > 2.0f * s) {
        if (const MenuPageFunction page = content.page(shownPage))
            page(*this, state, pageTarget(shownPage, state));
    }
    ShowWindow(*this, state, createForestWindowOpen, content.createForest);
    // The pending deletion is itself the flag that keeps the question open; an answer clears it.
    if (pendingForestDeletion && content.forestDeletion && content.forestDeletion(*this, state))
        pendingForestDeletion.reset();
    ShowWindow(*this, state, crashReportWindowOpen, content.crashReport);
    if (!state.menuNotice.empty() && !crashReportWindowOpen && content.notice) content.notice(*this, state);

    // The page slides in over about a second at any frame rate.
    const float target = pageTarget(requestedPage, state);
    // The share of the remaining distance kept in this frame: about 0.95 at 60 frames per second
    // and 0.95 squared, 0.9025, at 30. Either way roughly 5% is left after a second. The lower
    // bound of 1 avoids dividing by a frame rate of 0.
    const float keep = std::pow(0.95f, 59.999996f / std::max(state.frameRate, 1.0f));
    scroll += (target - scroll) * (1.0f - keep);

    bool startedThisFrame = false;
    if (startRequested) {
        // The first frame with a request only raises the cover, and the next one starts the level.
        // Starting at once would hold up the frame before the player had seen the loading text.
        if (loadingWindowShown) {
            startRequested = false;
            startedThisFrame = true;
            startLevel(state, levelToStart, startFromJson);
        } else {
            loadingWindowShown = true;
        }
    }

    if (state.isSaving) ShowCover(state, "Saving In Main Menu Window", "saving_indicator");
    // The second condition holds the cover over the frame that did the starting, whatever the menu
    // drew beneath it.
    if (loadingWindowShown || startedThisFrame) ShowCover(state, "Loading Window", "loading_indicator");
    // Lowered only after the cover is drawn, so that the next request goes through both frames
    // again.
    if (startedThisFrame) loadingWindowShown = false;
}

} // namespace Process
