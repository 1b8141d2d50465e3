#pragma once
// A wind that sways the vegetation and the grass: one of the manager's preset winds.
#include <string>

namespace Zelta::ProceduralGardens {

class zeIWind {
public:
    virtual ~zeIWind() = default;
    virtual const std::wstring& GetName() const = 0;
};

}  // namespace Zelta::ProceduralGardens
