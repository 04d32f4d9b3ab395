#include "base/StartUpStages.h"

#include <gtest/gtest.h>

#include <thread>

namespace Process {
namespace {

// Loading on a thread beside the window's opening: its steps are timed among themselves, and the main
// line's next step still runs from the main line's previous mark, not from the loading's.
TEST(StartUpStages, StepsBesideTheMainLineAreTimedOnTheirOwnLane) {
    MarkStartUpStage("window system");
    std::thread([] {
        {
            const StartUpLane lane("beside the window");
            MarkStartUpStage("text table");
            MarkStartUpStage("parameter document");
        }
        MarkStartUpStage("after the lane");
    }).join();
    MarkStartUpStage("window");

    const std::vector<StartUpStage> stages = StartUpStages();
    ASSERT_EQ(stages.size(), 5u);
    EXPECT_EQ(stages[1].name, "beside the window: text table");
    EXPECT_EQ(stages[2].name, "beside the window: parameter document");
    EXPECT_TRUE(stages[1].lane && stages[2].lane);
    EXPECT_LE(stages[1].seconds, stages[1].endSeconds - stages[0].endSeconds + 1e-9)
        << "the lane began after the main line's mark";
    EXPECT_NEAR(stages[2].seconds, stages[2].endSeconds - stages[1].endSeconds, 1e-9);
    EXPECT_EQ(stages[3].name, "after the lane") << "the thread is back on the main line";
    EXPECT_FALSE(stages[3].lane);
    EXPECT_NEAR(stages[3].seconds, stages[3].endSeconds - stages[0].endSeconds, 1e-9);
    EXPECT_NEAR(stages[4].seconds, stages[4].endSeconds - stages[3].endSeconds, 1e-9);

    const std::string line = CloseStartUpStages();
    EXPECT_NE(line.find("beside the window: parameter document "), std::string::npos) << line;
    MarkStartUpStage("after closing");
    EXPECT_EQ(StartUpStages().size(), 5u);
}

} // namespace
} // namespace Process
