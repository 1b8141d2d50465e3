#include "editor/EditorLifecycle.h"

#include <cstdio>

#include "editor/AppGlobals.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/SharedFont.h"
#include "engine/framework/ZeltaInitDirectX.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/Line.h"
#include "sys/os/ErrorSink.h"

namespace {

std::wstring WithCode(const std::wstring& text, HRESULT code) {
    wchar_t hex[16];
    std::swprintf(hex, std::size(hex), L"0x%08X", static_cast<unsigned>(code));
    const std::wstring reason = Zelta::D3DAppErrorText(code);
    return text + L" (" + (reason.empty() ? std::wstring(hex) : reason + L", " + hex) + L")";
}

}  // namespace

EditorLifecycle::EditorLifecycle(IEditorHost& host, Zelta::Framework::ManagerRegistry& managers)
    : m_Host(host), m_Managers(managers) {}

EditorLifecycle::~EditorLifecycle() {
    if (Zelta::g_SharedFont == m_Font.get()) Zelta::g_SharedFont = nullptr;
    if (Zelta::g_SharedLine == m_Line.get()) Zelta::g_SharedLine = nullptr;
}

bool EditorLifecycle::Fail(const std::wstring& text) {
    sys::os::ShowError(text, L"Zelta Error");
    return false;
}

bool EditorLifecycle::StartUp() {
    // The device on the view, then what draws text and lines on it.
    std::wstring error;
    if (!m_Host.CreateDevice(error) || !Zelta::g_EditorDevice)
        return Fail(L"The 3-D device could not be made: " + (error.empty() ? L"no reason given" : error));
    m_DeviceMade = true;

    // The framework without its own window handling: the view is its focus, full-screen and
    // windowed window, and it adopts the device.
    if (const HRESULT hr = Zelta::D3DAppInit(false, false, false); FAILED(hr))
        return Fail(WithCode(L"The application framework could not start", hr));
    const std::shared_ptr<sys::window::IWindow> view = m_Host.GetViewWindow();
    if (const HRESULT hr = Zelta::D3DAppSetWindow(view, view, view); FAILED(hr))
        return Fail(WithCode(L"The application framework did not take the view", hr));
    if (const HRESULT hr = Zelta::D3DAppSetDevice(); FAILED(hr))
        return Fail(WithCode(L"The application framework did not take the 3-D device", hr));
    m_Host.SetTitle(L"Corvane");

    // The engine root on the view; sized to the view, then to the monitor the view is on.
    Zelta::IZelta* root = Zelta::ZeltaInitDirectX(m_Host.GetViewTarget(), m_Host.GetFrameTarget());
    if (!root) return Fail(L"The engine could not start");

    // The shared font and line, on the device the engine draws with. They are made once the
    // framework has taken the device over: fitting the device to the view resets it, and a reset
    // finding their buffers would have the framework make a second device beside the editor's.
    // Without a font file the screen texts are left out; the editor runs on.
    sys::gfx::IDevice* device = Zelta::D3DAppGetD3DDevice();
    if (!device) return Fail(L"The application framework holds no 3-D device");
    if (FAILED(sys::gfx::Font::Create(device, 25, 700, false, L"Arial", m_Font))) m_Font.reset();
    Zelta::g_SharedFont = m_Font.get();
    m_Line = std::make_unique<sys::gfx::Line>(device);
    Zelta::g_SharedLine = m_Line.get();
    std::int32_t width = 0, height = 0;
    m_Host.GetViewClientSize(width, height);
    root->SetWidth(width);
    root->SetHeight(height);
    g_ViewWidth = width;
    g_ViewHeight = height;
    const sys::window::MonitorHandle monitor =
        Zelta::D3DAppMonitorFromWindow(Zelta::D3DAppGetDeviceWindow().get(), sys::window::MONITOR_DEFAULTTONEAREST);
    sys::window::MonitorInfo info;
    if (Zelta::D3DAppGetMonitorInfo(monitor, &info)) {
        g_MonitorWidth = static_cast<float>(info.monitor.right - info.monitor.left);
        g_MonitorHeight = static_cast<float>(info.monitor.bottom - info.monitor.top);
        root->SetWidth(static_cast<std::int32_t>(g_MonitorWidth));
        root->SetHeight(static_cast<std::int32_t>(g_MonitorHeight));
    }

    // The game's class before the managers, the managers before the game.
    if (registerGame)
        registerGame();
    else
        zeGame::RegisterCreator();
    Zelta::Framework::CreateEngineManagers(m_Managers);
    root->RecordMemoryWaterMarks();
    Zelta::Framework::RegisterManagerEvents(m_Managers);

    m_Host.LoadOptions();

    // The game in the editor mode; its creation is queued and carried out by one frame update.
    zeGameParameters block;
    block.parameters = {L"Tropical", L"Editor"};
    auto record = std::make_unique<zeDescGame>(block);
    record->m_Name = L"Game Instance";
    root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
    root->Update();

    // The cameras the game made take the view's aspect.
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* first = cameras ? cameras->FindCamera(L"Camera 1") : nullptr;
    Zelta::zeICamera* second = cameras ? cameras->FindCamera(L"Camera 2") : nullptr;
    m_Host.SetViewCameras(first, second);
    if (height > 0) {
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        for (Zelta::zeICamera* camera : {first, second})
            if (camera) camera->SetAspectRatio(aspect);
    }

    m_Host.RefreshToolDialogs();
    m_Host.SizeViewSwapChain();

    // The frame stays hidden until it has its final state.
    m_Host.UpdateToolbarImages();
    m_Host.ShowFrame(FrameShow::Hidden);
    m_Host.ShowFrame(FrameShow::Minimised);
    m_Host.ShowFrame(FrameShow::Hidden);
    m_Host.SyncPaneVisibility();
    m_Host.AcceptDroppedFiles();
    g_EditorInitialised = 1;
    m_Host.ShowFrame(FrameShow::Maximised);
    g_FrameMaximised = m_Host.IsFrameMaximised() ? 1 : 0;
    m_Started = true;
    return true;
}

void EditorLifecycle::ShutDown() {
    if (m_ShutDown) return;
    m_ShutDown = true;
    g_EditorInitialised = 0;
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) {
        for (const wchar_t* name : {L"Game Instance", L"Startup Instance"})
            if (Zelta::zeIProcess* process = root->FindProcess(name)) root->DeleteProcess(process, 0);
        Zelta::Framework::DestroyEngineManagers(m_Managers);
        root->Shutdown();
    }
    m_Host.ReleaseViewSurfaces();
    Zelta::g_SharedFont = nullptr;
    Zelta::g_SharedLine = nullptr;
    m_Font.reset();
    m_Line.reset();
    // The host lets go first, so that the framework's release is the last and finds no other.
    if (m_DeviceMade) m_Host.ReleaseDevice();
    Zelta::D3DAppShutdown();
    m_Host.DestroyFrame();
}
