#pragma once
// The creation record of a project.
#include <string>

#include "engine/core/Parameters.h"
#include "engine/project/Project.h"

namespace Zelta::Project {

class zeDescProject : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_FileName;  // empty: nothing to load
    zeILoadingScreen* m_LoadingScreen = nullptr;
    zeFileCallback m_CoasterReader;
    zeFileCallback m_CoasterWriter;
    zeNameConflictCallback m_NameConflict;
};

}  // namespace Zelta::Project
