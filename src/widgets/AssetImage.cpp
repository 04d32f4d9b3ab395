/*
 * Decodes PNG files to RGBA pixels, uploads them as OpenGL textures and draws them through ImGui.
 * One map from name to texture id serves both ways in: MakeAssetImageTextures fills it ahead of
 * time, and ImageFromAsset fills it at a picture's first drawing. An id of 0 marks a name already
 * tried without success. Decoding touches neither the map nor OpenGL, which is what lets it run on
 * another thread.
 */
#include "widgets/AssetImage.h"

#include "app/AppRunner.h"
#include "base/Log.h"
#include "base/ProcessReset.h"

#include <GL/gl.h>
#include <imgui.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <map>

namespace Process {

namespace {

// By name; 0: could not be read (tried once, logged once). Only the GUI's thread reads and writes it.
std::map<std::string, GLuint>& Textures() {
    static std::map<std::string, GLuint> textures;
    // The textures belong to a window's context, which is gone by the next test.
    WILDMERE_PROCESS_RESET("the asset images' textures", [] { textures.clear(); });
    return textures;
}

// Where the context is current.
GLuint MakeTexture(const DecodedAssetImage& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // OpenGL's default minifying filter expects mipmaps; none are made here, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.get());
    return texture;
}

GLuint TextureOf(const std::string& name) {
    std::map<std::string, GLuint>& textures = Textures();
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    MakeAssetImageTextures({DecodeAssetImage(name)});
    return textures[name];
}

} // namespace

DecodedAssetImage DecodeAssetImage(const std::string& name) {
    DecodedAssetImage image;
    image.name = name;
    const std::string path = AssetFolder() + name;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, matching the upload format; `channels` only
    // receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr) {
        LOG_ERROR("Can't read the picture '{:s}': {:s}", path, stbi_failure_reason());
        return image;
    }
    // The last copy of the picture to go frees the pixels, through the library that allocated
    // them.
    image.pixels = std::shared_ptr<unsigned char>(pixels, [](unsigned char* bytes) { stbi_image_free(bytes); });
    return image;
}

void MakeAssetImageTextures(const std::vector<DecodedAssetImage>& images) {
    if (!HasMainWindow()) return;
    std::map<std::string, GLuint>& textures = Textures();
    std::vector<const DecodedAssetImage*> readable;
    for (const DecodedAssetImage& image : images) {
        if (textures.count(image.name)) continue;
        // Entered before the upload, so an unreadable picture keeps its 0 and a name listed twice
        // is skipped the second time.
        textures[image.name] = 0;
        if (image.pixels) readable.push_back(&image);
    }
    if (readable.empty()) return;
    std::vector<GLuint> made(readable.size(), 0);
    // The lambda writes to locals by reference and `made` is read right after, so it must have
    // finished when this call returns. The map itself is updated outside it, on the calling
    // thread.
    RunWithGlContext([&] {
        for (size_t i = 0; i < readable.size(); ++i)
            made[i] = MakeTexture(*readable[i]);
    });
    for (size_t i = 0; i < readable.size(); ++i)
        textures[readable[i]->name] = made[i];
}

bool ImageFromAsset(const std::string& name, vec2 size) {
    if (!HasMainWindow() || ImGui::GetCurrentContext() == nullptr) return false;
    const GLuint texture = TextureOf(name);
    if (texture == 0) return false;
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), ImVec2(size.x, size.y));
    return true;
}

} // namespace Process
