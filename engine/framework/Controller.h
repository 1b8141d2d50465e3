#pragma once
// Motion controllers turn pad 0 into movement: each frame a controller reads the pad and the
// root's frame factor and moves a camera, a flying node or a body. zeController is their common
// base: the stored state, the height probe, the aim picking and the shared steps of the vehicle
// and first-person controllers.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeIPhysics;
class zeITerrain;
class zeINode;
class zeIAimMarker;
class zeICamera;
struct zeVirtualPad;
struct zePickResult;

class zeIController {
public:
    virtual ~zeIController() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Update() = 0;
    virtual int SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    virtual int SetSpeed(float speed) = 0;
    virtual float GetSpeed() const = 0;
    virtual Vec3 GetPosition() const = 0;
    virtual int SetPosition(float x, float y, float z) = 0;
    virtual Vec3* GetDirection() = 0;
    virtual int SetDirection(float x, float y, float z) = 0;
    virtual Vec3* GetUp() = 0;
    virtual int SetUp(float x, float y, float z) = 0;
    virtual zeIEventManager* GetPickEventManager() const = 0;
    virtual int SetPickEventManager(zeIEventManager* manager) = 0;
    virtual float GetTurnGain() const = 0;
    virtual int SetTurnGain(float gain) = 0;
    virtual bool GetSlowMotion() const = 0;
    virtual int SetSlowMotion(bool slowMotion) = 0;
};

namespace Input {

class zeController : public zeIController, public zeProcess, public zeEventManager {
public:
    // From a zeDescController; without one the controller reports it and is not built.
    explicit zeController(const zeIParameters* descriptor);
    // Tells its own subscribers it goes (shutdown event) first.
    ~zeController() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Update() override;
    int SetActive(bool active) override;
    bool IsActive() const override { return m_Active != 0; }
    int SetSpeed(float speed) override;
    float GetSpeed() const override { return m_Speed; }
    Vec3 GetPosition() const override { return m_Position; }
    int SetPosition(float x, float y, float z) override;
    Vec3* GetDirection() override { return &m_Direction; }
    int SetDirection(float x, float y, float z) override;
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override;
    zeIEventManager* GetPickEventManager() const override { return m_PickEventManager; }
    int SetPickEventManager(zeIEventManager* manager) override;
    float GetTurnGain() const override { return m_TurnGain; }
    int SetTurnGain(float gain) override;
    bool GetSlowMotion() const override { return m_SlowMotion != 0; }
    int SetSlowMotion(bool slowMotion) override;

    virtual int SetCursorEntity(zeINode* entity);
    virtual zeINode* GetCursorEntity() const { return m_CursorEntity; }
    virtual int SetAimMarker(zeIAimMarker* marker);
    // Stores the point and moves the cursor entity, if any, to (x - 128, y - 128, 0) truncated.
    virtual int SetScreenPoint(float x, float y);
    virtual Vec2 GetScreenPoint() const { return m_ScreenPoint; }
    // Values kept for callers; apart from the aim flag nothing here reads them.
    virtual int SetUserFlag(int flag);
    virtual Vec3* GetUserVector() { return &m_UserVector; }
    virtual int SetUserLimit(float limit);
    virtual int SetUserMode(int mode);
    virtual int SetUserValueX(float value);
    virtual int SetUserValueY(float value);
    virtual int SetUserValueZ(float value);
    virtual int SetUserIndex(int index);
    virtual int SetAimEnabled(int enabled);
    virtual int SetUserOffset(float x, float y, float z);
    virtual float GetUserScale() const { return m_BoostMeter; }

    // Subscribes Update to the manager's update event for good.
    int RegisterEvents(zeIEventManager* manager) override;

    // The ground height + 5 under a point, from the height source or else a pick query; -1.0
    // without an answer.
    float HeightProbe(float x, float y, float z);
    // Aims the camera ray through the screen point, fills the pad's aim fields and colours the
    // aim marker; nothing without a marker or with aiming off.
    int AimPicking();

    // For tests and readers.
    const Vec3& GetAngles() const { return m_Angles; }
    std::uint8_t IsGrounded() const { return m_Grounded; }
    const Vec3& GetGroundNormal() const { return m_GroundNormal; }
    float GetBoostMeter() const { return m_BoostMeter; }
    const Vec3& GetBodyDirection() const { return m_BodyDirection; }
    const Vec3& GetMoveDirection() const { return m_MoveDirection; }
    float GetSteer() const { return m_Steer; }
    Vec2 GetEdge() const { return {m_EdgeX, m_EdgeY}; }
    int SetMouseAim(bool x, bool y);

protected:
    // Pad 0 of the input manager.
    static zeVirtualPad& Pad();
    static float FrameFactor();
    static zeICamera* CurrentCamera();
    static int DeviceKind();
    // -sign(v) * max(|v| - 0.24, 0) with the controller, -v with keyboard and mouse.
    static float ShapedStick(float value);
    void DeriveAngles();
    // The root's pick query: clears the result, sets mode and ray, asks the pick event manager.
    const zePickResult* Pick(int mode, const Vec3& start, const Vec3& end);

    // The vehicle steps shared by the car and the hover tank.
    int GroundFollowing(const Vec3& p, float a, float b);
    void GroundClamp();
    void BodyFrame(float f);
    int ScreenPointStep(const char* file, int line);
    // The body's rotation from a direction and up (inverse look-at), its angular velocity zero.
    void OrientBody(const Vec3& direction, const Vec3& up);
    // Position, direction and up from the body's position and rotation.
    void ReadBody();
    // The current camera takes the controller's position, direction and up.
    int PlaceCamera();
    // The move direction: the facing turned about up towards where the left stick points.
    int SteerMoveDirection();
    // A quadratic drag against the body's horizontal velocity.
    void Drag();
    // The body frame's turn from the smoothed steering; k scales the steering input.
    void Steer(float k);

    int m_PadIndex = 0;
    zeIPhysics* m_LinkedObject = nullptr;
    zeITerrain* m_HeightSource = nullptr;
    zeINode* m_CursorEntity = nullptr;
    zeIAimMarker* m_AimMarker = nullptr;
    float m_Speed = 0;
    Vec3 m_UserOffset;
    Vec3 m_MoveDirection;
    float m_Steer = 0;
    std::uint8_t m_UserFlag = 0;
    Vec2 m_ScreenPoint{400.0f, 300.0f};
    float m_CreationTime = 0;
    Vec3 m_UserVector;
    float m_UserLimit = 1000.0f;
    int m_UserMode = 0;
    Vec3 m_UserValues;
    int m_UserIndex = 0;
    int m_AimEnabled = 1;
    Vec3 m_GroundNormal{0, 1, 0};
    std::uint8_t m_Initialised = 0;
    Vec3 m_BodyDirection{0, 0, 1};
    Vec3 m_BodyUp{0, 1, 0};
    float m_Rates[6] = {};
    float m_RollLeans[2] = {}, m_RollLeanRates[2] = {};
    float m_PitchLeans[2] = {}, m_PitchLeanRates[2] = {};
    float m_EdgeX = 0, m_EdgeY = 0;
    std::uint8_t m_MouseAimX = 0, m_MouseAimY = 1;
    std::uint8_t m_Grounded = 0, m_JumpLatch = 0;
    float m_JumpTime = 0;
    std::uint8_t m_HopState = 0;
    float m_HopTime = 0;
    float m_BoostMeter = 1.0f;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    zeIEventManager* m_PickEventManager = nullptr;
    std::uint8_t m_Active = 1;
    float m_TurnGain = 1.0f;
    Vec3 m_Angles;
    std::uint8_t m_SlowMotion = 0;
    Vec3 m_LookDirection{0, 0, 1};
    float m_TargetSpeed = 0;
    // A failed terrain ray test is reported once, and again only after a frame whose test did
    // not fail.
    bool m_TerrainErrorShown = false;

private:
    void OnUpdateEvent() { Update(); }
};

}  // namespace Input
}  // namespace Zelta
