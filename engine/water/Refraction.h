#pragma once
// The refraction pass: the camera's own view, rendered into a 512 x 512 target.
#include "engine/water/CullFrustum.h"
#include "engine/water/WaterTarget.h"

namespace Zelta::Water {

class CXBoxSample;

class CRefraction : public ICullFrustum {
public:
    explicit CRefraction(const CXBoxSample& camera) : m_Camera(camera) {}
    const Mat4& GetView() const override;
    const Mat4& GetProjection() const override;
    const Mat4& GetViewProjection() const override;

    zeWaterTarget target;

private:
    const CXBoxSample& m_Camera;
};

}  // namespace Zelta::Water
