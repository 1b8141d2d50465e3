#pragma once
// One segment of an engine track as a plan: its path spline and the track-surface
// cross-sections swept along it. The cross-sections belong to the track that made the record.
#include <string>
#include <vector>

namespace Zelta::Mesh {
class zeCrossSectionDesc;
}  // namespace Zelta::Mesh

namespace Zelta::Spline {

class zeISpline;

class ze2DSplineDesc {
public:
    ze2DSplineDesc(std::wstring name, zeISpline* spline, std::vector<Mesh::zeCrossSectionDesc*> crossSections)
        : Name(std::move(name)), Spline(spline), CrossSections(std::move(crossSections)) {}
    virtual ~ze2DSplineDesc() = default;

    std::wstring Name;
    zeISpline* Spline = nullptr;                           // not owned
    std::vector<Mesh::zeCrossSectionDesc*> CrossSections;  // not owned
};

}  // namespace Zelta::Spline
