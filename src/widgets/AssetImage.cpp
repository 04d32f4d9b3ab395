#include "widgets/AssetImage.h"

#include "AppRunner.h"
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

// 0: could not be read (tried once, logged once).
GLuint TextureOf(const std::string& name) {
    static std::map<std::string, GLuint> textures;
    // The textures belong to a window's context, which is gone by the next test.
    WILDMERE_PROCESS_RESET("the asset images' textures", [] { textures.clear(); });
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    GLuint texture = 0;
    const std::string path = AssetFolder() + name;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        LOG_ERROR("Can't read the picture '{:s}': {:s}", path, stbi_failure_reason());
    } else {
        RunWithGlContext([&] {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        });
        stbi_image_free(pixels);
    }
    textures[name] = texture;
    return texture;
}

} // namespace

bool ImageFromAsset(const std::string& name, vec2 size) {
    if (!HasMainWindow() || ImGui::GetCurrentContext() == nullptr) return false;
    const GLuint texture = TextureOf(name);
    if (texture == 0) return false;
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), ImVec2(size.x, size.y));
    return true;
}

} // namespace Process
