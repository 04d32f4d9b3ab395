// A path's cache stamp names the flattening its reads work on: whatever a reader kept from a read with
// the stamp may be taken again only while a read now would work on the very same cached points. So every
// change of the cache takes a new stamp, a copy names its own copied cache, and a path whose cache went
// elsewhere (moved from) names none.
#include "parameters/Path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Process;

namespace {

Path Bent() {
    Path path;
    path.editKeyFrames() = {KeyFrame{vec2(0.0f, 0.0f), vec2(0.0f), vec2(10.0f, -40.0f)},
                            KeyFrame{vec2(30.0f, -120.0f), vec2(-20.0f, 10.0f), vec2(20.0f, -10.0f)},
                            KeyFrame{vec2(90.0f, -200.0f), vec2(-5.0f, 25.0f), vec2(0.0f)}};
    path.getLength();
    return path;
}

uint64_t Bits(vec2 v) {
    return std::bit_cast<uint64_t>(v);
}

} // namespace

TEST(PathCacheStamp, EveryChangeOfTheCacheTakesANewStampAndNothingElseDoes) {
    struct Case {
        std::string what;
        std::function<void(Path&)> change;
        bool renews;
    };
    const std::vector<Case> cases = {
        {"a read with nothing changed", [](Path& p) { p.pointAtDistance(50.0f); }, false},
        {"another key frame, then a read",
         [](Path& p) {
             p.editKeyFrames().push_back(KeyFrame{vec2(150.0f, -210.0f), vec2(0.0f), vec2(0.0f)});
             p.getLength();
         },
         true},
        {"the last key frame moved, then a read",
         [](Path& p) {
             p.editKeyFrames().back().value.x += 1.0f;
             p.pointAtDistance(10.0f);
         },
         true},
        {"another tolerance, then a read",
         [](Path& p) {
             p._tolerance = 0.25f;
             p.getLength();
         },
         true},
        {"an inner key frame moved and the cache rebuilt",
         [](Path& p) {
             p.editKeyFrames()[1].value.y -= 5.0f;
             p.rebuild();
         },
         true},
        {"a rebuild of the same key frames", [](Path& p) { p.rebuild(); }, true},
        {"moved over", [](Path& p) { p.translate(vec2(3.0f, 0.0f)); }, true},
        {"rebuilt from another list",
         [](Path& p) {
             std::vector<KeyFrame> shorter = p.getKeyFrames();
             shorter.pop_back();
             p.pointAtFraction(0.5f, vec2(0.0f), shorter);
         },
         true},
        // The cache stays as it was (a read does not notice the edit), and so does what reads give.
        {"an inner key frame moved without a rebuild", [](Path& p) { p.editKeyFrames()[1].value.y -= 5.0f; },
         false},
        {"the key frames handed out for a change and left as they were",
         [](Path& p) {
             p.editKeyFrames();
             p.getLength();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Path path = Bent();
        const uint64_t before = path.cacheStamp();
        const vec2 readBefore = path.pointAtDistance(70.0f);
        ASSERT_NE(before, 0u);
        c.change(path);
        const vec2 readNow = path.pointAtDistance(70.0f);
        EXPECT_EQ(path.cacheStamp() != before, c.renews);
        EXPECT_EQ(path.readsCacheStamped(before), !c.renews);
        if (!c.renews) EXPECT_EQ(Bits(readNow), Bits(readBefore));
    }
}

TEST(PathCacheStamp, AStaleCacheOrNoStampNeverStandsForARead) {
    Path path = Bent();
    const uint64_t stamp = path.cacheStamp();
    EXPECT_TRUE(path.readsCacheStamped(stamp));
    EXPECT_FALSE(path.readsCacheStamped(0));
    // Stale until the next read rebuilds it: the stamp is the old one, but a read would not use that cache.
    path.editKeyFrames().pop_back();
    EXPECT_EQ(path.cacheStamp(), stamp);
    EXPECT_FALSE(path.readsCacheStamped(stamp));
    // A path never read has no stamp to offer.
    EXPECT_EQ(Path().cacheStamp(), 0u);
    EXPECT_FALSE(Path().readsCacheStamped(0));
}

TEST(PathCacheStamp, ACacheOfKeyFramesEndingInNotANumberIsRebuiltByEveryRead) {
    // Its last key frame equals nothing, itself included, so the cache never counts as current.
    Path path = Bent();
    path.editKeyFrames().back().value.x = std::nanf("");
    path.getLength();
    const uint64_t stamp = path.cacheStamp();
    path.getLength();
    EXPECT_NE(path.cacheStamp(), stamp);
    EXPECT_FALSE(path.readsCacheStamped(path.cacheStamp()));
}

TEST(PathCacheStamp, CopiesNameTheirOwnCacheAndAMovedFromPathNamesNone) {
    // Paths built alike still have caches of their own.
    std::set<uint64_t> stamps;
    for (int i = 0; i < 5; ++i)
        stamps.insert(Bent().cacheStamp());
    EXPECT_EQ(stamps.size(), 5u);

    Path original = Bent();
    const uint64_t stamp = original.cacheStamp();
    // A copy holds the same points: the stamp says so, until either is rebuilt.
    Path copy = original;
    EXPECT_TRUE(copy.readsCacheStamped(stamp));
    EXPECT_EQ(Bits(copy.pointAtDistance(42.0f)), Bits(original.pointAtDistance(42.0f)));
    copy.editKeyFrames().back().value.x += 10.0f;
    copy.getLength();
    EXPECT_FALSE(copy.readsCacheStamped(stamp));
    EXPECT_TRUE(original.readsCacheStamped(stamp));
    // Assigned over, a path takes the other's cache and its stamp.
    Path assigned = Bent();
    assigned = copy;
    EXPECT_EQ(assigned.cacheStamp(), copy.cacheStamp());

    // Moved away, the cache goes with its stamp; what is left names nothing, whatever it reads now.
    Path moved = std::move(original);
    EXPECT_TRUE(moved.readsCacheStamped(stamp));
    EXPECT_EQ(original.cacheStamp(), 0u); // NOLINT(bugprone-use-after-move): that is the point
    EXPECT_FALSE(original.readsCacheStamped(stamp));
    Path target = Bent();
    target = std::move(moved);
    EXPECT_TRUE(target.readsCacheStamped(stamp));
    EXPECT_FALSE(moved.readsCacheStamped(stamp)); // NOLINT(bugprone-use-after-move)
    // A list of paths that grows moves its paths: each keeps its own stamp.
    std::vector<Path> paths;
    std::vector<uint64_t> kept;
    for (int i = 0; i < 9; ++i) {
        paths.push_back(Bent());
        kept.push_back(paths.back().cacheStamp());
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(paths[i].readsCacheStamped(kept[i]));
}
