/*
 * Reads the scene, its selected description and the current pass into one plain value for the
 * page, touching no window. It returns in stages: without a scene or description the state keeps
 * its defaults, and without a current pass only the pass list is filled. Preset, texture and blend
 * numbers are range-checked on the way, so one that fits no list entry becomes -1.
 */
#include "editor/scenery/MeshRenderPresenter.h"

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/MeshRenderPage.h"
#include "game/core/CurrentScene.h"

RenderPageState ReadRenderPage() {
    RenderPageState state;
    const Zelta::SceneRecord* scene = CurrentScene();
    const Zelta::MeshDesc* desc = PartsPageDescription();
    const Zelta::MeshDesc::RenderPass* pass = RenderPageCurrentPass();
    if (!scene || !desc) return state;
    // A description without passes (or whose current pass is gone) can still take a new one.
    state.passChoice = OffersPassChoice(*desc);
    if (state.passChoice) state.passes = PassListEntries(*desc);
    if (!pass) return state;
    state.filled = true;

    if (state.passChoice) {
        state.currentPass = desc->m_CurrentPass;
        state.shaders = ShaderPresetNames(desc->m_Kind);
        const auto presets = static_cast<std::int32_t>(state.shaders.size());
        // With 5 presets a stored index of 4 stays 4, while 5 or any negative index becomes -1.
        state.shader = pass->m_PresetIndex >= 0 && pass->m_PresetIndex < presets ? pass->m_PresetIndex : -1;
    }

    const auto textures = static_cast<std::int32_t>(scene->textures.size());
    // Slots at or beyond the pass's texture count keep their defaults: disabled, with an empty
    // list.
    for (std::int32_t slot = 0; slot < 4 && slot < pass->m_TextureCount; ++slot) {
        RenderPageState::TextureSlot& shown = state.textures[static_cast<std::size_t>(slot)];
        shown.enabled = true;
        shown.entries = TextureListEntries();
        const std::int32_t index = pass->m_Textures[static_cast<std::size_t>(slot)];
        if (index == -1) {
            // No texture is the entry after the scene's textures: with 3 textures, entry 3.
            shown.selected = textures;
        } else if (index >= 0 && index < textures) {
            shown.selected = index;
            if (const Zelta::SceneTexture* texture = scene->textures[static_cast<std::size_t>(index)])
                shown.preview = texture->m_Preview;
        }
    }

    state.blend = pass->m_AlphaBlendEnable == 1;
    state.alphaTest = pass->m_AlphaTestEnable == 1;
    if (state.blend) {
        for (const wchar_t* name : BlendNames()) state.blendEntries.emplace_back(name);
        // Stored values start at 1 and list entries at 0: 1 gives 0, 13 gives 12, and 0 or 14
        // gives -1.
        const auto entry = [](std::int32_t value) { return value >= 1 && value <= 13 ? value - 1 : -1; };
        state.sourceBlend = entry(pass->m_SrcBlend);
        state.destinationBlend = entry(pass->m_DestBlend);
    }
    if (state.alphaTest) state.threshold = std::to_wstring(pass->m_AlphaRef);

    for (std::size_t i = 0; i < state.colours.size(); ++i) {
        const auto& colour = pass->m_Colours[i];
        state.colourValues[i] = {colour.x, colour.y, colour.z};
        state.colours[i] = SwatchOf(colour.x, colour.y, colour.z);
    }
    return state;
}
