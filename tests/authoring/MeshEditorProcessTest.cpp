// A scripted run of the mesh editor in the authoring host: the deer's mesh is opened, a joint moved in
// the Pose mode and the move undone and redone, an animation added in the Animate mode, a key frame
// recorded by dragging a joint and another inserted with the Insert Key button at a later frame, the
// animation played, the mesh saved to a new file and opened again equal, the deer set walking in the
// Walk mode and seen again in the Animate mode after it. The host is then started again: it opens the
// mesh saved last by itself, and a drawing of our own with curved sides and transforms is imported and
// saved with Ctrl+S under the drawing's name.
#include "GameProcess.h"
#include "ScriptedRunPacing.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include "tools/authoring/mesh_editor/MeshEditor.h"

#include "animation/MeshJson.h"
#include "serialization/SaveDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

// The canvas of a 1280 by 800 display: left of the data windows, below the canvas's title bar.
constexpr int kCanvasLeft = 5, kCanvasRight = 795, kCanvasTop = 70, kCanvasBottom = 795;

int CountCanvasPixels(const Picture& picture, const std::function<bool(const unsigned char*)>& counts) {
    int n = 0;
    for (int y = kCanvasTop; y < std::min(kCanvasBottom, picture.height); ++y) {
        for (int x = kCanvasLeft; x < std::min(kCanvasRight, picture.width); ++x) n += counts(picture.at(x, y)) ? 1 : 0;
    }
    return n;
}

int CanvasPixelsChanged(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return 0;
    return CountCanvasPixels(a, [&](const unsigned char* c) {
        const size_t at = static_cast<size_t>(c - a.rgb.data());
        return std::abs(int(c[0]) - int(b.rgb[at])) + std::abs(int(c[1]) - int(b.rgb[at + 1])) +
                   std::abs(int(c[2]) - int(b.rgb[at + 2])) >
               30;
    });
}

// The number after the last `prefix` in the output; -1 when there is none.
int LastNumberAfter(const std::string& output, const std::string& prefix) {
    std::ifstream in(output);
    std::string line;
    int number = -1;
    while (std::getline(in, line)) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos) number = std::atoi(line.c_str() + at + prefix.size());
    }
    return number;
}

bool IsCoat(const unsigned char* c) { return c[0] > 120 && c[0] > c[2] + 40 && c[1] > 70; }
bool IsGroundLine(const unsigned char* c) { return c[0] > 150 && c[1] < 60 && c[2] < 60; }

// The deer's coat on the canvas: its left and right columns and its lowest pixel.
struct CoatExtent {
    int left = 1 << 30, right = -1, lowestX = -1, lowestY = -1;
};
CoatExtent CoatOf(const Picture& picture) {
    CoatExtent e;
    for (int y = kCanvasTop; y < std::min(kCanvasBottom, picture.height); ++y) {
        for (int x = kCanvasLeft; x < std::min(kCanvasRight, picture.width); ++x) {
            if (!IsCoat(picture.at(x, y))) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            if (y >= e.lowestY) {
                e.lowestY = y;
                e.lowestX = x;
            }
        }
    }
    return e;
}

// How far the ground line lies below (or above, negative) the point, looked for a few columns about
// it; a large number when the column holds no line.
int GroundLineBelow(const Picture& picture, int x, int y) {
    int best = 1 << 20;
    for (int cx = std::max(kCanvasLeft, x - 3); cx <= std::min(kCanvasRight - 1, x + 3); ++cx) {
        for (int cy = kCanvasTop; cy < std::min(kCanvasBottom, picture.height); ++cy) {
            if (IsGroundLine(picture.at(cx, cy)) && std::abs(cy - y) < std::abs(best)) best = cy - y;
        }
    }
    return best;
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
    // Drags the neck down until the editor prints `answer`: a drag it did not take (its first press may
    // only bring the canvas forward) changes nothing, and is made again.
    bool dragNeckUntil(const std::string& answer) {
        return WaitUntil(
            [&] {
                return drag(324, 318, 0, 40) &&
                       WaitForAnswer(output, [&] { return CountText(output, answer) > 0; });
            },
            std::chrono::seconds(180));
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
constexpr int kButtonsY = 120, kSaveAsX = 900, kOpenX = 975;
constexpr int kModeY = 155;
constexpr int kModeX[6] = {884, 943, 1013, 1080, 1134, 1201};
constexpr int kAddAnimationX = 1033, kAddAnimationY = 565;
constexpr int kPlayX = 1031, kInsertKeyX = 1105, kTimelineY = 631;

constexpr int kJointsHeaderY = 329; // in the Pose mode, after a file was opened

// The yellow band behind a selected row of the data window's raw lists, over its dark background.
int CountMarkedRowPixels(const Picture& picture) {
    int n = 0;
    for (int y = 340; y < std::min(520, picture.height); ++y) {
        for (int x = 805; x < std::min(1275, picture.width); ++x) {
            const unsigned char* c = picture.at(x, y);
            n += c[0] > 60 && c[0] < 120 && c[1] > 60 && c[1] < 120 && c[2] < 45 ? 1 : 0;
        }
    }
    return n;
}

// The environment of a host run in `home`, its assets a copy in the same folder.
std::map<std::string, std::string> MeshEditorEnvironment(const MeshEditorRun& run) {
    std::map<std::string, std::string> environment = TestEnvironment();
    environment["ASAN_OPTIONS"] =
        environment.count("ASAN_OPTIONS") ? environment["ASAN_OPTIONS"] + ":detect_leaks=0" : "detect_leaks=0";
    environment["WILDMERE_FRAME_FILE"] = FrameCountPath(run.output);
    environment["WILDMERE_FRAME_RATE_LIMIT"] = kScriptedFrameRateLimit;
    environment["XDG_DATA_HOME"] = run.home.slash();
    environment["DISPLAY"] = run.display.name();
    return environment;
}

// The fish drawing's colours on the canvas: its orange body, purple tail and green fin.
bool IsFishBody(const unsigned char* c) {
    return c[0] > 190 && c[1] > 110 && c[1] < 175 && c[2] < 70;
}
bool IsFishTail(const unsigned char* c) {
    return c[0] > 100 && c[0] < 150 && c[1] < 70 && c[2] > 170;
}
bool IsFishFin(const unsigned char* c) {
    return c[0] < 90 && c[1] > 150 && c[2] < 130 && c[1] > c[0] + 60;
}

TEST(MeshEditorProcessTest, PoseUndoRedoAnimationSaveAndReopen) {
    if (const std::string missing = MissingDisplayTools(); !missing.empty()) GTEST_SKIP() << missing;
    MeshEditorRun run;
    ASSERT_FALSE(run.display.name().empty());
    const std::string& output = run.output;
    const std::map<std::string, std::string> environment = MeshEditorEnvironment(run);
    // The editor works on a copy of the assets, so a save that went astray never touches the build's own.
    const std::string assets = run.home / "assets";
    std::error_code copied;
    std::filesystem::copy(WILDMERE_ASSET_DIR, assets, std::filesystem::copy_options::recursive, copied);
    ASSERT_FALSE(copied) << copied.message();
    auto host =
        std::make_unique<GameProcess>(std::vector<std::string>{ProgramBesideTests("wildmere_authoring"),
                                                               "--mode", "meshes", "--assets", assets},
                                      environment, output);
    ASSERT_TRUE(host->spawned());
    ASSERT_TRUE(WaitForText(output, "Authoring: ready, mode meshes", 180s)) << LastLines(output);
    ASSERT_TRUE(WaitForFrames(output, 10, 180s)) << LastLines(output);

    // Open the deer's mesh from the asset folder.
    ASSERT_TRUE(run.typePath("meshes/deer.json")) << LastLines(output);
    ASSERT_TRUE(run.click(kOpenX, kButtonsY));
    ASSERT_TRUE(WaitForText(output, "Opened ", 60s)) << LastLines(output);
    const std::string opened = LastMeshDigest(output);
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_opened.png"));

    // A click on the new-triangle gradient adds a colour where the bar already had it and opens its
    // picker; the gradient is kept in the user folder for the next run.
    ASSERT_TRUE(PressUntilMore(run.display.name(), output, "mousemove 1004 290 click 1",
                               "mesh editor preferences saved"))
        << LastLines(output);
    ASSERT_TRUE(WaitForFrames(output)) << LastLines(output);
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_gradient.png"));
    // A click on the data window's empty part closes the picker.
    ASSERT_TRUE(run.click(1010, 480));
    MeshEditor kept;
    MeshEditorContext userFolder;
    userFolder.userFolder = run.home / "Oakhaven/Wildmere/";
    LoadMeshEditorPreferences(kept, userFolder);
    EXPECT_EQ(kept.newVertexGradient.size(), 3u) << "the added colour is kept";

    // Pose mode: swing the neck (canvas = joint + (400, 520) on the screen) down by 40.
    ASSERT_TRUE(PressUntilMore(run.display.name(), output,
                               "mousemove " + std::to_string(kModeX[3]) + " " + std::to_string(kModeY) + " click 1",
                               "mode: Pose"))
        << LastLines(output);
    ASSERT_TRUE(run.dragNeckUntil("undo stack size: 1")) << LastLines(output);
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), output, "super+z", "JUST FINISHED UNDO", 60s)) << LastLines(output);
    EXPECT_EQ(LastMeshDigest(output), opened) << "undo brings the mesh as opened back";
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), output, "ctrl+shift+z", "JUST FINISHED REDO", 60s))
        << LastLines(output);
    EXPECT_NE(LastMeshDigest(output), opened) << "redo brings the posed neck back";
    // The dragged neck stays selected: opened, the raw list of joints marks its row (the fourth, which
    // the wheel brings into the window).
    ASSERT_TRUE(run.click(900, kJointsHeaderY));
    const Picture marked = ShootUntil(
        run.display.name(), output, PicturePath(run.home, "mesh_editor_joint_row.png"),
        [&](const Picture& p) { return CountMarkedRowPixels(p) > 2000 || !run.drive("click 5"); }, 60s);
    EXPECT_GT(CountMarkedRowPixels(marked), 2000) << "the neck's row in the joint list";
    for (int wheel = 0; wheel < 10; ++wheel)
        ASSERT_TRUE(run.drive("click 4"));
    ASSERT_TRUE(run.click(900, kJointsHeaderY)); // closed again: the rows below stay where they were

    // Animate mode: a new animation.
    ASSERT_TRUE(run.click(kModeX[5], kModeY));
    ASSERT_TRUE(WaitForText(output, "mode: Animate", 60s)) << LastLines(output);
    ASSERT_TRUE(run.click(kAddAnimationX, kAddAnimationY));
    ASSERT_TRUE(WaitForText(output, "animation added", 60s)) << LastLines(output);
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_animate.png"));
    // Swing the neck again: the drag records a key frame at frame 0 of the new animation.
    ASSERT_TRUE(run.dragNeckUntil("key frames recorded at frame 0")) << LastLines(output);
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_recorded.png"));
    // Half-way along the timeline the neck gets its rest pose back as a key frame of its own: the frame
    // slider moved, the pose reset, and Insert Key pressed with the neck still selected.
    ASSERT_TRUE(PressUntilMore(run.display.name(), output, "mousemove 1010 662 click 1", "animation frame: "))
        << LastLines(output);
    const int keyFrame = LastNumberAfter(output, "animation frame: ");
    ASSERT_GT(keyFrame, 0) << LastLines(output);
    ASSERT_TRUE(PressUntilMore(run.display.name(), output, "mousemove 853 217 click 1", "pose reset"))
        << LastLines(output);
    ASSERT_TRUE(PressUntilMore(run.display.name(), output,
                               "mousemove " + std::to_string(kInsertKeyX) + " " + std::to_string(kTimelineY) +
                                   " click 1",
                               "key frames recorded at frame " + std::to_string(keyFrame) + "\n"))
        << LastLines(output);
    // The neck's rotation curve opens in the curve list, its two keys editable there.
    ASSERT_TRUE(
        PressUntilMore(run.display.name(), output, "mousemove 890 690 click 1", "curve shown: Neck Rotation"))
        << LastLines(output);
    const Picture keyed = ShootDisplay(run.display.name(), PicturePath(run.home, "mesh_editor_keyed.png"));
    ASSERT_FALSE(keyed.empty());
    // Played, the neck swings between its two key frames: the canvas changes under the running frame.
    ASSERT_TRUE(
        PressUntilMore(run.display.name(), output,
                       "mousemove " + std::to_string(kPlayX) + " " + std::to_string(kTimelineY) + " click 1",
                       "animation playing from frame"))
        << LastLines(output);
    const Picture playing = ShootUntil(
        run.display.name(), PicturePath(run.home, "mesh_editor_playing.png"),
        [&](const Picture& p) { return CanvasPixelsChanged(keyed, p) > 200; }, 60s);
    EXPECT_GT(CanvasPixelsChanged(keyed, playing), 200) << "the played animation moves the neck";
    ASSERT_TRUE(
        PressUntilMore(run.display.name(), output,
                       "mousemove " + std::to_string(kPlayX) + " " + std::to_string(kTimelineY) + " click 1",
                       "animation paused at frame"))
        << LastLines(output);
    // Save to a new file in the user folder, then open it again: the same mesh.
    // Save As asks for the path, offering the one typed in the file field; Return saves there.
    ASSERT_TRUE(run.typePath("user:meshes/deer_posed.json")) << LastLines(output);
    ASSERT_TRUE(PressUntilMore(run.display.name(), output,
                               "mousemove " + std::to_string(kSaveAsX) + " " + std::to_string(kButtonsY) + " click 1",
                               "save as: asking for a path"))
        << LastLines(output);
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_save_as.png"));
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), output, "Return", "Saved mesh to", 60s)) << LastLines(output);
    ASSERT_TRUE(WaitForText(output, "/Oakhaven/Wildmere/meshes/deer_posed.json", 60s)) << LastLines(output);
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
    const MeshAnimation& added = mesh.animations.back();
    const int32_t neck = mesh.jointIndex("Neck");
    ASSERT_GE(neck, 0);
    ASSERT_LT(static_cast<size_t>(neck), added.rotations.size());
    const Curve& neckCurve = added.rotations[static_cast<size_t>(neck)];
    ASSERT_EQ(neckCurve.size(), 2u) << "the dragged neck's key frame and the inserted one are in the file";
    EXPECT_EQ(neckCurve[0].value.x, 0.0f);
    EXPECT_GT(std::fabs(neckCurve[0].value.y), 0.01f) << "the drag swung the neck";
    EXPECT_EQ(neckCurve[1].value.x, static_cast<float>(keyFrame));
    EXPECT_NEAR(neckCurve[1].value.y, 0.0f, 1e-3f) << "the inserted key holds the rest pose";
    const size_t keyedCurves = std::count_if(added.rotations.begin(), added.rotations.end(),
                                             [](const Curve& c) { return !c.empty(); });
    EXPECT_EQ(keyedCurves, 1u) << "only the selected neck was keyed";

    // Walk mode: a click on the canvas sets the deer walking over a generated ground.
    ASSERT_TRUE(run.click(kModeX[4], kModeY));
    ASSERT_TRUE(WaitForText(output, "mode: Walk", 60s)) << LastLines(output);
    ASSERT_TRUE(PressUntilMore(run.display.name(), output, "mousemove 430 200 click 1", "walk started"))
        << LastLines(output);
    // The canvas (left of the data windows, below the title bar) shows the red ground line and the deer
    // on it, and a later picture differs: the legs step and the view follows the animal.
    const Picture first = ShootDisplay(run.display.name(), PicturePath(run.home, "mesh_editor_walk_start.png"));
    ASSERT_FALSE(first.empty());
    EXPECT_GT(CountCanvasPixels(first, IsGroundLine), 100) << "the generated ground's line";
    EXPECT_GT(CountCanvasPixels(first, IsCoat), 2000) << "the deer's brown coat";
    const Picture walking = ShootUntil(
        run.display.name(), PicturePath(run.home, "mesh_editor_walking.png"),
        [&](const Picture& p) { return CanvasPixelsChanged(first, p) > 500; }, 60s);
    EXPECT_GT(CanvasPixelsChanged(first, walking), 500) << "the deer walks";
    // Walking, the deer keeps its shape and its feet: the coat is not drawn out along the ground (legs
    // left behind where they stood), and its lowest leg ends just above the ground line.
    const CoatExtent standing = CoatOf(first), walked = CoatOf(walking);
    ASSERT_GE(standing.right, standing.left);
    ASSERT_GE(walked.right, walked.left);
    EXPECT_LT(walked.right - walked.left, (standing.right - standing.left) * 5 / 4)
        << "the walking deer is as long as the standing one";
    const int below = GroundLineBelow(walking, walked.lowestX, walked.lowestY);
    EXPECT_GE(below, -5) << "the legs end on the ground, not under it";
    EXPECT_LT(below, 40) << "the legs reach down to the ground";

    // Back in the Animate mode the view is where it was before the walk: the deer fills the canvas.
    ASSERT_TRUE(
        PressUntilMore(run.display.name(), output,
                       "mousemove " + std::to_string(kModeX[5]) + " " + std::to_string(kModeY) + " click 1",
                       "mode: Animate"))
        << LastLines(output);
    const Picture animate = ShootUntil(
        run.display.name(), output, PicturePath(run.home, "mesh_editor_animate_after_walk.png"),
        [&](const Picture& p) { return CountCanvasPixels(p, IsCoat) > 2000; }, 60s);
    EXPECT_GT(CountCanvasPixels(animate, IsCoat), 2000) << "the deer is in view again";

    // The next start opens the mesh saved last, as it was saved.
    host->signal(SIGTERM);
    EXPECT_GE(host->waitForExit(120s), 0) << LastLines(output);
    host.reset();
    run.output = run.home / "output_next.txt";
    host = std::make_unique<GameProcess>(std::vector<std::string>{ProgramBesideTests("wildmere_authoring"),
                                                                  "--mode", "meshes", "--assets", assets},
                                         MeshEditorEnvironment(run), run.output);
    ASSERT_TRUE(host->spawned());
    ASSERT_TRUE(WaitForText(run.output, "Opened the last mesh again: " + path, 180s))
        << LastLines(run.output);
    ASSERT_TRUE(WaitForText(run.output, "mesh digest: ", 60s)) << LastLines(run.output);
    Mesh atRest = mesh; // as saved, standing in its rest pose
    atRest.pose = atRest.joints;
    EXPECT_EQ(LastMeshDigest(run.output), MeshDigest(atRest));
    const Picture reopened = ShootUntil(
        run.display.name(), run.output, PicturePath(run.home, "mesh_editor_reopened.png"),
        [&](const Picture& p) { return CountCanvasPixels(p, IsCoat) > 2000; }, 60s);
    EXPECT_GT(CountCanvasPixels(reopened, IsCoat), 2000) << "the reopened deer is drawn";

    // A drawing of our own, its sides straight, cubic, quadratic and arcs, in a moved and scaled group:
    // five triangles in the drawing's colours.
    const std::string drawings = run.home / "Oakhaven/Wildmere/drawings";
    std::filesystem::create_directories(drawings);
    std::filesystem::copy_file(std::string(WILDMERE_SOURCE_DIR) + "/tests/fixtures/svg/curved_fish.svg",
                               drawings + "/curved_fish.svg");
    ASSERT_TRUE(run.typePath("user:drawings/curved_fish.svg")) << LastLines(run.output);
    ASSERT_TRUE(PressUntilMore(
        run.display.name(), run.output,
        "mousemove " + std::to_string(kOpenX) + " " + std::to_string(kButtonsY) + " click 1", "Imported "))
        << LastLines(run.output);
    EXPECT_EQ(CountText(run.output, "Imported 5 triangles"), 1) << LastLines(run.output);
    EXPECT_EQ(CountText(run.output, "shape with color: 128 48 192 255"), 1)
        << "the tail's colour, as the import says";
    const Picture fish = ShootUntil(
        run.display.name(), run.output, PicturePath(run.home, "mesh_editor_fish.png"),
        [&](const Picture& p) { return CountCanvasPixels(p, IsFishTail) > 500; }, 60s);
    EXPECT_GT(CountCanvasPixels(fish, IsFishBody), 2000) << "the orange body";
    EXPECT_GT(CountCanvasPixels(fish, IsFishTail), 500) << "the purple tail";
    EXPECT_GT(CountCanvasPixels(fish, IsFishFin), 200) << "the green fin";
    // An imported drawing is not what the next start opens.
    MeshEditor remembered;
    LoadMeshEditorPreferences(remembered, userFolder);
    EXPECT_EQ(remembered.lastMeshFilePath, path);

    // Ctrl+S after the import: the drawing has no mesh file yet, so the editor asks, offering the
    // drawing's name as a JSON file in the user folder, never the drawing itself nor the mesh open before.
    std::string deerBefore, drawingBefore;
    ASSERT_EQ(ReadFileToString(path, deerBefore), "");
    ASSERT_EQ(ReadFileToString(drawings + "/curved_fish.svg", drawingBefore), "");
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), run.output, "ctrl+s",
                             "save as: asking for a path, offering user:curved_fish.json", 60s))
        << LastLines(run.output);
    ASSERT_TRUE(WaitForFrames(run.output));
    ScreenshotOf(run.display.name(), PicturePath(run.home, "mesh_editor_fish_save_as.png"));
    ASSERT_TRUE(HoldKeyUntil(run.display.name(), run.output, "Return", "Saved mesh to", 60s))
        << LastLines(run.output);
    const std::string fishPath = run.home / "Oakhaven/Wildmere/curved_fish.json";
    ASSERT_TRUE(WaitForText(run.output, "Saved mesh to " + fishPath, 60s)) << LastLines(run.output);
    std::string fishText, deerAfter, drawingAfter;
    ASSERT_EQ(ReadFileToString(fishPath, fishText), "");
    Mesh fishMesh;
    ASSERT_EQ(MeshFromJSONText(fishText, fishMesh), "");
    EXPECT_EQ(fishMesh.triangles.size(), 5u);
    ASSERT_EQ(ReadFileToString(path, deerAfter), "");
    EXPECT_EQ(deerAfter, deerBefore) << "the mesh open before the import is left as it was";
    ASSERT_EQ(ReadFileToString(drawings + "/curved_fish.svg", drawingAfter), "");
    EXPECT_EQ(drawingAfter, drawingBefore) << "the drawing is left as it was";
    const Picture savedFish = ShootUntil(
        run.display.name(), run.output, PicturePath(run.home, "mesh_editor_fish_saved.png"),
        [&](const Picture& p) { return CountCanvasPixels(p, IsFishTail) > 500; }, 60s);
    EXPECT_GT(CountCanvasPixels(savedFish, IsFishTail), 500) << "the saved fish is still drawn";
}

} // namespace
} // namespace Process::Testing
