#pragma once
// A block of text drawn from a texture of characters and their advance widths.
#include <cstdint>
#include <string>

#include "engine/core/Parameters.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeIFont : public Mesh::zeIMesh {};

struct zeDescFont final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_Text;
    std::wstring m_MaterialName;
    std::wstring m_DataFile;
    std::int32_t m_Picture = 0, m_Centre = 0, m_PerLine = 0, m_Lines = 0;

    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
