// The mesh manager's creation of engine tracks.
#include <memory>

#include "engine/mesh/DescTrack.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/Track.h"

namespace Zelta::Mesh {

// Only gathers the arguments into a record; no material, options or points are looked up in this
// body.
zeITrack* zeMeshManager::CreateTrack(const std::wstring& name, const std::wstring& mainMaterial,
                                     const std::wstring& fenceMaterial, const std::wstring& roadMaterial,
                                     const std::wstring& optionsPath, const std::wstring& sidePoints,
                                     const std::wstring& middlePoints, const std::wstring& fullPoints,
                                     const std::wstring& offsetPoints, const std::wstring& fencePoints, int deferred,
                                     zeIEventManager* eventManager) {
    // All ten record arguments are wide strings, so the compiler cannot catch two in the wrong
    // order: fenceMaterial comes third, fencePoints last. A new one must be placed to match the
    // zeDescTrack constructor.
    return CreateAs<zeITrack>(
        std::make_unique<zeDescTrack>(name, mainMaterial, fenceMaterial, roadMaterial, optionsPath, sidePoints,
                                      middlePoints, fullPoints, offsetPoints, fencePoints),
        deferred, eventManager);
}

}  // namespace Zelta::Mesh
