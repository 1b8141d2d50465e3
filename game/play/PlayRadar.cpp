// The Campaign mode's HUD radar: made once at the game's start, driven every frame.
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Radar.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "game/core/Game.h"
#include "game/play/PlayMode.h"

// A scene that brings its own "Radar" keeps it and its instance: a second radar of that name
// would lose its second blip material and a second instance would draw the disc twice.
int zeGame::CreateRadar() {
    if (m_ApplicationMode != kModeCampaign) return 1;
    Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::zeGUIManager::PeekInstance();
    if (!gui) return 1;
    Zelta::GUI::zeIRadar* radar = gui->FindRadar(L"Radar");
    if (!radar) {
        if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance()) {
            const struct {
                const wchar_t* name;
                const wchar_t* texture;
            } kMaterials[] = {{L"Radar Material", L"HUD/Textures/radar.tga"},
                              {L"Radar Blip Material", L"Common\\Textures\\hud_radar_enemy_1.tga"},
                              {L"Radar Blip 2 Material", L"Common\\Textures\\hud_radar_friendly_1.tga"}};
            for (const auto& m : kMaterials)
                if (Zelta::zeIMaterial* material = materials->CreateMaterialTexture(
                        m.name, m.texture, L"Unlit Vertex Shader", L"Unlit Pixel Shader", 0, 0, 0, nullptr)) {
                    material->SetAlphaBlendEnable(1);
                    material->SetSrcBlend(5);
                    material->SetDestBlend(6);
                    material->SetZEnable(0);
                }
        }
        radar = gui->CreateRadar(L"Radar", L"Radar Material", L"Radar Blip Material", L"Radar Blip 2 Material", 0,
                                 nullptr);
    }
    g_HUDRadar = radar;
    if (!radar) return 1;
    m_RadarInstance = radar->FindInstance(L"Radar Instance");
    if (!m_RadarInstance) {
        m_RadarInstance = radar->CreateInstance(L"Radar Instance", {0.0f, 0.0f, 0.0f}, {30.0f, 30.0f, 30.0f},
                                                {0.0f, 0.0f, 0.0f}, 0);
        if (m_RadarInstance && m_WorldEvents)
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(m_RadarInstance)) m_WorldEvents->AddProcess(process);
    }
    return 1;
}

// The radar instance's own hub carries the radar's update; not in Racing.
int zeGame::UpdatePlayInstances() {
    if (m_ApplicationMode == kModeRacing || !m_RadarInstance) return 1;
    if (Zelta::zeIEventManager* hub = m_RadarInstance->GetEventManager()) hub->Dispatch(Zelta::ZE_EVENT_UPDATE);
    return 1;
}
