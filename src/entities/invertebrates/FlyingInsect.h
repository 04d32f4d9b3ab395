#pragma once
// The small flying insects' shared flight: the members every drifting insect keeps (and saves under
// the same keys), its start when it is set loose, the aimless drift a few hundred units above the
// ground or the water with its turns, the wing beat and the winter rest. A kind keeps its own state
// machine and target search and calls these for the parts they share; the kinds differ only in how
// fast and how loosely they drift (`FlightStyle`).
#include "entities/AnimalKitGroundBound.h"
#include "model/Entity.h"
#include "model/EntityType.h"
#include "parameters/PathNearX.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Process {

class GameWorld;
class Mesh;
class Path;
class WaterBody;
struct DrawState;
struct EntityInfo;
struct TreeGameState;

// Speed factor k scales the drift speed; easing e is the share of the way to the drifting aim point
// covered in one step (smaller drifts more loosely).
struct FlightStyle {
    float speedFactor = 1.0f;
    float easing = 0.05f;
};

// Where a new insect finds the ground under it.
enum class SpawnGround {
    AtX,        // the ground line's point at its x
    NearestToX, // the nearest point of the ground line near its x
};

class FlyingInsect : public Entity {
  public:
    vec2 lastPosition{0.0f, 0.0f};   // position at the start of the current step
    vec2 targetPosition{0.0f, 0.0f}; // the drifting aim point of the aimless flight
    uint64_t spiderWebId = 0;        // the web that holds it (set by the web)
    float lastStateSwitchT = 0.0f;
    float lastDirectionSwitchT = 0.0f;
    float maxWinterAmount = 0.0f; // it rests while the winter amount is above this
    float idleHeightNoiseOffset = 0.0f;
    float speedXNoiseOffset = 0.0f;
    float speedYNoiseOffset = 0.0f;
    float nextDirectionSwitchT = 0.0f;
    bool renderWings = true;
    float lastWingSwitchTime = 0.0f;
    float speedTowardsTarget = 0.0f;
    float nextHuntT = 0.0f; // world time after which it looks for a target again
    EntityType targetEntityType = EntityType::None;
    uint64_t targetEntityId = 0;
    vec2 targetAnchorPoint{0.5f, 0.5f}; // point on the target as fractions of its bounds
    float size = 1.0f;                  // drawing scale
    KeptGroundRange floorBound; // shows in the aimless drift which side of the floor its aim is on; not saved
    KeptSegmentsNearX floorSegments; // the ground's segments its drift searches near; not saved
};

// Where a new insect starts: above a point near the view (bought from the animal list) or anywhere in
// the kind's range, 200 to 500 above the ground under it, or above a pond's surface there when
// `abovePonds` and the surface is higher.
vec2 InsectSpawnPoint(TreeGameState& state, bool fromAnimalList, const EntityInfo& kind, SpawnGround ground,
                      bool abovePonds);

// Sets a new insect loose: above a point near the view (bought from the animal list) or anywhere in
// the kind's range, 200 to 500 above the ground, with its own rest threshold in winter (drawn in
// [0.2, 0.8) when `drawWinterThreshold`, else 0: it rests whenever winter comes), noise offsets,
// direction and size. The caller sets its state.
void SetInsectLoose(TreeGameState& state, FlyingInsect& insect, bool fromAnimalList, const EntityInfo& kind,
                    SpawnGround ground, bool drawWinterThreshold = true);

// The height it drifts over at x: the ground line's, or a pond's surface where that is higher.
float FlightFloorY(GameWorld& world, vec2 at);
// Keeps a point at least 7 above the surface of any pond whose span holds it.
void KeepAbovePonds(GameWorld& world, vec2& point);

// The first step of the aimless flight: the aim point starts where the insect is, the next turn and
// the next search are planned.
void StartAimlessFlight(TreeGameState& state, FlyingInsect& insect);

// What the aimless flight reads of the world, found once for a pass over a kind's insects: the ground
// line and the ponds. Nothing an insect does in its step reshapes the ground or adds or takes away a
// pond, so they stay put for the pass.
struct InsectFlightPass {
    const Path* ground = nullptr;
    const WaterBody* ponds = nullptr;
    int pondCount = 0;

    explicit InsectFlightPass(GameWorld& world);
};

// One step of the aimless flight inside the kind's range. True when a target search is due now (the
// next one is then planned).
bool FlyAimlessly(TreeGameState& state, FlyingInsect& insect, const FlightStyle& style,
                  const EntityInfo& kind);
// The same with the ground and the ponds found for the pass.
bool FlyAimlessly(TreeGameState& state, FlyingInsect& insect, const FlightStyle& style,
                  const EntityInfo& kind, const InsectFlightPass& pass);

// Flies straight towards `aim` at `speed` this step (facing it); true when it is within two steps'
// flight of it, so it has arrived. An aim on the insect itself counts as reached.
bool FlyTowards(TreeGameState& state, Entity& insect, vec2 aim, float speed);

// A target a search may choose: (kind, id).
using InsectTarget = std::pair<EntityType, uint64_t>;
// Adds every sundew within `reach` of x (either side, edges included), in container order.
void AddSundewsNear(GameWorld& world, float x, float reach, std::vector<InsectTarget>& candidates);
// Chooses one of the candidates with one draw of the world's generator and names it the insect's
// target; false, with no draw, when there is none.
bool PickInsectTarget(TreeGameState& state, FlyingInsect& insect,
                      const std::vector<InsectTarget>& candidates);

// The point at fractions `anchor` of an entity's bounds.
vec2 PointInBounds(const Entity& entity, vec2 anchor);
// The tip of a sundew's stem as fractions of the sundew's bounds, where an insect settles on it;
// `otherwise` when the sundew is gone or its bounds are empty.
vec2 SundewTipAnchor(GameWorld& world, uint64_t sundewId, vec2 otherwise);

// The wing beat: the wing shows every other 1/60 s of world time.
void BeatWings(FlyingInsect& insect, float now);
// Bounds 10 around it; a resting insect's collapse onto its position (invisible, ignored by hunters).
void SetInsectBounds(FlyingInsect& insect, bool resting);
// The eraser's click on a small insect: within 10 of its bounds, and only with the eraser held.
bool InsectEraserClick(TreeGameState& state, EntityType type, FlyingInsect& insect, vec2 point,
                       bool testOnly);

// An insect drawn flat from its kind's cached mesh in the rest pose: the vertex box's middle at its
// position, `factor` world units a mesh unit, the figure (modelled facing -x) turned the way it faces.
// The shared mesh is only read: a hovered insect's lighter colours ((k + 1) / 2 in every channel) and any
// colour `recolour` gives a triangle (its index and colour in, the colour to draw out) are worked out
// triangle by triangle while drawing.
using TriangleRecolour = vec4 (*)(const void* context, int32_t triangle, vec4 colour);
void DrawRestInsectMesh(const DrawState& state, ImDrawList* drawList, const Mesh& mesh, vec2 position,
                        float factor, float facing, bool highlighted, TriangleRecolour recolour = nullptr,
                        const void* context = nullptr);

} // namespace Process
