#pragma once
// A group of options of which one is chosen.
#include <string>

#include "engine/core/Parameters.h"
#include "engine/gui/Control.h"

namespace Zelta::GUI {

class zeIRadioButton : public zeIControl {};

struct zeDescRadioButton final : zeIParameters {
    std::wstring m_Name;

    explicit zeDescRadioButton(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
