#pragma once
// A view the water renders the scene from: the camera's own, its mirror image for the reflection
// or the camera's again for the refraction.
#include "engine/core/MathHelpers.h"

namespace Zelta::Water {

class ICullFrustum {
public:
    virtual ~ICullFrustum() = default;
    // 1 for the reflection, 0 otherwise.
    virtual int IsReflection() const { return 0; }
    virtual const Mat4& GetView() const = 0;
    virtual const Mat4& GetProjection() const = 0;
    virtual const Mat4& GetViewProjection() const = 0;
};

}  // namespace Zelta::Water
