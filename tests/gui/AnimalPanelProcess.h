// What the scripted runs of animals bought from the animal panel share: a player past the narrator's
// first hints (whose bubbles would stand over the animals), presses that are made again when a busy game
// did not take them, and the panel's search.
#pragma once

#include "GameProcess.h"
#include "GameWindowTest.h"
#include "base/MathTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace Process::Testing {

// The view a scripted run's forest is saved with: where a world point shows on the 1280 × 800 display at
// an interface scale of 1.
struct ScriptedView {
    vec2 camera;
    float scale = 1.0f;
    vec2 toScreen(vec2 world) const { return (world - camera) * scale + vec2(640.0f, 400.0f); }
};

class AnimalPanelProcessTest : public GameWindowTest {
  protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeSettings("");
    }
    // Presses and waits for one more of the line it brings; a press the game did not take yet is made
    // again, at most three times.
    static bool press(GameOnOwnDisplay& run, const std::string& command, const std::string& expected) {
        return PressUntilMore(run.display(), run.outputPath(), command, expected, 3, std::chrono::seconds(20));
    }
    // Closes the animal list and moves the pointer off the world. The close is a press that waits for its
    // answer like the others: at a few frames a second a press and release may fall between two frames and
    // be lost, and a list left open stands over what the run presses next.
    static bool closeList(GameOnOwnDisplay& run) {
        return press(run, "mousemove 30 634 click 1", "Closed the animal list") &&
               Drive(run.display(), "mousemove 640 60");
    }
    // Opens the panel's search afresh (a press on an open search closes it first) and types the text once
    // the field has the keyboard: keys typed before are lost, and typing again would add to what arrived.
    // The search button stands at (104, 268) when the panel offers every animal; a level that offers a
    // few has a lower panel and gives the button's place.
    static bool search(GameOnOwnDisplay& run, const std::string& text, int buttonX = 104, int buttonY = 268) {
        using namespace std::chrono_literals;
        const std::string opened = "Opened the search of the animals";
        const std::string focus = "The search of the animals has the keyboard";
        const std::string closed = "Closed the search of the animals";
        const int focusBefore = CountText(run.outputPath(), focus);
        // A press is made again only once the game drew the frames that would have answered it, so a
        // slow answer never turns the search twice.
        bool isOpen = false;
        for (int attempt = 0; attempt < 4 && !isOpen; ++attempt) {
            const int before = CountText(run.outputPath(), opened);
            const int closedBefore = CountText(run.outputPath(), closed);
            Drive(run.display(),
                  "mousemove " + std::to_string(buttonX) + " " + std::to_string(buttonY) + " click 1");
            WaitForAnswer(run.outputPath(), [&] {
                return CountText(run.outputPath(), opened) > before ||
                       CountText(run.outputPath(), closed) > closedBefore;
            });
            isOpen = CountText(run.outputPath(), opened) > before;
        }
        if (!isOpen || !WaitForCount(run.outputPath(), focus, focusBefore + 1, 120s)) return false;
        Drive(run.display(), "search --name Wildmere windowfocus type --delay 50 " + text);
        return WaitForText(run.outputPath(), "Searching the animals for '" + text + "'", 120s);
    }

    // Opens the animal list, finds the kind by `searchText`, buys `count` of it from its details and closes
    // the list again.
    static bool buy(GameOnOwnDisplay& run, const std::string& searchText, const std::string& name, int count = 1) {
        if (!press(run, "mousemove 30 634 click 1", "Opened the animal list") || !search(run, searchText) ||
            !press(run, "mousemove 160 325 click 1", "Showing the details of " + name))
            return false;
        for (int i = 0; i < count; ++i)
            if (!press(run, "mousemove 465 353 click 1", "Bought 1 " + name + " in the forest")) return false;
        return closeList(run);
    }
};

} // namespace Process::Testing
