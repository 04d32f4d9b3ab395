#pragma once
// What every mesh-animated walking mammal does the same way. Each kind owns a copy of its kind's mesh
// and a walk animator that moves it along the ground path; these helpers are the steps of that pattern
// that do not differ between kinds: where a new animal may stand and how it is dressed, the water under
// it, turning round, falling after being dropped, hanging from a captor and being let go, its bounds
// from the posed root, its click, and its drawing with the move tool's preview and the hover tint.
// A kind's own files call them in its own order; its tables (sizes, speeds, depths) stay in its class.
#include "animation/Mesh.h"
#include "animation/WalkAnimator.h"
#include "base/JSONTypes.h"
#include "base/MathTypes.h"
#include "entities/AnimalKit.h"
#include "model/EntityType.h"

#include <cstdint>
#include <functional>

struct ImDrawList;

namespace Process {

class Entity;
class EntityVectorV2;
class Path;
struct DrawState;
struct EntityInfo;
struct TreeGameState;

// ---------------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------------

// Where a new animal of the kind may be placed: anywhere in the unlocked world while the kind has at
// most `excluded` animals; else the stretch walkable from a randomly chosen one of them (the last
// `excluded` in container order are never chosen), or within 100 of it, clipped to the unlocked world,
// when nothing around it is walkable.
vec2 WalkerSpawnRange(TreeGameState& state, EntityType type, int excluded);

// Where a spawn puts the animal and which way it faces. The world's generator is drawn in this order:
// a coin for the facing (always), a spot within 100 of the camera's centre clamped to the unlocked world
// (always, or only for `nearCamera` where the kind says so), then, unless `nearCamera`, a spot within
// `area` (which may draw itself, before its own uniform draw).
struct WalkerSpawn {
    float direction = 1.0f;
    float x = 0.0f;
    float pathOffset = 0.0f;
};
// Which way a new animal faces when the coin comes up: west for the browsers, the bear and the
// squirrel, east for every other kind.
enum class SpawnCoin : uint8_t { HeadsFacesWest, HeadsFacesEast };
enum class NearCameraDraw : uint8_t { Always, OnlyWhenNear };
WalkerSpawn ChooseWalkerSpawn(TreeGameState& state, SpawnCoin coin, bool nearCamera,
                              const std::function<vec2()>& area,
                              NearCameraDraw near = NearCameraDraw::Always);

// The way a mesh faces as it is modelled: +1 when its nose lies east of its root.
float MeshFacing(const Mesh& mesh);
// The animal's own copy of its kind's cached mesh, scaled and turned to face `direction`.
void DressWalker(TreeGameState& state, Mesh& mesh, const char* meshFile, float scale, float direction);

// ---------------------------------------------------------------------------------------------------
// Water and the ground
// ---------------------------------------------------------------------------------------------------

// The surface of the first water body (in container order) whose span holds x; FLT_MAX when none.
float WaterSurfaceUnder(TreeGameState& state, float x);
// At least `depth` below the water's surface (the feet of an animal whose root is at y).
bool InDeepWater(float waterSurfaceY, float y, float depth);

// ---------------------------------------------------------------------------------------------------
// Turning, bounds, placing
// ---------------------------------------------------------------------------------------------------

// Turns the animal round where it stands: the facing and the walking speed change sign, the mesh is
// mirrored and the steps in progress are dropped. The turn is logged (debug) with its kind and why.
void TurnWalker(Mesh& mesh, WalkAnimator& animator, float& facing);
void LogTurn(EntityType type, float facingBefore, bool atSteepStep);

// An animal's box around its root joint, in units of its scale: from `eastMin` to `eastMax` in x while
// it faces east, `westMin` to `westMax` while it faces west, `height` up from the root.
struct WalkerBox {
    float eastMin = 0.0f;
    float eastMax = 0.0f;
    float westMin = 0.0f;
    float westMax = 0.0f;
    float height = 0.0f;
};
void SetWalkerBounds(Entity& animal, const WalkerBox& box, float scale, float facing);

// The root joint's posed position (the fallback where its joints are unknown). Inline: every walker
// asks it twice a step, and the call cost as much as the read.
inline vec2 PosedRoot(const Mesh& mesh, const WalkAnimator& animator, vec2 fallback) {
    const int32_t root = animator._rootJointI;
    if (root < 0 || root >= static_cast<int32_t>(mesh.pose.size())) return fallback;
    return mesh.posedPosition(root);
}
// Moves every posed joint by the same amount, so the root lands on `root`.
void MovePoseTo(Mesh& mesh, const WalkAnimator& animator, vec2 root);
// Stands the animal on the ground at x at once, its feet down (a digger no longer walks level).
void PlaceWalkerOnGround(TreeGameState& state, Mesh& mesh, WalkAnimator& animator, float x);
// The ground profile grew or shrank at arc length `from` (new terrain in the west, a terrain edit): the
// animator's arc lengths at or beyond it move by delta, so the animal keeps its place. Each is tested by
// itself: a target west of `from` (or a missed ray's -1) stays where it lies.
void ShiftWalkAnimator(WalkAnimator& animator, float delta, float from);

// ---------------------------------------------------------------------------------------------------
// Falling, carried, let go
// ---------------------------------------------------------------------------------------------------

// One step of a dropped animal's fall (gravity 800 per second²). While it is above the surface at its x
// (the water's, else the ground's) its posed mesh follows its position and true is returned; once it
// reaches it, it lands: it stands on the ground path at its x (the lake's bottom when it fell into
// water), walks on, and false is returned with `isFalling` cleared.
bool FallStep(TreeGameState& state, Entity& animal, Mesh& mesh, WalkAnimator& animator, float& fallVelocityY,
              bool& isFalling);

// A carried animal: its posed mesh hangs where the captor put its position. False when the captor is
// gone (the animal is then let go where it is).
bool HangFromCaptor(TreeGameState& state, Mesh& mesh, const WalkAnimator& animator, vec2 position,
                    EntityType captorType, uint64_t captorId);
// A new captor takes the animal: the old one, when it still lives, is told to let it go.
void ReleaseFromOldCaptor(TreeGameState& state, EntityType captorType, uint64_t captorId, EntityType selfType,
                          uint64_t selfId);

// ---------------------------------------------------------------------------------------------------
// Saved records
// ---------------------------------------------------------------------------------------------------

// Adds the animal's walk animator as "animator" and its own mesh (scaled, mirrored and posed) as "mesh".
void WriteWalkerBody(JSONValue& record, const WalkAnimator& animator, const Mesh& mesh,
                     JSONAllocator& allocator, TreeGameState& state);
// Reads them back, the mesh first: the animator is checked against it. A mesh the reader refuses is
// dressed afresh from the kind's file at the saved scale and facing; an animator that does not fit the
// mesh starts afresh on the ground under the animal. Problems are logged.
void ReadWalkerBody(const JSONValue& record, WalkAnimator& animator, Mesh& mesh, TreeGameState& state,
                    const char* meshFile, float scale, float facing, vec2 position);
// The mesh half of it, for a kind whose animator has a record of its own.
void ReadWalkerMesh(const JSONValue& record, Mesh& mesh, TreeGameState& state, const char* meshFile, float scale,
                    float facing);

// ---------------------------------------------------------------------------------------------------
// Click and drawing
// ---------------------------------------------------------------------------------------------------

// The click every walker shares (the posed mesh is brought up to date first, as the animal may not have
// been drawn since its last step): false when the point misses the posed mesh or the animal stands in
// deep water (unless the eraser is held); true for a test; with the eraser the animal is removed (its
// kind's counters fall only when the mark is new); else `action` runs (a dropping, say). Where a kind's
// eraser `goesOnWhenMarked`, an eraser click on an animal already marked runs `action` as well.
enum class MarkedByEraser { Stops, GoesOn };
bool WalkerClick(TreeGameState& state, EntityType type, Entity& animal, Mesh& mesh, vec2 point, bool testOnly,
                 bool inDeepWater, const std::function<void()>& action,
                 MarkedByEraser marked = MarkedByEraser::Stops);

// The stronger hover tint of the smaller and paler mammals (the hare, vole, hedgehog, marten, badger,
// lynx, wolverine and beaver), which the plain one would hardly lighten.
inline constexpr uint32_t kBrightHoverTint = 0x1EFFFFFF;

// Draws the posed mesh: under the pointer while the move tool drags it or its captor, not at all when no
// vertex is on screen, and once more in the hover tint while it is hovered. The captor pair is (None,
// 0) for a free animal. Birds and cold-blooded walkers are tinted a little more strongly.
template <class T>
void DrawWalker(const DrawState& state, ImDrawList* drawList, EntityType type, T& animal,
                EntityType captorType, uint64_t captorId, uint32_t hoverTint = kHoverTint);
void DrawWalkerMesh(const DrawState& state, ImDrawList* drawList, EntityType type, uint64_t id, Mesh& mesh,
                    vec2 position, EntityType captorType, uint64_t captorId, uint32_t hoverTint = kHoverTint);
// The world's container of the kind.
EntityVectorV2& WalkersContainer(TreeGameState& state, EntityType type);

} // namespace Process

#include "entities/AnimalKit.h"

namespace Process {

template <class T>
void DrawWalker(const DrawState& state, ImDrawList* drawList, EntityType type, T& animal,
                EntityType captorType, uint64_t captorId, uint32_t hoverTint) {
    const uint64_t id = IdIfContained<T>(DrawnContainer(state, type), animal);
    DrawWalkerMesh(state, drawList, type, id, animal.mesh, animal.position, captorType, captorId, hoverTint);
}

} // namespace Process
