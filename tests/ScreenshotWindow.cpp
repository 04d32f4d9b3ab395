/*
 * Takes pictures of ImGui frames, stores them as PNG files and measures them for tests.
 * ScreenshotWindow::run hands RunApp a per-frame callback; a call to shoot from within it queues a
 * draw callback that reads the pixels back during rendering, writes the file and keeps the picture
 * in memory under its name. A failed read-back or write clears a flag that run folds into its
 * result. The measuring functions work on tightly packed RGB bytes, top row first, and return
 * shares or counts for tests to hold against limits.
 */
#include "ScreenshotWindow.h"
#include "TestPaths.h"

#include <GL/gl.h>
#include <imgui.h>
#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>

namespace Process::Testing {

Picture LoadPicture(const std::string& path) {
    Picture picture;
    int channels = 0;
    // The final 3 makes the decoder deliver three bytes a pixel whatever the file holds; channels
    // only receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) return {};
    picture.rgb.assign(data, data + picture.pixelCount() * 3);
    stbi_image_free(data);
    return picture;
}

namespace {

// PNG integers are stored most significant byte first: 800 (0x320) is appended as 00 00 03 20.
void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xffu));
}

// A chunk is length, type, data and checksum. The length counts the data alone but the checksum
// covers the type as well, so the type's position is noted once the length is written.
void AppendPngChunk(std::string& out, const char* type, const std::string& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    // Taken after the appends, since a growing string may move its bytes.
    const auto* checked = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0, checked, static_cast<uInt>(out.size() - typeAt))));
}

} // namespace

bool SavePicture(const Picture& picture, const std::string& path) {
    if (picture.empty()) return false;
    // Rows unfiltered and zlib's fastest level: a scripted run keeps many pictures, and the image
    // library's own compressor took a second of processor for each, more than the game's frames.
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    // PNG puts a filter byte before each row, so a 2 by 2 picture takes 2 * (6 + 1) = 14 bytes.
    std::vector<unsigned char> rows((row + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        unsigned char* out = rows.data() + static_cast<std::size_t>(y) * (row + 1);
        out[0] = 0; // no filter
        std::memcpy(out + 1, picture.rgb.data() + static_cast<std::size_t>(y) * row, row);
    }
    // The worst-case size goes in; compress2 replaces it with the size really used, to which the
    // string is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    AppendBigEndian(header, static_cast<std::uint32_t>(picture.width));
    AppendBigEndian(header, static_cast<std::uint32_t>(picture.height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits a channel, RGB, no interlacing
    std::string file("\x89PNG\r\n\x1a\n", 8);
    AppendPngChunk(file, "IHDR", header);
    AppendPngChunk(file, "IDAT", packed);
    AppendPngChunk(file, "IEND", {});
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(stream);
}

// A pixel counts as changed if any channel differs at all. An empty first picture or unequal data
// sizes count as wholly changed, so callers that need a real comparison must rule those out first.
double ChangedShare(const Picture& a, const Picture& b) {
    if (a.empty() || a.rgb.size() != b.rgb.size()) return 1.0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++changed;
    return static_cast<double>(changed) / static_cast<double>(a.pixelCount());
}

// Pixels are compared with their predecessor in storage order, so a row's first pixel meets the
// last one of the row above. The very first has no predecessor: four pixels alternating between
// black and white give 3/4.
double DistinctShare(const Picture& picture) {
    if (picture.empty()) return 0.0;
    const std::vector<unsigned char>& p = picture.rgb;
    std::size_t distinct = 0;
    for (std::size_t i = 3; i + 2 < p.size(); i += 3)
        if (p[i] != p[i - 3] || p[i + 1] != p[i - 2]) ++distinct;
    return static_cast<double>(distinct) / static_cast<double>(picture.pixelCount());
}

double ShareNotColour(const Picture& picture, unsigned char r, unsigned char g, unsigned char b) {
    if (picture.empty()) return 0.0;
    const std::vector<unsigned char>& p = picture.rgb;
    std::size_t other = 0;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3)
        if (p[i] != r || p[i + 1] != g || p[i + 2] != b) ++other;
    return static_cast<double>(other) / static_cast<double>(picture.pixelCount());
}

// The rectangle excludes x1 and y1 and is cut to the picture: x from -5 to 3 visits columns 0, 1
// and 2. An empty or inverted range counts nothing.
int PixelsIn(const Picture& picture, int x0, int y0, int x1, int y1,
             const std::function<bool(const unsigned char*)>& counts) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x)
            if (counts(picture.at(x, y))) ++count;
    return count;
}

// All three channels must lie strictly above the level, so a saturated red is not bright, and
// level 255 finds nothing.
std::size_t BrightPixels(const Picture& picture, unsigned char level) {
    const std::vector<unsigned char>& p = picture.rgb;
    std::size_t bright = 0;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3)
        if (p[i] > level && p[i + 1] > level && p[i + 2] > level) ++bright;
    return bright;
}

::testing::AssertionResult ShotsShowAndDiffer(const Picture& first, const Picture& second, double minDistinct,
                                              double minChanged) {
    // Emptiness and size are checked first because ChangedShare answers 1.0 for such pairs, which
    // would pass as a change.
    if (first.empty() || second.empty()) return ::testing::AssertionFailure() << "a shot was not taken";
    if (first.rgb.size() != second.rgb.size())
        return ::testing::AssertionFailure() << "the shots differ in size";
    const double distinct = DistinctShare(first);
    // Equality fails too, so a limit of 0 still demands a pixel that stands out.
    if (!(distinct > minDistinct))
        return ::testing::AssertionFailure()
               << "the first shot is almost one flat colour (" << distinct << ")";
    const double changed = ChangedShare(first, second);
    if (!(changed > minChanged))
        return ::testing::AssertionFailure()
               << "only " << changed << " of the pixels changed between the shots";
    return ::testing::AssertionSuccess();
}

// Lets draw work as if the panel's corner were (0, 0): the vertices it adds are shifted by origin
// afterwards. Only vertices move, so the clip rectangle is pushed in final coordinates, and one
// pushed inside draw would stay unshifted.
void DrawInPanel(ImDrawList* drawList, vec2 origin, vec2 clipSize, const std::function<void()>& draw) {
    drawList->PushClipRect(ImVec2(origin.x, origin.y), ImVec2(origin.x + clipSize.x, origin.y + clipSize.y));
    // Vertices already in the list belong to earlier drawing and must not move.
    const int first = drawList->VtxBuffer.Size;
    draw();
    for (int v = first; v < drawList->VtxBuffer.Size; ++v) {
        drawList->VtxBuffer[v].pos.x += origin.x;
        drawList->VtxBuffer[v].pos.y += origin.y;
    }
    drawList->PopClipRect();
}

ScreenshotWindow::ScreenshotWindow(ivec2 size) {
    params.windowMaximized = false;
    params.windowSize = size;
    params.assetFolder = std::string(WILDMERE_SOURCE_DIR) + "/assets";
}

bool ScreenshotWindow::run(int frames, const std::function<void(int)>& frame) {
    // Works on a copy, so the frame limit and callback set here do not stay in params.
    RunnerParams runner = params;
    runner.framesToRun = frames;
    runner.screenshotPath.clear();
    int count = 0;
    runner.callbacks.showGui = [&] {
        // The frame before is drawn (and shot) before this one's callback runs, as a test reading its
        // pictures expects; the game itself draws a frame while it builds the next.
        RunWithGlContext([] {});
        if (frame) frame(count);
        ++count;
    };
    // Each run reports only its own shots.
    _saved = true;
    // A window that cannot open at all (the virtual display still starting, or busy with another
    // client) is tried again until it opens or a generous deadline passes: on a loaded machine the
    // display may take long to take one more client. A run that drew frames is never repeated.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        const bool opened = RunApp(runner);
        // A retry happens only while count is still 0, so frame sees indices from 0 whichever
        // attempt opens the window.
        if (opened || count > 0) return opened && _saved;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // How often to try again, not how long to wait: the deadline is the only limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

bool ScreenshotWindow::shootLast(const std::string& name, int frames, const std::function<void(int)>& frame) {
    return run(frames, [&](int i) {
        if (frame) frame(i);
        // Indices start at 0, so with 10 frames the shot is queued in the call for index 9, after
        // that frame's own drawing.
        if (i + 1 == frames) shoot(name);
    });
}

void ScreenshotWindow::shoot(const std::string& name) {
    // The draw callback receives this entry's address and runs after shoot has returned, so
    // entries must stay in place when further shots are added.
    _pending.push_back({this, name});
    // The foreground list is drawn last, so its callback reads the finished frame from the back
    // buffer before it is shown.
    ImGui::GetForegroundDrawList()->AddCallback(
        [](const ImDrawList*, const ImDrawCmd* command) {
            // A draw callback is a plain function pointer and cannot capture, so the window
            // travels inside the entry.
            ReadBack(*static_cast<const Pending*>(command->UserCallbackData));
        },
        &_pending.back());
}

void ScreenshotWindow::ReadBack(const Pending& pending) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Picture picture;
    picture.width = viewport[2];
    picture.height = viewport[3];
    // Nothing can be read from an empty viewport: no picture is stored under the name, and run
    // returns false.
    if (picture.width <= 0 || picture.height <= 0) {
        pending.window->_saved = false;
        return;
    }
    std::vector<unsigned char> raw(picture.pixelCount() * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // With an alignment of 4, rows would be padded: 5 pixels take 15 bytes but would be written as
    // 16, overrunning raw. The previous value is put back for the rendering that follows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL rows run bottom up.
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    picture.rgb.resize(raw.size());
    // In a picture 3 rows high, output row 0 comes from raw row 2.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(picture.height - 1 - y) * row, row,
                    picture.rgb.data() + static_cast<std::size_t>(y) * row);
    ScreenshotWindow& window = *pending.window;
    // The picture is kept even if its file could not be written, so it can still be measured,
    // though run returns false.
    if (!SavePicture(picture, window.path(pending.name))) window._saved = false;
    window._pictures[pending.name] = std::move(picture);
}

// An unknown name gives a shared empty picture instead of an error. The reference follows the
// name: a later shot under it replaces the contents.
const Picture& ScreenshotWindow::picture(const std::string& name) const {
    static const Picture none;
    const auto found = _pictures.find(name);
    return found == _pictures.end() ? none : found->second;
}

} // namespace Process::Testing
