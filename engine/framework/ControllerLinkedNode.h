/*
 * Offers the node-following camera both as an abstract interface and as the class that implements
 * it on top of zeController. The setters only store their values, so a change shows at the next
 * active Update, which runs CameraStep and through it RideAlong or Orbit.
 */
#pragma once
// The camera controller that follows a scene node: riding along with manual look (kind 0),
// orbiting it (kind 1) or rigidly attached (any other kind). It moves the current camera.
#include "engine/framework/Controller.h"

namespace Zelta {

class zeIControllerLinkedNode {
public:
    virtual ~zeIControllerLinkedNode() = default;
    virtual float GetDistance() const = 0;
    virtual int SetDistance(float distance) = 0;
    virtual zeINode* GetLinkedNode() const = 0;
    virtual int SetLinkedNode(zeINode* node) = 0;
    virtual Vec3 GetCameraAngles() const = 0;
    virtual int SetCameraAngles(float yaw, float pitch, float roll) = 0;
    // 1: the left stick turns the camera.
    virtual int SetMode(int manual) = 0;
    virtual Vec3 GetOrbitAngles() const = 0;
    virtual int SetOrbitAngles(float yaw, float pitch, float roll) = 0;
    virtual Vec3 GetAngleFollow() const = 0;
    virtual int SetAngleFollow(float yaw, float pitch, float roll) = 0;
    virtual Vec3 GetPositionFollow() const = 0;
    virtual int SetPositionFollow(float x, float y, float z) = 0;
    // The camera step.
    virtual int Update() = 0;
};

namespace Input {

class zeControllerLinkedNode : public zeIControllerLinkedNode, public zeController {
public:
    explicit zeControllerLinkedNode(const zeIParameters* descriptor);

    int Update() override;
    float GetDistance() const override { return m_Distance; }
    int SetDistance(float distance) override;
    zeINode* GetLinkedNode() const override { return m_LinkedNode; }
    int SetLinkedNode(zeINode* node) override;
    Vec3 GetCameraAngles() const override { return m_CameraAngles; }
    int SetCameraAngles(float yaw, float pitch, float roll) override;
    int SetMode(int manual) override;
    // 1 while the left stick turns the camera.
    int GetMode() const { return m_Manual; }
    Vec3 GetOrbitAngles() const override { return m_OrbitAngles; }
    int SetOrbitAngles(float yaw, float pitch, float roll) override;
    Vec3 GetAngleFollow() const override { return m_AngleFollow; }
    int SetAngleFollow(float yaw, float pitch, float roll) override;
    Vec3 GetPositionFollow() const override { return m_PositionFollow; }
    int SetPositionFollow(float x, float y, float z) override;

private:
    int CameraStep();
    // Fills all three results without reading them first; m_LinkedNode must not be null.
    void RideAlong(float f, Vec3& position, Vec3& direction, Vec3& up);
    // The position must hold the camera's present position on entry, because axes that do not
    // follow keep it.
    void Orbit(float f, Vec3& position, Vec3& direction, Vec3& up);

    // Comes from the descriptor record and has no setter.
    int m_FollowKind = 0;
    zeINode* m_LinkedNode = nullptr;
    // z runs along the node's direction and y along its up vector; the camera step does not apply
    // x.
    Vec3 m_Offset;
    // Yaw, pitch and roll in radians, written by the setter as well as by the camera step.
    Vec3 m_CameraAngles;
    Vec3 m_OrbitAngles;
    // Read by the orbit only.
    float m_Distance = 20.0f;
    std::uint8_t m_Manual = 1;
    // Factors on the node's yaw, pitch and roll, applied once at least one of them is 0: 0, 1, 1
    // ignores the node's yaw.
    Vec3 m_AngleFollow{1, 1, 1};
    Vec3 m_PositionFollow{1, 1, 1};
};

}  // namespace Input
}  // namespace Zelta
