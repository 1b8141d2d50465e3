/*
 * Carries an animation's name and file name, both copied from the constructor's arguments, so the
 * record does not depend on the caller's strings.
 */
#pragma once
// The creation record of "zeBonesAnimation".
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::Mesh {

class zeDescBonesAnimation : public zeIParameters {
public:
    zeDescBonesAnimation(const std::wstring& name, const std::wstring& fileName) : m_Name(name), m_FileName(fileName) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_FileName;
};

}  // namespace Zelta::Mesh
