#include "tools/samplescene/SampleScene.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/project/AudioAttachment.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/Project.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/WaterDescriptionRecord.h"

namespace Zelta::SampleScene {

namespace {

// The sun: high in the south-west, warm white, with a cool ambient. The record holds the way its
// light travels, down from the sun.
constexpr Vec3 kSunDirection{-0.36f, -0.8f, 0.48f};
constexpr Vec3 kSunColour{1.0f, 0.95f, 0.85f};
constexpr Vec3 kAmbientColour{0.35f, 0.35f, 0.4f};
// From this time of day on the scene is lit by a dim moon and the light map's lamps.
constexpr std::int32_t kNightTime = 1800;
constexpr Vec3 kMoonColour{0.12f, 0.12f, 0.2f};
constexpr Vec3 kNightAmbient{0.05f, 0.05f, 0.08f};

// The environment's texture slots and the sky files the data folder holds for them.
struct SkySlot {
    std::size_t slot;
    const wchar_t* file;
};
constexpr std::array<SkySlot, 7> kSkySlots{{{0, kSkyDomeTexture},
                                            {2, L"Textures\\Skies\\side4.tga"},
                                            {3, L"Textures\\Skies\\side2.tga"},
                                            {4, L"Textures\\Skies\\side1.tga"},
                                            {5, L"Textures\\Skies\\side3.tga"},
                                            {6, L"Textures\\Skies\\top.tga"},
                                            {7, L"Textures\\Skies\\bottom.tga"}}};

void Store(float (&to)[3], const Vec3& from) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

void SetSlot(EnvironmentRecord& environment, std::size_t slot, const std::wstring& text) {
    auto& units = environment.textureSlots[slot];
    std::fill(std::begin(units), std::end(units), u'\0');
    for (std::size_t i = 0; i < text.size() && i + 1 < std::size(units); ++i) units[i] = static_cast<char16_t>(text[i]);
}

void SetSun(SceneRecord& scene) {
    EnvironmentRecord& environment = *scene.environment;
    Store(environment.lightDirection, kSunDirection);
    Store(environment.lightColour, kSunColour);
    Store(environment.ambientColour, kAmbientColour);
    environment.fogEnabled = 0;
}

void NoRadar(SceneRecord& scene) {
    scene.SetImageValue(SceneRecord::kRadarOffset, -1);
    scene.SetImageValue(SceneRecord::kRadarOffset + 4 * (SceneRecord::kRadarValueCount - 1), -1);
}

}  // namespace

std::int32_t AddTexture(SceneRecord& scene, const std::wstring& path) {
    auto* texture = new SceneTexture();
    texture->m_Path = path;
    scene.textures.push_back(texture);
    return static_cast<std::int32_t>(scene.textures.size()) - 1;
}

std::int32_t AddSound(SceneRecord& scene, const std::wstring& path) {
    scene.audioElements.push_back(new AudioDescriptionRecord());
    const std::int32_t index = scene.GetSoundCount() - 1;
    scene.SetSoundFileName(index, path);
    return index;
}

SceneRecord* AppendGameLevelScene(Project::zeProject& project) {
    SceneRecord* scene = project.AppendScene();
    if (!scene) return nullptr;
    scene->mainBlock = new RawRecord<10320>();
    scene->SetMainBlockEntry(0, kHeightMap);
    // The terrain takes the colour map first, then the mask.
    scene->SetMainBlockEntry(2, kColourMap);
    scene->SetMainBlockEntry(3, kMaskMap);
    for (std::int32_t i = 0; i < SceneRecord::kTerrainTextureCount; ++i) {
        const std::wstring number = (i < 9 ? L"0" : L"") + std::to_wstring(i + 1);
        scene->SetMainBlockEntry(SceneRecord::kFirstTerrainTexture + i,
                                 L"Textures\\Terrain\\Ground" + number + L".tga");
    }
    SetSun(*scene);
    NoRadar(*scene);
    for (const PropModel& prop : kGameLevelProps) {
        MeshDesc& desc = AddTowerDescription(*scene, -1, false, {}, {}, 0.0f);
        desc.m_Name = prop.name;
        desc.m_PartList[0]->m_FilePath = prop.model;
    }
    MeshDesc& car = AddTowerDescription(*scene, -1, false, {}, {}, 0.0f);
    car.m_Name = kOpeningsCarName;
    car.m_PartList[0]->m_FilePath = kOpeningsCarModel;
    return scene;
}

MeshDesc& AddTowerDescription(SceneRecord& scene, std::int32_t textureIndex, bool pointLight, const Vec3& lightOffset,
                              const Vec3& lightColour, float lightRange) {
    auto* desc = new MeshDesc();
    desc->m_Name = kTowerName;
    desc->m_Kind = MeshDesc::kStaticMesh;
    desc->m_Scene = &scene;
    MaterialDescriptionRecord& pass = desc->AddRenderPass();
    pass.m_Textures = {textureIndex, -1, -1, -1};
    pass.m_TextureCount = textureIndex < 0 ? 0 : 1;
    MeshPart& part = desc->AddPart();
    part.m_FilePath = kTowerModel;
    if (pointLight) {
        auto light = std::make_unique<zeSceneLight>();
        light->name = L"Tower Light";
        light->description.colour = lightColour;
        light->description.attenuation = {lightRange > 0.0f ? 1.0f / lightRange : 1.0f, 0.0f, 0.0f};
        light->description.offset = lightOffset;
        light->description.direction = {0.0f, -1.0f, 0.0f};
        light->description.up = {0.0f, 0.0f, 1.0f};
        part.m_LightList.push_back(std::move(light));
    }
    scene.meshDescs.push_back(desc);
    return *desc;
}

SceneItem& AddFountain(SceneRecord& scene, std::int32_t textureIndex, const Vec3& position) {
    MeshDesc& carrier = AddTowerDescription(scene, textureIndex, false, {}, {}, 0.0f);
    carrier.m_Name = kFountainName;
    const std::int32_t carrierIndex = scene.GetMeshDescCount() - 1;
    MeshDesc& drop = AddTowerDescription(scene, textureIndex, false, {}, {}, 0.0f);
    drop.m_Name = kFountainDropName;
    auto* record = new EmitterDescriptionRecord(static_cast<std::int32_t>(scene.emitterDescriptions.size()));
    record->m_Name = kFountainName;
    record->m_ParticleMesh = scene.GetMeshDescCount() - 1;
    record->m_Width = record->m_Height = record->m_Depth = 0.2f;
    record->m_MaxParticles = 40;
    record->m_BurstInterval = 0.1f;
    // Thrown up at 1.4 … 2.1 units a frame: they rise some 30 … 60 units before gravity turns them.
    record->m_Hotspot = record->m_Falloff = 40.0f;
    record->m_Gravity = 1;
    record->m_ScaleStartMin = record->m_ScaleStartMax = 2.0f;
    record->m_Position = kFountainSpout;
    record->m_Forward = {0.0f, 1.0f, 0.0f};
    record->m_Up = {0.0f, 0.0f, -1.0f};
    // Gone once faded, so that drops resting on the ground free their slots.
    record->m_FadeOutMode = 3;
    record->m_FadeOutStartMin = 2.0f;
    record->m_FadeOutStartMax = 2.5f;
    record->m_FadeOutEndMin = record->m_FadeOutEndMax = 3.0f;
    record->m_Termination = 2 | 4;
    record->m_EmitLight = 0;
    scene.emitterDescriptions.push_back(record);

    auto& attachment = *carrier.m_PartList[0]->m_EmitterList.emplace_back(std::make_unique<EmitterAttachment>());
    attachment.m_Name = L"Particle Emitter # 1";
    attachment.m_EmitterDescription = static_cast<std::int32_t>(scene.emitterDescriptions.size()) - 1;
    attachment.m_StartMode = 0;  // with the item, running from the start
    return AddItem(scene, carrierIndex, std::wstring(kFountainName) + L" #1", position);
}

SceneItem& AddItem(SceneRecord& scene, std::int32_t descIndex, const std::wstring& name, const Vec3& position) {
    auto* item = new SceneItem();
    item->m_Name = name;
    item->m_Position = position;
    item->m_Scale = {1.0f, 1.0f, 1.0f};
    item->m_Kind = SceneItem::kPlaced;
    item->m_MeshDescIndex = descIndex;
    scene.items.push_back(item);
    return *item;
}

SceneRecord* AppendDefaultScene(Project::zeProject& project, const DefaultSceneOptions& options) {
    SceneRecord* scene = project.AppendScene();
    if (!scene) return nullptr;
    SetSun(*scene);
    NoRadar(*scene);
    EnvironmentRecord& environment = *scene->environment;
    environment.time = options.time;
    if (options.time >= kNightTime) {
        Store(environment.lightColour, kMoonColour);
        Store(environment.ambientColour, kNightAmbient);
    }
    environment.skyMode = options.skyDome;
    std::int32_t towerTexture = -1;
    for (const SkySlot& sky : kSkySlots) {
        SetSlot(environment, sky.slot, sky.file);
        const std::int32_t index = AddTexture(*scene, sky.file);
        if (std::wstring(sky.file) == kTowerTexture) towerTexture = index;
    }
    MeshDesc& towerDesc = AddTowerDescription(*scene, towerTexture, options.pointLight, options.lightOffset,
                                              options.lightColour, options.lightRange);
    const std::int32_t tower = scene->GetMeshDescCount() - 1;
    if (options.chime) {
        auto& chime = *towerDesc.m_PartList[0]->m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
        chime.m_Name = L"Audio # 1";
        chime.m_Sound = AddSound(*scene, kChimeSound);
        chime.m_Offset = {0.0f, 1.5f, 0.0f};  // the top of the tower model
        chime.m_MinDistance = options.chimeMinDistance;
        chime.m_MaxDistance = options.chimeMaxDistance;
        chime.m_Looping = 1;
        chime.m_PlayOnEvent = 0;
    }
    for (std::int32_t i = 0; i < options.items; ++i) {
        const Vec3 at{options.firstItem.x + options.spacing * static_cast<float>(i), options.firstItem.y,
                      options.firstItem.z};
        SceneItem& item = AddItem(*scene, tower, std::wstring(kTowerName) + L" #" + std::to_wstring(i + 1), at);
        item.m_Scale = {options.itemScale, options.itemScale, options.itemScale};
    }
    if (options.fountain) AddFountain(*scene, towerTexture, options.fountainPosition);
    if (options.water && scene->water) {
        Water::zeWaterData& water = *scene->water;
        water.m_Enabled = 1;
        water.m_HeightLevel = options.waterHeight;
        water.m_WaterSpeed = 1.7f;
        water.m_BumpTimeScale = 1.0f;
        water.m_ReflectMeshes = 1;
        water.m_ReflectScale = 0.02f;
        water.m_RefractMeshes = 1;
        water.m_RefractScale = 0.02f;
        water.m_ReflectSun = 1;
        water.m_SunBrightness = 0.3f;
        water.m_FresnelAmount = 0.05f;
        water.m_SurfaceFogColour = {60.0f, 110.0f, 130.0f};
        water.m_WaterFogColour = {0.1f, 0.35f, 0.45f};
        water.m_WaterScale = 20.0f;
        water.m_WaterScaleMore = {14.0f, 0.5f};
    }
    return scene;
}

}  // namespace Zelta::SampleScene
