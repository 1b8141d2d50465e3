#pragma once
// The whole editor started in a test process on the virtual display, on a temporary home,
// documents and settings folder, and the helpers its window tests share: pumping events and
// frames, and reading a window back from the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/aui/auibar.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/ToolsPalette.h"
#include "editor/ZeltaDesignerApp.h"
#include "engine/framework/OptionsFile.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/ScreenRead.h"

namespace editor_test {

// Where window tests leave their pictures.
inline std::filesystem::path OutputFolder() {
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) return folder;
    return std::filesystem::current_path() / "test_outputs";
}

// The toolkit's pending events. Each idle call of the application draws a frame of the view, which
// on the software rasterizer costs far more than the event work, and tests pump events in tight
// rounds: a frame is drawn only once the program's frame time (30 a second) has passed since the
// last one ended, as when the program runs on its own. In between, the windows still get their
// idle work (tools and menus brought up to date) without the frame; windows waiting to be deleted
// (only the idle call deletes them) take the whole idle call. True when a frame was drawn.
inline bool PumpEvents() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastFrame;
    if (Clock::now() - lastFrame >= std::chrono::milliseconds(33) || !wxPendingDelete.IsEmpty()) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        lastFrame = Clock::now();
        return true;
    }
    // Any category set other than all of them leaves the idle call out.
    constexpr long kAllButIdle = wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_CLIPBOARD;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(kAllButIdle);
    } else {
        std::unique_ptr<wxEventLoopBase> temporary(wxTheApp->GetTraits()->CreateEventLoop());
        temporary->YieldFor(kAllButIdle);
    }
    wxTheApp->ProcessPendingEvents();
    for (wxWindow* window : wxTopLevelWindows) {
        wxIdleEvent idle;
        window->SendIdleEvents(idle);
    }
    return false;
}

// The middle of a window's client area on the screen, where a click on it lands.
inline wxPoint ClientCentre(const wxWindow* window) {
    const wxSize size = window->GetClientSize();
    return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

// What the focused text field holds replaced by `text`, typed as a person does: Ctrl+A, then the keys.
inline void TypeOver(const std::string& text) {
    wxUIActionSimulator input;
    input.Char('a', wxMOD_CONTROL);
    PumpEvents();
    input.Text(text.c_str());
}

// A window's client area as the screen shows it, after the pending events have run.
inline wxImage ReadWindow(wxWindow* window) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    return ReadScreenArea(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

// One editor for a test program: started by the suite's set-up, closed by its tear-down. Messages
// go to the given sink instead of message boxes; the start page stays closed so that it covers
// nothing the tests click or read.
class InProcessEditor {
public:
    // Returns whether the application's start-up succeeded; its first message says why not.
    // `prepare` runs once the empty home is made, before anything of the editor starts.
    static bool Start(const char* programName, sys::os::RecordingErrorSink& sink,
                      const std::function<void(const std::filesystem::path& home)>& prepare = {}) {
        Home() = std::filesystem::temp_directory_path() /
                 (std::string("zelta_") + programName + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(Home());
        for (const char* sub : {"config", "documents", "data"}) std::filesystem::create_directories(Home() / sub);
        if (!DrawsEveryEffect()) WithoutCostlyEffects(Home() / "documents");
        sys::os::RetainFreedHeapMemory();  // as the program's main does
        if (prepare) prepare(Home());
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
        setenv("ZELTA_DOCUMENTS_DIR", (Home() / "documents").c_str(), 1);
        setenv("GDK_BACKEND", "x11", 0);
        if (const char* data = std::getenv("ZELTA_DATA_DIR")) sys::os::SetStartFolder(data);
        sys::os::SetErrorSink(&sink);

        static int argc = 1;
        static std::string name;
        name = programName;
        static char* argv[] = {name.data(), nullptr};
        EditorRunOptions options;
        options.messageBoxes = false;
        options.helpWindows = false;
        AppSlot() = new CZeltaDesignerApp(options);
        wxApp::SetInstance(App());
        if (!wxEntryStart(argc, argv)) return false;
        wxImage::AddHandler(new wxPNGHandler);
        Started() = App()->CallOnInit();
        if (Started() && Frame() && !FillsTheScreen()) {
            Frame()->Maximize(false);
            Frame()->SetSize(0, 0, 1024, 768);
            Pump(2);
        }
        return Started();
    }
    // `Start` for a suite's set-up: a failure carries the application's first message.
    static ::testing::AssertionResult StartSaying(
        const char* programName, sys::os::RecordingErrorSink& sink,
        const std::function<void(const std::filesystem::path& home)>& prepare = {}) {
        if (Start(programName, sink, prepare)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << (sink.messages.empty() ? std::string("no message") : wxString(sink.messages[0].text).ToStdString());
    }
    static void Stop() {
        if (App() && Started()) {
            if (CMainFrame* frame = App()->GetMainFrame()) frame->Close(true);
            wxTheApp->ProcessPendingEvents();
            App()->OnExit();
        }
        wxEntryCleanup();
        sys::os::SetErrorSink(nullptr);
        std::filesystem::remove_all(Home());
    }

    // Whether the view draws every effect a new user's does: the HDR pass and the sun's shadows.
    // Off unless a program that judges that look sets it before `Start`: on the software
    // rasterizer the HDR pass with its multisampled scene target is two thirds of each frame and
    // the shadow map (4096 texels square, cleared and drawn again whenever a caster moves) much
    // of the rest, and the window tests' clicks and pane work draw thousands of frames.
    static bool& DrawsEveryEffect() {
        static bool every = false;
        return every;
    }
    // Whether the frame keeps the whole screen it opens maximised on. Off unless a program whose
    // clicks and panes are placed for the whole screen sets it before `Start`: otherwise the frame
    // is made 1024 x 768, since the software rasterizer's frames cost by the pixel and the window
    // tests draw thousands of them (a third less time for a pane program).
    static bool& FillsTheScreen() {
        static bool whole = false;
        return whole;
    }
    // The options file a user writes by unticking "Antialias Enabled" and "Shadows Enabled".
    static void WithoutCostlyEffects(const std::filesystem::path& documents) {
        Zelta::EditorOptions options;
        options.antialias = 0;
        options.shadows = 0;
        const std::filesystem::path file = Zelta::OptionsFilePath(documents);
        std::filesystem::create_directories(file.parent_path());
        sys::os::SaveFileAtomic(file, Zelta::WriteOptionsFile(options));
    }

    static bool Running() { return Started() && Frame(); }
    static CZeltaDesignerApp* App() { return AppSlot(); }
    static CMainFrame* Frame() { return App()->GetMainFrame(); }
    static std::filesystem::path& Home() {
        static std::filesystem::path home;
        return home;
    }

    // The toolkit's pending events, and `frames` frames of the idle loop.
    static void Pump(int frames = 0) {
        PumpEvents();
        for (int i = 0; i < frames && Frame(); ++i) {
            App()->RunIdle();
            wxTheApp->Yield(true);
        }
    }
    // Events and frames until the condition holds; false after `seconds` and at least `leastFrames`
    // frames, so that a machine that draws slowly gets as many frames as a fast one.
    static bool PumpUntil(const std::function<bool()>& condition, int seconds = 5, int leastFrames = 100) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (int frames = 0; !condition(); ++frames) {
            if (frames >= leastFrames && std::chrono::steady_clock::now() > end) return false;
            Pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // A click with the pointer at the middle of a window's client rectangle.
    static void ClickAt(wxWindow* window, const wxRect& rect) {
        wxUIActionSimulator input;
        input.MouseMove(window->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        Pump();
        input.MouseClick();
        Pump();
    }
    // A click with the pointer on the tool of that label of the frame's toolbar of that title;
    // false when there is no such tool on screen.
    static bool ClickTool(const std::wstring& toolbar, const wxString& label) {
        auto* bar = dynamic_cast<wxAuiToolBar*>(Frame()->GetToolbar(toolbar));
        if (!bar || !bar->IsShownOnScreen()) return false;
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            const wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(i));
            if (!item || item->GetLabel() != label) continue;
            const wxRect rect = bar->GetToolRect(item->GetId());
            if (rect.IsEmpty()) return false;
            ClickAt(bar, rect);
            return true;
        }
        return false;
    }
    // A click with the pointer on the button of that command of the tool palette of that title;
    // false when it is not on screen.
    static bool ClickPaletteButton(const std::wstring& title, int command) {
        auto* palette = dynamic_cast<CToolsPalette*>(Frame()->GetToolbar(title));
        if (!palette || !palette->IsShownOnScreen()) return false;
        // A floating palette's own frame may lie under the main frame once the view had a click.
        wxGetTopLevelParent(palette)->Raise();
        Pump();
        const wxRect rect = palette->GetToolRect(command);
        if (rect.IsEmpty()) return false;
        ClickAt(palette, rect);
        return true;
    }
    // "Snap" of the transform toolbar clicked until the game reads `on` for it.
    static bool SetSnap(bool on) {
        const auto read = [on] {
            const EditorToolState* tools = Frame()->GetToolState();
            return tools && (tools->snap != 0) == on;
        };
        if (read()) return true;
        return ClickTool(L"Tranform Toolbar", "Snap") && PumpUntil(read);
    }

private:
    static CZeltaDesignerApp*& AppSlot() {
        static CZeltaDesignerApp* app = nullptr;
        return app;
    }
    static bool& Started() {
        static bool started = false;
        return started;
    }
};

}  // namespace editor_test
