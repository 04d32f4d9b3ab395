#include "entities/mammals/TallGrassTufts.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerMark.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKitKeptXs.h"
#include "entities/smallplants/SmallPlantMoves.h"
#include "entities/smallplants/TallGrass.h"

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// The blades' xs as last gathered, sorted, with the grass's container as it was then and the count of
// small plants moved by other code then.
struct KeptTuftBlades {
    KeptSortedXs xs;
    ContainerMark mark; // no container: gathered from none that holds blades
    uint64_t moves = 0;
    int64_t gatherings = 0;
};

KeptTuftBlades& KeptTufts() {
    static KeptTuftBlades kept;
    WILDMERE_PROCESS_RESET("the tall grass's kept blade xs", [] { kept = KeptTuftBlades(); });
    return kept;
}

const std::vector<float>& SortedBladeXs(TreeGameState& state) {
    KeptTuftBlades& kept = KeptTufts();
    EntityVectorV2& grass = state.world.untypedContainer(EntityType::TallGrass);
    const bool holds = grass.holdsClass<TallGrassLeaf>();
    // While the container holds the same blades, each where it stood, and no other code moved any, the
    // xs are the ones gathered last.
    if (holds && kept.mark.container != nullptr && grass.usesEntityIds() && kept.mark.size == grass.size() &&
        kept.mark.lostNoneSince(grass) && kept.moves == SmallPlantMoveCount())
        return kept.xs.sorted();
    ++kept.gatherings;
    kept.xs.start();
    if (holds) {
        const TallGrassLeaf* const blades = grass.begin<TallGrassLeaf>();
        const int n = grass.size();
        for (int i = 0; i < n; ++i)
            kept.xs.add(blades[i].position.x);
    }
    kept.xs.finish();
    kept.mark = holds ? ContainerMark::Of(grass) : ContainerMark();
    kept.moves = SmallPlantMoveCount();
    return kept.xs.sorted();
}

} // namespace

bool TallGrassTuftWithin(TreeGameState& state, float ahead, float reach) {
    // The difference, rounded as the test rounds it, never rises as x rises, so the blades that pass lie
    // together in the sorted xs: the first blade whose difference falls below the reach is found by a
    // search, and it passes when any does. A blade whose x is not a number passes no test and is not
    // among the sorted xs.
    const std::vector<float>& xs = SortedBladeXs(state);
    const auto first =
        std::partition_point(xs.begin(), xs.end(), [ahead, reach](float x) { return !(ahead - x < reach); });
    return first != xs.end() && ahead - *first > -reach;
}

int64_t TallGrassTuftGatherings() {
    return KeptTufts().gatherings;
}

} // namespace Process
