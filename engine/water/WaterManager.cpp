/*
 * Keeps the registry of water surfaces and a hub of its own on which they place their entries.
 * Init registers the "zeWater" creator that CreateWater later goes through, and the frame calls do
 * no drawing themselves: they dispatch on the hub. World loads, resets and shutdown first tell the
 * hub's entries, then destroy waters from the registry.
 */
#include "engine/water/WaterManager.h"

#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/water/DescWater.h"
#include "engine/water/WaterPlatform.h"

namespace Zelta::Water {

// The built-in Fresnel image (a 256 x 256 A8R8G8B8 DDS) stands in for the file.
inline constexpr std::int32_t kFresnelResource = 184;

std::vector<zeStatisticsLine> zeWaterManager::zeWaterStatistics::FormatLines() const {
    return {{L"******************** Water Statistics ********************", 10, 50}};
}

int zeWaterManager::zeWaterStatistics::Render() { return DrawStatisticsLines(FormatLines()); }

zeWaterManager::zeWaterManager() { m_Name = L"WaterManager"; }

zeWaterManager::~zeWaterManager() {
    DestroyProcesses(m_Waters, L"", 0);
    // The slot is cleared only while it still holds this manager, so another one registered since
    // stays in place.
    if (zeServiceSlot<zeIWaterManager>::Get() == this) zeServiceSlot<zeIWaterManager>::Register(nullptr);
}

void zeWaterManager::LoadResources() {
    zeIMaterialManager* materials = GetMaterialManager();
    materials->CreateTextureFromFile(L"Fresnel", L"Textures\\Fresnel.dds", kFresnelResource, nullptr, 0, 0, nullptr);
    materials->CreateShader(L"Water Vertex Shader", L"Media\\Shaders\\Water.vso", -1, nullptr, 0, nullptr);
    materials->CreateShader(L"Water Pixel Shader", L"Media\\Shaders\\Water.pso", -1, nullptr, 0, nullptr);
}

// Registration in the service slot comes last, so GetWaterManager returns this manager only after
// the creator and the shared resources have been requested.
int zeWaterManager::Init() {
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeWaterStatistics());
    GetZelta()->RegisterCreator(L"zeWater", std::make_unique<zeProcessCreator<zeWaterPlatform>>());
    LoadResources();
    zeServiceSlot<zeIWaterManager>::Register(this);
    return 1;
}

// The flag is not tested here or in Render; zeWaterPlatform::Arm tests it before it activates an
// entry.
int zeWaterManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeWaterManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// The parameter is ignored; the world name comes from the engine root.
int zeWaterManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DestroyProcesses(m_Waters, GetZelta()->GetWorldName(), 1);
    return 1;
}

int zeWaterManager::Reset(std::uint32_t) {
    Dispatch(ZE_EVENT_RESET);
    // A water's destructor deletes its two entries from this hub, so the waters go before the hub
    // is cleared.
    DestroyProcesses(m_Waters, L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    LoadResources();
    return 1;
}

int zeWaterManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyProcesses(m_Waters, L"", 0);
    // No member may be touched after this; the destructor also empties the service slot.
    delete this;
    return 1;
}

int zeWaterManager::SetFlag(std::uint8_t flag) {
    m_Flag = flag;
    return 1;
}

zeIWater* zeWaterManager::FindWater(const std::wstring& name) {
    return dynamic_cast<zeIWater*>(GetZelta()->FindProcess(name, &m_Waters));
}

zeIWater* zeWaterManager::CreateWater(const std::wstring& name, zeWaterData* data, int deferred,
                                      zeIEventManager* eventManager) {
    return dynamic_cast<zeIWater*>(GetZelta()->CreateProcess(L"zeWater", std::make_unique<zeDescWater>(name, data),
                                                             deferred, eventManager, &m_Waters));
}

int zeWaterManager::DeleteWater(zeIWater* water, int deferred) {
    // zeIWater and zeIProcess are separate bases, so this is a cast across the object. A null
    // water stays null and gives 0.
    auto* process = dynamic_cast<zeIProcess*>(water);
    return process ? GetZelta()->DeleteProcess(process, deferred, &m_Waters) : 0;
}

}  // namespace Zelta::Water
