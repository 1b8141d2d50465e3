#pragma once
// One train-format model file: its name, settings and per-item lists.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/CoasterSettings.h"

namespace Zelta {

class zeIMaterial;

class zeTrainFile {
public:
    explicit zeTrainFile(std::wstring fileName) : m_FileName(std::move(fileName)) {}

    std::wstring m_FileName;
    // The item's display name: its header's name, or its description when the name is empty.
    std::wstring m_Name;
    std::wstring m_Text2;
    std::int32_t m_Value = 0;
    std::uint8_t m_Loaded = 0;  // 1 once its models are in the current scene
    zeIMaterial* m_LoadedMaterial = nullptr;  // a material item's material in the current scene
    std::vector<std::int32_t> m_MeshDescList;
    std::vector<bool> m_PlaceFlags;
    zeCoasterSettings m_Settings;
    std::int32_t m_Value2 = 0;
    Vec3 m_StationOffset{0, 0, 0};
};

}  // namespace Zelta
