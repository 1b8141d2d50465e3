#pragma once
// The geometry resource every mesh kind draws from: parts with their vertex and triangle
// counts, boxes and centres, shared by name through the mesh manager's registries. A part index
// outside 0 .. part count - 1 makes the getters return 0 or null and the setters 0 without a
// change; the operations returning a pointer into a part then return the first part's.
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"

namespace Zelta {
struct MeshDesc;
class zeIProcess;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeIMeshData {
public:
    virtual ~zeIMeshData() = default;
    virtual const std::wstring& GetName() const = 0;
    // Static mesh data: 1 once the parts loaded.
    virtual std::int32_t IsValid() const = 0;
    virtual std::int32_t GetPartCount() const = 0;
    virtual std::int32_t GetPartVertexCount(std::int32_t part) const = 0;
    virtual std::int32_t GetPartTriangleCount(std::int32_t part, std::int32_t level = 0) const = 0;
    // How many copies of the parts the buffers hold.
    virtual std::int32_t GetCopyCount() const = 0;
    virtual const BoundingBox* GetBoundingBox() const = 0;
    virtual const BoundingBox* GetPartBoundingBox(std::int32_t part) const = 0;
    // Static mesh data: the grid mode and the four grid counts; each kind names its own five.
    virtual std::int32_t GetGridMode() const = 0;
    virtual std::int32_t GetCopiesX() const = 0;
    virtual std::int32_t GetCopiesY() const = 0;
    virtual std::int32_t GetSectionsX() const = 0;
    virtual std::int32_t GetSectionsY() const = 0;
    virtual const Vec3* GetPartCentre(std::int32_t part) const = 0;
    // Writes the part's position into `out` and returns it (zero for generated kinds).
    virtual Vec3* GetPartPosition(Vec3* out, std::int32_t part) const = 0;
    // Each kind's own step (static mesh data: nothing, 1).
    virtual int Update() = 0;
    // The caller's record from the creation record (static and skinned data: the mesh description).
    virtual MeshDesc* GetMeshDescription() const = 0;
    virtual std::int32_t GetPartValue0(std::int32_t part) const = 0;
    virtual int SetPartValue0(std::int32_t part, std::int32_t value) = 0;
    virtual float GetPartValue1(std::int32_t part) const = 0;
    virtual int SetPartValue1(std::int32_t part, float value) = 0;
    virtual float GetPartValue2(std::int32_t part) const = 0;
    virtual int SetPartValue2(std::int32_t part, float value) = 0;
    // A second list of the data (static data: attached objects; generated kinds: their levels).
    virtual std::int32_t GetListCount() const = 0;
    // Each kind's own second step (static mesh data: nothing, 1).
    virtual int UpdateList() = 0;
    // Not range-checked.
    virtual void* GetListEntry(std::int32_t index) const = 0;
    virtual int SetIntValue(std::int32_t value) = 0;
    // -1 at creation in static mesh data.
    virtual std::int32_t GetIntValue() const = 0;
};

// False for a level whose part files did not load: it holds no triangles and draws nothing.
inline bool HasTriangles(const zeIMeshData& data) {
    for (std::int32_t part = 0; part < data.GetPartCount(); ++part)
        if (data.GetPartTriangleCount(part) > 0) return true;
    return false;
}

}  // namespace Zelta::Mesh
