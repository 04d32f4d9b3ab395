#pragma once
// Pictures from the asset folder drawn as GUI images. Each file is read and uploaded once per run;
// without a window (headless tests) or when the file cannot be read, nothing is drawn.
#include "base/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Process {

// Draws the whole picture at the cursor, at `size` pixels, white tint, no border. Returns whether
// something was drawn.
bool ImageFromAsset(const std::string& name, vec2 size);

// A picture read and decoded ahead of its first drawing, not yet a texture: the reading and decoding
// need no window, so they may run on any thread (the start decodes the menu's pictures while the
// window opens). No pixels when the file could not be read (logged at the decoding).
struct DecodedAssetImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::shared_ptr<unsigned char> pixels; // RGBA, rows top first
};
DecodedAssetImage DecodeAssetImage(const std::string& name);

// Makes the textures of pictures decoded ahead, where the window's context is current (waits for the
// frame in flight), so their first ImageFromAsset neither reads the file nor waits for the driver. A
// picture that could not be read is remembered as such. Without a window nothing is made.
void MakeAssetImageTextures(const std::vector<DecodedAssetImage>& images);

} // namespace Process
