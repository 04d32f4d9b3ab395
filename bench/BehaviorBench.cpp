// Growing plants by script: one simulation step's worth of behaviour-tree ticks for a thousand plants.
#include "TestPaths.h"
#include "behavior/BehaviorTree.h"
#include "behavior/ScriptGrowth.h"
#include "behavior/Stem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace Process;

// A thousand plants, each cycling through the shipped trees; a plant that has finished starts over on a
// fresh stem so every iteration ticks a full set of growing trees.
void BM_TickThousandScriptGrownPlants(benchmark::State& state) {
    const char* files[] = {"cow_parsley.json", "cranesbill.json", "fern.json", "fly_agaric.json"};
    BehaviorTreeContext context;
    context.dt = 1.0f / 60.0f;
    struct Plant {
        ScriptGrowth growth;
        Stem stem;
        std::string path;
    };
    std::vector<Plant> plants(1000);
    for (size_t i = 0; i < plants.size(); ++i) {
        plants[i].path = std::string(WILDMERE_SOURCE_DIR) + "/assets/behavior_trees/" + files[i % 4];
        if (!StartScriptGrowth(context, plants[i].growth, plants[i].path)) {
            state.SkipWithError("tree files not found");
            return;
        }
    }
    for (auto _ : state) {
        for (Plant& plant : plants) {
            if (!StepScriptGrowth(context, plant.growth, plant.stem)) {
                plant.stem = Stem();
                StartScriptGrowth(context, plant.growth, plant.path);
            }
        }
        context.t += context.dt;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(plants.size()));
}
BENCHMARK(BM_TickThousandScriptGrownPlants)->Unit(benchmark::kMicrosecond);

void BM_RunCompiledScript(benchmark::State& state) {
    ScriptProgram program;
    float x = 0.0f;
    ScriptVariableTable variables;
    AddScriptVariable(variables, "x", &x, 1, true, true, true, -1);
    CompileScript(program, "i = 0\nwhile (i < 10) { x = x + sin(i) * 0.5\n i += 1 }", variables, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(RunScript(program));
}
BENCHMARK(BM_RunCompiledScript);

} // namespace
