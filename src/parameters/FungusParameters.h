#pragma once
// The blocks of the mycelium and the mushrooms. Each holds the kind's description now; the kind's own
// tunables join its block when the kind is built.
#include "model/EntityInfo.h"

#include <string>

namespace Process {

struct ParameterSet;

struct MyceliumParameters {
    EntityInfo info;

    MyceliumParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BracketFungiParameters {
    EntityInfo info;

    BracketFungiParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ChanterelleParameters {
    EntityInfo info;

    ChanterelleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

// Built in code only: the document holds no keys for the fly agaric.
struct FlyAgaricParameters {
    EntityInfo info;

    FlyAgaricParameters();
};

} // namespace Process
