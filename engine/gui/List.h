#pragma once
// A list of text items with optional pictures and a scroll bar.
#include <string>

#include "engine/core/Parameters.h"
#include "engine/gui/Control.h"

namespace Zelta::GUI {

class zeIList : public zeIControl {};

struct zeDescList final : zeIParameters {
    std::wstring m_Name;

    explicit zeDescList(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
