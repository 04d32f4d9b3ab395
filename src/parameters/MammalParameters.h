#pragma once
// The mammal blocks of the animal group. Each holds the kind's description now; the kind's own
// tunables join its block when the kind is built.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"

#include <string>

namespace Process {

struct ParameterSet;

struct DeerParameters {
    EntityInfo info;
    float chewingPoints = 10.0f; // balance points per leaf eaten

    DeerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct SquirrelParameters {
    EntityInfo info;

    SquirrelParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BearParameters {
    EntityInfo info;

    BearParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MooseParameters {
    EntityInfo info;
    float chance = 0.5f; // read and kept; nothing of the moose depends on it
    float chewingPoints = 30.0f;

    MooseParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HareParameters {
    EntityInfo info;

    HareParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct VoleParameters {
    EntityInfo info;

    VoleParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct FoxParameters {
    EntityInfo info;
    vec2 sizeRange{0.3f, 0.35f};     // the fox's scale, drawn at its spawn
    vec2 speedRange{130.0f, 160.0f}; // its walking speed, drawn at its spawn
    float chewingPoints = 100.0f;    // read and kept; nothing of the fox depends on it
    float extraHuntingPoints = 50.0f; // added to whatever its hunting earns

    FoxParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct LynxParameters {
    EntityInfo info;

    LynxParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WolfParameters {
    EntityInfo info;

    WolfParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WolverineParameters {
    EntityInfo info;

    WolverineParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BeaverParameters {
    EntityInfo info;

    BeaverParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct BadgerParameters {
    EntityInfo info;

    BadgerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct HedgehogParameters {
    EntityInfo info;
    float blockPoints = 100.0f;       // paid when it curls up at a click, and for a hunter it fends off
    float eggPointsMultiplier = 3.0f; // on an eaten egg's own points

    HedgehogParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct MartenParameters {
    EntityInfo info;

    MartenParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct WildBoarParameters {
    EntityInfo info;

    WildBoarParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

struct ReindeerParameters {
    EntityInfo info;
    float chewingPoints = 10.0f;

    ReindeerParameters();
    void load(ParameterSet& set, const std::string& prefix);
};

} // namespace Process
