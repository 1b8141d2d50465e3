#pragma once
// What an entity tells its mesh data about one file of a level: the file, where the part sits
// and, for static mesh data, its scale and rotation (yaw, pitch, roll). A resource id of 0 or
// more names a model of the program's "Meshes" resources instead of a file.
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {

struct zeMeshDataPartRecord {
    std::wstring m_FileName;
    Vec3 m_Position{0.0f, 0.0f, 0.0f};
    Vec3 m_Scale{1.0f, 1.0f, 1.0f};
    Vec3 m_Rotation{0.0f, 0.0f, 0.0f};
    std::int32_t m_ResourceId = -1;
};

}  // namespace Zelta::Mesh
