#pragma once
// What to scatter along a spline: where to start and stop, how far apart, and the groups of
// entities placed at every point.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {
class zeCrossSectionDesc;
}  // namespace Zelta::Mesh

namespace Zelta::Spline {

class zeEntityGroup;

class zeDistributeEntityDesc {
public:
    explicit zeDistributeEntityDesc(std::wstring name) : Name(std::move(name)) {}
    virtual ~zeDistributeEntityDesc() = default;

    std::wstring Name;
    std::int32_t Mode = 0;
    std::vector<zeEntityGroup*> Groups;  // not owned
    // Profiles across the path in increasing position; not owned.
    std::vector<Mesh::zeCrossSectionDesc*> CrossSections;
    Vec4 StartNode{0, 0, 0, 0};
    Vec4 EndNode{9, 1, 9, 1};
    // x: across, as a fraction of the cross-section length; z: along, as a fraction of the
    // spline length.
    Vec3 StartMin{0, 0, 0};
    Vec3 StartMax{0, 0, 0};
    Vec3 EndMin{1, 1, 1};
    Vec3 EndMax{1, 1, 1};
    // Distances: x across, z along.
    Vec3 SpacingMin{10, 0, 10};
    Vec3 SpacingMax{10, 0, 10};
    std::uint8_t Unused = 0;
};

}  // namespace Zelta::Spline
