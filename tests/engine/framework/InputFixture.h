/*
 * Gives engine tests a controlled world in which input and controllers can run frame by frame. The
 * InputTest fixture puts its own clock, input source and desktop in place of the process-wide ones
 * before it starts the root, and unhooks them after shutdown because they are members that die
 * with the fixture. The fakes store what they are given and answer from public fields, so a test
 * sets fields, runs the code and reads the fields or logs back. They simulate nothing: a force
 * added to a body does not change its velocity. SetUp does not initialise the input manager; a
 * test scripts its devices first and then calls Manager().
 */
#pragma once
// Input tests: a scripted input source, the root with its core managers, a recording desktop for
// the framework, and fakes for what the controllers move and ask (bodies, nodes, terrain, the
// aim marker, a pick responder). Everything is shut down after each test.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/Node.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StopWatch.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/AimMarker.h"
#include "engine/framework/Controller.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/terrain/Terrain.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/Clock.h"
#include "sys/os/ErrorSink.h"
#include "sys/window/Messages.h"
#include "sys/window/RecordingDesktopSystem.h"
#include "sys/window/RecordingWindow.h"

namespace Zelta::testing {

using Root = ::Zelta::Zelta;
using Input::zeInputManager;
using Input::zeInputManagerPlatform;

// Both answers come from the public fields; the coordinates and the ray passed in are ignored.
class FakeTerrain final : public zeITerrain {
public:
    std::optional<float> height;
    zePickResult ray;  // what the ray test answers
    int rayTests = 0;

    // The call is counted before it is answered, so rayTests includes rays answered with a miss.
    // The caller's own buffer is filled and returned.
    zePickResult* Pick(zePickResult* result, const zePickRay&) override {
        ++rayTests;
        *result = ray;
        return result;
    }
    // An empty height stands for no ground: the result is 0 and *out keeps the caller's value. The
    // other two pointers are not written in either case.
    int GetHeightAt(float* out, float*, float, float, Vec3*) override {
        if (!height) return 0;
        *out = *height;
        return 1;
    }
};

// Position, velocity and forces are independent here: a test that wants the body to move has to
// set the position itself.
class FakeBody final : public zeIPhysicsBox {
public:
    Vec3 position, velocity, angularVelocity, size{2, 2, 2};
    Mat4 rotation;
    Vec3 forces;  // summed since the last ClearForces
    std::vector<Vec3> forceLog;
    int contacts = 0;
    float lastContactDepth = 0;

    // Resets the force sum and its log together so they keep matching; the contact count and last
    // depth carry on.
    void ClearForces() {
        forces = {};
        forceLog.clear();
    }
    Vec3 GetPosition() override { return position; }
    int SetPosition(float x, float y, float z) override {
        position = {x, y, z};
        return 1;
    }
    Mat4 GetRotation() override { return rotation; }
    int SetRotation(const Mat4& r) override {
        rotation = r;
        return 1;
    }
    Vec3 GetLinearVelocity() override { return velocity; }
    int SetLinearVelocity(float x, float y, float z) override {
        velocity = {x, y, z};
        return 1;
    }
    const Vec3* GetAngularVelocity() override { return &angularVelocity; }
    int SetAngularVelocity(float x, float y, float z) override {
        angularVelocity = {x, y, z};
        return 1;
    }
    // SetForce and AddTorque report success but leave no trace, so forces and forceLog reflect
    // AddForce calls alone.
    int SetForce(float, float, float) override { return 1; }
    int AddForce(float x, float y, float z) override {
        forces += Vec3{x, y, z};
        forceLog.push_back({x, y, z});
        return 1;
    }
    int AddTorque(float, float, float) override { return 1; }
    float GetMass() override { return 1.0f; }
    int AddContact(const Vec3&, const Vec3&, float depth, float, float, float, const Vec3&) override {
        ++contacts;
        lastContactDepth = depth;
        return 1;
    }
    Vec3 GetSize() override { return size; }
};

// Vectors are kept exactly as passed, without normalising. The visibility, enabled and local
// position setters return 1 and drop their value, so their getters keep giving the same answer.
class FakeNode final : public zeINode {
public:
    std::wstring name = L"Node";
    Vec3 position, direction{0, 0, 1}, up{0, 1, 0}, scale{1, 1, 1};
    BoundingBox box{};
    std::vector<Vec3> positions;  // every SetPosition

    const std::wstring& GetName() const override { return name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return nullptr; }
    BoundingBox* GetBoundingBox() override { return &box; }
    Vec3 GetPosition() override { return position; }
    // Logs each move made through the interface; a test that assigns position directly adds no
    // entry.
    int SetPosition(float x, float y, float z) override {
        position = {x, y, z};
        positions.push_back(position);
        return 1;
    }
    Vec3* GetDirection() override { return &direction; }
    int SetDirection(float x, float y, float z) override {
        direction = {x, y, z};
        return 1;
    }
    Vec3* GetUp() override { return &up; }
    int SetUp(float x, float y, float z) override {
        up = {x, y, z};
        return 1;
    }
    Vec3* GetScale() override { return &scale; }
    int SetScale(float x, float y, float z) override {
        scale = {x, y, z};
        return 1;
    }
    int GetVisible() override { return 1; }
    int SetVisible(int) override { return 1; }
    int GetEnabled() override { return 1; }
    int SetEnabled(int) override { return 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }
};

class FakeMarker final : public zeIAimMarker {
public:
    std::vector<Vec4> colours;
    int SetColour(float r, float g, float b, float a) override {
        colours.push_back({r, g, b, a});
        return 1;
    }
};

// Answers the pick event on its hub with what `answer` says about the root's current query.
class PickResponder final : public zeProcess {
public:
    // A copy of the root's pick inputs at the moment of the event, so later picks do not change
    // entries already logged.
    struct Query {
        zePickRay ray;
        BoundingBox box;
        std::int32_t mode;
        std::int32_t boxUsed;
    };
    std::function<zePickResult(const Query&)> answer;
    std::vector<Query> queries;
    zeEventManager hub;

    // The handler is bound to this object's address and sits on its own member hub, so a responder
    // must not be copied or moved after construction.
    PickResponder() {
        m_Name = L"Picker";
        hub.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&PickResponder::OnPick>(this), this, 0, kUnlimitedLifetime,
                          0.0f, -1, true);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    void OnPick() {
        // The event carries no arguments: the ray, mode and box are read from the root, and the
        // answer goes back through the root too.
        Root& root = *Root::GetInstance();
        Query q{*root.GetPickRay(), {}, root.GetPickMode(), root.IsPickBoxUsed()};
        root.GetPickBox(q.box);
        queries.push_back(q);
        // Without an answer function the query is still logged, but the root's pick result is left
        // as it was.
        if (answer) root.SetPickResult(answer(q));
    }
};

// Fields not set here keep the defaults of zePickResult. The default normal points along +y, as on
// level ground.
inline zePickResult Hit(const Vec3& position, const Vec3& normal = {0, 1, 0}, std::int32_t type = 0,
                        std::int32_t part = 0) {
    zePickResult r;
    r.hit = 1;
    r.position = position;
    r.normal = normal;
    r.type = type;
    r.part = part;
    return r;
}

class InputTest : public ::testing::Test {
protected:
    // The clock, input source and desktop go in before the root is initialised, so start-up
    // already runs on them.
    void SetUp() override {
        sys::os::SetClock(&clock);
        sys::input::SetInputSource(&input);
        D3DAppPlatform platform;
        platform.desktop = &desktop;
        D3DAppSetPlatform(platform);
        root = Root::GetInstance();
        root->Initialise();
        root->SetWidth(800);
        root->SetHeight(600);
        // Drops whatever start-up reported, so Errors() holds only what the test itself caused.
        sink.Clear();
    }
    // PeekInstance gives null for a manager that does not exist, so none is created just to be
    // shut down.
    void TearDown() override {
        if (auto* m = zeInputManager::PeekInstance()) m->Shutdown();
        if (Root* r = Root::PeekInstance()) r->Shutdown();
        if (auto* m = ::Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = ::Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = ::Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = ::Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        // The root is looked up a second time, so an instance present after the managers have gone
        // is shut down as well.
        if (Root* r = Root::PeekInstance()) r->Shutdown();
        D3DAppDestroyState();
        D3DAppSetPlatform({});
        // These flags and the system keyboard are global and would otherwise leak into the next
        // test; with g_AppActive left at 0, for instance, its devices would not be read.
        g_AppActive = 1;
        g_MouseOverView = 0;
        g_QuitRequested = 0;
        sys::input::SystemKeyboard().Clear();
        // The source and clock are members of this fixture, so the global pointers must be cleared
        // before it is destroyed.
        sys::input::SetInputSource(nullptr);
        sys::os::SetClock(nullptr);
    }

    // The manager, initialised on the scripted devices.
    zeInputManager* Manager() {
        zeInputManager* manager = Input::GetInputManager();
        manager->Init();
        return manager;
    }
    // Looks the manager up on every call, so it still reaches the current pad after a test shuts
    // one manager down and starts another.
    zeVirtualPad& Pad() { return *Input::GetInputManager()->GetPadState(0); }
    // The framework's mouse-button flags, as the view's messages set them.
    void SetMouseButtons(bool left, bool right) {
        // One flag word carries the state of both buttons, so the same message serves for press
        // and release: (false, false) sends 0.
        const std::uintptr_t keys = (left ? sys::window::MK_LBUTTON : 0u) | (right ? sys::window::MK_RBUTTON : 0u);
        D3DAppWndProc(nullptr, sys::window::WM_LBUTTONDOWN, keys, 0);
    }
    zeICamera* MakeCamera() {
        return ::Zelta::Camera::zeCameraManager::GetInstance()->CreateCamera(
            L"Camera 1", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0471976f, 4.0f / 3.0f, 0, nullptr);
    }
    std::vector<std::wstring> Errors() const { return sink.Texts(); }

    sys::os::ManualClock clock{1000000, 0};
    sys::os::RecordingErrorSink sink;
    // Must stay declared after sink: it is then constructed from a finished sink and destroyed
    // before it.
    sys::os::ScopedErrorSink scopedSink{sink};
    sys::input::ScriptedInput input;
    sys::window::RecordingDesktopSystem desktop;
    Root* root = nullptr;
};

}  // namespace Zelta::testing
