#pragma once
// The reflection pass: the camera mirrored in the water plane, rendered into a 1024 x 1024 target.
#include "engine/water/CullFrustum.h"
#include "engine/water/WaterTarget.h"

namespace Zelta::Water {

class CXBoxSample;

class CReflection : public ICullFrustum {
public:
    explicit CReflection(const CXBoxSample& camera) : m_Camera(camera) {}
    int IsReflection() const override { return 1; }
    const Mat4& GetView() const override { return m_View; }
    const Mat4& GetProjection() const override;
    const Mat4& GetViewProjection() const override { return m_ViewProjection; }
    // The mirror about the plane y = height applied before the camera's view.
    void Reflect(float height);

    zeWaterTarget target;

private:
    const CXBoxSample& m_Camera;
    Mat4 m_View;
    Mat4 m_ViewProjection;
};

}  // namespace Zelta::Water
