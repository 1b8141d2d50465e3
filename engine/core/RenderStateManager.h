#pragma once
// The single owner of the device states that materials change (culling, blending, alpha test,
// depth) and of the lighting constants every shader shares. Callers set what they want and ask
// for it to be applied; only states that changed since the last apply reach the device.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/RenderState.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

struct SceneRecord;

class zeIRenderStateManager {
public:
    virtual ~zeIRenderStateManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    // Once per frame on the root's render event.
    virtual int Render() = 0;
    virtual int LoadWorld() = 0;
    virtual int Reset() = 0;
    virtual int Shutdown() = 0;
    // Sends the requested states that differ from the applied ones.
    virtual int ApplyStates() = 0;
    // Ten records deep; a push on a full stack and a pop on an empty one are ignored.
    virtual int PushStates() = 0;
    virtual int PopStates() = 0;
    virtual int ApplyAllStates() = 0;
    // Setters change the requested record; getters answer what the device was last given.
    virtual int SetCullMode(std::uint32_t value) = 0;
    virtual std::uint32_t GetCullMode() = 0;
    virtual int SetAlphaBlendEnable(std::uint32_t value) = 0;
    virtual std::uint32_t GetAlphaBlendEnable() = 0;
    virtual int SetSrcBlend(std::uint32_t value) = 0;
    virtual std::uint32_t GetSrcBlend() = 0;
    virtual int SetDestBlend(std::uint32_t value) = 0;
    virtual std::uint32_t GetDestBlend() = 0;
    virtual int SetAlphaTestEnable(std::uint32_t value) = 0;
    virtual std::uint32_t GetAlphaTestEnable() = 0;
    virtual int SetAlphaRef(std::uint32_t value) = 0;
    virtual std::uint32_t GetAlphaRef() = 0;
    virtual int SetAlphaFunc(std::uint32_t value) = 0;
    virtual std::uint32_t GetAlphaFunc() = 0;
    // The two shader switches are read by drawing code, never sent: they set both records.
    virtual int SetShaderSwitchA(std::uint32_t value) = 0;
    virtual std::uint32_t GetShaderSwitchA() = 0;
    virtual int SetShaderSwitchB(std::uint32_t value) = 0;
    virtual std::uint32_t GetShaderSwitchB() = 0;
    virtual int SetZEnable(std::uint32_t value) = 0;
    virtual std::uint32_t GetZEnable() = 0;
    virtual int SetZWriteEnable(std::uint32_t value) = 0;
    virtual std::uint32_t GetZWriteEnable() = 0;
    virtual int SetPassFlag(std::uint32_t value) = 0;
    virtual std::uint32_t GetPassFlag() = 0;
    virtual int SetZFunc(std::uint32_t value) = 0;
    virtual std::uint32_t GetZFunc() = 0;
    virtual int SetLightDirection(float x, float y, float z) = 0;
    virtual const Vec4* GetLightDirection() = 0;
    virtual const Vec4* GetLightColour() = 0;
    virtual int SetLightColour(const Vec4& colour) = 0;
    virtual const Vec4* GetAmbientColour() = 0;
    virtual int SetAmbientColour(const Vec4& colour) = 0;
    // (start, end, 1 / (end - 1), 0).
    virtual int SetFogRange(float start, float end) = 0;
    virtual const Vec4* GetFogRange() = 0;
    virtual int SetFogColour(float r, float g, float b, float a) = 0;
    virtual const Vec4* GetFogColour() = 0;
    virtual int SetColour2(float r, float g, float b, float a) = 0;
    virtual const Vec4* GetColour2() = 0;
    virtual const Mat4* GetShadowMatrix() = 0;
    virtual int SetShadowMatrix(const Mat4& matrix) = 0;
    // Eight floats; null outside 0 to 8.
    virtual const float* GetPreset(int index) = 0;
    virtual int SetVertexShaderConstant(std::uint32_t reg, float x, float y, float z, float w) = 0;
    virtual int SetPixelShaderConstant(std::uint32_t reg, float x, float y, float z, float w) = 0;
};

namespace RenderState {

class zeRenderStateManagerPlatform;

class zeRenderStateManager : public zeIRenderStateManager,
                             public zeProcess,
                             public zeEventManager,
                             public zeSingleton<zeRenderStateManager, zeRenderStateManagerPlatform> {
public:
    class zeRenderStateStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    // Thirteen 32-bit values in the order the manager applies and the stack saves them.
    class zeRenderState : public zeIRenderState {
    public:
        std::uint32_t cullMode = 3;  // counter-clockwise
        std::uint32_t alphaBlendEnable = 0;
        std::uint32_t srcBlend = 2;   // one
        std::uint32_t destBlend = 1;  // zero
        std::uint32_t alphaTestEnable = 0;
        std::uint32_t alphaRef = 0;
        std::uint32_t alphaFunc = 7;  // greater or equal
        std::uint32_t shaderSwitchA = 0;
        std::uint32_t shaderSwitchB = 1;
        std::uint32_t zEnable = 1;
        std::uint32_t zWriteEnable = 1;
        std::uint32_t passFlag = 1;
        std::uint32_t zFunc = 4;  // less or equal
    };

    static constexpr int kStackDepth = 10;
    static constexpr int kPresetCount = 9;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Render() override;
    int LoadWorld() override;
    int Reset() override;
    int Shutdown() override;
    int ApplyStates() override;
    int PushStates() override;
    int PopStates() override;
    int ApplyAllStates() override;
    int SetCullMode(std::uint32_t value) override { return Request(&zeRenderState::cullMode, value); }
    std::uint32_t GetCullMode() override { return m_Applied.cullMode; }
    int SetAlphaBlendEnable(std::uint32_t value) override { return Request(&zeRenderState::alphaBlendEnable, value); }
    std::uint32_t GetAlphaBlendEnable() override { return m_Applied.alphaBlendEnable; }
    int SetSrcBlend(std::uint32_t value) override { return Request(&zeRenderState::srcBlend, value); }
    std::uint32_t GetSrcBlend() override { return m_Applied.srcBlend; }
    int SetDestBlend(std::uint32_t value) override { return Request(&zeRenderState::destBlend, value); }
    std::uint32_t GetDestBlend() override { return m_Applied.destBlend; }
    int SetAlphaTestEnable(std::uint32_t value) override { return Request(&zeRenderState::alphaTestEnable, value); }
    std::uint32_t GetAlphaTestEnable() override { return m_Applied.alphaTestEnable; }
    int SetAlphaRef(std::uint32_t value) override { return Request(&zeRenderState::alphaRef, value); }
    std::uint32_t GetAlphaRef() override { return m_Applied.alphaRef; }
    int SetAlphaFunc(std::uint32_t value) override { return Request(&zeRenderState::alphaFunc, value); }
    std::uint32_t GetAlphaFunc() override { return m_Applied.alphaFunc; }
    int SetShaderSwitchA(std::uint32_t value) override;
    std::uint32_t GetShaderSwitchA() override { return m_Applied.shaderSwitchA; }
    int SetShaderSwitchB(std::uint32_t value) override;
    std::uint32_t GetShaderSwitchB() override { return m_Applied.shaderSwitchB; }
    int SetZEnable(std::uint32_t value) override { return Request(&zeRenderState::zEnable, value); }
    std::uint32_t GetZEnable() override { return m_Applied.zEnable; }
    int SetZWriteEnable(std::uint32_t value) override { return Request(&zeRenderState::zWriteEnable, value); }
    std::uint32_t GetZWriteEnable() override { return m_Applied.zWriteEnable; }
    int SetPassFlag(std::uint32_t value) override { return Request(&zeRenderState::passFlag, value); }
    std::uint32_t GetPassFlag() override { return m_Applied.passFlag; }
    int SetZFunc(std::uint32_t value) override { return Request(&zeRenderState::zFunc, value); }
    std::uint32_t GetZFunc() override { return m_Applied.zFunc; }
    int SetLightDirection(float x, float y, float z) override;
    const Vec4* GetLightDirection() override { return &m_LightDirection; }
    const Vec4* GetLightColour() override { return &m_LightColour; }
    int SetLightColour(const Vec4& colour) override;
    const Vec4* GetAmbientColour() override { return &m_AmbientColour; }
    int SetAmbientColour(const Vec4& colour) override;
    int SetFogRange(float start, float end) override;
    const Vec4* GetFogRange() override { return &m_Fog; }
    int SetFogColour(float r, float g, float b, float a) override;
    const Vec4* GetFogColour() override { return &m_FogColour; }
    int SetColour2(float r, float g, float b, float a) override;
    const Vec4* GetColour2() override { return &m_Colour2; }
    const Mat4* GetShadowMatrix() override { return &m_ShadowMatrix; }
    int SetShadowMatrix(const Mat4& matrix) override;
    const float* GetPreset(int index) override;
    int SetVertexShaderConstant(std::uint32_t, float, float, float, float) override { return 1; }
    int SetPixelShaderConstant(std::uint32_t, float, float, float, float) override { return 1; }

    // One device call per state; the device part sends them.
    virtual int DeviceSetCullMode(std::uint32_t value) = 0;
    virtual int DeviceSetAlphaBlendEnable(std::uint32_t value) = 0;
    virtual int DeviceSetSrcBlend(std::uint32_t value) = 0;
    virtual int DeviceSetDestBlend(std::uint32_t value) = 0;
    virtual int DeviceSetAlphaTestEnable(std::uint32_t value) = 0;
    virtual int DeviceSetAlphaRef(std::uint32_t value) = 0;
    virtual int DeviceSetAlphaFunc(std::uint32_t value) = 0;
    virtual int DeviceSetZEnable(std::uint32_t value) = 0;
    virtual int DeviceSetZWriteEnable(std::uint32_t value) = 0;
    virtual int DeviceSetZFunc(std::uint32_t value) = 0;
    // The pass flag is never sent.
    int DeviceSetPassFlag(std::uint32_t) { return 1; }

    // Loads the lighting constants from the environment record of the scene the argument points
    // at; a missing scene or record leaves them as they are.
    int SetEnvironment(SceneRecord* const* currentScene);

    const zeRenderState& GetRequested() const { return m_Requested; }
    bool IsDirty() const { return m_Dirty != 0; }
    int GetStackDepth() const { return m_StackDepth; }

protected:
    zeRenderStateManager();
    // The shared routine of construction and Reset.
    void SetDefaultConstants();

private:
    int Request(std::uint32_t zeRenderState::*field, std::uint32_t value);
    // Every sendable state in apply order, with its device setter.
    template <class Fn>
    void ForEachSentState(Fn&& fn);

    zeRenderState m_Stack[kStackDepth];
    int m_StackDepth = -1;
    zeRenderState m_Requested;
    zeRenderState m_Applied;
    std::int32_t m_Dirty = 0;
    Vec4 m_LightDirection;
    Vec4 m_LightColour;
    Vec4 m_AmbientColour;
    Vec4 m_Fog;
    Vec4 m_FogColour;
    Vec4 m_Colour2;
    Mat4 m_ShadowMatrix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float m_PresetValues[kPresetCount][8];
    const float* m_Presets[kPresetCount];
};

}  // namespace RenderState
}  // namespace Zelta

#include "engine/core/RenderStateManagerPlatform.h"
