#include "engine/core/RenderStateManager.h"

#include "engine/core/EngineError.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "sys/gfx/Device.h"

namespace Zelta::RenderState {
namespace {
constexpr const wchar_t* kNoDevice = L"d3dDevice not initialized - Please call ZeltaInitDirectX";

sys::gfx::IDevice* Device() {
    IZeltaPlatform* platform = GetZeltaPlatform();
    return platform ? platform->GetDevice() : nullptr;
}
}  // namespace

int zeRenderStateManager::zeRenderStateStatistics::Render() { return DrawStatisticsHeader(L"RenderState Statistics"); }

zeRenderStateManager::zeRenderStateManager() { m_Name = L"RenderStateManager"; }

int zeRenderStateManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeRenderStateStatistics());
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
    Dispatch(ZE_EVENT_RESET);
    ClearEventManager();
    ReleaseEventEntries();
    return 1;
}

int zeRenderStateManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    return 1;
}

int zeRenderStateManagerPlatform::Init() {
    zeRenderStateManager::Init();
    if (!Device()) ShowEngineError(kNoDevice);
    return 1;
}

int zeRenderStateManagerPlatform::Render() {
    zeRenderStateManager::Render();
    if (!Device()) {
        m_NoDeviceWarning.Show(kNoDevice, kEngineErrorCaption);
        return 1;
    }
    m_NoDeviceWarning.Clear();
    return 1;
}

int zeRenderStateManagerPlatform::Shutdown() {
    zeRenderStateManager::Shutdown();
    delete this;
    return 1;
}

}  // namespace Zelta::RenderState
