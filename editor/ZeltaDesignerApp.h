#pragma once
// The editor application: brings the program up in its fixed order (EditorLifecycle) over the
// main frame and the view, drives every frame from the idle handler (IdleLoop), feeds every key of
// any editor window into the program's keyboard state, and keeps whether the application is
// active. Its settings live in "ZD_101713_153" under the settings folder, group "Settings".
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>

#include "editor/ApplicationCallbacks.h"
#include "editor/HelpWindows.h"
#include "editor/IdleLoop.h"
#include "editor/SmallDialogs.h"

class CMainFrame;
class CMotionDlg;
class CZeltaDesignerDoc;
class EditorLifecycle;
class AppCommands;
class EditCommands;
class FileCommands;
class ImportCommands;
class ModelImportWorld;
class WxImportDialogs;
class FramePaneModel;
class TexturePreviews;
class WxFileDialogs;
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
    FileCommands* GetFileCommands() const { return m_FileCommands.get(); }
    AppCommands* GetAppCommands() const { return m_AppCommands.get(); }
    ImportCommands* GetImportCommands() const { return m_ImportCommands.get(); }
    // The view's last frame as a PNG; false with the reason reported.
    bool SaveScreenshot(const std::filesystem::path& path);
    // One idle call as the toolkit makes it (tests drive frames through it).
    void RunIdle();

private:
    void OnIdle(wxIdleEvent& event);
    void ConfigureIdle();
    void ConfigureFileCommands();
    // The motion pane's ties to the frame: physics command, pivot pane, scenery builder, idle hooks.
    void ConfigureMotion();
    CMotionDlg* MotionDialog() const;

    EditorRunOptions m_Options;
    std::unique_ptr<MessageBoxSink> m_MessageSink;
    std::unique_ptr<wxFileConfig> m_Settings;
    std::unique_ptr<CZeltaDesignerDoc> m_Document;
    // Before the engine: the project's loaders hand it textures from the first park on.
    std::unique_ptr<TexturePreviews> m_TexturePreviews;
    std::unique_ptr<EditorLifecycle> m_Lifecycle;
    std::unique_ptr<WxFileDialogs> m_FileDialogs;
    // One "Conflict" answer per kind (0 mesh descriptions, 1 materials, 2 emitters), shown again
    // as it was last left.
    std::array<DuplicateObjectModel, 3> m_ConflictModels{DuplicateObjectModel::For(ConflictKind::Mesh),
                                                         DuplicateObjectModel::For(ConflictKind::Texture),
                                                         DuplicateObjectModel::For(ConflictKind::ParticleEmitter)};
    std::unique_ptr<FileCommands> m_FileCommands;
    std::unique_ptr<WxImportDialogs> m_ImportDialogs;
    std::unique_ptr<ModelImportWorld> m_ImportHost;
    std::unique_ptr<ImportCommands> m_ImportCommands;
    std::unique_ptr<FramePaneModel> m_PaneModel;
    std::unique_ptr<AppCommands> m_AppCommands;
    std::unique_ptr<EditCommands> m_EditCommands;
    CMainFrame* m_Frame = nullptr;
    IdleLoop m_Idle;
    HelpWindows m_HelpWindows;  // owned by the frame, their parent
    bool m_Quitting = false;
    // Set while a frame runs: a question asked inside it runs a nested event loop, whose idle
    // calls must not draw another frame.
    bool m_InFrame = false;
    bool m_ScreenshotFailed = false;
};
