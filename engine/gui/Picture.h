#pragma once
// A screen-space picture: textured quads drawn in the GUI pass. Its drawing and instances come
// with the display widgets; the manager creates, finds and destroys it by name.
#include <string>

#include "engine/core/Parameters.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeIPicture : public Mesh::zeIMesh {};

struct zeDescPicture final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_MaterialName;

    zeDescPicture(std::wstring name, std::wstring material) : m_Name(std::move(name)), m_MaterialName(std::move(material)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
