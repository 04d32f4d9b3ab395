#pragma once
// One mesh per (file, scale), read from the asset folder's "meshes/" on first use and kept for the
// life of the cache. Animals copy the cached mesh and pose their copy. A file that is missing, empty,
// not JSON or not a valid mesh is reported once (logged with the file name and the reason) and cached
// as an empty mesh, so later requests neither retry nor report again.
#include "animation/Mesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Process {

class MeshCache {
  public:
    MeshCache();
    // A copy or a move starts without the recent answers, which name the meshes of the cache they came from.
    MeshCache(const MeshCache& other) : meshes_(other.meshes_), errors_(other.errors_) {}
    MeshCache(MeshCache&& other) noexcept
        : meshes_(std::move(other.meshes_)), errors_(std::move(other.errors_)) {
        other.recent_ = {};
    }
    MeshCache& operator=(const MeshCache& other) {
        meshes_ = other.meshes_;
        errors_ = other.errors_;
        recent_ = {};
        return *this;
    }
    MeshCache& operator=(MeshCache&& other) noexcept {
        meshes_ = std::move(other.meshes_);
        errors_ = std::move(other.errors_);
        recent_ = {};
        other.recent_ = {};
        return *this;
    }
    // The mesh of "meshes/" + fileName in `assetFolder` (which ends in '/'), scaled uniformly by `scale`
    // (animations too) when that is not 1. The reference stays valid while the cache lives.
    Mesh& load(const std::string& assetFolder, const std::string& fileName, float scale);
    // The texts of every failed load, in order; for tests and the log.
    const std::vector<std::string>& errors() const { return errors_; }
    size_t size() const { return meshes_.size(); }

  private:
    Mesh& find(const std::string& assetFolder, const std::string& fileName, float scale); // load, by the key
    std::unordered_map<std::string, Mesh> meshes_;
    std::vector<std::string> errors_;
    // The last few answers by the file name and the scale's bits, which decide the key: a step asks for
    // the same meshes again and again, and formatting the key costs far more than comparing a name. The
    // meshes stay where they are in the map for the life of the cache.
    struct Recent {
        std::string fileName;
        uint32_t scale = 0;
        Mesh* mesh = nullptr;
    };
    std::array<Recent, 4> recent_{};
    std::size_t nextRecent_ = 0;
};

// "deer.json" at 0.75 gives "deer.json_0.750000".
std::string MeshCacheKey(const std::string& fileName, float scale);
// Reads and checks one mesh file; on failure returns an empty mesh and the reason in `error`.
Mesh LoadMeshFile(const std::string& path, const std::string& fileName, std::string& error);

} // namespace Process
