#include "editor/ZeltaDesignerApp.h"

#include <cstdio>
#include <system_error>

#include <wx/fileconf.h>
#include <wx/glcanvas.h>
#include <wx/log.h>

#include "editor/EditorLifecycle.h"
#include "editor/MainFrame.h"
#include "editor/MessageBoxSink.h"
#include "editor/WxKeys.h"
#include "editor/ZeltaDesignerDoc.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/ProgramGlobals.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/SystemInput.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/StartFolder.h"

CZeltaDesignerApp::CZeltaDesignerApp(EditorRunOptions options) : m_Options(std::move(options)) {}

CZeltaDesignerApp::~CZeltaDesignerApp() = default;

bool CZeltaDesignerApp::OnInit() {
    // A failed check inside the toolkit is reported and the program goes on; a modal assertion
    // dialog would stop an editor that nobody watches (a CI run).
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        std::fprintf(stderr, "wxWidgets check failed in %s (%s:%d): %s %s\n", function.utf8_str().data(),
                     file.utf8_str().data(), line, condition.utf8_str().data(), message.utf8_str().data());
    });
    // The toolkit's own command-line parsing is left out: the program's arguments are its own.
    // The toolkit's own log messages go to standard error: a log dialog at exit would wait for
    // someone to close it.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (m_Options.messageBoxes) {
        m_MessageSink = std::make_unique<MessageBoxSink>();
        sys::os::SetErrorSink(m_MessageSink.get());
    }

    std::error_code ec;
    const std::filesystem::path folder = sys::os::SettingsFolder();
    std::filesystem::create_directories(folder, ec);
    m_Settings = std::make_unique<wxFileConfig>("ZD_101713_153", wxEmptyString, (folder / "ZD_101713_153").string(),
                                                wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    m_Settings->SetPath("/Settings");

    if (!wxGLCanvas::IsDisplaySupported(CZeltaDesignerView::DisplayAttributes())) {
        sys::os::ShowError(L"The display offers no OpenGL visual (RGBA, double-buffered) for the 3-D view",
                           L"Zelta Error");
        return false;
    }

    m_Document = std::make_unique<CZeltaDesignerDoc>();
    m_Frame = new CMainFrame(m_Document.get(), m_Settings.get());
    SetTopWindow(m_Frame);
    if (!m_Frame->IsCreated()) {
        m_Frame->Destroy();
        m_Frame = nullptr;
        return false;
    }

    m_Lifecycle = std::make_unique<EditorLifecycle>(*m_Frame, Zelta::Framework::ProgramManagers());
    if (!m_Lifecycle->StartUp()) {
        m_Lifecycle->ShutDown();
        m_Frame = nullptr;
        return false;
    }
    m_Frame->SetShutDown([this] {
        m_Lifecycle->ShutDown();
        m_Frame = nullptr;
    });
    ConfigureIdle();
    if (m_Options.helpWindows)
        m_HelpWindows = CreateHelpWindows(m_Frame, sys::os::StartFolder().wstring(),
                                          [this](double until) { m_Idle.PauseUntil(until); });
    Bind(wxEVT_IDLE, &CZeltaDesignerApp::OnIdle, this);
    Bind(wxEVT_ACTIVATE_APP, [](wxActivateEvent& event) {
        event.Skip();
        Zelta::g_AppActive = event.GetActive() ? 1 : 0;
        if (!event.GetActive()) sys::input::SystemKeyboard().Clear();
    });
    return true;
}

void CZeltaDesignerApp::ConfigureIdle() {
    m_Idle.hooks.relayout = [this] {
        if (m_Frame) m_Frame->GetAuiManager().Update();
    };
    m_Idle.hooks.drawView = [this] {
        if (m_Frame) m_Frame->GetView()->DrawFrame();
    };
    // The tools' idle work comes with their dialogs; the steps keep their order and conditions.
    auto paneShown = [this](const wchar_t* caption) {
        return [this, caption] { return m_Frame && m_Frame->IsPaneShown(m_Frame->FindPaneByCaption(caption)); };
    };
    m_Idle.toolSteps = {
        {paneShown(L"Scenery Builder"), {}},
        {paneShown(L"Material Editor"), {}},
        {[] { return false; }, {}},
        {[] { return false; }, {}},
    };
}

int CZeltaDesignerApp::OnExit() {
    if (m_MessageSink && &sys::os::GetErrorSink() == m_MessageSink.get()) sys::os::SetErrorSink(nullptr);
    m_Lifecycle.reset();
    if (m_Settings) m_Settings->Flush();
    return wxApp::OnExit();
}

int CZeltaDesignerApp::OnRun() {
    const int code = wxApp::OnRun();
    return m_ScreenshotFailed && code == 0 ? 1 : code;
}

int CZeltaDesignerApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
        const auto& key = static_cast<wxKeyEvent&>(event);
        if (const int vk = VirtualKeyFromWxKey(key.GetKeyCode(), key.GetRawKeyCode())) {
            if (type == wxEVT_KEY_DOWN)
                sys::input::SystemKeyboard().KeyDown(vk);
            else
                sys::input::SystemKeyboard().KeyUp(vk);
        }
    }
    return Event_Skip;
}

void CZeltaDesignerApp::RunIdle() {
    if (!m_Frame || !m_Lifecycle || !m_Lifecycle->IsStarted()) return;
    m_Idle.OnIdle();
    if (m_Options.quitAfterFrames > 0 && m_Idle.Frames() >= m_Options.quitAfterFrames && !m_Quitting) {
        m_Quitting = true;
        if (!m_Options.screenshot.empty() && !SaveScreenshot(m_Options.screenshot)) m_ScreenshotFailed = true;
        m_Frame->Close(true);
    }
}

void CZeltaDesignerApp::OnIdle(wxIdleEvent& event) {
    event.Skip();
    RunIdle();
    // Frames are drawn on every idle call: always ask for more.
    if (m_Frame) event.RequestMore();
}

bool CZeltaDesignerApp::SaveScreenshot(const std::filesystem::path& path) {
    sys::gfx::ISwapChain* chain = m_Frame ? m_Frame->GetView()->GetRenderer().GetSwapChain() : nullptr;
    sys::gfx::ISurface* back = nullptr;
    if (chain) chain->GetBackBuffer(0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back);
    if (!back) {
        sys::os::ShowError(L"No view to save as " + path.wstring(), L"Zelta Error");
        return false;
    }
    std::wstring error;
    m_Frame->GetView()->GetViewContext().MakeCurrent();
    const HRESULT hr = sys::gfx::TextureLoader::SaveSurfaceToFile(path, sys::gfx::ImageFileFormat::Png, back, &error);
    back->Release();
    if (FAILED(hr)) {
        sys::os::ShowError(L"The view could not be saved as " + path.wstring() + L": " + error, L"Zelta Error");
        return false;
    }
    return true;
}
