#pragma once
// One mesh per (file, scale), read from the asset folder's "meshes/" on first use and kept for the
// life of the cache. Animals copy the cached mesh and pose their copy. A file that is missing, empty,
// not JSON or not a valid mesh is reported once (logged with the file name and the reason) and cached
// as an empty mesh, so later requests neither retry nor report again.
#include "animation/Mesh.h"

#include <string>
#include <unordered_map>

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
    std::unordered_map<std::string, Mesh> meshes_;
    std::vector<std::string> errors_;
};

// "deer.json" at 0.75 gives "deer.json_0.750000".
std::string MeshCacheKey(const std::string& fileName, float scale);
// Reads and checks one mesh file; on failure returns an empty mesh and the reason in `error`.
Mesh LoadMeshFile(const std::string& path, const std::string& fileName, std::string& error);

} // namespace Process
