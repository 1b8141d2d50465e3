/*
 * Carries nothing but a name, taken by value and moved in, so the record owns its text.
 */
#pragma once
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {

// Creates a world ("zeWorld").
class zeDescWorld : public zeIParameters {
public:
    explicit zeDescWorld(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
};

}  // namespace Zelta
