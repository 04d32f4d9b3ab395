#pragma once
// The orb web a spider spins between three points on the branches of one tree. The spider creates it
// when it settles, has it lay out its geometry at once (hub, radius ends, capture spiral) and then lays
// the threads while it walks; the web only keeps them. Every web point is stored as barycentric weights
// over the three anchors, so the whole web follows the branches as the wind sways them. A finished web
// catches mosquitoes and houseflies that fly into it (within the spider kind's yearly allowance, or
// anything for a second after a click), pins them until the spider eats them and draws them over its
// threads. It goes with its tree, with an anchor branch or with its spider; the eraser on a web takes
// its spider.
#include "model/Entity.h"
#include "model/EntityType.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Process {

class Branch;
class GameWorld;
class Spider;
class Tree;

struct DrawState;
struct TreeGameState;
struct WindParameters;

// A point where the web is fixed: a branch of the web's tree and the arc length along its path.
struct SpiderWebAnchor {
    vec2 rawPosition{0.0f, 0.0f}; // the branch point when the web was placed, without wind
    uint64_t branchId = 0;
    float offset = 0.0f;

    bool operator==(const SpiderWebAnchor&) const = default;
};

// One laid thread: an open polyline through web points.
struct SpiderWebLine {
    std::vector<vec3> points;

    bool operator==(const SpiderWebLine&) const = default;
};

// A caught insect, named by (kind, id), hanging at a web point.
struct StuckEntity {
    EntityType entityType = EntityType::None;
    uint64_t entityId = 0;
    vec3 stuckPosition{0.0f, 0.0f, 0.0f};

    bool operator==(const StuckEntity&) const = default;
};

// The three anchors' points, in the order first top, second top, bottom.
struct WebTriangle {
    vec2 a{0.0f, 0.0f};
    vec2 b{0.0f, 0.0f};
    vec2 c{0.0f, 0.0f};

    // The world point of web point w over these three.
    vec2 at(vec3 w) const { return a * w.x + b * w.y + c * w.z; }
    // The web point of a world point; (1, 0, 0) over three points on one line, which span nothing.
    vec3 weightsOf(vec2 p) const;
};

class SpiderWeb : public Entity {
  public:
    // How many radius ends a web lays out.
    static constexpr int kRadiusEnds = 21;

    std::vector<SpiderWebLine> lines; // threads laid so far, in laying order
    vec3 centerPoint{0.0f, 0.0f, 0.0f};
    std::vector<vec3> radiEdgePoints;
    std::vector<vec3> spiralPoints; // in walking order
    float radius = 0.0f;            // spiral radius reached when the geometry was built
    float maxAge = 0.0f;            // world seconds after creationT when the spider gives it up
    bool isBuilt = false;
    uint64_t spiderEntityId = 0;
    SpiderWebAnchor firstTopAnchor;
    SpiderWebAnchor secondTopAnchor;
    SpiderWebAnchor bottomAnchor;
    float creationT = 0.0f;
    float lastClickT = -1.0f;
    EntityType treeEntityType = EntityType::None;
    uint64_t treeEntityId = 0;
    vec2 rawCenterPoint{0.0f, 0.0f};
    std::vector<StuckEntity> stuckEntities; // oldest first

    // The eraser takes the web's spider (the web follows in its next step); any other click on a
    // finished web lets it catch whatever flies in for the next second, beyond the yearly allowance.
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // The tree exists and every anchor's branch exists in it, grown at least to the anchor's offset.
    bool anchorsAreValid(GameWorld& world) const;
    // The anchors' branch points now, swayed by the wind; three (0, 0) points when not valid.
    WebTriangle anchorPositions(GameWorld& world, const WindParameters& wind, float windNoiseOffset) const;
    WebTriangle anchorPositions(TreeGameState& state) const;
    WebTriangle anchorPositions(const DrawState& state) const;
    // The anchors where they were when the web was placed: the frame the geometry is built over.
    WebTriangle rawTriangle() const {
        return WebTriangle{firstTopAnchor.rawPosition, secondTopAnchor.rawPosition, bottomAnchor.rawPosition};
    }
    // Lays out the hub, the radius ends and the capture spiral over the raw anchor points, with the
    // world's random numbers. The spider calls it once, right after it filled the anchors.
    void generateGeometry(TreeGameState& state);

  private:
    // The anchors' swayed points the step last worked out, with what they came from: the clock, the
    // noise offset and the wind, and for each anchor its offset, its branch's length and root share of
    // the sway, its point without wind and the stamp of its branch path's cache that point was read
    // from (0: nothing kept). The web's step and its spider's both ask in one step, with the trees'
    // step between them; the second asking takes the points again while every input is the same, bit
    // for bit, and a step whose clock has moved reads again only the points without wind whose offset
    // or cache differs. Each anchor's share of the sway along its branch goes with its point: it comes
    // from the anchor's offset, the branch's length and root share alone. Not saved; drawing never
    // reads it.
    struct KeptSway {
        std::array<float, 6> clock{};
        std::array<float, 9> anchors{};
        std::array<uint64_t, 3> stamps{};
        std::array<vec2, 3> points{};
        std::array<float, 3> shares{};
        WebTriangle swayed;
    };
    mutable KeptSway _kept;
    // Where the web's tree stood in its container and each anchor's branch in the tree's list when
    // last found (-1: never). Not saved: only tried first, and taken while the place holds the id.
    mutable int32_t _treeIndexHint = -1;
    mutable std::array<int32_t, 3> _branchIndexHints{-1, -1, -1};

    // The branches of the web's three anchors (first top, second top, bottom), when its tree exists
    // and every anchor's branch exists in it, grown at least to the anchor's offset; false otherwise.
    bool findAnchorBranches(GameWorld& world, std::array<const Branch*, 3>& branches) const;

    // anchorPositions(state) with the anchors' branches already found (FindAnchorBranches).
    WebTriangle keptSwayedAnchors(TreeGameState& state, const std::array<const Branch*, 3>& branches) const;

    void catchInsects(TreeGameState& state, uint64_t id);
    void pinCaughtInsects(TreeGameState& state, const WebTriangle& now);
};

// The web's thread colour, from its alpha: white, fading when zoomed far out and brighter when hovered.
uint32_t SpiderWebThreadColor(float cameraScale, bool hovered);

} // namespace Process
