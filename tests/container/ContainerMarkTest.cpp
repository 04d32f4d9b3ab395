// A container's mark tells whether the container has lost an entity since it was taken: additions
// and marks for deletion keep it; any removal (even one made up for by an addition), another
// container, or any container destroyed breaks it.
#include "container/ContainerMark.h"

#include "container/EntityVectorAccess.h"
#include "container/EntityVectorDeletion.h"
#include "container/TestEntities.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Process {
namespace {

using testing::PlainEntity;

TEST(ContainerMarkTest, HoldsThroughAdditionsAndBreaksAtAnyLoss) {
    struct Case {
        const char* what;
        std::function<void(EntityVectorV2&)> change;
        bool holds;
    };
    const auto removeFirst = [](EntityVectorV2& v) {
        v.deleteEntityWithId<PlainEntity>(v.idOfEntityAtIndex(0));
    };
    const Case cases[] = {
        {"nothing", [](EntityVectorV2&) {}, true},
        {"two added",
         [](EntityVectorV2& v) {
             v.addEntity<PlainEntity>(7);
             v.addEntity<PlainEntity>(8);
         },
         true},
        {"one marked, not yet removed", [](EntityVectorV2& v) { v.markEntityForDeletion(1); }, true},
        {"one removed", removeFirst, false},
        {"one removed, one added",
         [&removeFirst](EntityVectorV2& v) {
             removeFirst(v);
             v.addEntity<PlainEntity>(9);
         },
         false},
        {"any container destroyed", [](EntityVectorV2&) { std::make_unique<EntityVectorV2>().reset(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityVectorV2 vector;
        vector.setupForTypeWithoutJSON<PlainEntity>();
        for (int i = 0; i < 4; ++i)
            vector.addEntity<PlainEntity>(i);
        EntityVectorV2 other;
        other.setupForTypeWithoutJSON<PlainEntity>();
        const ContainerMark mark = ContainerMark::Of(vector);
        c.change(vector);
        EXPECT_EQ(mark.lostNoneSince(vector), c.holds);
        EXPECT_FALSE(mark.lostNoneSince(other)) << "another container";
    }
}

} // namespace
} // namespace Process
