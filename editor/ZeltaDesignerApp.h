#pragma once
// The editor application: brings the program up in its fixed order (EditorLifecycle) over the
// main frame and the view, drives every frame from the idle handler (IdleLoop), feeds every key of
// any editor window into the program's keyboard state, and keeps whether the application is
// active. Its settings live in "ZD_101713_153" under the settings folder, group "Settings".
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>

#include "editor/ApplicationCallbacks.h"
#include "editor/HelpWindows.h"
#include "editor/IdleLoop.h"

class CMainFrame;
class CZeltaDesignerDoc;
class EditorLifecycle;
class MessageBoxSink;
class wxFileConfig;

struct EditorRunOptions {
    // After that many drawn frames: the screenshot, then the frame closes without a question.
    long quitAfterFrames = 0;
    // Where the view's last frame goes as a PNG; empty for none.
    std::filesystem::path screenshot;
    // Messages and questions in message boxes; tests keep their own error sink.
    bool messageBoxes = true;
    // The start page shown at start-up, and the documentation windows and tutorial player made
    // hidden for the Help menu.
    bool helpWindows = true;
};

// The callbacks to the game it holds are its ApplicationCallbacks.
class CZeltaDesignerApp : public wxApp, public ApplicationCallbacks {
public:
    explicit CZeltaDesignerApp(EditorRunOptions options = {});
    ~CZeltaDesignerApp() override;

    // The start-up; false (the program ends with a non-zero code) once a failure was reported.
    bool OnInit() override;
    int OnExit() override;
    // The main loop; non-zero also when the screenshot asked for could not be saved.
    int OnRun() override;
    // Keys of every editor window go to the keyboard state; deactivation clears it.
    int FilterEvent(wxEvent& event) override;

    CMainFrame* GetMainFrame() const { return m_Frame; }
    IdleLoop& GetIdleLoop() { return m_Idle; }
    const HelpWindows& GetHelpWindows() const { return m_HelpWindows; }
    wxFileConfig* GetSettings() const { return m_Settings.get(); }
    // The view's last frame as a PNG; false with the reason reported.
    bool SaveScreenshot(const std::filesystem::path& path);
    // One idle call as the toolkit makes it (tests drive frames through it).
    void RunIdle();

private:
    void OnIdle(wxIdleEvent& event);
    void ConfigureIdle();

    EditorRunOptions m_Options;
    std::unique_ptr<MessageBoxSink> m_MessageSink;
    std::unique_ptr<wxFileConfig> m_Settings;
    std::unique_ptr<CZeltaDesignerDoc> m_Document;
    std::unique_ptr<EditorLifecycle> m_Lifecycle;
    CMainFrame* m_Frame = nullptr;
    IdleLoop m_Idle;
    HelpWindows m_HelpWindows;  // owned by the frame, their parent
    bool m_Quitting = false;
    bool m_ScreenshotFailed = false;
};
