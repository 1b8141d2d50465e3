#pragma once
// One part of a mesh entity as drawn: its material and its mesh data.
namespace Zelta {
class zeIMaterial;
}

namespace Zelta::Mesh {

class zeIMeshData;

class zeIMeshGroup {
public:
    virtual ~zeIMeshGroup() = default;
    virtual zeIMaterial* GetMaterial() = 0;
    // Groups holding one mesh data per level of detail give the level-0 data.
    virtual zeIMeshData* GetMeshData() = 0;
};

}  // namespace Zelta::Mesh
