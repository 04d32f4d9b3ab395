#pragma once
// The state shared by everything that ticks behaviour trees: the cache of tree files, the compiled
// node scripts of each file, and the working registers a running script reads (time, step, result,
// the stem being grown). One lives in the game state; compiled scripts hold addresses of its members,
// so it is never copied or moved.
#include "parameters/Random.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Process {

struct BehaviorTree;
struct BehaviorTreeScripts;
struct Stem;

// The compiled scripts and parameter staging of every tree file, by the tree's file path. Entries are
// only ever added one at a time (a map keeps their addresses) and dropped all together by clear(),
// which also takes a new stamp: a tree that kept its entry's address with the stamp it was found
// under looks it up again once the stamp differs. Stamps are never taken twice in a process, so one
// context's stamp never matches another's.
class BehaviorScriptStates {
  public:
    BehaviorScriptStates();
    ~BehaviorScriptStates();
    BehaviorScriptStates(const BehaviorScriptStates&) = delete;
    BehaviorScriptStates& operator=(const BehaviorScriptStates&) = delete;

    // Null when the file has no entry.
    BehaviorTreeScripts* find(const std::string& path) const;
    // The file's entry, made when missing; `key` is set to the map's own copy of the path.
    BehaviorTreeScripts& get(const std::string& path, const std::string** key = nullptr);
    std::size_t size() const { return _entries.size(); }
    void clear();
    uint64_t stamp() const { return _stamp; }

  private:
    std::map<std::string, std::unique_ptr<BehaviorTreeScripts>> _entries;
    uint64_t _stamp;
};

struct BehaviorTreeContext {
    BehaviorTreeContext();
    ~BehaviorTreeContext();
    BehaviorTreeContext(const BehaviorTreeContext&) = delete;
    BehaviorTreeContext& operator=(const BehaviorTreeContext&) = delete;

    // The last load error; nothing clears it during play.
    std::string errorText;
    // Each tree file as read, by path; plants tick copies.
    std::unordered_map<std::string, std::shared_ptr<BehaviorTree>> treeCache;
    // Compiled scripts and parameter staging of every tree file, by the tree's file path.
    BehaviorScriptStates scriptStates;

    BehaviorTree* tree = nullptr; // the tree being worked on, not owned
    // The entry of `scriptStates` for `tree`'s file, once a node of it has asked during the current
    // work on it (null before): every node of a tick would otherwise look the path up again. Set and
    // put back together with `tree`; entries are only added while a tree is worked on, and a map keeps
    // its entries' addresses.
    BehaviorTreeScripts* treeScripts = nullptr;
    Stem* stem = nullptr; // the stem the scripts grow, written by the plant before it ticks
    Random random;
    float t = 0.0f;  // world time, seconds
    float dt = 0.0f; // length of one simulation step, seconds
    float result = 0.0f;
    // The storage of the script variables "Running", "Success" and "Failure".
    float resultCodes[3] = {0.0f, 1.0f, 2.0f};
    // How many tree ticks are nested right now; child trees and processes deeper than a bound fail
    // instead of recursing without end.
    int32_t tickDepth = 0;

    // Drops every cached tree and compiled script (no tree may be ticked with them afterwards).
    void clear();
};

} // namespace Process
