/*
 * Answers which seeds hang on a tree from lists kept between calls. SeedsOfTree and
 * VerifySeedsOfTrees both bring the lists up to date first, by a full filing or by adding only the
 * new seeds, then resolve each entry to its present index. Entries of vanished seeds stay until
 * SeedsOfTree reads their tree's list.
 */
#include "entities/mammals/SeedsOfTrees.h"

#include "base/ProcessReset.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/trees/FiledSeeds.h"
#include "entities/trees/Seed.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace Process {

namespace {

constexpr std::size_t kTreeSeedSlack = 1024;

struct TreeSeedLists {
    SeedFiling filing;
    // False at the start and after a process reset, which forces a full filing at the next look.
    bool filed = false;
    // By the trees' ids; trees of two species may share an id, so each entry names its species.
    std::unordered_map<uint64_t, std::vector<FiledSeed>> byTree;
};

TreeSeedLists treeSeedLists;
WILDMERE_PROCESS_RESET("the hanging seeds filed by their tree", [] { treeSeedLists = TreeSeedLists(); });

void FileTreeSeed(TreeSeedLists& lists, const Seed& seed, uint64_t id, int32_t index) {
    lists.byTree[seed.treeId].push_back(FiledSeed{id, index, seed.treeEntityType});
    ++lists.filing.entries;
}

void FileEveryTreeSeed(TreeSeedLists& lists, EntityVectorV2& seeds) {
    lists.byTree.clear();
    // Back to zero because FileTreeSeed counts every seed up again below.
    lists.filing.entries = 0;
    lists.filing.filedAll(seeds);
    lists.filed = true;
    const Seed* const first = seeds.begin<Seed>();
    const int32_t count = seeds.size();
    for (int32_t i = 0; i < count; ++i)
        FileTreeSeed(lists, first[i], seeds.idAtIndexOrZero(i), i);
}

// The lists made to hold every seed of the container, each under its tree.
void BringTreeSeedsUpToDate(TreeSeedLists& lists, EntityVectorV2& seeds) {
    if (!lists.filed || lists.filing.staleFor(seeds, kTreeSeedSlack)) {
        FileEveryTreeSeed(lists, seeds);
        return;
    }
    lists.filing.fileAddedSince(seeds, [&lists, &seeds](uint64_t id, int32_t at) {
        FileTreeSeed(lists, seeds.at<Seed>(at), id, at);
    });
}

} // namespace

void SeedsOfTree(EntityVectorV2& seeds, EntityType species, uint64_t treeId, std::vector<int32_t>& out) {
    out.clear();
    if (!seeds.holdsClass<Seed>() || seeds.empty()) return;
    if (!seeds.usesEntityIds()) {
        // Nothing to file seeds by: every seed is a candidate.
        for (int32_t i = 0; i < seeds.size(); ++i)
            out.push_back(i);
        return;
    }
    TreeSeedLists& lists = treeSeedLists;
    BringTreeSeedsUpToDate(lists, seeds);
    const auto found = lists.byTree.find(treeId);
    if (found == lists.byTree.end()) return;
    std::vector<FiledSeed>& list = found->second;
    for (std::size_t k = 0; k < list.size();) {
        FiledSeed& entry = list[k];
        const int32_t at = FiledSeedIndexNow(seeds, entry);
        // The last entry fills the gap and k stays put, so the moved entry is tested next: in [a,
        // gone, c], c lands at place 1 and is looked at there. The count drops too, or
        // VerifySeedsOfTrees would find it off.
        if (at < 0) {
            entry = list.back();
            list.pop_back();
            --lists.filing.entries;
            continue;
        }
        if (entry.species == species) out.push_back(at);
        ++k;
    }
    // Filling gaps from the back shuffles a list, so the order must be restored here; a squirrel
    // takes the first of equally near seeds and depends on it.
    std::sort(out.begin(), out.end());
}

std::string VerifySeedsOfTrees(EntityVectorV2& seeds) {
    if (!seeds.holdsClass<Seed>()) return "the container does not hold seeds";
    if (!seeds.usesEntityIds()) return {};
    TreeSeedLists& lists = treeSeedLists;
    BringTreeSeedsUpToDate(lists, seeds);
    std::unordered_set<uint64_t> met;
    std::size_t counted = 0;
    for (auto& [treeId, list] : lists.byTree) {
        for (FiledSeed& entry : list) {
            // Counted before the test for vanished seeds, since filing.entries includes those
            // until they are dropped.
            ++counted;
            const int32_t at = FiledSeedIndexNow(seeds, entry);
            if (at < 0) continue; // gone, dropped when a look meets it
            if (!met.insert(entry.id).second) return "seed " + std::to_string(entry.id) + " is filed twice";
            const Seed& seed = seeds.at<Seed>(at);
            if (seed.treeId != treeId || seed.treeEntityType != entry.species)
                return "seed " + std::to_string(entry.id) + " is filed under another tree";
        }
    }
    if (counted != lists.filing.entries) return "the count of entries is off";
    // Only distinct, present seeds are in met, so with 10 seeds and 8 met, 2 are reported as not
    // filed.
    if (met.size() != static_cast<std::size_t>(seeds.size()))
        return std::to_string(seeds.size() - static_cast<int>(met.size())) + " seeds are not filed";
    return {};
}

} // namespace Process
