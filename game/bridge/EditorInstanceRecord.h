#pragma once
// One object a tool shows in the 3-D view and edits: the engine mesh behind it, the preview and
// world instances that show it, and the transform, texture and classification values the tool
// edits. Lists hold it by value; it owns nothing (the mesh and instances are their managers').
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class zeIInstance;
struct MeshDesc;
struct MeshPart;
namespace Mesh {
class zeIStaticMesh;
}
}  // namespace Zelta

struct EditorInstanceRecord {
    // Part types: the scenery builder's property grid offers them by these numbers.
    static constexpr std::int32_t kFrame = 1, kSeat = 2, kAxel = 3, kWheelTop = 4, kWheelBottom = 5, kWheelOuter = 6,
                                  kWheelInner = 7, kSafetyBar = 8, kGuestSit = 9, kGuestStand = 10;

    // Into the scene's materials; -1 when the object takes its material from m_SourceDesc.
    std::int32_t m_MaterialIndex = 0;
    Zelta::Mesh::zeIStaticMesh* m_pMesh = nullptr;
    Zelta::zeIInstance* m_pInstance = nullptr;   // the preview's
    Zelta::zeIInstance* m_pInstance2 = nullptr;  // the world's, at the cursor
    Zelta::Vec3 m_Position{0, 0, 0};
    Zelta::Vec3 m_Rotation{0, 0, 0};  // yaw, pitch, roll in radians
    Zelta::Vec3 m_Scale{1, 1, 1};
    float m_TextureScale[2] = {1.0f, 1.0f};  // U, V
    std::int32_t m_ObjectType = 0;           // 0 "Default", 1 "Train"
    std::int32_t m_PartType = kFrame;
    // The description a copied object came from, and a part whose colour follows the object's;
    // null otherwise.
    Zelta::MeshDesc* m_SourceDesc = nullptr;
    Zelta::MeshPart* m_SourcePart = nullptr;
};
