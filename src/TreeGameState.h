#pragma once
// The whole mutable state of one running game: parameters, the world, pointer and camera state,
// clock and seasons, the user settings and the background save queue. Every entity operation, the
// interface, the renderer and the audio receive it by reference; nothing keeps game state beside it.
//
// The game object holds one for the life of the process; a second one exists only as the state
// argument for reading behaviour-tree files and never has a world set up. Neither is copied or moved.
#include "GameWorld.h"
#include "UserSettings.h"
#include "animation/MeshCache.h"
#include "base/MathTypes.h"
#include "base/PackedVector.h"
#include "base/ThreadPool.h"
#include "behavior/BehaviorTreeContext.h"
#include "entities/trees/TreeGrid.h"
#include "gui/UIState.h"
#include "model/Campaign.h"
#include "model/EntityType.h"
#include "model/InterfaceModes.h"
#include "model/PlacementTarget.h"
#include "parameters/GameParameters.h"
#include "text/Localization.h"
#include "view/DrawState.h"
#include "view/ViewMapping.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Process {

class AudioManager;
struct ViewTransform;
class TreeGameRenderer;
class SteamManager;

struct TreeGameState {
    // Pause, menu and touch state
    bool inputDisabled = false;
    bool running = true;
    bool showMainMenu = true;
    bool touchActive = false;
    vec2 touchPanDelta{0.0f, 0.0f};
    vec2 touchPosition{0.0f, 0.0f};
    float touchPinchScale = 1.0f;
    bool dragStarted = false;
    bool pointerWasOverWorld = false;
    bool pointerPending = false;
    bool escapePressed = false;
    bool menuJustOpened = false;

    GameParameters parameters;
    // The previous run's log when it held a critical line; the main menu shows it once.
    std::string _previousCrashLog;

    // World pointer state, written by the camera input and the world's click handling
    PressMode pointerMode = PressMode::None;
    vec2 pressPosition{0.0f, 0.0f};
    vec2 dragVelocity{0.0f, 0.0f};
    vec2 dragTarget{0.0f, 0.0f};
    vec2 cameraCenterAtPress{0.0f, 0.0f};
    bool pointerOverWorld = false;
    bool clickAfterDrag = false;
    bool clickPending = false;
    EntityType selectedType = EntityType::None;
    uint64_t selectedId = 0;
    std::set<std::pair<EntityType, uint64_t>> highlightedEntities;
    // The camera input's own pointer state (view/CameraInput.h), and what it shares with the click
    // handlers: whether the current click is an auto-repeat and moved, the entity the move tool
    // carries, and a click handler's wish for no click sound.
    vec2 pointerDelta{0.0f, 0.0f};
    bool pointerBelowGround = false;
    vec2 lastActionPoint{0.0f, 0.0f};
    float lastActionTime = 0.0f;
    bool actionIsRepeat = false;
    bool actionMoved = true;
    EntityType movingEntityType = EntityType::None;
    uint64_t movingEntityId = 0;
    bool clickSilent = false;
    // The press under way opened an info popup: its release must not close it again at once.
    bool pressOpenedPopup = false;
    // Why the press under way, which pans the view, cannot do what the armed kind or tool would do
    // there (a text key), or null; and whether the hover probe met something beyond the bought forest.
    const char* panPressRefusal = nullptr;
    bool hoverWouldActBeyondForest = false;
    // Hover flags the interface writes while it is drawn; the next frame's camera input reads them.
    bool infoPopupWindowHovered = false;
    bool speedButtonHovered = false;
    bool expandWindowHovered = false;
    bool exitAfterSavePending = false;
    // How often the player changed the world by hand (a press the world took, points spent); with the
    // world's frame number it tells whether anything happened since a save.
    uint64_t worldEditCount = 0;

    // Registration and world
    // Installed once at start-up; GameWorld::setup runs it on every world it prepares.
    std::function<void(TreeGameState&, GameWorld&)> _registerEntityTypes;
    GameWorld world;
    float nextAchievementCheckT = 0.0f;

    // Caches and clock
    // Frame time in seconds since the start (not world time).
    float time = 0.0f;
    float nextAutoSaveTime = -1.0f;
    // True during exactly the one simulation step in which a new year begins.
    bool newYearStarted = false;
    bool springStarted = false;
    bool winterStarted = false;
    bool fallStarted = false;
    int32_t completedLevelIndex = -1;
    EntityType habitatEdgeType = EntityType::None;
    UIState ui;
    bool placementSucceeded = false;
    bool placementRefused = false;

    // Services, not owned: set by the game object and the start-up.
    AudioManager* audio = nullptr;
    TreeGameRenderer* renderer = nullptr;
    SteamManager* steam = nullptr;

    PackedVector<std::function<bool(TreeGameState&)>> overlayCallbacks;
    float stepLength = 1.0f / 60.0f;
    std::array<vec4, 4> seasonColors{vec4(0.5f, 0.2f, 0.3f, 1.0f), vec4(1.0f, 1.0f, 1.0f, 1.0f),
                                     vec4(0.5f, 0.2f, 0.3f, 1.0f), vec4(0.5f, 0.2f, 0.3f, 1.0f)};
    vec2 viewSize{0.0f, 0.0f};
    float dpiScale = 1.0f;
    float uiScale = 1.0f;
    // World times of the last droppings or egg and of the player's last placement; −1000 again with
    // every world set up.
    float lastPoopTime = -1000.0f;
    float lastPlacementTime = -1000.0f;
    float rainAmount = 0.0f;
    float snowAmount = 0.0f;
    float winterAmount = 0.0f;
    float autumnAmount = 0.0f;
    float stormAmount = 0.0f;
    // Year phases at which the seasons begin (1 March, 1 June, 1 September, 31 December).
    float springStart = 59.0f / 365.0f;
    float summerStart = 151.0f / 365.0f;
    float fallStart = 243.0f / 365.0f;
    float winterStart = 364.0f / 365.0f;
    float yearPhase = 59.0f / 365.0f;
    int32_t yearNumber = 0;
    float speed = 1.0f;
    float windNoiseOffset = 57.432f;
    float frameRate = 60.0f;
    uint64_t waterBodyPendingDeletion = 0;
    bool waterBodyCreationPending = false;
    EntityType hoveredType = EntityType::None;
    uint64_t hoveredId = 0;
    PlacementTarget placementTarget;
    std::string currentLevelKey;
    // The world being played is a free-play forest (its record is FreeplayLevel()), whatever its name:
    // a forest never counts as a campaign level nor saves onto one.
    bool currentLevelIsFreeplay = false;
    // The ten levels, built with the state; the record of the level being played is in it.
    Campaign campaign;
    // Why saving is off (the per-user folder cannot be found or made); empty while saving works.
    std::string saveFolderError;
    // Save files the game will not write, with why: a damaged save that could not be moved aside stays
    // where it is, and the world of its level is not saved over it. Every other save goes on.
    std::map<std::string, std::string> refusedSaveTargets;
    // A message the main menu shows the player in a window of its own until it is closed (a damaged
    // settings file replaced by its backup); empty: none.
    std::string menuNotice;
    UserSettings settings;
    // Every text the player reads, in all nine languages; read once by the game object's set-up.
    Localization localization;
    float lastSettingsCheckTime = -1.0f;
    int32_t sunshineTreeIndex = 0;
    int32_t sunshineBranchIndex = 0;
    // The trees by where they stand along x, for rays and sunshine.
    TreeGrid treeGrid;
    vec2 pointerWorldPosition{0.0f, 0.0f};
    vec2 pointerScreenPosition{0.0f, 0.0f};

    // Shared by every plant that grows by a behaviour tree; the step writes its time.
    BehaviorTreeContext behaviorTrees;

    bool isSaving = false;
    std::atomic<int32_t> _savesInFlight{0};
    bool isAutoSaving = false;
    std::string _saveError;
    // Built on first use: per EntityAttribute value, the descriptions that list it.
    mutable std::vector<std::vector<EntityInfo*>> entityInfosByAttribute;

    // The save queue, with one worker that writes save documents. A running job writes
    // `_savesInFlight` and `_saveError`; as the last member the queue is the first to go, so its
    // worker is stopped and joined (a running save finishing first) before anything else is released.
    ThreadPool _backgroundQueue{"Background Queue", 1};

    TreeGameState();
    TreeGameState(const TreeGameState&) = delete;
    TreeGameState& operator=(const TreeGameState&) = delete;
    ~TreeGameState() = default;

    // The current world's record of a type value (no range check: 0 … 133 after set-up).
    EntityTypeRecord& entityTypeRecord(EntityType type) { return world.entityTypeRecords()[ToInt(type)]; }
    const EntityTypeRecord& entityTypeRecord(EntityType type) const {
        return world.entityTypeRecords()[ToInt(type)];
    }
    std::vector<EntityTypeRecord>& entityTypeRecords() { return world.entityTypeRecords(); }
    std::vector<EntityInfo*>& entityInfos() { return world.entityInfos(); }
    EntityInfo* entityInfo(EntityType type) const { return world.entityInfos()[ToInt(type)]; }
    // The descriptions of the current world that list the attribute, in type order; list 0 is empty.
    const std::vector<EntityInfo*>& entityInfosWithAttribute(EntityAttribute attribute) const;

    // What one frame's drawing reads, built once a frame by the renderer (and by the pictures after
    // they set their view): references to the world, parameters and texts, and copies of the rest.
    DrawState drawState();

    // ----- View mapping and visibility (inline, at the end of this header)
    // The camera and view as a small value, for drawing code that needs nothing else of the state.
    ViewTransform viewTransform() const;
    vec2 worldToScreen(const vec2& worldPoint) const;
    vec2 screenToWorld(const vec2& screenPoint) const;
    // Whether the world rectangle overlaps the display; touching an edge is not enough.
    bool isRectOnScreen(const vec2& minCorner, const vec2& maxCorner) const;
    // The same for the rectangle grown by `margin` world units on every side.
    bool isBoxOnScreen(const vec2& minCorner, const vec2& maxCorner, float margin) const;
    // Whether a point lies in the visible world rectangle, its border included.
    bool anyPointOnScreen(const std::vector<vec2>& points) const;
    // The unlocked world span [unlockedWorldWest(), unlockedWorldEast()] in world x.
    float unlockedWorldWest() const;
    float unlockedWorldEast() const;
    bool isInsideWorldX(float x) const;
    // The camera centre with its x held inside the unlocked world span.
    vec2 clampToWorldX() const;

    // ----- Balance points and activities (model/BalancePoints.cpp)
    // Adds the amount to the balance and records it in the source's (and the target's) history, the
    // click history, the statistics and their achievements; shows "+N" at the position.
    void registerBPGainedFromActivity(int amount, EntityType source, Activity activity, EntityType target,
                                      bool isClick, const vec2& position, float popupDuration,
                                      Activity targetActivity = Activity::None, int targetAmount = 0);
    // Gains from several parties at once (in ascending type order) plus a bonus.
    void registerBPGainedFromActivity(const std::map<EntityType, BPGain>& gains, int bonus, EntityType source,
                                      Activity activity, bool isClick, const vec2& position,
                                      float popupDuration, Activity targetActivity = Activity::None);
    // Drops every type's gains older than one year of world time.
    void trimBPWindow();

    // The record of the world being played: the free-play forest's while a forest is played, else the
    // campaign level of `currentLevelKey`; null when neither.
    CampaignLevel* currentLevel();
    const CampaignLevel* currentLevel() const;
    // The same, only when it is a campaign level.
    const CampaignLevel* currentCampaignLevel() const;

    // ----- Unlocks, statistics and achievements (model/UnlockCounts.cpp, model/WorldStatistics.cpp)
    void updateUnlockedAndMaxEntityCount();
    void updateStatistics();
    void checkAchievements();

    // ----- World queries and selection tests (WorldQueries.cpp)
    bool hasEntities(EntityType type) const;
    // How many of a type count as living in [minX, maxX]: trees, tall grass, poppies and blueberry
    // bushes by position, water bodies by overlap, some animals by their habitat's overlap, the rest
    // wherever they are.
    int32_t countEntitiesInRange(EntityType type, float minX, float maxX) const;
    int32_t countEntitiesForInfo(const EntityInfo& info) const; // within the type's habitat edges
    int32_t countEntitiesWithAttribute(EntityAttribute attribute, float minX, float maxX) const;
    // The same, each type's count divided by the number one purchase places.
    int32_t countPlacementsWithAttribute(EntityAttribute attribute, float minX, float maxX) const;
    // Whether the habitat between the type's edges holds what `count` individuals of it need.
    bool habitatSupports(const EntityInfo& info, int32_t count) const;
    // Strictly between a water body's shores and below its surface.
    bool isInsideWaterBody(const vec2& point) const;
    // The species being placed or the tool in use is of this type.
    bool isEntityTypeSelected(EntityType type);
    bool isEraserSelected();
    bool isFireToolSelected();
    bool isWaterBodyToolSelected();
    bool isGroundToolSelected(); // raising or lowering the ground

    // ----- Mesh cache (animation/MeshCache.h): one mesh per file and scale; callers copy it.
    MeshCache meshCache;
    Mesh& loadMesh(const std::string& fileName, float scale);
};

// The second state of the process: only the state argument for reading behaviour-tree files. Its
// world is never set up and it never gets the registration hook. Built on first use (its parameter
// blocks read tables of other translation units, which a namespace-scope object could meet unbuilt)
// and destroyed at exit, its queue stopped and joined like the game's own.
TreeGameState& BehaviorTreeReadingState();

// ----- View mapping and visibility: inline, as every drawn point of every entity passes through
// worldToScreen. The same map as the free functions of view/ViewMapping.h, through the state's view.

inline ViewTransform TreeGameState::viewTransform() const {
    return ViewTransform{world.cameraCenter, world.cameraScale, viewSize, dpiScale};
}

inline vec2 TreeGameState::worldToScreen(const vec2& p) const {
    return WorldToScreen(viewTransform(), p);
}

inline vec2 TreeGameState::screenToWorld(const vec2& s) const {
    return ScreenToWorld(viewTransform(), s);
}

inline bool TreeGameState::isRectOnScreen(const vec2& minCorner, const vec2& maxCorner) const {
    return IsRectOnScreen(viewTransform(), minCorner, maxCorner);
}

inline bool TreeGameState::isBoxOnScreen(const vec2& minCorner, const vec2& maxCorner, float margin) const {
    return IsBoxOnScreen(viewTransform(), minCorner, maxCorner, margin);
}

inline bool TreeGameState::anyPointOnScreen(const std::vector<vec2>& points) const {
    return AnyPointOnScreen(viewTransform(), points);
}

inline float TreeGameState::unlockedWorldWest() const {
    return -static_cast<float>(world.unlockedChunksWest) * parameters.game.chunkWidth;
}

inline float TreeGameState::unlockedWorldEast() const {
    return static_cast<float>(world.unlockedChunksEast) * parameters.game.chunkWidth;
}

inline bool TreeGameState::isInsideWorldX(float x) const {
    return unlockedWorldWest() <= x && x <= unlockedWorldEast();
}

// With an empty span (east end west of the west end) the east end wins.
inline vec2 TreeGameState::clampToWorldX() const {
    const float x = std::min(unlockedWorldEast(), std::max(unlockedWorldWest(), world.cameraCenter.x));
    return vec2(x, world.cameraCenter.y);
}

} // namespace Process
