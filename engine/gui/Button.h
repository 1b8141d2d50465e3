#pragma once
// A push or toggle button of a menu page.
#include <string>

#include "engine/core/Parameters.h"
#include "engine/gui/Control.h"

namespace Zelta::GUI {

class zeIButton : public zeIControl {};

struct zeDescButton final : zeIParameters {
    std::wstring m_Name;

    explicit zeDescButton(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
