/*
 * Keeps two records of the render states, requested and applied, and sends the device the
 * difference. Setters write the requested record and mark it dirty; ApplyStates passes each
 * changed value to a virtual device setter, which the platform class turns into a device call.
 * PushStates and PopStates save and bring back records on a small stack. The lighting constants
 * take a separate path: they are stored when set, and the platform's Render uploads the light
 * direction, ambient colour and fog range once per call, after the render event has been
 * dispatched.
 */
#include "engine/core/RenderStateManager.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/SceneRecord.h"
#include "sys/gfx/Device.h"

namespace Zelta::RenderState {
namespace {
// The row number is the index GetPreset takes: GetPreset(3) returns the row that starts 0.0, 0.2.
constexpr float kPresets[zeRenderStateManager::kPresetCount][8] = {
    {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},     {1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},     {0.0f, 0.2f, 0.0f, 0.0f, 0.2f, 0.0f, 0.2f, 0.2f},
    {0.0f, 1.0f, 0.0f, 0.75f, 0.25f, 0.75f, 0.25f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f},
    {1.0f, 0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f},     {0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f},
};

// The third value depends on end alone: (50, 2000) gives 1 / 1999, about 0.0005. An end of 1 would
// divide by zero.
Vec4 FogConstant(float start, float end) { return {start, end, 1.0f / (end - 1.0f), 0.0f}; }
}  // namespace

int zeRenderStateManager::zeRenderStateStatistics::Render() { return DrawStatisticsHeader(L"RenderState Statistics"); }

zeRenderStateManager::zeRenderStateManager() {
    m_Name = L"RenderStateManager";
    for (int i = 0; i < kPresetCount; ++i) {
        std::copy(std::begin(kPresets[i]), std::end(kPresets[i]), m_PresetValues[i]);
        // These pointers lead into the manager's own array, so what GetPreset returns is valid
        // only while the manager lives.
        m_Presets[i] = m_PresetValues[i];
    }
    SetDefaultConstants();
}

// Depth -1 means an empty stack. The requested and applied records and the shadow matrix are left
// as they are.
void zeRenderStateManager::SetDefaultConstants() {
    m_StackDepth = -1;
    m_Dirty = 0;
    m_LightDirection = {0.01f, 0.7f, 0.7f, 0.0f};
    m_LightColour = {1, 1, 1, 1};
    m_AmbientColour = {0.25f, 0.25f, 0.25f, 0.0f};
    m_Fog = FogConstant(50.0f, 2000.0f);
    m_FogColour = {1, 1, 1, 1};
    m_Colour2 = {1, 1, 1, 1};
}

int zeRenderStateManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeRenderStateStatistics());
    // The constructor has set these already; a second Init brings them back to the defaults.
    SetDefaultConstants();
    return 1;
}

int zeRenderStateManager::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeRenderStateManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    return 1;
}

int zeRenderStateManager::Reset() {
    // The event goes out before the event manager is cleared; the other way round, its listeners
    // would miss it.
    Dispatch(ZE_EVENT_RESET);
    ClearEventManager();
    ReleaseEventEntries();
    SetDefaultConstants();
    return 1;
}

int zeRenderStateManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    return 1;
}

// Compares with the requested record, not the applied one. Cull mode 3 set to 1 and back to 3
// leaves the manager dirty, but ApplyStates then finds no difference and sends nothing.
int zeRenderStateManager::Request(std::uint32_t zeRenderState::*field, std::uint32_t value) {
    if (m_Requested.*field == value) return 1;
    m_Requested.*field = value;
    m_Dirty = 1;
    return 1;
}

// Both apply routines walk this one list, so a new state must be added here to be sent. The
// setters are virtual and end up in the platform class. The shader switches are absent because
// their setters write both records directly.
template <class Fn>
void zeRenderStateManager::ForEachSentState(Fn&& fn) {
    using R = zeRenderState;
    using M = zeRenderStateManager;
    fn(&R::cullMode, &M::DeviceSetCullMode);
    fn(&R::alphaBlendEnable, &M::DeviceSetAlphaBlendEnable);
    fn(&R::srcBlend, &M::DeviceSetSrcBlend);
    fn(&R::destBlend, &M::DeviceSetDestBlend);
    fn(&R::alphaTestEnable, &M::DeviceSetAlphaTestEnable);
    fn(&R::alphaRef, &M::DeviceSetAlphaRef);
    fn(&R::alphaFunc, &M::DeviceSetAlphaFunc);
    fn(&R::zEnable, &M::DeviceSetZEnable);
    fn(&R::zWriteEnable, &M::DeviceSetZWriteEnable);
    // Its setter sends nothing; the entry is here so that the applied record, which GetPassFlag
    // reads, follows the request.
    fn(&R::passFlag, &M::DeviceSetPassFlag);
    fn(&R::zFunc, &M::DeviceSetZFunc);
}

int zeRenderStateManager::ApplyStates() {
    if (!m_Dirty) return 1;
    ForEachSentState([this](std::uint32_t zeRenderState::*field, auto setter) {
        // With only alphaRef changed from 0 to 128, ten entries return here and one device call is
        // made.
        if (m_Requested.*field == m_Applied.*field) return;
        (this->*setter)(m_Requested.*field);
        m_Applied.*field = m_Requested.*field;
    });
    m_Dirty = 0;
    return 1;
}

// Sends without comparing, so it also overwrites device states that were changed without going
// through this manager.
int zeRenderStateManager::ApplyAllStates() {
    ForEachSentState([this](std::uint32_t zeRenderState::*field, auto setter) {
        (this->*setter)(m_Requested.*field);
        m_Applied.*field = m_Requested.*field;
    });
    m_Dirty = 0;
    return 1;
}

// Saves the applied record: a request that hasn't been applied yet is not part of what is saved.
int zeRenderStateManager::PushStates() {
    // The depth is the index of the top record. Ten pushes take it from -1 to 9, and an eleventh
    // is turned away.
    if (m_StackDepth < -1 || m_StackDepth >= kStackDepth - 1) return 1;
    ++m_StackDepth;
    m_Stack[m_StackDepth] = m_Applied;
    return 1;
}

int zeRenderStateManager::PopStates() {
    if (m_StackDepth < 0 || m_StackDepth >= kStackDepth) return 1;
    // Replaces the whole requested record, so requests still waiting to be applied are dropped.
    m_Requested = m_Stack[m_StackDepth];
    --m_StackDepth;
    ApplyAllStates();
    return 1;
}

// Doesn't mark the manager dirty, as there is nothing to send; the getter returns the new value at
// once.
int zeRenderStateManager::SetShaderSwitchA(std::uint32_t value) {
    m_Requested.shaderSwitchA = m_Applied.shaderSwitchA = value;
    return 1;
}

int zeRenderStateManager::SetShaderSwitchB(std::uint32_t value) {
    m_Requested.shaderSwitchB = m_Applied.shaderSwitchB = value;
    return 1;
}

int zeRenderStateManager::SetLightDirection(float x, float y, float z) {
    m_LightDirection = {x, y, z, 0.0f};
    return 1;
}

int zeRenderStateManager::SetLightColour(const Vec4& colour) {
    m_LightColour = colour;
    return 1;
}

int zeRenderStateManager::SetAmbientColour(const Vec4& colour) {
    m_AmbientColour = colour;
    return 1;
}

// Only stored here; the shaders see the new range after the platform's next Render.
int zeRenderStateManager::SetFogRange(float start, float end) {
    m_Fog = FogConstant(start, end);
    return 1;
}

int zeRenderStateManager::SetFogColour(float r, float g, float b, float a) {
    m_FogColour = {r, g, b, a};
    return 1;
}

int zeRenderStateManager::SetColour2(float r, float g, float b, float a) {
    m_Colour2 = {r, g, b, a};
    return 1;
}

int zeRenderStateManager::SetShadowMatrix(const Mat4& matrix) {
    m_ShadowMatrix = matrix;
    return 1;
}

const float* zeRenderStateManager::GetPreset(int index) {
    if (index < 0 || index >= kPresetCount) return nullptr;
    return m_Presets[index];
}

// Takes the address of the scene pointer, so each level is checked before the next is read. It
// returns 1 even when nothing was loaded.
int zeRenderStateManager::SetEnvironment(SceneRecord* const* currentScene) {
    if (!currentScene || !*currentScene || !(*currentScene)->environment) return 1;
    const EnvironmentRecord& e = *(*currentScene)->environment;
    m_LightDirection = {e.lightDirection[0], e.lightDirection[1], e.lightDirection[2], 0.0f};
    m_LightColour = {e.lightColour[0], e.lightColour[1], e.lightColour[2], 1.0f};
    m_AmbientColour = {e.ambientColour[0], e.ambientColour[1], e.ambientColour[2], 0.0f};
    // Fog off pushes the fog out of sight rather than switching the shaders.
    m_Fog = e.fogEnabled == 1 ? FogConstant(e.fogStart, e.fogEnd) : FogConstant(1000000.0f, 1000000.0f);
    // The fourth component is 0 here, while the defaults use 1 and SetFogColour takes it from the
    // caller.
    m_FogColour = {e.fogColour[0], e.fogColour[1], e.fogColour[2], 0.0f};
    m_Colour2 = {e.colour2[0], e.colour2[1], e.colour2[2], 0.0f};
    return 1;
}

// The device part.

int zeRenderStateManagerPlatform::Init() {
    zeRenderStateManager::Init();
    if (!FrameDevice(NoDeviceReport::EveryCall)) return 1;
    // The records already hold these; the device is brought in line with them (depth function
    // excepted).
    DeviceSetCullMode(3);
    // These calls bypass the records. A default changed in zeRenderState must be changed here too,
    // or ApplyStates would compare against a value the device never received.
    DeviceSetAlphaBlendEnable(0);
    DeviceSetSrcBlend(2);
    DeviceSetDestBlend(1);
    DeviceSetAlphaTestEnable(0);
    DeviceSetAlphaFunc(7);
    DeviceSetAlphaRef(0);
    DeviceSetZEnable(1);
    DeviceSetZWriteEnable(1);
    return 1;
}

int zeRenderStateManagerPlatform::Render() {
    // The event comes first, so constants set by its listeners are in this call's upload.
    zeRenderStateManager::Render();
    if (!FrameDevice(m_NoDeviceWarning)) return 1;
    SetVertexShaderConstant(kRegZero, 0.0f, 0.0f, 0.0f, 0.0f);
    SetVertexShaderConstant(kRegConstants, 1.0f, 0.5f, 0.99f, 0.005f);
    const Vec4& light = *GetLightDirection();
    SetVertexShaderConstant(kRegLightDirection, light.x, light.y, light.z, light.w);
    const Vec4& ambient = *GetAmbientColour();
    SetVertexShaderConstant(kRegAmbientColour, ambient.x, ambient.y, ambient.z, ambient.w);
    const Vec4& fog = *GetFogRange();
    SetVertexShaderConstant(kRegFogRange, fog.x, fog.y, fog.z, fog.w);
    return 1;
}

int zeRenderStateManagerPlatform::Shutdown() {
    zeRenderStateManager::Shutdown();
    // The manager frees itself, and the singleton's destructor clears the instance pointer.
    // Callers must not touch it afterwards, and it must have been created with new, as GetInstance
    // does.
    delete this;
    return 1;
}

// Fills a single register of four floats. Without a device it does nothing and still returns 1.
int zeRenderStateManagerPlatform::SetVertexShaderConstant(std::uint32_t reg, float x, float y, float z, float w) {
    const float values[4] = {x, y, z, w};
    // Init and Render say when the device is missing; a state or constant on its own says nothing.
    if (sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::Silent))
        device->SetVertexShaderConstantF(reg, values, 1);
    return 1;
}

int zeRenderStateManagerPlatform::SetPixelShaderConstant(std::uint32_t reg, float x, float y, float z, float w) {
    const float values[4] = {x, y, z, w};
    if (sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::Silent))
        device->SetPixelShaderConstantF(reg, values, 1);
    return 1;
}

// Every device setter below goes through here. It doesn't touch the records, so calling such a
// setter directly leaves the applied record unaware of the new value.
int zeRenderStateManagerPlatform::Send(std::uint32_t state, std::uint32_t value) {
    if (sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::Silent))
        device->SetRenderState(static_cast<sys::gfx::D3DRENDERSTATETYPE>(state), value);
    return 1;
}

int zeRenderStateManagerPlatform::DeviceSetCullMode(std::uint32_t v) { return Send(sys::gfx::D3DRS_CULLMODE, v); }
int zeRenderStateManagerPlatform::DeviceSetAlphaBlendEnable(std::uint32_t v) {
    return Send(sys::gfx::D3DRS_ALPHABLENDENABLE, v);
}
int zeRenderStateManagerPlatform::DeviceSetSrcBlend(std::uint32_t v) { return Send(sys::gfx::D3DRS_SRCBLEND, v); }
int zeRenderStateManagerPlatform::DeviceSetDestBlend(std::uint32_t v) { return Send(sys::gfx::D3DRS_DESTBLEND, v); }
int zeRenderStateManagerPlatform::DeviceSetAlphaTestEnable(std::uint32_t v) {
    return Send(sys::gfx::D3DRS_ALPHATESTENABLE, v);
}
int zeRenderStateManagerPlatform::DeviceSetAlphaRef(std::uint32_t v) { return Send(sys::gfx::D3DRS_ALPHAREF, v); }
int zeRenderStateManagerPlatform::DeviceSetAlphaFunc(std::uint32_t v) { return Send(sys::gfx::D3DRS_ALPHAFUNC, v); }
int zeRenderStateManagerPlatform::DeviceSetZEnable(std::uint32_t v) { return Send(sys::gfx::D3DRS_ZENABLE, v); }
int zeRenderStateManagerPlatform::DeviceSetZWriteEnable(std::uint32_t v) {
    return Send(sys::gfx::D3DRS_ZWRITEENABLE, v);
}
// Init doesn't call this, so the depth function is first sent when ApplyStates finds it changed or
// when all states are resent.
int zeRenderStateManagerPlatform::DeviceSetZFunc(std::uint32_t v) { return Send(sys::gfx::D3DRS_ZFUNC, v); }

}  // namespace Zelta::RenderState
