/*
 * Turns a material description into entries in the material's own event list, so that drawing
 * means dispatching an event to that list. BuildFromDescription registers shaders and textures
 * directly for a single description, or frame callbacks for several, followed by render states and
 * the optional light and shadow maps. RegisterEvents hooks the material into an owner's event
 * manager, whose render and shadow-map events reach OnRender and OnShadowMap. The setters exchange
 * entries at their old positions, because textures take their stages in list order.
 */
#include "engine/material/Material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DescMaterial.h"
#include "engine/core/EngineError.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/material/Texture.h"

namespace Zelta::Material {
namespace {
constexpr const wchar_t* kConstructorError = L"Material constructor error";
}  // namespace

zeMaterial::zeMaterial(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescMaterial*>(descriptor);
    // A material needs at least one description to bind anything.
    if (!record || record->m_Descriptions.empty()) {
        // A bad descriptor is reported and marked, not thrown; the object then exists with nothing
        // registered.
        ShowEngineError(kConstructorError);
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    BuildFromDescription(*record);
}

zeMaterial::~zeMaterial() {
    // Shutdown goes out while the frames still exist; they are dropped afterwards.
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Frames.clear();
}

// A null shader registers nothing and yields a null entry, so BuildFromDescription can pass along
// the shaders or fragment that a description lacks. Shaders are bound to the render event alone
// and take no part in the shadow-map dispatch.
zeIEventEntry* zeMaterial::Bind(zeIShader* shader, std::int32_t position) {
    if (!shader) return nullptr;
    return RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIShader::Apply>(shader),
                         dynamic_cast<zeIProcess*>(shader), 0, kUnlimitedLifetime, 0.0f, position, true);
}

// The mask is a parameter because a texture is bound twice, once for rendering and once for the
// shadow map, and the two entries are replaced separately.
zeIEventEntry* zeMaterial::Bind(zeITexture* texture, zeEventMask mask, std::int32_t position) {
    if (!texture) return nullptr;
    return RegisterEvent(mask, zeDelegate::Make<&zeITexture::Apply>(texture), dynamic_cast<zeIProcess*>(texture), 0,
                         kUnlimitedLifetime, 0.0f, position, true);
}

// Fills a frame with the resources a description names; the name of a shader or texture also
// serves as its path. A fragment is created only when both shader names are empty, so one shader
// name is enough to rule it out.
void zeMaterial::ResolveDescription(const zeMaterialDescription& d, zeAnimation& frame) {
    zeIMaterialManager* manager = GetMaterialManager();
    if (!d.m_VertexShader.empty())
        frame.vertexShader = manager->CreateShader(d.m_VertexShader, d.m_VertexShader, -1, nullptr, 0, nullptr);
    if (!d.m_PixelShader.empty())
        frame.pixelShader = manager->CreateShader(d.m_PixelShader, d.m_PixelShader, -1, nullptr, 0, nullptr);
    if (d.m_VertexShader.empty() && d.m_PixelShader.empty())
        frame.fragment = manager->CreateShaderFragment(m_Name + L" Fragment Shader", d, 0, nullptr);
    const auto texture = [manager](const std::wstring& name) {
        return manager->CreateTextureFromFile(name, name, -1, nullptr, 0, 0, nullptr);
    };
    if (!d.m_Texture1.empty()) frame.texture1 = texture(d.m_Texture1);
    if (!d.m_Texture2.empty()) frame.texture2 = texture(d.m_Texture2);
    if (!d.m_Texture3.empty()) frame.texture3 = texture(d.m_Texture3);
    if (!d.m_Texture4.empty()) frame.texture4 = texture(d.m_Texture4);
    for (const std::wstring& name : d.m_Textures) frame.textures.push_back(texture(name));
}

int zeMaterial::BuildFromDescription(const zeDescMaterial& descriptor) {
    m_LightMap = descriptor.m_LightMap;
    m_Shadow = descriptor.m_Shadow;

    // A single description is bound entry by entry, and the entries are kept so the setters can
    // replace them. With several, two callbacks pick the current frame at draw time, and no shader
    // or texture entries are recorded.
    if (descriptor.m_Descriptions.size() == 1) {
        zeAnimation bound;
        ResolveDescription(descriptor.m_Descriptions.front(), bound);
        m_VertexShaderEntry = Bind(bound.vertexShader);
        m_PixelShaderEntry = Bind(bound.pixelShader);
        Bind(bound.fragment);
        // Empty slots are closed up: with just the first and third textures set, the third lands
        // on stage 1. The index in m_TextureEntries is the stage number that SetTexture takes.
        std::vector<zeITexture*> stages;
        for (zeITexture* t : {bound.texture1, bound.texture2, bound.texture3, bound.texture4})
            if (t) stages.push_back(t);
        for (zeITexture* t : bound.textures)
            if (t) stages.push_back(t);
        // Braced initialisers run left to right, so a texture's render entry is registered before
        // its shadow entry. AddTexture depends on this when it uses the last shadow entry as its
        // anchor.
        for (zeITexture* t : stages)
            m_TextureEntries.push_back({Bind(t, ZE_EVENT_RENDER), Bind(t, ZE_EVENT_RENDER_SHADOW_MAP)});
    } else {
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeMaterial::ApplyFrame>(this), this, 0, kUnlimitedLifetime,
                      0.0f, -1, true);
        RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeMaterial::ApplyFrameTextures>(this), this, 0,
                      kUnlimitedLifetime, 0.0f, -1, true);
        for (const zeMaterialDescription& d : descriptor.m_Descriptions) {
            auto frame = std::make_unique<zeAnimation>();
            ResolveDescription(d, *frame);
            m_Frames.push_back(std::move(frame));
        }
    }
    Dispatch(ZE_EVENT_HOUSEKEEPING);

    // The states are registered as a callback that reads the members at draw time, so changing a
    // colour or blend setting needs no new registration.
    const zeDelegate states = zeDelegate::Make<&zeMaterial::ApplyRenderStates>(this);
    RegisterEvent(ZE_EVENT_RENDER, states, this, 0, kUnlimitedLifetime, 0.0f, -1, true);
    RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, states, this, 0, kUnlimitedLifetime, 0.0f, -1, true);

    // The light map, then the shadow map, on the stages after the material's own textures.
    if (m_LightMap != 0 || m_Shadow != 0) {
        // The same object plays two parts below: target supplies the interface whose methods the
        // delegates call, and lights is passed as the process.
        Light::zeLightManager* lights = Light::GetLightManager();
        auto* target = static_cast<Light::zeILightManager*>(lights);
        if (m_LightMap != 0)
            RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Light::zeILightManager::RenderLightMap>(target), lights, 0,
                          kUnlimitedLifetime, 0.0f, -1, true);
        if (m_Shadow != 0)
            RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Light::zeILightManager::ApplyShadowMap>(target), lights, 0,
                          kUnlimitedLifetime, 0.0f, -1, true);
    }
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// A null manager is accepted as nothing to do and still returns 1.
int zeMaterial::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeMaterial::OnRender>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeMaterial::OnShadowMap>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeMaterial::OnRender(std::uint32_t) {
    if (!m_Frames.empty()) {
        // Time advances by 0.1 per render call, not by the clock, so a frame lasts about ten
        // renders. With 3 frames the value wraps back to 0 on reaching 3. The shadow pass does not
        // advance it.
        m_FrameTime += 0.1f;
        m_FrameTime = std::fmod(m_FrameTime, static_cast<float>(m_Frames.size()));
    }
    // Restarts the stage count before the textures are applied, so the first one takes stage 0
    // again instead of continuing from the previous material.
    GetMaterialManager()->SetTextureStageCounter(0);
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeMaterial::OnShadowMap(std::uint32_t) {
    GetMaterialManager()->SetTextureStageCounter(0);
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

size_t zeMaterial::GetCurrentFrameIndex() const {
    // Written as a negated comparison so that NaN, like a negative time, selects frame 0.
    // Otherwise the fraction is dropped, 1.7 giving frame 1, and a time past the end is held at
    // the last frame.
    if (m_Frames.empty() || !(m_FrameTime >= 0.0f)) return 0;
    const auto index = static_cast<size_t>(m_FrameTime);
    return index < m_Frames.size() ? index : m_Frames.size() - 1;
}

// Serves as the shadow-map callback and as the first half of ApplyFrame. The order here must stay
// the four named textures and then the list, since it decides which stage each one gets.
int zeMaterial::ApplyFrameTextures(std::uint32_t) {
    if (m_Frames.empty()) return 1;
    const zeAnimation& frame = *m_Frames[GetCurrentFrameIndex()];
    for (zeITexture* t : {frame.texture1, frame.texture2, frame.texture3, frame.texture4})
        if (t) t->Apply(0);
    for (zeITexture* t : frame.textures)
        if (t) t->Apply(0);
    return 1;
}

int zeMaterial::ApplyFrame(std::uint32_t) {
    if (m_Frames.empty()) return 1;
    ApplyFrameTextures(0);
    // The same frame that ApplyFrameTextures just used, as the frame time does not move between
    // the two lookups.
    const zeAnimation& frame = *m_Frames[GetCurrentFrameIndex()];
    for (zeIShader* s : {frame.vertexShader, frame.pixelShader, frame.fragment})
        if (s) s->Apply(0);
    return 1;
}

int zeMaterial::ApplyRenderStates(std::uint32_t) {
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // Without a render state manager nothing is set and 0 is returned.
    if (!states) return 0;
    states->SetAlphaBlendEnable(m_AlphaBlendEnable);
    states->SetSrcBlend(m_SrcBlend);
    states->SetDestBlend(m_DestBlend);
    states->SetAlphaTestEnable(m_AlphaTestEnable);
    states->SetAlphaFunc(m_AlphaFunc);
    states->SetAlphaRef(m_AlphaRef);
    states->SetShaderSwitchB(m_ShaderSwitchB);
    states->SetShaderSwitchA(m_ShaderSwitchA);
    states->SetZWriteEnable(m_ZWriteEnable);
    states->SetZEnable(m_ZEnable);
    states->SetPixelShaderConstant(kRegMaterialColour, m_Colour1.x, m_Colour1.y, m_Colour1.z, m_Colour1.w);
    return 1;
}

// Gives an index in the whole active list, where render and shadow-map entries are mixed, in the
// form Bind accepts as a position. A null entry or one that is not active gives -1, which the
// setters treat as a refusal.
std::int32_t zeMaterial::PositionOf(const zeIEventEntry* entry) const {
    const auto& active = GetActiveEntries();
    for (size_t i = 0; i < active.size(); ++i)
        if (active[i] == entry) return static_cast<std::int32_t>(i);
    return -1;
}

// Looks the shader up by name and does not create it. The position is read before the old entry is
// unregistered, as it could not be found afterwards, and both checks come first so that a refusal
// leaves the old shader bound.
int zeMaterial::SetVertexShader(const std::wstring& name) {
    zeIShader* shader = GetMaterialManager()->FindShader(name);
    const std::int32_t position = PositionOf(m_VertexShaderEntry);
    if (!shader || position < 0) return 0;
    UnregisterEvent(m_VertexShaderEntry, 1);
    m_VertexShaderEntry = Bind(shader, position);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// Follows the same steps as SetVertexShader. A material built without a pixel shader, or from
// several descriptions, has no entry to replace and returns 0.
int zeMaterial::SetPixelShader(const std::wstring& name) {
    zeIShader* shader = GetMaterialManager()->FindShader(name);
    const std::int32_t position = PositionOf(m_PixelShaderEntry);
    if (!shader || position < 0) return 0;
    UnregisterEvent(m_PixelShaderEntry, 1);
    m_PixelShaderEntry = Bind(shader, position);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// Replaces the texture's render and shadow entries as a pair. Both must be active before either is
// touched, so a refusal cannot leave the two events with different textures.
int zeMaterial::SetTexture(zeITexture* texture, std::int32_t stage) {
    if (!texture || stage < 0) return 0;
    if (stage >= GetTextureStageCount()) return AddTexture(texture, stage);
    TextureEntries& entries = m_TextureEntries[static_cast<size_t>(stage)];
    const std::int32_t renderPosition = PositionOf(entries.render);
    if (renderPosition < 0 || PositionOf(entries.shadow) < 0) return 0;
    UnregisterEvent(entries.render, 1);
    entries.render = Bind(texture, ZE_EVENT_RENDER, renderPosition);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Looked up again after the render entry has been exchanged, so the index reflects the list as
    // it now stands.
    const std::int32_t shadowPosition = PositionOf(entries.shadow);
    UnregisterEvent(entries.shadow, 1);
    entries.shadow = Bind(texture, ZE_EVENT_RENDER_SHADOW_MAP, shadowPosition);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

int zeMaterial::AddTexture(zeITexture* texture, std::int32_t stage) {
    // Stages take their textures in the order they are bound, so only the next free one of the
    // first four can be bound; an animated material keeps its frames' textures.
    if (stage != GetTextureStageCount() || stage >= kGrownStages || !m_Frames.empty()) return 0;
    // After the last texture's pair (or the shaders), as construction would have bound it.
    const std::int32_t anchor = m_TextureEntries.empty()
                                    ? std::max(PositionOf(m_VertexShaderEntry), PositionOf(m_PixelShaderEntry))
                                    : PositionOf(m_TextureEntries.back().shadow);
    TextureEntries entries;
    // With shaders at 0 and 1 and no textures, the anchor is 1 and the pair goes to 2 and 3, ahead
    // of the render states. The housekeeping dispatch between the two binds matters because anchor
    // + 2 counts the new render entry.
    entries.render = Bind(texture, ZE_EVENT_RENDER, anchor + 1);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    entries.shadow = Bind(texture, ZE_EVENT_RENDER_SHADOW_MAP, anchor + 2);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Recorded last, which makes this pair the anchor for the next texture added.
    m_TextureEntries.push_back(entries);
    return 1;
}

// Stores the colour; ApplyRenderStates sends it to the pixel shader at the next render or
// shadow-map dispatch.
int zeMaterial::SetColour1(float red, float green, float blue, float alpha) {
    m_Colour1 = {red, green, blue, alpha};
    return 1;
}

int zeMaterial::SetColour2(float red, float green, float blue, float alpha) {
    m_Colour2 = {red, green, blue, alpha};
    return 1;
}

int zeMaterial::SetColour3(float red, float green, float blue, float alpha) {
    m_Colour3 = {red, green, blue, alpha};
    return 1;
}

}  // namespace Zelta::Material
