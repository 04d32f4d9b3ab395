/*
 * Turns a file name and a scale into a shared mesh, reading the file on the first request for that
 * key. A request enters through load, which compares a few recent answers, and goes on to find,
 * which looks in the map and on a miss reads, stores and scales the mesh. Both hand out references
 * into the map, whose elements stay put when it grows, so entries must not be erased while callers
 * or the recent answers point at them.
 */
#include "animation/MeshCache.h"

#include "animation/MeshJson.h"
#include "base/Log.h"
#include "serialization/SaveDocument.h"

#include <fmt/format.h>

#include <bit>
#include <cstdio>

namespace Process {

MeshCache::MeshCache() {
    meshes_.max_load_factor(1.0f);
    meshes_.reserve(8);
}

std::string MeshCacheKey(const std::string& fileName, float scale) {
    std::string key = fmt::format("{}_{:f}", fileName, static_cast<double>(scale));
    if (key.size() > 511) key.resize(511);
    return key;
}

Mesh LoadMeshFile(const std::string& path, const std::string& fileName, std::string& error) {
    std::string text;
    if (std::string e = ReadFileBytes(path, text); !e.empty()) {
        error = "Failed to load mesh json file: " + fileName + ": " + e;
        return {};
    }
    if (text.empty()) {
        error = "Failed to load mesh json file: " + fileName;
        return {};
    }
    Mesh mesh;
    if (std::string e = MeshFromJSONText(text, mesh); !e.empty()) {
        error = "Failed to parse mesh json file " + fileName + ", error: " + e;
        return {};
    }
    // The pose starts as the rest joints, whatever pose the file carries.
    mesh.pose = mesh.joints;
    return mesh;
}

Mesh& MeshCache::load(const std::string& assetFolder, const std::string& fileName, float scale) {
    const auto scaleBits = std::bit_cast<uint32_t>(scale);
    // The null test skips unused slots, whose empty name and zero scale could otherwise match a
    // request. Comparing bits lets a NaN scale match itself.
    for (const Recent& r : recent_.entries)
        if (r.mesh != nullptr && r.scale == scaleBits && r.fileName == fileName) return *r.mesh;
    Mesh& found = find(assetFolder, fileName, scale);
    Recent& r = recent_.entries[recent_.next];
    // Slots are overwritten in turn: 0, 1, 2, 3, then 0 again.
    recent_.next = (recent_.next + 1) % recent_.entries.size();
    r.fileName = fileName;
    r.scale = scaleBits;
    r.mesh = &found;
    return found;
}

Mesh& MeshCache::find(const std::string& assetFolder, const std::string& fileName, float scale) {
    const std::string key = MeshCacheKey(fileName, scale);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    std::string error;
    // Only plain file names: a name from outside input must not leave the mesh folder.
    Mesh mesh;
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName.find("..") != std::string::npos) {
        error = "Failed to load mesh json file: " + fileName + ": not a plain file name";
    } else {
        mesh = LoadMeshFile(assetFolder + "meshes/" + fileName, fileName, error);
    }
    Mesh& cached = meshes_[key] = std::move(mesh);
    if (!error.empty()) {
        LOG_ERROR("error loading mesh: {}", error);
        // Also on the standard output: a broken installation shows itself in a terminal at once.
        std::printf("error loading mesh: %s\n", error.c_str());
        std::fflush(stdout);
        errors_.push_back(error);
    }
    // Runs once per stored mesh, since a later hit returns above; scaling again would compound.
    if (scale != 1.0f) cached.scaleUniform(scale);
    return cached;
}

} // namespace Process
