#include "tools/samplescene/SampleScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/project/AudioAttachment.h"
#include "engine/project/CoasterSettings.h"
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
#include "sys/os/BinaryWriter.h"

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

std::uint8_t HillGrey(int column, int row) {
    const double half = (kHillGrid - 1) / 2.0;
    const double dx = (column - half) / half, dz = (row - half) / half;
    const double hill = std::max(0.0, 1.0 - (dx * dx + dz * dz));
    return static_cast<std::uint8_t>(std::max(kHillFoot, 20.0 + 60.0 * hill) + 0.5);
}

float HillHeightAt(float x, float z) {
    const float half = (kHillGrid - 1) / 2.0f;
    const float u = std::clamp(x / kHillStep + half, 0.0f, kHillGrid - 1.0f);
    const float v = std::clamp(z / kHillStep + half, 0.0f, kHillGrid - 1.0f);
    const int c = std::min(static_cast<int>(u), kHillGrid - 2), r = std::min(static_cast<int>(v), kHillGrid - 2);
    const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
    const auto at = [](int column, int row) { return static_cast<float>(HillGrey(column, row)); };
    const float near = at(c, r) + (at(c + 1, r) - at(c, r)) * fu;
    const float far = at(c, r + 1) + (at(c + 1, r + 1) - at(c, r + 1)) * fu;
    return near + (far - near) * fv;
}

namespace {

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in [0, 1] on a unit lattice, smooth between its points.
float LatticeValue(int i, int j) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x8DA6B343u ^ static_cast<std::uint32_t>(j) * 0xD8163841u;
    h = (h ^ (h >> 13)) * 0x85EBCA6Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float ValueNoise(float x, float z) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int i = static_cast<int>(fx), j = static_cast<int>(fz);
    const float u = SmoothStep(0.0f, 1.0f, x - fx), v = SmoothStep(0.0f, 1.0f, z - fz);
    const float near = LatticeValue(i, j) + (LatticeValue(i + 1, j) - LatticeValue(i, j)) * u;
    const float far = LatticeValue(i, j + 1) + (LatticeValue(i + 1, j + 1) - LatticeValue(i, j + 1)) * u;
    return near + (far - near) * v;
}

}  // namespace

float LandHeightAt(float x, float z) {
    // Where the default path's first piece lies, and the open ground the editor's camera looks
    // down from there to the park.
    constexpr float kPathX = 100.0f, kPathGround = 60.0f;
    const float fromPark = std::max(std::abs(x), std::abs(z));
    const float corridor = z < 0.0f ? 1.0f - SmoothStep(350.0f, 750.0f, std::abs(x - kPathX)) : 0.0f;
    const float hills = SmoothStep(450.0f, 1100.0f, fromPark) * (1.0f - corridor);
    const float rolling = 0.6f * ValueNoise(x / 700.0f, z / 700.0f) + 0.4f * ValueNoise(x / 260.0f + 17.0f, z / 260.0f);
    const float height = kOuterGround + hills * (40.0f + 220.0f * rolling);
    const float rise = SmoothStep(-450.0f, -1100.0f, z) * (1.0f - SmoothStep(300.0f, 650.0f, std::abs(x - kPathX)));
    const float land = std::max(height, kOuterGround + (kPathGround - kOuterGround) * rise);
    const float dx = (x - kLakeCentreX) / kLakeHalfX, dz = (z - kLakeCentreZ) / kLakeHalfZ;
    const float inside = 1.0f - (dx * dx + dz * dz);
    return inside > 0.0f ? land - (land - kLakeBed) * SmoothStep(0.0f, 0.5f, inside) : land;
}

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

SceneRecord* AppendGameLevelScene(Project::zeProject& project, bool kids) {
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
    if (kids) {
        const auto describe = [scene](const TokenModel& model) {
            MeshDesc& desc = AddTowerDescription(*scene, AddTexture(*scene, model.texture), false, {}, {}, 0.0f);
            desc.m_Name = model.name;
            desc.m_PartList[0]->m_FilePath = model.model;
        };
        for (const TokenModel& token : kKidsLevelTokens) describe(token);
        // A ride takes its parts' placed items over; where they stand until then does not matter.
        for (const TokenModel& part : kKidsLevelRideParts) {
            describe(part);
            AddItem(*scene, static_cast<std::int32_t>(scene->meshDescs.size()) - 1, std::wstring(part.name) + L" 1",
                    {});
        }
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

const std::vector<TrainPartModel>& TrainPartModels() {
    static const std::vector<TrainPartModel> models{
        {L"Models\\Trains\\Frame.stm", {2.8f, 1.0f, 3.4f}},     {L"Models\\Trains\\WoodFrame.stm", {3.0f, 1.2f, 3.6f}},
        {L"Models\\Trains\\Nose.stm", {2.4f, 0.8f, 0.8f}},      {L"Models\\Trains\\Seat.stm", {2.2f, 0.8f, 0.6f}},
        {L"Models\\Trains\\SafetyBar.stm", {2.2f, 0.2f, 0.2f}}, {L"Models\\Trains\\Axle.stm", {2.7f, 0.2f, 0.2f}},
        {L"Models\\Trains\\Wheel.stm", {0.25f, 0.5f, 0.5f}},    {L"Models\\Trains\\SideWheel.stm", {0.5f, 0.25f, 0.5f}},
    };
    return models;
}

namespace {

constexpr Vec4 kRed{0.85f, 0.12f, 0.1f, 1.0f}, kYellow{0.95f, 0.8f, 0.1f, 1.0f}, kCharcoal{0.2f, 0.2f, 0.22f, 1.0f},
    kGrey{0.55f, 0.55f, 0.58f, 1.0f}, kBlack{0.1f, 0.1f, 0.1f, 1.0f}, kOak{0.8f, 0.58f, 0.36f, 1.0f},
    kForest{0.15f, 0.42f, 0.2f, 1.0f};

// A car's body (and the front car's nose), then its seats with their bars ahead of them, two
// axles, a wheel over each rail and one under it at each axle, and with `sideWheels` one outside
// each rail.
std::vector<CarPart> CarParts(const std::wstring& body, float bodyY, const Vec4& bodyColour, bool nose,
                              const Vec4& seatColour, bool sideWheels) {
    const std::wstring trains = L"Models\\Trains\\";
    std::vector<CarPart> parts{{body, 1, {0.0f, bodyY, 0.0f}, 400, bodyColour}};
    if (nose) parts.push_back({trains + L"Nose.stm", 0, {0.0f, bodyY, 4.2f}, 40, kYellow});
    const float seatY = bodyY + 1.8f;
    for (const float z : {1.4f, -1.8f}) {
        parts.push_back({trains + L"Seat.stm", 2, {0.0f, seatY, z}, 20, seatColour});
        parts.push_back({trains + L"SafetyBar.stm", 8, {0.0f, seatY + 1.0f, z + 0.9f}, 5, kYellow});
    }
    for (const float z : {2.4f, -2.4f}) {
        parts.push_back({trains + L"Axle.stm", 3, {0.0f, 1.0f, z}, 30, kGrey});
        for (const float x : {-2.5f, 2.5f}) {
            parts.push_back({trains + L"Wheel.stm", 4, {x, 1.0f, z}, 10, kBlack});
            parts.push_back({trains + L"Wheel.stm", 5, {x, -1.0f, z}, 10, kBlack});
            if (sideWheels)
                parts.push_back({trains + L"SideWheel.stm", 6, {x < 0 ? -3.5f : 3.5f, 0.0f, z}, 10, kBlack});
        }
    }
    return parts;
}

}  // namespace

const std::vector<SampleTrain>& SampleTrains() {
    static const std::vector<SampleTrain> trains = [] {
        const std::wstring steelBody = L"Models\\Trains\\Frame.stm", woodBody = L"Models\\Trains\\WoodFrame.stm";
        SampleTrain steel;
        steel.file = L"System\\Trains\\SteelCoaster.cvntrn";
        steel.name = L"Steel Coaster";
        steel.description = L"A looping steel coaster: tubular rails on a spine, four cars.";
        steel.thumbnail = L"Thumbnails\\Trains\\SteelCoaster.tga";
        steel.trackStyle = 0;
        steel.rail = {40, 100, 210, 0};
        steel.tie = {150, 150, 160, 0};
        steel.support = {235, 235, 235, 0};
        steel.cars = {{L"Steel Front Car", L"Textures\\Trains\\SteelCar.dds",
                       CarParts(steelBody, 2.0f, kRed, true, kCharcoal, false)},
                      {L"Steel Car", L"Textures\\Trains\\SteelCar.dds",
                       CarParts(steelBody, 2.0f, kRed, false, kCharcoal, false)}};
        steel.copies = 3;
        steel.separation = 9.0f;
        SampleTrain wood;
        wood.file = L"System\\Trains\\WoodenCoaster.cvntrn";
        wood.name = L"Wooden Coaster";
        wood.description = L"A classic wooden coaster: a timber deck and guide rails, three cars.";
        wood.thumbnail = L"Thumbnails\\Trains\\WoodenCoaster.tga";
        wood.trackStyle = 6;
        wood.rail = {170, 170, 175, 0};
        wood.tie = {150, 105, 60, 0};
        wood.support = {175, 130, 85, 0};
        wood.cars = {
            {L"Wooden Front Car", L"Textures\\Trains\\WoodCar.dds",
             CarParts(woodBody, 2.2f, kOak, true, kForest, true)},
            {L"Wooden Car", L"Textures\\Trains\\WoodCar.dds", CarParts(woodBody, 2.2f, kOak, false, kForest, true)}};
        wood.copies = 2;
        wood.separation = 9.5f;
        return std::vector<SampleTrain>{steel, wood};
    }();
    return trains;
}

MeshDesc& AddCarDescription(SceneRecord& scene, std::int32_t textureIndex, const CarModel& car) {
    auto* desc = new MeshDesc();
    desc->m_Name = car.name;
    desc->m_Kind = MeshDesc::kStaticMesh;
    desc->m_Usage = 1;
    desc->m_Scene = &scene;
    MaterialDescriptionRecord& pass = desc->AddRenderPass();
    pass.m_Textures = {textureIndex, -1, -1, -1};
    pass.m_TextureCount = textureIndex < 0 ? 0 : 1;
    for (const CarPart& from : car.parts) {
        MeshPart& part = desc->AddPart();
        part.m_FilePath = from.model;
        part.m_PartType = from.kind;
        part.m_Offset = from.offset;
        part.m_Mass = from.mass;
        part.m_Colour = from.colour;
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
        Vec3 at{options.firstItem.x + options.spacing * static_cast<float>(i), options.firstItem.y,
                options.firstItem.z};
        if (options.onGround) at.y = HillHeightAt(at.x, at.z);
        SceneItem& item = AddItem(*scene, tower, std::wstring(kTowerName) + L" #" + std::to_wstring(i + 1), at);
        item.m_Scale = {options.itemScale, options.itemScale, options.itemScale};
    }
    if (options.fountain) AddFountain(*scene, towerTexture, options.fountainPosition);
    // The water's look is set whether or not it is on, so that the Water pane's "Enabled" shows a
    // water with its bumps, passes and tints rather than a record of zeros.
    if (scene->water) {
        Water::zeWaterData& water = *scene->water;
        water.m_Enabled = options.water ? 1 : 0;
        water.m_HeightLevel = options.waterHeight;
        Water::SetStartingLook(water);
    }
    return scene;
}

std::vector<std::uint8_t> TrainFileWithoutModels(const std::wstring& name, const zeCoasterSettings& settings) {
    sys::os::BinaryWriter w;
    w.WriteF32(2.0f);
    w.WriteUtf16Field(name, 256);
    w.WriteZeros(2048);
    w.WriteI32(0);  // picture type
    w.WriteI32(0);  // picture length
    settings.WriteTrainBlock(w);
    w.WriteI32(0);         // path object entries
    w.WriteZeros(4 * 4);   // emitters, textures, mesh descriptions, items
    w.WriteZeros(19 * 4);  // trailer
    return w.Take();
}

}  // namespace Zelta::SampleScene
