#pragma once
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta::Camera {

// Creates a camera ("zeCamera"): rotation (yaw, pitch, roll) and a vertical field of view, in
// radians.
class zeDescCamera : public zeIParameters {
public:
    zeDescCamera(std::wstring name, const Vec3& position, const Vec3& rotation, float nearPlane, float farPlane,
                 float fieldOfView, float aspectRatio)
        : m_Name(std::move(name)),
          m_Position(position),
          m_Rotation(rotation),
          m_NearPlane(nearPlane),
          m_FarPlane(farPlane),
          m_FieldOfView(fieldOfView),
          m_AspectRatio(aspectRatio) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    Vec3 m_Position;
    Vec3 m_Rotation;
    float m_NearPlane;
    float m_FarPlane;
    float m_FieldOfView;
    float m_AspectRatio;
};

}  // namespace Zelta::Camera
