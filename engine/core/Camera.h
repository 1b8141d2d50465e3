#pragma once
// A named viewpoint and lens that keeps its view and projection matrices up to date on every
// change and answers whether a box can be seen.
#include <cstdint>
#include <string>

#include "engine/core/Node.h"

namespace Zelta {

class zeICamera : public zeINode {
public:
    using zeINode::Reset;
    // Back to the default lens and the orientation of the stored angles.
    virtual int Reset() = 0;
    virtual int GetFlag() = 0;
    virtual int SetRotation(const Vec3* rotation) = 0;
    virtual int SetMode(int mode) = 0;
    virtual int SetPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) = 0;
    virtual int SetOrthographic(float width, float height, float nearPlane, float farPlane) = 0;
    virtual int SetSwitch(std::uint8_t value) = 0;
    virtual int SetNearPlane(float value) = 0;
    virtual float GetNearPlane() = 0;
    virtual int SetFarPlane(float value) = 0;
    virtual float GetFarPlane() = 0;
    virtual Vec3* GetRotation() = 0;
    // Copies the matrix only: position, axes and the visibility test keep their values.
    virtual int SetViewMatrix(const Mat4& matrix) = 0;
    virtual Mat4* GetViewMatrix() = 0;
    virtual int SetProjectionMatrix(const Mat4& matrix) = 0;
    virtual Mat4* GetProjectionMatrix() = 0;
    // Conservative: a box that straddles the volume counts as visible. The volume is the
    // perspective one even for an orthographic lens.
    virtual bool IsInFrustum(const BoundingBox* box) = 0;
    virtual float GetFieldOfView() = 0;
    virtual int SetFieldOfView(float value) = 0;
    virtual float GetAspectRatio() = 0;
    virtual int SetAspectRatio(float value) = 0;
    virtual std::uint8_t IsOrthographic() = 0;
};

namespace Camera {

class zeCamera : public zeICamera, public zeProcess, public zeEventManager {
public:
    // What the visibility test uses, rebuilt with the matrices.
    struct zeFrustum {
        Vec3 eye, forward, right, up;
        float horizontalFactor = 0, verticalFactor = 0, nearPlane = 0, farPlane = 0;
    };

    // From a zeDescCamera; without one the camera reports it and is not built.
    explicit zeCamera(const zeIParameters* descriptor);
    // The manager forgets a current camera that goes.
    ~zeCamera() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override { return m_Position; }
    int SetPosition(float x, float y, float z) override;
    Vec3* GetDirection() override { return &m_Direction; }
    int SetDirection(float x, float y, float z) override;
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override;
    Vec3* GetScale() override { return &m_Scale; }
    int SetScale(float x, float y, float z) override;
    int GetVisible() override { return 1; }
    int SetVisible(int) override { return 1; }
    int GetEnabled() override { return 0; }
    int SetEnabled(int) override { return 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    int Reset() override;
    int GetFlag() override { return 1; }
    int SetRotation(const Vec3* rotation) override;
    int SetMode(int mode) override;
    int SetPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) override;
    int SetOrthographic(float width, float height, float nearPlane, float farPlane) override;
    int SetSwitch(std::uint8_t value) override;
    int SetNearPlane(float value) override;
    float GetNearPlane() override { return m_NearPlane; }
    int SetFarPlane(float value) override;
    float GetFarPlane() override { return m_FarPlane; }
    Vec3* GetRotation() override { return &m_Rotation; }
    int SetViewMatrix(const Mat4& matrix) override;
    Mat4* GetViewMatrix() override { return &m_ViewMatrix; }
    int SetProjectionMatrix(const Mat4& matrix) override;
    Mat4* GetProjectionMatrix() override { return &m_ProjectionMatrix; }
    bool IsInFrustum(const BoundingBox* box) override;
    float GetFieldOfView() override { return m_FieldOfView; }
    int SetFieldOfView(float value) override;
    float GetAspectRatio() override { return m_AspectRatio; }
    int SetAspectRatio(float value) override;
    std::uint8_t IsOrthographic() override { return m_Orthographic; }

    const zeFrustum& GetFrustum() const { return m_Frustum; }
    int GetMode() const { return m_Mode; }
    std::uint8_t GetSwitch() const { return m_Switch; }

protected:
    void RebuildOrientation();
    void RebuildView();
    void RebuildProjection();

private:
    Vec3 m_Position;
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Rotation;
    int m_Mode = 1;
    float m_FieldOfView = 0;
    float m_AspectRatio = 0;
    float m_NearPlane = 0;
    float m_FarPlane = 0;
    float m_OrthoWidth = 5;
    float m_OrthoHeight = 5;
    std::uint8_t m_Orthographic = 0;
    Mat4 m_ViewMatrix;
    Mat4 m_ProjectionMatrix;
    std::uint8_t m_Switch = 0;
    zeFrustum m_Frustum;
    BoundingBox m_BoundingBox{};
    Vec3 m_Scale{0, 0, 0};
};

}  // namespace Camera
}  // namespace Zelta
