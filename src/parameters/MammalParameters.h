#pragma once
// The mammal blocks of the animal group. Each holds the kind's description now; the kind's own
// tunables join its block when the kind is built.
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
    float size = 75.0f; // read and kept; nothing of the squirrel depends on it
    vec2 speedSpan{86.0f, 94.0f};
    // The drawing's bobbing: the vertical scale and the tilt (degrees) swing between their spans as the
    // squirrel runs, at these rates per unit of distance travelled.
    vec2 scaleSpan{0.9f, 1.1f};
    float scaleSpeed = 1.0f;
    vec2 rotationSpan{-10.0f, 10.0f};
    float rotationSpeed = 1.0f;
    float seedPointsFactor = 2.0f; // on the species' seed points when a seed is taken
    float climbTreeChance = 1.0f;  // to climb a seed-bearing tree it runs past
    float jumpStartVelocityY = -100.0f;
    float gravity = 50.0f;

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
