// Alone with the other Xlib source in its folder: Xlib's macros (None, Bool, Status, ...) must not
// reach other sources of a combined unit.
#include "display/DisplayGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace Process::Testing {

namespace {

// Where a colour channel's mask starts and how many bits it has, to scale any visual's channel to 8
// bits (a 24-bit display has 8-bit channels, so this is a plain shift there).
struct GrabChannel {
    int shift = 0;
    int bits = 0;
    explicit GrabChannel(unsigned long mask) {
        if (mask == 0) return;
        while (!(mask & 1UL)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1UL) {
            mask >>= 1;
            ++bits;
        }
    }
    unsigned char of(unsigned long pixel) const {
        if (bits == 0) return 0;
        const unsigned long value = (pixel >> shift) & ((1UL << bits) - 1UL);
        if (bits >= 8) return static_cast<unsigned char>(value >> (bits - 8));
        return static_cast<unsigned char>(value * 255UL / ((1UL << bits) - 1UL));
    }
};

} // namespace

bool GrabDisplayRgb(const std::string& displayName, int& width, int& height, std::vector<unsigned char>& rgb) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    bool grabbed = false;
    if (XGetWindowAttributes(display, root, &attributes) && attributes.width > 0 && attributes.height > 0) {
        XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned int>(attributes.width),
                                  static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            const GrabChannel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
            width = image->width;
            height = image->height;
            rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
            unsigned char* out = rgb.data();
            // A 32-bit pixel in the machine's own byte order is read directly (the usual case, and a
            // million calls of XGetPixel would cost more than the rest of the look); anything else
            // goes through Xlib's own reading.
            const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                                  static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytes_per_line);
                if (direct && image->red_mask == 0xff0000UL && image->green_mask == 0xff00UL &&
                    image->blue_mask == 0xffUL) {
                    // Blue, green, red and a spare byte: the 24-bit display's own layout.
                    for (int x = 0; x < width; ++x, out += 3) {
                        out[0] = row[x * 4 + 2];
                        out[1] = row[x * 4 + 1];
                        out[2] = row[x * 4];
                    }
                    continue;
                }
                for (int x = 0; x < width; ++x, out += 3) {
                    unsigned long pixel = 0;
                    if (direct) {
                        const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
                        pixel = static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
                                static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
                    } else {
                        pixel = XGetPixel(image, x, y);
                    }
                    out[0] = red.of(pixel);
                    out[1] = green.of(pixel);
                    out[2] = blue.of(pixel);
                }
            }
            XDestroyImage(image);
            grabbed = true;
        }
    }
    XCloseDisplay(display);
    return grabbed;
}

} // namespace Process::Testing
