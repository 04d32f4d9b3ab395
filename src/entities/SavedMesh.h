#pragma once
// The "mesh" key of an animal that saves its own posed mesh. The record's check asks only for an
// object: a mesh the reader refuses is logged and the animal keeps the mesh it was built with, which
// its kind then dresses afresh from the kind's file (a save is never refused for one damaged body).
#include "animation/MeshJson.h"
#include "base/Log.h"
#include "serialization/RecordDescription.h"

namespace Process {

template <class T> void AddSavedMesh(RecordDescription<T>& record, Mesh T::*member, const char* meshFile) {
    record.custom(
        "mesh", [member](const T& t, JSONAllocator& a) { return MeshToJSON(t.*member, a); },
        [member, meshFile](const JSONValue& j, T& t) {
            if (std::string error = MeshFromJSON(j, t.*member); !error.empty())
                LOG_ERROR("Dropped the saved mesh of an animal ({:s}): {:s}", meshFile, error);
        },
        [](const char* key, const JSONValue& j) -> std::string {
            return j.IsObject() ? std::string() : RecordKindError(key, "an object");
        });
}

} // namespace Process
