#pragma once
// One level of detail of a loft strand: from which camera distance it is used and how many path
// steps lie between two of its rings.
#include <string>

namespace Zelta::Mesh {

class zeLoftLODDesc {
public:
    zeLoftLODDesc(std::wstring name, float distance, float spacing, float unused = 1.0f)
        : Name(std::move(name)), Distance(distance), Spacing(spacing), Unused(unused) {}
    virtual ~zeLoftLODDesc() = default;

    std::wstring Name;
    float Distance = 0.0f;
    float Spacing = 1.0f;
    float Unused = 1.0f;
};

}  // namespace Zelta::Mesh
