#pragma once
// Meshes may be drawn farther out than the camera's far plane: for one pass the plane moves out to
// the mesh's draw distance, and it comes back when the scope ends.
#include "engine/core/Camera.h"

namespace Zelta::Mesh {

class zeFarPlaneScope {
public:
    zeFarPlaneScope(zeICamera* camera, float drawDistance)
        : m_Camera(camera),
          m_FarPlane(camera ? camera->GetFarPlane() : 0.0f),
          m_Widened(camera && drawDistance > m_FarPlane) {
        if (m_Widened) m_Camera->SetFarPlane(drawDistance);
    }
    ~zeFarPlaneScope() {
        if (m_Widened) m_Camera->SetFarPlane(m_FarPlane);
    }
    zeFarPlaneScope(const zeFarPlaneScope&) = delete;
    zeFarPlaneScope& operator=(const zeFarPlaneScope&) = delete;

private:
    zeICamera* m_Camera;
    float m_FarPlane;
    bool m_Widened;
};

}  // namespace Zelta::Mesh
