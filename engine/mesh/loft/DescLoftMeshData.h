#pragma once
// The creation record of one material group of a loft. The strand descriptions are the
// caller's; the mesh data copies each one.
#include <string>
#include <vector>

#include "engine/core/Parameters.h"
#include "engine/mesh/loft/LoftDesc.h"

namespace Zelta {
struct MeshDesc;
}  // namespace Zelta

namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

namespace Zelta::Mesh {

class zeDescLoftMeshData : public zeIParameters {
public:
    zeDescLoftMeshData(std::wstring name_, Spline::zeISpline* path_, std::vector<const zeLoftDesc*> strands_,
                       MeshDesc* meshDesc_)
        : name(std::move(name_)), path(path_), strands(std::move(strands_)), meshDesc(meshDesc_) {}

    const std::wstring& GetName() const override { return name; }

    std::wstring name;
    Spline::zeISpline* path;                 // not owned
    std::vector<const zeLoftDesc*> strands;  // not owned
    MeshDesc* meshDesc;                      // not owned; may be null
};

}  // namespace Zelta::Mesh
