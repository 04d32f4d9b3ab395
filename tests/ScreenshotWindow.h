#pragma once
// A real window under the virtual display for the screenshot tests: one window runs as many frames
// as a test needs, any of them kept as a picture (read back from the frame just drawn and saved as
// a PNG under PicturePath: in WILDMERE_TEST_PICTURES when that names a folder to keep them, else in
// the window's temporary folder), simple statistics over the pictures, and panels that put several
// views into one picture.
#include "app/AppRunner.h"
#include "TempFolder.h"
#include "base/MathTypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

struct ImDrawList;

namespace Process::Testing {

// An RGB picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool empty() const { return rgb.empty(); }
    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    // The red, green and blue of one pixel; (0, 0) is the top left.
    const unsigned char* at(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
    }
};

// The PNG at the path as RGB, or an empty picture when it cannot be read.
Picture LoadPicture(const std::string& path);
// Writes the picture as a PNG at the path; false when it is empty or could not be written.
bool SavePicture(const Picture& picture, const std::string& path);

// The share of pixels that differ between two pictures; 1 when their sizes differ or one is empty.
double ChangedShare(const Picture& a, const Picture& b);
// The share of pixels whose red or green differs from the pixel before them: 0 for one flat colour.
double DistinctShare(const Picture& picture);
// The share of pixels not exactly the given colour.
double ShareNotColour(const Picture& picture, unsigned char r, unsigned char g, unsigned char b);
// How many pixels are brighter than `level` in all three channels.
std::size_t BrightPixels(const Picture& picture, unsigned char level);
// How many pixels of the rectangle from (x0, y0) to (x1, y1), end excluded and cut to the picture, the
// test `counts` (given a pixel's red, green and blue) accepts.
int PixelsIn(const Picture& picture, int x0, int y0, int x1, int y1,
             const std::function<bool(const unsigned char*)>& counts);

// Two shots of one window that show something and differ: both taken, of one size, the first not one
// flat colour (more than `minDistinct` of its pixels differ from the pixel before them) and more than
// `minChanged` of the pixels changed between them.
::testing::AssertionResult ShotsShowAndDiffer(const Picture& first, const Picture& second, double minDistinct,
                                              double minChanged);

// Draws into one panel of a picture made of panels: `draw` draws at the window's origin into the draw
// list, clipped to `clipSize`, and what it drew is moved to `origin`.
void DrawInPanel(ImDrawList* drawList, vec2 origin, vec2 clipSize, const std::function<void()>& draw);

class ScreenshotWindow {
  public:
    // A window of this size with the game's assets; change `params` (clear colour, beforeNewFrame)
    // before running. The runner's own last-frame screenshot is not used.
    explicit ScreenshotWindow(ivec2 size = ivec2(1280, 800));
    ScreenshotWindow(const ScreenshotWindow&) = delete;
    ScreenshotWindow& operator=(const ScreenshotWindow&) = delete;

    // Opens the window and runs `frames` frames, calling `frame` with the frame's number (from 0)
    // inside each GUI frame. False when no window opened or a kept picture could not be saved.
    bool run(int frames, const std::function<void(int frame)>& frame);
    // Runs `frames` frames and keeps the last as the picture `name`.
    bool shootLast(const std::string& name, int frames, const std::function<void(int frame)>& frame);
    // From inside a frame: keep this frame, once drawn over everything, as the picture `name`.
    void shoot(const std::string& name);

    // A kept picture (empty when none has that name) and where its PNG is.
    const Picture& picture(const std::string& name) const;
    std::string path(const std::string& name) const { return PicturePath(_folder, name); }

    RunnerParams params;

  private:
    struct Pending {
        ScreenshotWindow* window;
        std::string name;
    };
    static void ReadBack(const Pending& pending);

    TempFolder _folder;
    std::map<std::string, Picture> _pictures;
    std::list<Pending> _pending;
    bool _saved = true;
};

} // namespace Process::Testing
