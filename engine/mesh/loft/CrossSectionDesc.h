#pragma once
// One profile of a loft strand: a 2-D shape spline and the fraction of the strand's rings from
// which it applies. The shape's steps give the ring points (x across, y up), their up vectors the
// normals, their forward vectors the tangents and their distances the arc length around.
#include <string>

#include "engine/core/MathHelpers.h"

namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

namespace Zelta::Mesh {

class zeCrossSectionDesc {
public:
    zeCrossSectionDesc(std::wstring name, Spline::zeISpline* shape, float position)
        : Name(std::move(name)), Shape(shape), Position(position) {}
    virtual ~zeCrossSectionDesc() = default;

    std::wstring Name;
    Spline::zeISpline* Shape = nullptr;  // not owned
    float Position = 0.0f;
    Vec3 Scale{1, 1, 1};
};

}  // namespace Zelta::Mesh
