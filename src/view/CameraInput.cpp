#include "view/CameraInput.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Fire.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/TreeClick.h"
#include "model/Entity.h"
#include "model/PlayerHand.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityNames.h"
#include "view/Camera.h"
#include "view/Keys.h"
#include "view/ScreenMapping.h"
#include "widgets/ImGuiCompat.h"

#include <cmath>

namespace Process {

namespace {

using T = EntityType;

// ---------------------------------------------------------------------------------------------------
// What the player holds
// ---------------------------------------------------------------------------------------------------

EntityType SelectedToolType(TreeGameState& state) {
    const int32_t index = state.world.selectedToolIndex;
    const auto& tools = state.parameters.toolParameters();
    if (index < 0 || index >= static_cast<int32_t>(tools.size())) return T::None;
    return tools[static_cast<size_t>(index)]->type;
}

EntityType SelectedSpeciesType(TreeGameState& state) {
    const int32_t index = state.world.selectedSpeciesIndex;
    const auto& species = state.parameters.plantParameters();
    if (index < 0 || index >= static_cast<int32_t>(species.size())) return T::None;
    return species[static_cast<size_t>(index)]->type;
}

bool IsSelected(TreeGameState& state, EntityType type) {
    return SelectedSpeciesType(state) == type || SelectedToolType(state) == type;
}

bool InsideUnlockedWorld(const TreeGameState& state, float x) {
    const float chunk = state.parameters.game.chunkWidth;
    return -static_cast<float>(state.world.unlockedChunksWest) * chunk <= x &&
           x <= static_cast<float>(state.world.unlockedChunksEast) * chunk;
}

const Ground* WorldGround(const TreeGameState& state) {
    const EntityVectorV2& grounds = state.world.untypedContainer(T::Ground);
    if (grounds.size() == 0) return nullptr;
    return &state.world.ground();
}

uint64_t IdOf(const EntityTypeRecord& record, Entity& entity) {
    return record.idOfEntity ? record.idOfEntity(entity) : 0;
}

bool Contains(const Entity& e, vec2 p) {
    return e.boundsMin.x <= p.x && p.x <= e.boundsMax.x && e.boundsMin.y <= p.y && p.y <= e.boundsMax.y;
}

// The entities of one type from the last to the first; stops when `visit` answers true.
template <class Visit> bool VisitLastToFirst(const EntityTypeRecord& record, Visit&& visit) {
    if (!record.begin || !record.end) return false;
    const EntityIterator first = record.begin();
    const EntityIterator end = record.end();
    for (int64_t i = end.index - 1; i >= first.index; --i) {
        if (visit(*first.entityAt(i))) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The steps of one pass
// ---------------------------------------------------------------------------------------------------

void HandleKeyboard(TreeGameState& state) {
    GameWorld& world = state.world;
    // A key held with Ctrl, Alt or Super is a shortcut (Ctrl+S saves, Alt+X changes the language), never
    // a camera move; Shift only speeds the pan up.
    if (!CtrlHeld() && !AltHeld() && !SuperHeld()) {
        const float d = KeyboardPanDistance(state, ShiftHeld());
        if (KeyHeld(Key::A) || KeyHeld(Key::Left)) world.cameraCenter.x -= d;
        if (KeyHeld(Key::D) || KeyHeld(Key::Right)) world.cameraCenter.x += d;
        if (KeyHeld(Key::W) || KeyHeld(Key::Up)) world.cameraCenter.y -= d;
        if (KeyHeld(Key::S) || KeyHeld(Key::Down)) world.cameraCenter.y += d;

        ImGuiIO& io = ImGui::GetIO();
        if (KeyHeld(Key::Q)) io.MouseWheel = -0.2f;
        if (KeyHeld(Key::E)) io.MouseWheel = 0.2f;
    }

    static constexpr float kSpeeds[4] = {1.0f, 3.0f, 9.0f, 18.0f};
    for (int digit = 1; digit <= 4; ++digit) {
        if (KeyHeld(DigitKey(digit))) {
            state.speed = kSpeeds[digit - 1];
            state.running = true;
            break;
        }
    }
    // Space stops the world's clock and starts it again, with the view, the panels and the pointer
    // still working: a player can look at a moment (an animal mid-visit) for as long as they like.
    // The in-game menu and a victory pause the game their own way and close it as they will, and a space
    // typed into a text field (a window's search) is text.
    if (KeyPressed(Key::Space) && !state.inputDisabled && !ImGui::GetIO().WantTextInput) {
        state.running = !state.running;
        if (state.running)
            LOG_INFO("Game resumed from the keyboard");
        else
            LOG_INFO("Game paused from the keyboard");
    }

    if (KeyPressed(Key::Escape)) {
        // One thing per press, the most recent kind of choice first.
        if (state.waterBodyCreationPending) {
            state.waterBodyCreationPending = false;
        } else if (state.waterBodyPendingDeletion != 0) {
            state.waterBodyPendingDeletion = 0;
        } else if (world.selectedSpeciesIndex != -1) {
            world.selectedSpeciesIndex = -1;
        } else if (world.selectedToolIndex != -1) {
            world.selectedToolIndex = -1;
        } else if (state.ui.openPanel != OpenPanel::Menu && !state.exitAfterSavePending) {
            state.menuJustOpened = true;
            state.ui.openPanel = OpenPanel::Menu;
        }
    }
}

void UpdatePointerBelowGround(TreeGameState& state, vec2 worldPoint, bool hovered) {
    state.pointerBelowGround = false;
    const Ground* ground = WorldGround(state);
    if (!ground || ground->path.getKeyFrames().size() < 2) return;
    ground->path.updateSegmentsIfNeeded();
    vec2 closest = worldPoint;
    vec2 normal(Path::kNoNormal, 0.0f);
    float distance = 0.0f;
    ground->path.findClosestPointNearX(worldPoint, closest, normal, distance, false);
    const bool placing = state.ui.openPanel == OpenPanel::None && state.world.selectedSpeciesIndex != -1;
    state.pointerBelowGround = (hovered || placing) && closest.y < worldPoint.y;
}

float AutoRepeatInterval(const TreeGameState& state) {
    if (state.settings.hasEvolution(Evolution::AutoClickerLevel2)) return 0.125f;
    if (state.settings.hasEvolution(Evolution::AutoClicker)) return 0.25f;
    return -1.0f;
}

void HandleActPress(TreeGameState& state, vec2 worldPoint, bool clicked, ClickSound& sound) {
    GameWorld& world = state.world;
    const float interval = AutoRepeatInterval(state);
    const bool repeat = !clicked && interval > 0.0f && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
                        world.t - state.lastActionTime > interval;
    if (clicked || repeat) {
        bool act = true;
        if (repeat) {
            state.actionMoved = worldPoint != state.lastActionPoint;
            state.actionIsRepeat = true;
            state.lastActionPoint = worldPoint;
            act = InsideUnlockedWorld(state, worldPoint.x);
        } else {
            state.actionIsRepeat = false;
            state.lastActionPoint = worldPoint;
        }
        if (act && HitTestWorld(worldPoint, state, false, sound)) state.lastActionTime = world.t;
    }
    if (state.pointerMode == PressMode::Act && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        state.pointerMode = PressMode::None;
        state.lastActionTime = 0.0f;
    }
}

// Above the ground, as high as the meadow's tallest plants stand: a press there with a kind armed (on
// tall grass, on a stem) aims at the ground under it, beyond a press's reach.
constexpr float kPlantBandAbove = 150.0f;

// What a plain click that pans (there is nothing there to act on) tells the player holding a kind or a
// tool: the land beyond the bought forest, a kind that grows on trees pressed elsewhere, a press too deep
// in the soil or too high over the ground to place the kind, a water plant pressed over a lake's water,
// or a lake that does not fit where the water tool points.
const char* PanPressRefusal(TreeGameState& state, vec2 p) {
    if (SelectedSpeciesType(state) == T::None && SelectedToolType(state) == T::None) return nullptr;
    const bool inside = InsideUnlockedWorld(state, p.x);
    if (!inside && state.hoverWouldActBeyondForest) return "locked_land_refusal";
    if (SelectedSpeciesType(state) != T::None) {
        const EntityInfo* armed = SelectedInfo(state);
        const Ground* ground = WorldGround(state);
        if (armed == nullptr) return nullptr;
        // A bracket fungus or a lichen pressed where no tree takes it once only panned, without a word.
        if (armed->requirements.onTree) return inside ? "must_be_on_tree" : "locked_land_refusal";
        // The soil band lies under the whole surface, deeper than a press reaches: pressed there, the kind
        // is not placed, and the player learns to press nearer the ground line.
        if (ground != nullptr && ground->pressBelowReach(state, *armed, p))
            return inside ? "too_deep_refusal" : "locked_land_refusal";
        // A water plant pressed just over a lake's water: the water is where it goes (pressed into the
        // water, the ground takes it to the bed).
        if (LivesOnlyUnderWater(*armed)) {
            const WaterBody* lake = WaterBodyAtX(state, p.x);
            if (lake != nullptr && p.y <= lake->surfaceY && lake->surfaceY - p.y <= kPlantBandAbove)
                return inside ? "must_be_underwater" : "locked_land_refusal";
        }
        // Over the ground the press reached nothing that takes it (a kind pressed on tall grass).
        if (ground != nullptr && ground->path.getKeyFrames().size() >= 2) {
            ground->path.updateSegmentsIfNeeded();
            const float above = ground->path.pointAtX(p.x).y - p.y;
            if (0.0f < above && above <= kPlantBandAbove)
                return inside ? "too_high_refusal" : "locked_land_refusal";
        }
    }
    if (SelectedToolType(state) != T::WaterBody) return nullptr;
    const Ground* ground = WorldGround(state);
    if (!ground || ground->path.getKeyFrames().size() < 2) return nullptr;
    // Lakes are dug from a point above the ground; below it the water tool is not meant.
    if (p.y > ground->path.closestPointNearX(p).y) return nullptr;
    return inside ? "no_room_for_water" : "locked_land_refusal";
}

// Where a press on the world landed and what takes it. A moving animal clicked on a slow machine may be
// drawn well behind where it is: this line tells a missed press from one that never came.
void LogWorldPress(const TreeGameState& state, vec2 p) {
    if (state.pointerMode == PressMode::Act)
        LOG_DEBUG("A press on the world at ({:.0f}, {:.0f}) goes to {}", p.x, p.y,
                  EntityTypeToString(state.hoveredType));
    else
        LOG_DEBUG("A press on the world at ({:.0f}, {:.0f}) pans the view", p.x, p.y);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Highlight and hit test
// ---------------------------------------------------------------------------------------------------

void ResetHighlight(TreeGameState& state) {
    state.hoveredType = T::None;
    state.hoveredId = 0;
    state.selectedType = T::None;
    state.selectedId = 0;
    state.highlightedEntities.clear();
    state.placementTarget.found = false;
    state.placementTarget.branchIndex = -1;
    state.placementTarget.onBranch = false;
}

namespace {

bool FindAndOfferPoint(vec2 p, TreeGameState& state, bool testOnly, ClickSound& sound) {
    GameWorld& world = state.world;
    ResetTreeClickHit();
    const EntityType tool = SelectedToolType(state);
    const bool eraser = tool == T::Eraser;
    const bool fireTool = tool == T::Fire;
    const bool groundTool = tool == T::RaiseGround || tool == T::LowerGround;
    const bool moveTool = IsSelected(state, T::MoveEntity);

    if (!moveTool) {
        state.movingEntityType = T::None;
        state.movingEntityId = 0;
    }
    const int32_t moveCost = static_cast<int32_t>(state.parameters.tools.moveEntity.cost);

    // The second click of the move tool puts the carried entity down at the pointer.
    if (moveTool && state.movingEntityId != 0 && state.movingEntityType != T::None && !state.actionIsRepeat) {
        const EntityTypeRecord& record = state.entityTypeRecord(state.movingEntityType);
        Entity* carried = record.findEntity ? record.findEntity(state.movingEntityId) : nullptr;
        if (carried && testOnly) return true;
        ResetHighlight(state);
        state.movingEntityType = T::None;
        state.movingEntityId = 0;
        if (carried && !testOnly && carried->canBeHunted(state) && world.balancePoints >= moveCost) {
            carried->setPosition(state, state.pointerWorldPosition);
            if (moveCost > 0) world.hasClickedOnAnimalOrPlant = true;
            world.balancePoints -= moveCost;
        }
        return true;
    }

    for (EntityType type : HitTestOrder()) {
        if (groundTool && type != T::Ground) continue;
        const EntityTypeRecord& record = state.entityTypeRecord(type);

        if (moveTool) {
            if (!record.info || !record.info->canBeMoved || state.actionIsRepeat) continue;
            const bool picked = VisitLastToFirst(record, [&](Entity& e) {
                if (!Contains(e, p) || !e.canBeHunted(state)) return false;
                state.hoveredType = type;
                state.hoveredId = IdOf(record, e);
                if (!testOnly && world.balancePoints >= moveCost) {
                    state.movingEntityType = type;
                    state.movingEntityId = state.hoveredId;
                    world.hasClickedOnAnimalOrPlant = true;
                }
                return true;
            });
            if (picked) return true;
            continue;
        }

        if (fireTool && !isTreeType(type) && type != T::Stone && type != T::Fire) {
            // The fire tool lights an animal or a plant where it is clicked; other kinds are not
            // offered the click.
            if (!isAnimalType(type) && !IsBurningPlantType(type)) continue;
            const bool lit = VisitLastToFirst(record, [&](Entity& e) {
                if (!Contains(e, p)) return false;
                state.hoveredType = type;
                state.hoveredId = IdOf(record, e);
                if (!testOnly) {
                    state.placementRefused = false;
                    const bool accepted = LightFireOnEntity(state, type, state.hoveredId, e, p);
                    sound = accepted ? ClickSound::Normal : ClickSound::Low;
                    if (accepted) world.hasClickedOnAnimalOrPlant = true;
                }
                return true;
            });
            if (lit) return true;
            continue;
        }

        if (eraser && ErasedWhereHit(type)) {
            const bool erased = VisitLastToFirst(record, [&](Entity& e) {
                if (!Contains(e, p)) return false;
                state.hoveredType = type;
                state.hoveredId = IdOf(record, e);
                if (!testOnly) {
                    record.removeEntity(&e, true);
                    sound = ClickSound::Normal;
                }
                return true;
            });
            if (erased) return true;
            continue;
        }

        const bool taken = VisitLastToFirst(record, [&](Entity& e) {
            state.placementRefused = false;
            state.clickSilent = false;
            if (!e.onClick(state, p, testOnly)) return false;
            if (state.hoveredType == T::None) {
                state.hoveredType = type;
                if (state.hoveredId == 0) state.hoveredId = IdOf(record, e);
            }
            if (!testOnly) {
                sound = state.placementRefused ? ClickSound::Low : ClickSound::Normal;
                if (state.clickSilent) sound = ClickSound::None;
                if (IsAnimalOrPlantClick(type) && !eraser) world.hasClickedOnAnimalOrPlant = true;
            }
            return true;
        });
        if (taken) return true;
    }
    return false;
}

} // namespace

bool HitTestWorld(vec2 p, TreeGameState& state, bool testOnly, ClickSound& sound) {
    const bool taken = FindAndOfferPoint(p, state, testOnly, sound);
    if (taken && !testOnly) ++state.worldEditCount;
    // What the hover probe or the click found is the selection: the kinds light themselves up while
    // they are selected, so the player sees what a press there acts on. The ground is where things go,
    // never a thing picked out.
    if (taken && state.hoveredType != T::Ground) {
        state.selectedType = state.hoveredType;
        state.selectedId = state.hoveredId;
    }
    return taken;
}

void ChoosePressMode(vec2 p, TreeGameState& state) {
    state.pointerMode = PressMode::None;
    state.pressPosition = p;
    state.hoverWouldActBeyondForest = false;
    ClickSound sound = ClickSound::None;
    if (HitTestWorld(p, state, true, sound)) {
        // An info marker may stand outside the unlocked world and is still clickable there.
        if (InsideUnlockedWorld(state, p.x) || state.hoveredType == T::InfoPopup) {
            state.pointerMode = PressMode::Act;
            return;
        }
        // Beyond the bought forest nothing is done, nor promised by a highlight: a click there says why.
        state.hoverWouldActBeyondForest = true;
        ResetHighlight(state);
    }
    state.cameraCenterAtPress = state.world.cameraCenter;
    state.pressPosition = state.pointerScreenPosition;
    state.pointerMode = PressMode::Pan;
}

// ---------------------------------------------------------------------------------------------------
// One pass
// ---------------------------------------------------------------------------------------------------

ClickSound HandleWorldInput(TreeGameState& state, float frameTime) {
    GameWorld& world = state.world;
    ImGuiIO& io = ImGui::GetIO();
    const vec2 pointer(io.MousePos.x, io.MousePos.y);
    RefreshCameraScale(state);

    // Where the view stood before the player's pans: a level's view starts wherever its ground put it, so
    // only a pan of the player's (keys, a drag or its glide) counts as having moved it.
    const vec2 centreBeforeKeys = world.cameraCenter;
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows) && !state.ui.searchHasFocus)
        HandleKeyboard(state);
    bool panned = world.cameraCenter != centreBeforeKeys;

    const bool hovered = ImGui::IsWindowHovered();
    const bool pointerInWorld = hovered || state.infoPopupWindowHovered;
    const vec2 worldPoint = ScreenToWorld(state, pointer);

    if ((pointerInWorld || state.expandWindowHovered) && (io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f)) {
        ZoomCameraAround(state, worldPoint, io.MouseWheel);
        state.settings.hasZoomedCamera = true;
    }

    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    const bool down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    if (pointerInWorld && clicked) {
        state.pointerDelta = vec2(0.0f);
        state.dragVelocity = vec2(0.0f);
    } else {
        state.pointerDelta = pointer - state.pointerScreenPosition;
    }
    state.pointerWorldPosition = worldPoint;
    state.pointerScreenPosition = pointer;

    // A plain click on the world closes the open popups; a drag does not, nor the press that opened
    // one. A click inside an open popup's box is the box's own (its content's buttons, or closing it).
    if (clicked) state.pressOpenedPopup = false;
    const float dragThreshold = io.MouseDragThreshold;
    if (hovered && released && !state.pressOpenedPopup &&
        io.MouseDragMaxDistanceSqr[0] <= dragThreshold * dragThreshold) {
        if (const int closed = CloseOpenInfoPopups(state); closed > 0)
            LOG_INFO("A click on the world closed {:d} open popup(s)", closed);
    }

    UpdatePointerBelowGround(state, worldPoint, hovered);

    if (pointerInWorld && ImGui::IsMouseClicked(ImGuiMouseButton_Right, false)) {
        world.selectedSpeciesIndex = -1;
        world.selectedToolIndex = -1;
    }

    if (hovered && (clicked || !down)) {
        ResetHighlight(state);
        ChoosePressMode(worldPoint, state);
        if (clicked) LogWorldPress(state, worldPoint);
    } else {
        if (clicked)
            LOG_DEBUG("A press at ({:.0f}, {:.0f}) on the screen goes to the interface", pointer.x,
                      pointer.y);
        if (down && !clicked) ResetHighlight(state);
        if (!down && !released) {
            ResetHighlight(state);
            state.pointerMode = PressMode::None;
        }
    }

    if (clicked && pointerInWorld && !state.speedButtonHovered) state.ui.openPanel = OpenPanel::None;

    state.actionMoved = true;
    state.actionIsRepeat = false;
    ClickSound sound = ClickSound::None;
    if (state.pointerMode == PressMode::Act) HandleActPress(state, worldPoint, clicked, sound);

    // A press that pans where the armed kind or tool cannot act explains itself when it ends as a
    // plain click; a drag just pans.
    if (clicked) {
        state.panPressRefusal =
            hovered && state.pointerMode == PressMode::Pan ? PanPressRefusal(state, worldPoint) : nullptr;
    }
    if (released && state.panPressRefusal != nullptr) {
        if (hovered && io.MouseDragMaxDistanceSqr[0] <= dragThreshold * dragThreshold) {
            const std::string text = state.localization.text(state.panPressRefusal);
            LOG_INFO("Click refused: {:s} \"{:s}\"", state.panPressRefusal, text);
            ShowWarningText(state, text, worldPoint);
            sound = ClickSound::Low;
        }
        state.panPressRefusal = nullptr;
    }

    const vec2 centreBeforeDrag = world.cameraCenter;
    if (state.pointerMode == PressMode::Pan) {
        if (clicked) state.cameraCenterAtPress = world.cameraCenter;
        const float threshold = io.MouseDragThreshold;
        if (down && io.MouseDragMaxDistanceSqr[0] > threshold * threshold) {
            ResetHighlight(state);
            DragCamera(state, pointer);
        }
    }

    if (!down) GlideCamera(state, frameTime);
    panned = panned || world.cameraCenter != centreBeforeDrag;
    if (panned) state.settings.hasMovedCamera = true;

    if (const Ground* ground = WorldGround(state)) {
        const int edge = ClampCamera(state, ground->path);
        if (panned && edge != 0) LOG_DEBUG("The view stops at the forest's {} end", edge < 0 ? "western" : "eastern");
    }
    return sound;
}

} // namespace Process
