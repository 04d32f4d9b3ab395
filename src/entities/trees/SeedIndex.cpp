#include "entities/trees/SeedIndex.h"

#include "base/ProcessReset.h"
#include "container/EntityVectorAccess.h"
#include "container/EntityVectorV2.h"
#include "entities/trees/FiledSeeds.h"
#include "entities/trees/Seed.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace Process {

namespace {

// Strips from kLowestSeedStrip on; a seed west of the first or east of the last lies in that strip,
// and a seed whose x is not a number lies in the first (no search range holds it anyway). Wide enough
// for any forest the ground can carry.
constexpr int32_t kSeedStripCount = 8192;
constexpr int32_t kLowestSeedStrip = -kSeedStripCount / 2;
// Entries of seeds that are gone kept before the strips are filed anew (SeedFiling::staleFor).
constexpr std::size_t kSeedIndexSlack = 1024;

struct SeedStrips {
    SeedFiling filing;
    bool fileAnew = true;
    // The strips that may hold entries.
    int32_t lowestUsed = kSeedStripCount;
    int32_t highestUsed = -1;
    std::vector<std::vector<FiledSeed>> strips;
    // Scratch of a filing anew: each seed's strip, and the seeds of each strip.
    std::vector<int32_t> stripOfSeed;
    std::vector<int32_t> stripSizes;
};

SeedStrips seedStrips;
WILDMERE_PROCESS_RESET("the hanging seeds' strips along x", [] { seedStrips = SeedStrips(); });

// Never decreasing with x (rounding keeps the order of sums), so the strips of a range's ends bound
// those of every x within it.
int32_t SeedStripOf(float x) {
    const float strip = x * (1.0f / kSeedStripWidth) - static_cast<float>(kLowestSeedStrip);
    if (!(strip >= 1.0f)) return 0;
    if (strip >= static_cast<float>(kSeedStripCount - 1)) return kSeedStripCount - 1;
    return static_cast<int32_t>(strip);
}

void FileSeed(SeedStrips& index, int32_t strip, const FiledSeed& entry) {
    index.strips[static_cast<std::size_t>(strip)].push_back(entry);
    ++index.filing.entries;
    index.lowestUsed = std::min(index.lowestUsed, strip);
    index.highestUsed = std::max(index.highestUsed, strip);
}

void FileEverySeed(SeedStrips& index, EntityVectorV2& seeds) {
    if (index.strips.empty()) index.strips.resize(static_cast<std::size_t>(kSeedStripCount));
    for (int32_t s = index.lowestUsed; s <= index.highestUsed; ++s)
        index.strips[static_cast<std::size_t>(s)].clear();
    index.filing.entries = 0;
    index.lowestUsed = kSeedStripCount;
    index.highestUsed = -1;
    index.filing.filedAll(seeds);
    index.fileAnew = false;
    const int32_t count = seeds.size();
    if (count == 0) return;
    // The strips are counted first, so that each gets its room at once.
    const Seed* const first = seeds.begin<Seed>();
    index.stripOfSeed.resize(static_cast<std::size_t>(count));
    index.stripSizes.assign(static_cast<std::size_t>(kSeedStripCount), 0);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t strip = SeedStripOf(first[i].position.x);
        index.stripOfSeed[static_cast<std::size_t>(i)] = strip;
        ++index.stripSizes[static_cast<std::size_t>(strip)];
        index.lowestUsed = std::min(index.lowestUsed, strip);
        index.highestUsed = std::max(index.highestUsed, strip);
    }
    for (int32_t s = index.lowestUsed; s <= index.highestUsed; ++s)
        index.strips[static_cast<std::size_t>(s)].reserve(
            static_cast<std::size_t>(index.stripSizes[static_cast<std::size_t>(s)]));
    for (int32_t i = 0; i < count; ++i)
        index.strips[static_cast<std::size_t>(index.stripOfSeed[static_cast<std::size_t>(i)])].push_back(
            FiledSeed{seeds.idAtIndexOrZero(i), i, first[i].treeEntityType});
    index.filing.entries = static_cast<std::size_t>(count);
}

// The index made to hold every seed of the container, each where its x lies.
void BringUpToDate(SeedStrips& index, EntityVectorV2& seeds) {
    if (index.fileAnew || index.filing.staleFor(seeds, kSeedIndexSlack)) {
        FileEverySeed(index, seeds);
        return;
    }
    index.filing.fileAddedSince(seeds, [&index, &seeds](uint64_t id, int32_t at) {
        const Seed& seed = seeds.at<Seed>(at);
        FileSeed(index, SeedStripOf(seed.position.x), FiledSeed{id, at, seed.treeEntityType});
    });
}

// Widens a search's end past anything float rounding in the caller's own distance test could let in.
float WidenedBy(float x, float direction) {
    return x + direction * (1.0f + std::abs(x) * 0x1p-16f);
}

} // namespace

void SeedsNearX(EntityVectorV2& seeds, float lo, float hi, EntityType species, std::vector<int32_t>& out) {
    out.clear();
    if (!seeds.holdsClass<Seed>() || seeds.empty()) return;
    SeedStrips& index = seedStrips;
    BringUpToDate(index, seeds);
    const int32_t first = std::max(SeedStripOf(WidenedBy(lo, -1.0f)), index.lowestUsed);
    const int32_t last = std::min(SeedStripOf(WidenedBy(hi, 1.0f)), index.highestUsed);
    for (int32_t s = first; s <= last; ++s) {
        std::vector<FiledSeed>& strip = index.strips[static_cast<std::size_t>(s)];
        for (std::size_t k = 0; k < strip.size();) {
            FiledSeed& entry = strip[k];
            if (species != EntityType::None && entry.species != species) {
                ++k;
                continue;
            }
            const int32_t at = FiledSeedIndexNow(seeds, entry);
            if (at < 0) {
                entry = strip.back();
                strip.pop_back();
                --index.filing.entries;
                continue;
            }
            out.push_back(at);
            ++k;
        }
    }
    std::sort(out.begin(), out.end());
}

void NoteSeedMoved(EntityVectorV2& seeds, int32_t at, float fromX, float toX) {
    const int32_t from = SeedStripOf(fromX);
    const int32_t to = SeedStripOf(toX);
    SeedStrips& index = seedStrips;
    if (from == to || index.fileAnew || index.filing.seeds != &seeds) return;
    const uint64_t id = seeds.idOfEntityAtIndex(at);
    // A seed not filed yet is filed where it is when a search comes.
    if (id >= index.filing.filedBelowId) return;
    std::vector<FiledSeed>& strip = index.strips[static_cast<std::size_t>(from)];
    const auto entry =
        std::find_if(strip.begin(), strip.end(), [id](const FiledSeed& e) { return e.id == id; });
    if (entry == strip.end()) {
        // It was not where its x said: file them all anew rather than guess.
        index.fileAnew = true;
        return;
    }
    const FiledSeed moved = *entry;
    *entry = strip.back();
    strip.pop_back();
    --index.filing.entries;
    FileSeed(index, to, moved);
}

void NoteSeedsMoved(EntityVectorV2& seeds) {
    if (seedStrips.filing.seeds == &seeds) seedStrips.fileAnew = true;
    // A hanging seed moved off its point looks again to be put back on it.
    WakeAllSeeds(seeds);
}

std::string VerifySeedIndex(EntityVectorV2& seeds) {
    if (!seeds.holdsClass<Seed>()) return "the container does not hold seeds";
    SeedStrips& index = seedStrips;
    BringUpToDate(index, seeds);
    std::unordered_map<uint64_t, int32_t> stripOfId;
    std::size_t counted = 0;
    for (int32_t s = 0; s < static_cast<int32_t>(index.strips.size()); ++s) {
        for (FiledSeed& entry : index.strips[static_cast<std::size_t>(s)]) {
            ++counted;
            if (s < index.lowestUsed || s > index.highestUsed)
                return "seed " + std::to_string(entry.id) + " lies outside the strips in use";
            const int32_t at = FiledSeedIndexNow(seeds, entry);
            if (at < 0) continue; // gone, dropped when a search meets it
            if (!stripOfId.emplace(entry.id, s).second)
                return "seed " + std::to_string(entry.id) + " is filed twice";
            const Seed& seed = seeds.at<Seed>(at);
            if (SeedStripOf(seed.position.x) != s)
                return "seed " + std::to_string(entry.id) + " is filed away from its x";
            if (seed.treeEntityType != entry.species)
                return "seed " + std::to_string(entry.id) + " is filed under another species";
        }
    }
    if (counted != index.filing.entries) return "the count of entries is off";
    if (stripOfId.size() != static_cast<std::size_t>(seeds.size()))
        return std::to_string(seeds.size() - static_cast<int>(stripOfId.size())) + " seeds are not filed";
    return {};
}

} // namespace Process
