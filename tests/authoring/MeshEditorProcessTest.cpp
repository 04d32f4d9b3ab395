// A scripted run of the mesh editor in the authoring host: the deer's mesh is opened, a joint moved in
// the Pose mode and the move undone and redone, an animation added in the Animate mode, and the mesh
// saved to a new file and opened again equal.
#include "GameProcess.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include "animation/MeshJson.h"
#include "serialization/SaveDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Process::Testing {
namespace {

using namespace std::chrono_literals;

// The last "mesh digest: " line of the output.
std::string LastMeshDigest(const std::string& output) {
    std::ifstream in(output);
    std::string line, digest;
    while (std::getline(in, line)) {
        const size_t at = line.find("mesh digest: ");
        if (at != std::string::npos) digest = line.substr(at + 13);
    }
    return digest;
}

class MeshEditorRun {
  public:
    MeshEditorRun() : display(home.slash()) {}
    TempFolder home;
    PrivateDisplay display;
    std::string output = home / "output.txt";

    bool drive(const std::string& command) { return Drive(display.name(), command) && WaitForFrames(output); }
    bool click(int x, int y) {
        return drive("mousemove " + std::to_string(x) + " " + std::to_string(y)) && drive("click 1");
    }
    // Presses, moves in steps and lets go, each in frames of its own.
    bool drag(int x, int y, int dx, int dy) {
        if (!drive("mousemove " + std::to_string(x) + " " + std::to_string(y)) || !drive("mousedown 1")) return false;
        for (int step = 1; step <= 4; ++step) {
            if (!drive("mousemove " + std::to_string(x + dx * step / 4) + " " + std::to_string(y + dy * step / 4)))
                return false;
        }
        return drive("mouseup 1");
    }
    // A key held down for frames of its own: the interface reads keys once a frame, so a press and its
    // release within one frame on a busy machine would never be seen.
    bool key(const std::string& name) { return drive("keydown " + name) && drive("keyup " + name); }
    // Replaces the text of the file field with `text`.
    bool typePath(const std::string& text) {
        return click(1100, kFieldY) && key("ctrl+a") && key("BackSpace") && drive("type --delay 40 " + text) &&
               key("Return");
    }
    static constexpr int kFieldY = 86;
};

// Where the editor's first windows put their buttons on a 1280 by 800 display.
constexpr int kButtonsY = 120, kOpenX = 892, kSaveX = 948;
constexpr int kModeY = 180;
constexpr int kModeX[6] = {944, 1003, 1073, 1140, 1194, 1250};
constexpr int kAddAnimationX = 1093, kAddAnimationY = 565;

TEST(MeshEditorProcessTest, PoseUndoRedoAnimationSaveAndReopen) {
    if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
    MeshEditorRun run;
    ASSERT_FALSE(run.display.name().empty());
    const std::string& output = run.output;
    std::map<std::string, std::string> environment = TestEnvironment();
    environment["ASAN_OPTIONS"] =
        environment.count("ASAN_OPTIONS") ? environment["ASAN_OPTIONS"] + ":detect_leaks=0" : "detect_leaks=0";
    environment["WILDMERE_FRAME_FILE"] = FrameCountPath(output);
    environment["XDG_DATA_HOME"] = run.home.slash();
    environment["DISPLAY"] = run.display.name();
    GameProcess host({ProgramBesideTests("wildmere_authoring"), "--mode", "meshes"}, environment, output);
    ASSERT_TRUE(host.spawned());
    ASSERT_TRUE(WaitForText(output, "Authoring: ready, mode meshes", 180s)) << LastLines(output);
    ASSERT_TRUE(WaitForFrames(output, 10, 180s)) << LastLines(output);

    // Open the deer's mesh from the asset folder.
    ASSERT_TRUE(run.typePath("meshes/deer.json"));
    ASSERT_TRUE(run.click(kOpenX, kButtonsY));
    ASSERT_TRUE(WaitForText(output, "Opened ", 60s)) << LastLines(output);
    const std::string opened = LastMeshDigest(output);
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_opened.png"));

    // Pose mode: swing the neck (canvas = joint + (400, 520) on the screen) down by 40.
    ASSERT_TRUE(run.click(kModeX[3], kModeY));
    ASSERT_TRUE(WaitForText(output, "mode: Pose", 60s)) << LastLines(output);
    ASSERT_TRUE(run.drag(324, 318, 0, 40));
    ASSERT_TRUE(WaitForText(output, "undo stack size: 1", 60s)) << LastLines(output);
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), output, "super+z", "JUST FINISHED UNDO", 60s)) << LastLines(output);
    EXPECT_EQ(LastMeshDigest(output), opened) << "undo brings the mesh as opened back";
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), output, "super+shift+z", "JUST FINISHED REDO", 60s)) << LastLines(output);
    EXPECT_NE(LastMeshDigest(output), opened) << "redo brings the posed neck back";

    // Animate mode: a new animation.
    ASSERT_TRUE(run.click(kModeX[5], kModeY));
    ASSERT_TRUE(WaitForText(output, "mode: Animate", 60s)) << LastLines(output);
    ASSERT_TRUE(run.click(kAddAnimationX, kAddAnimationY));
    ASSERT_TRUE(WaitForText(output, "animation added", 60s)) << LastLines(output);
    // Save to a new file in the user folder, then open it again: the same mesh.
    ASSERT_TRUE(run.typePath("user:meshes/deer_posed.json"));
    ASSERT_TRUE(run.click(kSaveX, kButtonsY));
    ASSERT_TRUE(WaitForText(output, "Saved mesh to", 60s)) << LastLines(output);
    const std::string saved = LastMeshDigest(output);
    ASSERT_TRUE(run.click(kOpenX, kButtonsY));
    ASSERT_TRUE(WaitForCount(output, "Opened ", 2, 60s)) << LastLines(output);
    EXPECT_EQ(LastMeshDigest(output), saved);

    // The game's reader reads the file, the added animation included.
    const std::string path = run.home / "Oakhaven/Wildmere/meshes/deer_posed.json";
    std::string text;
    ASSERT_EQ(ReadFileToString(path, text), "") << LastLines(output);
    Mesh mesh;
    ASSERT_EQ(MeshFromJSONText(text, mesh), "");
    ASSERT_GE(mesh.animations.size(), 2u);
}

} // namespace
} // namespace Process::Testing
