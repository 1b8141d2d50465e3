#pragma once
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {

// Creates a bare transform node ("zeNode").
class zeDescNode : public zeIParameters {
public:
    explicit zeDescNode(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
};

}  // namespace Zelta
