#pragma once
// One drawn copy of a skinned part: an element with its own rig, so every copy animates on its
// own, and two flags the game layer keeps on it (the engine does not read them).
#include <cstdint>
#include <string>

#include "engine/core/Element.h"
#include "engine/mesh/skinned/BonesRig.h"
#include "engine/mesh/MeshManagerBonesLibrary.h"

namespace Zelta::Mesh {

class zeIBonesElement {
public:
    virtual ~zeIBonesElement() = default;
    virtual int SetFlagB(std::int32_t value) = 0;
    virtual std::int32_t GetFlagB() = 0;
    virtual int SetFlagA(std::int32_t value) = 0;
    virtual std::int32_t GetFlagA() = 0;
    // Sets flag B to 0 when it is not 0.
    virtual int ClearFlagB() = 0;
    virtual zeBonesRig* GetRig() = 0;
};

class zeBonesElement : public zeIBonesElement, public zeElement {
public:
    // The rig is named after the element with " BonesRig" and holds `boneCount` bones.
    zeBonesElement(const std::wstring& name, zeIGroup* owner, const Vec3& pivot, const Vec3& offset,
                   const BoundingBox& box, const Vec3& position, std::int32_t boneCount);
    ~zeBonesElement() override;

    int SetFlagB(std::int32_t value) override;
    std::int32_t GetFlagB() override { return m_FlagB; }
    int SetFlagA(std::int32_t value) override;
    std::int32_t GetFlagA() override { return m_FlagA; }
    int ClearFlagB() override;
    zeBonesRig* GetRig() override { return &m_Rig; }

private:
    std::int32_t m_FlagA = 0;
    std::int32_t m_FlagB = 0;
    zeMeshManagerBonesLibrary m_Library;
    zeBonesRig m_Rig;
};

}  // namespace Zelta::Mesh
