#include "app/RenderThread.h"

#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Process {
namespace {

// Without a window the thread makes no context current; the jobs' order and the waits are the same.
TEST(RenderThread, RunsJobsInOrderOffTheCallingThreadAndFinishesTheLastBeforeStopping) {
    RenderThread thread;
    std::vector<int> order;
    std::thread::id jobThread;
    thread.start(nullptr);
    EXPECT_TRUE(thread.running());
    thread.post([&] {
        jobThread = std::this_thread::get_id();
        order.push_back(1);
    });
    thread.post([&] { order.push_back(2); }); // waits for the first
    thread.run([&] { order.push_back(3); });  // returns once done
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(jobThread, std::this_thread::get_id());

    std::atomic<bool> lastDone{false};
    thread.post([&] { lastDone = true; });
    thread.stop();
    EXPECT_TRUE(lastDone) << "a frame handed over before the stop is still drawn";
    EXPECT_FALSE(thread.running());
    thread.stop(); // a second stop does nothing
}

// A job that never returns (the driver inside a window system whose display went away) must not hold
// the stop: the thread is let go, and the object starts a new one that works. The old thread may finish
// its job long after, even once the object has gone.
TEST(RenderThread, AStopWithALimitLetsGoOfAJobThatDoesNotReturn) {
    auto entered = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> enteredSeen = entered->get_future();
    std::future<void> returnedSeen = returned->get_future();
    {
        RenderThread thread;
        thread.start(nullptr);
        thread.post([entered, released = release->get_future().share(), returned] {
            entered->set_value();
            released.wait();
            returned->set_value();
        });
        enteredSeen.wait();
        EXPECT_FALSE(thread.waitFor(std::chrono::milliseconds(1)));
        EXPECT_FALSE(thread.stopWithin(std::chrono::milliseconds(1)));
        EXPECT_FALSE(thread.running());

        thread.start(nullptr);
        int ran = 0;
        thread.run([&] { ++ran; });
        thread.post([&] { ++ran; });
        EXPECT_TRUE(thread.waitFor(std::chrono::minutes(1)));
        EXPECT_EQ(ran, 2);
        EXPECT_TRUE(thread.stopWithin(std::chrono::minutes(1)));
        EXPECT_FALSE(thread.running());
    }
    release->set_value();
    EXPECT_EQ(returnedSeen.wait_for(std::chrono::minutes(1)), std::future_status::ready);
}

// The snapshot keeps a frame's geometry while the GUI builds the next frames in the buffers it got
// back.
TEST(DrawDataSnapshot, KeepsItsFrameWhileTheGuiBuildsTheNext) {
    testing::HeadlessGui gui;
    const auto drawFrame = [](ImU32 color, int rectangles) {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("##Snapshot", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        for (int i = 0; i < rectangles; ++i)
            ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(10.0f * i, 10.0f),
                                                      ImVec2(10.0f * i + 5.0f, 20.0f), color);
        ImGui::End();
        ImGui::Render();
    };
    const auto colors = [](ImDrawData& data) {
        std::vector<ImU32> seen;
        for (int n = 0; n < data.CmdListsCount; ++n)
            for (const ImDrawVert& vertex : data.CmdLists[n]->VtxBuffer)
                seen.push_back(vertex.col);
        return seen;
    };
    const ImU32 green = IM_COL32(40, 110, 45, 255), brown = IM_COL32(90, 60, 30, 255);

    DrawDataSnapshot snapshot;
    drawFrame(green, 3);
    snapshot.takeFrom(*ImGui::GetDrawData());
    const int vertices = snapshot.data()->TotalVtxCount;
    EXPECT_EQ(vertices, 12);
    // Two more frames with more and other geometry: the GUI writes into its own and the exchanged buffers.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        drawFrame(brown, 7);
    }
    EXPECT_EQ(colors(*snapshot.data()), std::vector<ImU32>(12, green));
    EXPECT_EQ(colors(*ImGui::GetDrawData()), std::vector<ImU32>(28, brown));

    // Taking the next frame hands its buffers over and keeps nothing of the old one.
    snapshot.takeFrom(*ImGui::GetDrawData());
    EXPECT_EQ(colors(*snapshot.data()), std::vector<ImU32>(28, brown));
    ImGui::NewFrame();
}

} // namespace
} // namespace Process
