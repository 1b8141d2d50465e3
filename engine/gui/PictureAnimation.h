#pragma once
// A picture that steps through several materials.
#include <string>
#include <vector>

#include "engine/core/Parameters.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeIPictureAnimation : public Mesh::zeIMesh {};

struct zeDescPictureAnimation final : zeIParameters {
    std::wstring m_Name;
    std::vector<std::wstring> m_Strings;

    zeDescPictureAnimation(std::wstring name, std::vector<std::wstring> strings)
        : m_Name(std::move(name)), m_Strings(std::move(strings)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
