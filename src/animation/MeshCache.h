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
    // A copy or a move of the cache starts without them, since they name the meshes of the cache they
    // came from (and a moved-from cache forgets its own).
    struct Recents {
        std::array<Recent, 4> entries{};
        std::size_t next = 0;
        Recents() = default;
        Recents(const Recents&) {}
        Recents(Recents&& other) noexcept { other.clear(); }
        Recents& operator=(const Recents&) {
            clear();
            return *this;
        }
        Recents& operator=(Recents&& other) noexcept {
            clear();
            other.clear();
            return *this;
        }
        void clear() {
            entries = {};
            next = 0;
        }
    };
    Recents recent_;
};

// "deer.json" at 0.75 gives "deer.json_0.750000".
std::string MeshCacheKey(const std::string& fileName, float scale);
// Reads and checks one mesh file; on failure returns an empty mesh and the reason in `error`.
Mesh LoadMeshFile(const std::string& path, const std::string& fileName, std::string& error);

} // namespace Process
