#pragma once
// One train-format model file: its name, settings and per-item lists.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/CoasterSettings.h"

namespace Zelta {

class zeTrainFile {
public:
    explicit zeTrainFile(std::wstring fileName) : m_FileName(std::move(fileName)) {}

    std::wstring m_FileName;
    std::wstring m_Text1;
    std::wstring m_Text2;
    std::int32_t m_Value = 0;
    std::uint8_t m_Flag = 0;
    std::vector<std::int32_t> m_List;
    std::vector<bool> m_Flags;
    zeCoasterSettings m_Settings;
    std::int32_t m_Value2 = 0;
    Vec3 m_Triple{0, 0, 0};
};

}  // namespace Zelta
