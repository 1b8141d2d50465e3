#pragma once
// What a drawn thing subscribes to in order to be drawn with the right shaders, textures and
// render states. When the drawer's hub dispatches the render (0x4) or shadow-map (0x400) event,
// the material resets the texture stage counter and runs its own bindings in their order:
// shaders, textures (render and shadow entries per stage), render states, then in the render
// pass the light manager's light map and shadow map when the material asks for them. A material
// of several descriptions steps through them as frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeITexture;
class zeIShader;
class zeDescMaterial;
class zeMaterialDescription;

class zeIMaterial {
public:
    virtual ~zeIMaterial() = default;
    virtual const std::wstring& GetName() const = 0;
    // The ten state values take effect at the next dispatch.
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
    virtual int SetShaderSwitchA(std::uint32_t value) = 0;
    virtual std::uint32_t GetShaderSwitchA() = 0;
    virtual int SetShaderSwitchB(std::uint32_t value) = 0;
    virtual std::uint32_t GetShaderSwitchB() = 0;
    virtual int SetZWriteEnable(std::uint32_t value) = 0;
    virtual std::uint32_t GetZWriteEnable() = 0;
    virtual int SetZEnable(std::uint32_t value) = 0;
    virtual std::uint32_t GetZEnable() = 0;
    // Replace the vertex shader, pixel shader or stage texture binding in its place; 0 (and no
    // change) when the material has no such binding or the name names no shader. A texture for
    // the next unbound stage of the first four is bound after the others.
    virtual int SetVertexShader(const std::wstring& name) = 0;
    virtual int SetPixelShader(const std::wstring& name) = 0;
    virtual int SetTexture(zeITexture* texture, std::int32_t stage) = 0;
    // Colour 1 goes to pixel-shader constant c33; colours 2 and 3 are kept for callers.
    virtual int SetColour1(float red, float green, float blue, float alpha) = 0;
    virtual Vec4* GetColour1(Vec4* out) = 0;
    virtual int SetColour2(float red, float green, float blue, float alpha) = 0;
    virtual Vec4* GetColour2(Vec4* out) = 0;
    virtual int SetColour3(float red, float green, float blue, float alpha) = 0;
    virtual Vec4* GetColour3(Vec4* out) = 0;
};

namespace Material {

class zeMaterial : public zeIMaterial, public zeProcess, public zeEventManager {
public:
    // One frame of an animated material; the objects belong to the material manager.
    class zeAnimation {
    public:
        zeITexture* texture1 = nullptr;
        zeITexture* texture2 = nullptr;
        zeITexture* texture3 = nullptr;
        zeITexture* texture4 = nullptr;
        zeIShader* vertexShader = nullptr;
        zeIShader* pixelShader = nullptr;
        std::vector<zeITexture*> textures;
        zeIShader* fragment = nullptr;
    };

    // From a zeDescMaterial of one or more descriptions; without one, or with no description,
    // the material reports it and is not built.
    explicit zeMaterial(const zeIParameters* descriptor);
    ~zeMaterial() override;

    const std::wstring& GetName() const override { return m_Name; }
    int SetAlphaBlendEnable(std::uint32_t value) override { return Store(m_AlphaBlendEnable, value); }
    std::uint32_t GetAlphaBlendEnable() override { return m_AlphaBlendEnable; }
    int SetSrcBlend(std::uint32_t value) override { return Store(m_SrcBlend, value); }
    std::uint32_t GetSrcBlend() override { return m_SrcBlend; }
    int SetDestBlend(std::uint32_t value) override { return Store(m_DestBlend, value); }
    std::uint32_t GetDestBlend() override { return m_DestBlend; }
    int SetAlphaTestEnable(std::uint32_t value) override { return Store(m_AlphaTestEnable, value); }
    std::uint32_t GetAlphaTestEnable() override { return m_AlphaTestEnable; }
    int SetAlphaRef(std::uint32_t value) override { return Store(m_AlphaRef, value); }
    std::uint32_t GetAlphaRef() override { return m_AlphaRef; }
    int SetAlphaFunc(std::uint32_t value) override { return Store(m_AlphaFunc, value); }
    std::uint32_t GetAlphaFunc() override { return m_AlphaFunc; }
    int SetShaderSwitchA(std::uint32_t value) override { return Store(m_ShaderSwitchA, value); }
    std::uint32_t GetShaderSwitchA() override { return m_ShaderSwitchA; }
    int SetShaderSwitchB(std::uint32_t value) override { return Store(m_ShaderSwitchB, value); }
    std::uint32_t GetShaderSwitchB() override { return m_ShaderSwitchB; }
    int SetZWriteEnable(std::uint32_t value) override { return Store(m_ZWriteEnable, value); }
    std::uint32_t GetZWriteEnable() override { return m_ZWriteEnable; }
    int SetZEnable(std::uint32_t value) override { return Store(m_ZEnable, value); }
    std::uint32_t GetZEnable() override { return m_ZEnable; }
    int SetVertexShader(const std::wstring& name) override;
    int SetPixelShader(const std::wstring& name) override;
    int SetTexture(zeITexture* texture, std::int32_t stage) override;
    int SetColour1(float red, float green, float blue, float alpha) override;
    Vec4* GetColour1(Vec4* out) override { return Copy(m_Colour1, out); }
    int SetColour2(float red, float green, float blue, float alpha) override;
    Vec4* GetColour2(Vec4* out) override { return Copy(m_Colour2, out); }
    int SetColour3(float red, float green, float blue, float alpha) override;
    Vec4* GetColour3(Vec4* out) override { return Copy(m_Colour3, out); }

    // Subscribes OnRender (0x4) and OnShadowMap (0x400) on the drawer's hub.
    int RegisterEvents(zeIEventManager* manager) override;

    int OnRender(std::uint32_t unused);
    int OnShadowMap(std::uint32_t unused);
    int ApplyFrame(std::uint32_t unused);
    int ApplyFrameTextures(std::uint32_t unused);
    int ApplyRenderStates(std::uint32_t unused);

    float GetFrameTime() const { return m_FrameTime; }
    size_t GetFrameCount() const { return m_Frames.size(); }
    const zeAnimation* GetFrame(size_t index) const {
        return index < m_Frames.size() ? m_Frames[index].get() : nullptr;
    }
    // The frame ApplyFrame binds now.
    size_t GetCurrentFrameIndex() const;
    std::int32_t GetLightMapFlag() const { return m_LightMap; }
    std::int32_t GetShadowFlag() const { return m_Shadow; }
    // Stages bound by the material's own textures.
    std::int32_t GetTextureStageCount() const { return static_cast<std::int32_t>(m_TextureEntries.size()); }

private:
    struct TextureEntries {
        zeIEventEntry* render = nullptr;
        zeIEventEntry* shadow = nullptr;
    };
    static int Store(std::uint32_t& field, std::uint32_t value) {
        field = value;
        return 1;
    }
    static Vec4* Copy(const Vec4& colour, Vec4* out) {
        if (out) *out = colour;
        return out;
    }
    int BuildFromDescription(const zeDescMaterial& descriptor);
    // Binds the next stage's texture after the bound ones.
    int AddTexture(zeITexture* texture, std::int32_t stage);
    static constexpr std::int32_t kGrownStages = 4;
    // Fills a frame from a description: shaders or a fragment, then the textures.
    void ResolveDescription(const zeMaterialDescription& description, zeAnimation& frame);
    zeIEventEntry* Bind(zeIShader* shader, std::int32_t position = -1);
    zeIEventEntry* Bind(zeITexture* texture, zeEventMask mask, std::int32_t position = -1);
    // The index of the entry in the active list, or -1.
    std::int32_t PositionOf(const zeIEventEntry* entry) const;

    std::uint32_t m_AlphaBlendEnable = 0;
    std::uint32_t m_SrcBlend = 2;   // one
    std::uint32_t m_DestBlend = 1;  // zero
    std::uint32_t m_AlphaTestEnable = 0;
    std::uint32_t m_AlphaFunc = 7;  // greater or equal
    std::uint32_t m_AlphaRef = 0;
    std::uint32_t m_ShaderSwitchB = 1;
    std::uint32_t m_ShaderSwitchA = 0;
    std::uint32_t m_ZWriteEnable = 1;
    std::uint32_t m_ZEnable = 1;
    std::vector<std::unique_ptr<zeAnimation>> m_Frames;
    float m_FrameTime = 0.0f;
    Vec4 m_Colour1{1, 1, 1, 1};
    Vec4 m_Colour2{1, 1, 1, 1};
    Vec4 m_Colour3{1, 1, 1, 1};
    // Non-zero: the light manager binds its light map (shadow map) for the material's draws.
    std::int32_t m_LightMap = 0;
    std::int32_t m_Shadow = 0;
    // The replaceable bindings, where the material has them.
    zeIEventEntry* m_VertexShaderEntry = nullptr;
    zeIEventEntry* m_PixelShaderEntry = nullptr;
    std::vector<TextureEntries> m_TextureEntries;
};

}  // namespace Material
}  // namespace Zelta
