#pragma once
// The switches and levels of a static mesh's group, on top of zeIMeshGroup.
#include <cstdint>

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeIMeshData;

class zeIStaticGroup {
public:
    virtual ~zeIStaticGroup() = default;
    // Not range-checked.
    virtual zeIMeshData* GetLevelMeshData(std::int32_t level) = 0;
    virtual int SetShadows(std::int32_t on) = 0;
    virtual std::int32_t GetShadows() = 0;
    virtual int SetReflection(std::int32_t on) = 0;
    virtual std::int32_t GetReflection() = 0;
    virtual int SetRefraction(std::int32_t on) = 0;
    virtual std::int32_t GetRefraction() = 0;
    // 0 excludes the part from ray picking.
    virtual int SetPickable(std::int32_t on) = 0;
    virtual std::int32_t GetPickable() = 0;
    virtual int SetObjectMap(std::int32_t on) = 0;
    virtual std::int32_t GetObjectMap() = 0;
    virtual MeshDesc* GetMeshDescription() = 0;
    virtual std::int32_t GetLevelCount() = 0;
};

}  // namespace Zelta::Mesh
