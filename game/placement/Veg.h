#pragma once
// A tree or hedge of the vegetation catalogue.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/placement/XMLMesh.h"
#include "game/placement/XMLVeg.h"

class zeGame::zeVeg {
public:
    virtual ~zeVeg() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::vector<zeXMLMesh> m_Meshes;
    std::vector<zeXMLVeg> m_Vegs;
    std::uint8_t m_Loaded = 0;  // its meshes' descriptions are in the current scene
};

namespace Zelta {
struct SceneRecord;
class zeIWorld;
namespace Project {
class zeIProject;
}
}  // namespace Zelta

// Brings the item's entries into `scene` (one of the current scene table's): textures, a branch
// and a leaf description per entry, children linked by name, engine meshes built. A scene that
// already has a description named like the first entry is taken to hold the item.
void LoadVegetationItem(zeGame::zeVeg& veg, Zelta::SceneRecord& scene, Zelta::Project::zeIProject* project,
                        Zelta::zeIWorld* world);
