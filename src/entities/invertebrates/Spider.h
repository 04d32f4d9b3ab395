#pragma once
// The spider: a small predator that lives in an orb web. When it comes into the world it takes the tree
// nearest to a point (the view's middle when bought, else anywhere in the bought land), finds three
// points on its branches that can hold a web on the downwind side, creates the web and builds it in a
// fixed choreography of timed moves: a silk thread drifts across to the second top anchor, it walks the
// bridge, drops to the hub pulling the bridge into a V, lays the frame to the bottom and the two sides,
// lays 21 radii and walks the capture spiral. Then it waits on the web with small idle moves, walks to
// every insect the web has caught, eats it and is paid its price and more. When the web is gone or too
// old it looks for another place every second. Its position is a point on its web (`webPosition`,
// barycentric over the anchors), so it sways with the branches.
#include "model/Entity.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "entities/invertebrates/SpiderWeb.h"

namespace Process {

struct DrawState;
struct TreeGameState;

// A place a web could hang: the two top anchors and the bottom one.
struct SpiderWebLocation {
    SpiderWebAnchor firstTopAnchor;
    SpiderWebAnchor secondTopAnchor;
    SpiderWebAnchor bottomAnchor;
};

class Spider : public Entity {
  public:
    enum class State : int32_t {
        None = 0,
        BuildingWebReleaseTopAnchorSilk = 1,
        BuildingWebMoveOnWeb = 2, // never entered
        BuildingWebMoveToSecondTopAnchor = 3,
        BuildingWebMoveFromSecondAnchorToTopMid = 4,
        BuildingWebMoveFromTopMidToWebCenter = 5,
        BuildingWebMoveFromWebCenterToBottom = 6,
        BuildingWebMoveFromWebBottomToCenter1 = 7,
        BuildingWebMoveFromWebCenterToFirstAnchor = 8,
        BuildingWebMoveFromFirstAnchorToBottom = 9,
        BuildingWebMoveFromWebBottomToCenter2 = 10,
        BuildingWebMoveFromWebCenterToSecondAnchor = 11,
        BuildingWebMoveFromSecondAnchorToCenter = 12,
        BuildingWebBuildRadiLinesFromCenter = 13,
        BuildingWebMoveToNextRadiLine = 14,
        BuildingWebMoveFromRadiLineToCenter = 15,
        BuildingWebBuildRadiLinesToCenter = 16,
        BuildingWebBuildSpiral = 17,
        LookingForSpiderWebLocation = 18,
        WaitingForPrey = 19,
        MovingToPrey = 20,
    };
    static constexpr int kStateCount = 21;
    // Moves on the web and the spiral walk go this far per step, in barycentric units; a move has
    // arrived within kWebArrival.
    static constexpr float kWebStep = 0.005f;
    static constexpr float kWebArrival = 0.006f;

    vec3 webPosition{0.0f, 0.0f, 0.0f};
    uint64_t webId = 0;
    State currentState = State::None;
    State lastState = State::None;
    float lastStateSwitchT = 0.0f;
    float nextIdleMoveT = 0.0f;
    bool isIdleMoving = false;
    vec3 idleMoveTargetPos{0.0f, 0.0f, 0.0f};
    vec2 leg1NoiseOffset{0.0f, 0.0f};
    vec2 leg2NoiseOffset{0.0f, 0.0f};
    // The radius being laid; during the spiral, the next spiral point.
    int32_t radiEdgePointBuildI = 0;
    int32_t spiralPointBuildI = 0;

    // Adds a spider and lets it settle (near the view's middle when bought). Always true: one that found
    // no place keeps looking.
    static bool Spawn(TreeGameState& state, bool fromAnimalList, const vec2& point, float size);

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Chooses a tree and a place on it, creates the web and starts building, or looks again later.
    void setupWeb(TreeGameState& state, bool nearView);
    // The places a web could hang on the tree, on the side the wind blows to.
    static void findWebLocations(TreeGameState& state, Tree& tree, std::vector<SpiderWebLocation>& locations);
    // Its position: its web point over the web's anchors now; unchanged without a web.
    void updatePosition(TreeGameState& state);
    // The same with its web already found this step (its threads may have changed, its place not).
    void updatePosition(TreeGameState& state, const SpiderWeb& web);
    // Whether its building state reads only threads, radius ends and spiral points its web has, in a
    // step that enters the state or goes on with it; a spider whose saved index runs past them would
    // read outside the web.
    bool buildReadsInside(const SpiderWeb& web, bool entering) const;

  private:
    void updateBuildingWeb(TreeGameState& state, bool stateChanged);
    void waitOrHunt(TreeGameState& state, bool stateChanged);
    void eat(TreeGameState& state, const StuckEntity& prey);
};

const char* SpiderStateToString(Spider::State state);
// Any name not in the table ("Unknown" included) reads as None.
Spider::State SpiderStateFromString(std::string_view name);

// After a world is read: a spider whose building index or web does not fit is logged and its web is
// dropped, so it looks for a new place instead of reading outside its web.
void CheckSpidersAfterLoading(TreeGameState& state);

} // namespace Process
