#pragma once
// One level of detail of a primitive part. A level other than the first is used from its switch
// distance on; its triangle count is the fraction times the part's vertex count.
#include <string>

namespace Zelta::Mesh {

class zePrimitiveLODDesc {
public:
    zePrimitiveLODDesc(std::wstring name_, float distance_, float triangleFraction_)
        : name(std::move(name_)), distance(distance_), triangleFraction(triangleFraction_) {}
    virtual ~zePrimitiveLODDesc() = default;

    std::wstring name;
    float distance;
    float triangleFraction;
};

}  // namespace Zelta::Mesh
