/*
 * Starts the editor, connects its parts with callbacks and runs its frames. OnInit opens the
 * settings, makes the document and main frame, starts the engine through m_Lifecycle, and then
 * lets the Configure methods fill in the hooks of the idle loop and the command objects. After
 * that, control comes in two ways: idle events reach RunIdle, which runs one frame, and
 * FilterEvent sees input events before any window does. The callbacks share m_Frame, which becomes
 * null when the editor shuts down, so code that can run late has to test it.
 */
#include "editor/ZeltaDesignerApp.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <system_error>

#include <wx/fileconf.h>
#include <wx/glcanvas.h>
#include <wx/log.h>
#include <wx/textdlg.h>

#include "editor/EditorLifecycle.h"
#include "editor/GameLauncher.h"
#include "editor/Actions.h"
#include "editor/AppCommands.h"
#include "editor/EditCommands.h"
#include "editor/FileCommands.h"
#include "editor/FramePaneModel.h"
#include "editor/FileDialogs.h"
#include "editor/ImportCommands.h"
#include "editor/ImportDialogs.h"
#include "editor/MainFrame.h"
#include "editor/scenery/MeshBuilderDlg.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/tools/MaterialEditorDlg.h"
#include "editor/tools/MotionDlg.h"
#include "editor/scenery/MeshPartsView.h"
#include "editor/InputRouting.h"
#include "editor/MessageBoxSink.h"
#include "editor/PaneTable.h"
#include "editor/SettingsFile.h"
#include "editor/Splash.h"
#include "editor/TexturePreviews.h"
#include "editor/WxKeys.h"
#include "editor/ZeltaDesignerDoc.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DAppState.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/OptionsFile.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneTable.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/ModelImportWorld.h"
#include "game/editing/SceneItemSelection.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

CZeltaDesignerApp::CZeltaDesignerApp(EditorRunOptions options) : m_Options(std::move(options)) {}

// Defaulted here and not in the header, because the unique_ptr members point to classes the header
// just forward-declares, and deleting them needs the complete types.
CZeltaDesignerApp::~CZeltaDesignerApp() = default;

// The order of the steps matters: error sink and settings first, then the display check, the
// frame, the engine and last the command wiring. Every return of false follows a step that later
// ones depend on, so nothing after it may run.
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
    // Installed before the settings are opened, so that a refused settings file is already
    // reported in a message box. The sink is kept as a raw pointer, which is why OnExit takes it
    // out again before the application object, its owner, goes.
    if (m_Options.messageBoxes) {
        m_MessageSink = std::make_unique<MessageBoxSink>();
        sys::os::SetErrorSink(m_MessageSink.get());
    }

    // The error_code overload does not throw when the folder cannot be made, and a folder that
    // already exists is no error.
    std::error_code ec;
    const std::filesystem::path folder = sys::os::SettingsFolder();
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path settingsFile = folder / "ZD_101713_153";
    // What is there but cannot be read as a settings file is named, and the settings last this
    // session only.
    std::string refused;
    // Open fills refused with the reason when it cannot use the file; an empty string means that
    // there is nothing to report.
    m_Settings = SettingsFile::Open(settingsFile, &refused);
    if (!refused.empty())
        sys::os::ShowError(sys::os::Utf8ToWide(refused) + L"; the settings are kept for this session only",
                           L"Zelta Error");
    // The leading slash makes the path absolute. Entries later read or written by a relative name
    // through this object land in this group for as long as nobody changes the path.
    m_Settings->SetPath("/Settings");
    // The model import's log; the working folder may not be writable.
    sys::gfx::XMeshImport::StartImportLog(folder / "assimp_log.txt");
    sys::gfx::XMeshImport::LogImportInfo("this is my info-call");
    sys::gfx::XMeshImport::LogImportInfo("App fired!");

    // Asked with the same attributes the view's constructor passes to its canvas, so the answer
    // holds for the window made below. It comes before the frame exists, so a refusal leaves no
    // window to take down.
    if (!wxGLCanvas::IsDisplaySupported(CZeltaDesignerView::DisplayAttributes())) {
        sys::os::ShowError(L"The display offers no OpenGL visual (RGBA, double-buffered) for the 3-D view",
                           L"Zelta Error");
        return false;
    }

    // Gone once the tool dialogs are ready, or when the start-up fails.
    std::unique_ptr<CZeltaSplash, void (*)(CZeltaSplash*)> splash(new CZeltaSplash,
                                                                  [](CZeltaSplash* window) { window->Destroy(); });

    // The document comes first because the frame is given a pointer to it. The application keeps
    // owning it; the frame itself is a window and is ended with Destroy, not delete.
    m_Document = std::make_unique<CZeltaDesignerDoc>();
    m_Frame = new CMainFrame(m_Document.get(), m_Settings.get());
    SetTopWindow(m_Frame);
    // A constructor cannot return a failure, so the frame is asked afterwards. m_Frame is cleared
    // at once because Destroy may delete a top-level window later than this call.
    if (!m_Frame->IsCreated()) {
        m_Frame->Destroy();
        m_Frame = nullptr;
        return false;
    }

    // Installed before StartUp, since the first scene's textures are loaded during it.
    m_TexturePreviews = std::make_unique<TexturePreviews>(sys::os::StartFolder());
    m_TexturePreviews->Install();
    m_Lifecycle = std::make_unique<EditorLifecycle>(*m_Frame, Zelta::Framework::ProgramManagers());
    // Before the start-up scene's refresh, so that its first refresh reads the builder.
    ConfigureMotion();
    // A start-up that fails part way is still taken down through ShutDown. Clearing m_Frame
    // afterwards turns the callbacks that test it into no-ops.
    if (!m_Lifecycle->StartUp()) {
        m_Lifecycle->ShutDown();
        m_Frame = nullptr;
        return false;
    }
    splash.reset();
    // Run by the frame when it closes. From then on m_Frame is null, so RunIdle returns at once
    // and OnIdle stops asking for more idle calls.
    m_Frame->SetShutDown([this] {
        m_Lifecycle->ShutDown();
        m_Frame = nullptr;
    });
    // Both need a started engine or a finished frame: ConfigureFileCommands looks up the running
    // game process and hangs its callbacks on it.
    ConfigureIdle();
    ConfigureFileCommands();
    // Filled after ConfigureFileCommands, which works because the callbacks there read
    // m_HelpWindows when they are called. With the option off its lists stay empty, and the Help
    // commands that use them show nothing.
    if (m_Options.helpWindows)
        m_HelpWindows = CreateHelpWindows(m_Frame, sys::os::StartFolder().wstring(),
                                          [this](double until) { m_Idle.PauseUntil(until); });
    // Bound after the hooks are set, so that the first frame run from here finds them in place.
    Bind(wxEVT_IDLE, &CZeltaDesignerApp::OnIdle, this);
    // FilterEvent passes g_AppActive on to the input routing. A key held while the user switches
    // away is released in another program, and its key-up never arrives here; without the Clear it
    // would count as held after the return.
    Bind(wxEVT_ACTIVATE_APP, [](wxActivateEvent& event) {
        event.Skip();
        Zelta::g_AppActive = event.GetActive() ? 1 : 0;
        if (!event.GetActive()) sys::input::SystemKeyboard().Clear();
    });
    return true;
}

// Fills in the hooks that m_Idle calls during a frame. They look up the frame and its panes at
// each call and keep no pointers to them, because m_Idle is a member of the application and
// outlives the frame.
void CZeltaDesignerApp::ConfigureIdle() {
    m_Idle.hooks.relayout = [this] {
        if (m_Frame) m_Frame->GetAuiManager().Update();
    };
    m_Idle.hooks.drawView = [this] {
        if (m_Frame) m_Frame->GetView()->DrawFrame();
    };
    // Works in two stages: the Escape key is released now, while the close waits in the event
    // queue until the running frame has returned.
    m_Idle.hooks.quitRequested = [this] {
        // The menu pressed Escape to quit; it is let go as the framework's own quit would.
        Zelta::D3DAppGetDesktop().InjectKey(sys::input::VK_ESCAPE, 0x45,
                                            sys::window::KEYEVENTF_EXTENDEDKEY | sys::window::KEYEVENTF_KEYUP);
        // After this frame: closing shuts the engine down, which must not happen inside its frame.
        if (m_Frame) m_Frame->CallAfter([this] {
                // Tested a second time because this runs later, when the frame may already have
                // been shut down by another route.
                if (m_Frame) m_Frame->Close();
            });
    };
    // The tools' idle work comes with their dialogs; the steps keep their order and conditions.
    auto paneShown = [this](const wchar_t* caption) {
        return [this, caption] { return m_Frame && m_Frame->IsPaneShown(m_Frame->FindPaneByCaption(caption)); };
    };
    // Each entry pairs a condition with the work done when it holds. The work tests its dialog
    // again, since a shown pane does not prove that the dialog behind it exists or has the
    // expected type.
    m_Idle.toolSteps = {
        {paneShown(L"Scenery Builder"),
         [this] {
             CMeshBuilderDlg* builder = m_Frame ? m_Frame->GetBuilderDialog() : nullptr;
             // The preview is drawn with the view's OpenGL context, so the step is skipped when
             // that context cannot be made current.
             if (!builder || !m_Frame->GetView() || !m_Frame->GetView()->GetViewContext().MakeCurrent()) return;
             builder->UpdatePreview();
         }},
        {paneShown(L"Material Editor"),
         [this] {
             // The dialog is found by its caption and then cast; the cast gives null for a missing
             // dialog as well as for one of another class.
             auto* materials = m_Frame ? dynamic_cast<CMaterialEditorDlg*>(m_Frame->GetToolDialog(L"Material Editor")) : nullptr;
             if (!materials || !m_Frame->GetView() || !m_Frame->GetView()->GetViewContext().MakeCurrent()) return;
             materials->UpdatePreview();
         }},
        {[this] {
             // Depends on playback and not on the pane being shown, so the key controls go on
             // following the motion while their pane is hidden.
             const CMotionDlg* motion = MotionDialog();
             return motion && motion->IsPlaying();
         },
         [this] {
             if (CMotionDlg* motion = MotionDialog()) motion->UpdateKeyControls();
         }},
        {[this] { return m_Frame && m_Frame->IsPartPicking(); },
         [this] {
             if (CMeshDlg* mesh = m_Frame ? m_Frame->GetMeshDialog() : nullptr) mesh->GetPartsPage()->UpdatePicking();
         }},
    };
}

// Looks the dialog up anew at each call. It gives null without a frame, without such a dialog or
// for one of another class, and its callers test for that.
CMotionDlg* CZeltaDesignerApp::MotionDialog() const {
    return m_Frame ? dynamic_cast<CMotionDlg*>(m_Frame->GetToolDialog(L"Animation Editor")) : nullptr;
}

void CZeltaDesignerApp::ConfigureMotion() {
    // Set before the early return below, because it finds the dialog when it is called and does no
    // harm without one. ConfigureIdle later sets other hooks and leaves this one alone.
    m_Idle.hooks.motionReset = [this] {
        if (CMotionDlg* motion = MotionDialog()) motion->MotionReset();
    };
    CMotionDlg* motion = MotionDialog();
    if (!motion) return;
    // Hands out a pointer into the frame's own state, so it is good for immediate use and must not
    // be kept past the frame.
    motion->builderState = [this]() -> const BuilderState* { return m_Frame ? &m_Frame->GetBuilderState() : nullptr; };
    EngineMotion& engine = motion->Engine();
    // Through the physics command, so that its check and the engine's one switch agree.
    engine.onTogglePhysics = [this] {
        // The test is needed because this method runs before ConfigureFileCommands has made
        // m_AppCommands; a toggle during start-up is ignored.
        if (m_AppCommands) m_AppCommands->TogglePhysics();
    };
    engine.onShowPivot = [this](bool shown) {
        if (m_Frame) m_Frame->ShowPane(m_Frame->FindPaneByCaption(L"Modify Pivot Point"), shown);
    };
    engine.onSubObject = [this](bool on) {
        zeISceneryBuilderTools* tools = m_Frame ? m_Frame->GetSceneryBuilderTools() : nullptr;
        if (!tools || !Zelta::g_SceneTable) return;
        // Switching on goes through the builder's own button. Switching off undoes the state by
        // hand below.
        if (on) {
            tools->PressBuilderButton(zeSceneryBuilder::kEditPartsButton);
            return;
        }
        // The order counts: the check and the mode are set back and an empty compound is removed
        // first, so that the dialog is reinitialised from the final state.
        tools->SetBuilderButtonChecked(CMeshBuilderDlg::kSubObjectCheck, false);
        tools->GetBuilderState().m_Mode = BuilderState::kWorld;
        // The current compound mesh's own member list decides, not the builder's shape list.
        tools->DeleteSelectedCompoundIfEmpty();
        tools->ReinitBuilderDialog();
    };
}

// Makes the dialog and command objects and ties them to the frame, the game and each other. A
// dialog object is made before the commands that receive a reference to it, and it is a member, so
// it stays alive beside them.
void CZeltaDesignerApp::ConfigureFileCommands() {
    // The parent window is asked for at each use, so the dialogs follow m_Frame, including its
    // change to null.
    m_FileDialogs = std::make_unique<WxFileDialogs>([this]() -> wxWindow* { return m_Frame; });
    // The user's files go to the program's folder among the documents (where the options are),
    // never into the program's data; without a documents folder, to the start folder.
    const std::filesystem::path documents = sys::os::DocumentsFolder();
    const std::filesystem::path userFolder =
        documents.empty() ? sys::os::StartFolder() : Zelta::ProgramDocumentsFolder(documents);
    m_FileCommands = std::make_unique<FileCommands>(*this, *m_FileDialogs, userFolder);
    m_FileCommands->sceneExists = [] { return Zelta::g_SceneTable != nullptr; };
    m_FileCommands->checkFile = &Zelta::Project::zeProjectManager::CheckFile;
    // Looks the game up at each call and answers false when the engine or the game is not there,
    // so the command can ask at any time.
    m_FileCommands->selectionToExport = [] {
        Zelta::Zelta* root = Zelta::Zelta::PeekInstance();
        auto* running = root ? dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance")) : nullptr;
        return running && running->HasSelectionToExport();
    };
    // Null when the process is missing or is no zeGame. The pointer is captured by value in the
    // callbacks below, so it must stay valid for as long as they can be called.
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    // Pre-built tracks, from File › Open or the Train Library, are built by the game's next frame.
    m_FileCommands->loadPrebuiltTrack = [game](const std::wstring& path) {
        // False tells the caller that nobody took the request. True means it was handed over, not
        // that the track was built.
        if (!game) return false;
        game->RequestPrebuiltTrack(path);
        return true;
    };
    m_Frame->choosePrebuiltTrack = [game](std::int32_t number) {
        if (game) game->RequestPrebuiltTrack(number);
    };
    // The game makes every scene, whichever command or pane asked for it: it says which file the
    // new scene may be saved to.
    if (game) game->m_SceneOpened = [this](const std::wstring& savePath) { m_FileCommands->SceneOpened(savePath); };
    // The project's question about a clashing name while it loads a file: the "Conflict" dialog
    // of that kind, which keeps its last answer.
    if (game)
        game->m_NameConflictDialog = [this](std::int32_t kind, Zelta::NameConflictAnswer& answer) {
            // Kinds 0 and 1 have their own model and any other value shares the third: kind 1
            // gives index 1, while 2, 7 and -1 all give index 2, so the index stays inside the
            // array.
            DuplicateObjectModel& model = m_ConflictModels[kind == 0 || kind == 1 ? kind : 2];
            // An empty name leaves the text from the previous question of this kind in place.
            if (!answer.existingName.empty()) model.secondLine = answer.existingName;
            m_FileDialogs->ShowConflict(model);
            // The answer is copied back from the model, which stays as the user left it and so is
            // the starting point of the next question.
            answer.choice = model.choice;
            answer.repeat = model.repeat != 0 ? 1 : 0;
            answer.existingName = model.secondLine;
            answer.newName = model.newName;
        };
    m_Frame->fileSave = [this] { return m_FileCommands->Save(); };
    m_ImportDialogs = std::make_unique<WxImportDialogs>([this]() -> wxWindow* { return m_Frame; });
    m_ImportHost = std::make_unique<ModelImportWorld>();
    m_ImportHost->askConflict = [this](const std::wstring& name) { return m_ImportDialogs->AskConflict(name); };
    m_ImportHost->clearPlacement = [this] { m_ClearImportSelection(0); };
    // The callback takes an integer, so the item's address travels as an intptr_t, which holds a
    // pointer without loss. The receiver has to cast it back to the same type.
    m_ImportHost->addToPlacement = [this](Zelta::SceneItem* item) {
        m_AddImportSelection(reinterpret_cast<std::intptr_t>(item));
    };
    m_ImportCommands = std::make_unique<ImportCommands>(*this, *m_FileDialogs, *m_ImportDialogs, *m_ImportHost,
                                                        ShaderPresetTable(), userFolder);
    m_ImportCommands->sceneExists = [] { return Zelta::g_SceneTable != nullptr; };
    m_ImportCommands->clearSceneSelection = [] { ClearSceneSelection(0); };
    // Takes the old project's path away from the reset scene, so that it no longer names the file
    // of the project that was open before.
    m_ImportCommands->sceneReset = [this] { m_FileCommands->m_ProjectPath = kUntitledProject; };
    m_ImportCommands->refreshToolDialogs = [this] {
        if (m_Frame) m_Frame->RefreshToolDialogs();
    };
    m_ImportCommands->dataRoot = [] { return sys::os::StartFolder().wstring(); };
    m_PaneModel = std::make_unique<FramePaneModel>(*m_Frame);
    m_AppCommands = std::make_unique<AppCommands>(*this, *m_PaneModel, m_Frame->ToolState());
    m_AppCommands->showDocument = [this](int document) {
        // The sign is tested before the cast, because -1 would become a huge index. With three
        // documents, 2 shows the last one, while 3 and -1 do nothing.
        if (document >= 0 && static_cast<std::size_t>(document) < m_HelpWindows.m_HelpDocuments.size())
            m_HelpWindows.m_HelpDocuments[static_cast<std::size_t>(document)]->Show();
    };
    m_AppCommands->pausePhysics = [](bool paused) {
        if (auto* physics = Zelta::Physics::zePhysicsManager::PeekInstance()) physics->SetPaused(paused ? 1 : 0);
    };
    m_AppCommands->enablePhysics = [](bool enabled) {
        if (auto* root = Zelta::Zelta::PeekInstance()) root->SetPhysicsEnabled(enabled ? 1 : 0);
    };
    m_AppCommands->showVideo = [this] {
        if (!m_HelpWindows.m_Videos.empty()) m_HelpWindows.m_Videos[0]->Show();
    };
    m_AppCommands->startGame = [](const std::wstring& mode, const std::wstring& theme) { StartGame(mode, theme); };
    m_AppCommands->showAbout = [] {
        sys::os::Message about;
        about.caption = L"About Zelta Designer";
        about.text = AboutText();
        about.icon = sys::os::MessageIcon::Information;
        sys::os::GetErrorSink().Show(about);
    };
    m_Frame->showStartPage = [this] {
        if (m_HelpWindows.m_StartPage) m_HelpWindows.m_StartPage->Show();
    };
    // Another tool set opens: the terrain palette's brush stops painting, in the terrain's own
    // copy too.
    m_AppCommands->dropTerrainBrush = [this] {
        zeIToolWindows* tools = m_Frame ? m_Frame->GetToolWindows() : nullptr;
        // Placement 0 means the brush is already off, so the terrain is not bothered again.
        if (!tools || tools->TerrainBrush().m_Placement == 0) return;
        tools->TerrainBrush().m_Placement = 0;
        if (auto* terrains = Zelta::Terrain::zeTerrainManager::PeekInstance())
            terrains->SetBrush(tools->TerrainBrush());
    };
    m_AppCommands->toggleOptions = [this] {
        // Looked up by its id at each call and then set to the opposite of what is shown now;
        // without such a pane nothing happens.
        wxWindow* options = m_Frame ? m_Frame->FindPane(OptionsPane().id) : nullptr;
        if (options) m_Frame->ShowPane(options, !m_Frame->IsPaneShown(options));
    };
    m_Frame->showPathTools = [this] { m_AppCommands->ShowPathTools(); };
    m_Frame->showSceneryBuilderTools = [this] { m_AppCommands->ShowSceneryBuilderTools(); };
    m_Frame->hideLibraryPanes = [this] { m_AppCommands->HideLibraryPanes(); };
    m_EditCommands = std::make_unique<EditCommands>(*this, userFolder);
    m_EditCommands->refreshToolDialogs = [this] {
        if (m_Frame) m_Frame->RefreshToolDialogs();
    };
    m_EditCommands->selectItems = [](std::int32_t mode, const std::wstring& name) { SelectSceneItems(mode, name); };
    // With no current scene the answer is -1, and the setter below does nothing.
    m_EditCommands->selectedEmitter = [] {
        const Zelta::SceneRecord* scene = CurrentScene();
        return scene ? scene->selectedEmitterDescription : -1;
    };
    m_EditCommands->selectEmitter = [](std::int32_t index) {
        if (Zelta::SceneRecord* scene = CurrentScene()) scene->selectedEmitterDescription = index;
    };
    // Cancel gives no value, while OK on an empty field gives an empty string, so the caller can
    // tell the two apart and has to handle both.
    m_EditCommands->askName = [this]() -> std::optional<std::wstring> {
        wxTextEntryDialog dialog(m_Frame, wxEmptyString, "Enter Name");
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.GetValue().ToStdWstring();
    };
    m_Frame->commandChecked = [this](int command, int position) { return m_AppCommands->Checked(command, position); };
    // Offers the command to the handlers in turn; the first that accepts it ends the search. An id
    // in the switch below is reached when the three before it have declined.
    m_Frame->applicationCommand = [this](int command) {
        if (m_AppCommands->Run(command) || m_EditCommands->Run(command) || m_Frame->RunSceneryBuilderCommand(command))
            return true;
        FileCommands& files = *m_FileCommands;
        switch (command) {
            // True says that the command was recognised, not that it succeeded: the user may have
            // cancelled the dialog, or a save may have failed.
            case 57600: files.New(); return true;
            case 57601: files.Open(); return true;
            case 32833: files.Save(); return true;
            case 32834: files.SaveAs(); return true;
            case 32840: files.Export(ExportKind::Project); return true;
            case 32839: files.Export(ExportKind::Scenery); return true;
            case 32848: files.Export(ExportKind::Train); return true;
            case 32850: files.Export(ExportKind::Material); return true;
            case 42942: files.Export(ExportKind::Environment); return true;
            case 32975: files.Export(ExportKind::Station); return true;
            case ImportCommands::kScenery: m_ImportCommands->ImportScenery(); return true;
            case ImportCommands::kTrainPart: m_ImportCommands->ImportTrainPart(); return true;
            default: return false;
        }
    };
}

// The sink is taken out just when it is still this application's own, so one that somebody else
// installed stays. Flush follows the end of the lifecycle, so that settings changed during that
// step are written too.
int CZeltaDesignerApp::OnExit() {
    if (m_MessageSink && &sys::os::GetErrorSink() == m_MessageSink.get()) sys::os::SetErrorSink(nullptr);
    m_Lifecycle.reset();
    if (m_Settings) m_Settings->Flush();
    sys::gfx::XMeshImport::StopImportLog();
    return wxApp::OnExit();
}

int CZeltaDesignerApp::OnRun() {
    const int code = wxApp::OnRun();
    // A failed screenshot turns exit code 0 into 1. Any other code is kept, so 3 stays 3.
    return m_ScreenshotFailed && code == 0 ? 1 : code;
}

// Works in two steps. Key events first update the keyboard state, whatever happens to them later,
// so a swallowed key still counts as pressed. Then wheel and key-down events are routed.
// Event_Skip lets the toolkit carry on as usual; Event_Processed ends the event here.
int CZeltaDesignerApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
        const auto& key = static_cast<wxKeyEvent&>(event);
        // A key without a virtual-key code gives 0 and leaves the state untouched.
        if (const int vk = VirtualKeyFromWxKey(key.GetKeyCode(), key.GetRawKeyCode())) {
            if (type == wxEVT_KEY_DOWN)
                sys::input::SystemKeyboard().KeyDown(vk);
            else
                sys::input::SystemKeyboard().KeyUp(vk);
        }
    }
    // Key-up events stop here too: they have been recorded, and a release needs no routing.
    if (type != wxEVT_MOUSEWHEEL && type != wxEVT_KEY_DOWN) return Event_Skip;
    CZeltaDesignerView* view = m_Frame ? m_Frame->GetView() : nullptr;
    wxWindow* focus = wxWindow::FindFocus();
    InputState state;
    int accelerator = 0;
    // IsShownOnScreen also looks at the parents, so a view inside a hidden window does not count
    // as usable.
    state.viewUsable = view && view->IsEnabled() && view->IsShownOnScreen();
    state.focusOnView = view && focus == view;
    state.mouseOverView = Zelta::g_MouseOverView != 0;
    state.appActive = Zelta::g_AppActive != 0;
    state.textInputActive = g_TextInputActive != 0;
    state.textBoxFocused = m_Frame && m_Frame->GetKeyboardFocus() == zeIEditorServices::KeyboardFocus::TextBox;
    if (type == wxEVT_KEY_DOWN) {
        const auto& key = static_cast<wxKeyEvent&>(event);
        const int code = key.GetKeyCode();
        // Accelerators are looked up by the upper-case character, so 'a' (97) becomes 'A' (65).
        // Codes from 128 up, such as the WXK_ values of function keys, lie outside what toupper
        // may be given and pass unchanged.
        const int upper = code < 128 ? std::toupper(code) : code;
        accelerator = AcceleratorCommand(key.ControlDown(), key.AltDown(), key.ShiftDown(), upper);
        state.menuAccelerator = accelerator != 0;
        wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
        // A top-level window that is neither the main frame nor a dialog is taken for a floating
        // pane. With no focus at all the flag is false.
        state.focusFloating = top && top != m_Frame && !dynamic_cast<wxDialog*>(top);
    }
    switch (RouteInput(type == wxEVT_MOUSEWHEEL ? InputKind::Wheel : InputKind::KeyDown, state)) {
        // The view is used here without a test, so RouteInput may choose this route just when
        // viewUsable was set.
        case InputRoute::FocusViewAndSwallow: view->SetFocus(); return Event_Processed;
        case InputRoute::RunOnFrame: {
            // Sent to the frame as a menu event, so an accelerator pressed in a floating window
            // runs the same handler as the menu entry. For a wheel event accelerator is 0, so this
            // route makes sense for keys alone.
            wxCommandEvent command(wxEVT_MENU, accelerator);
            command.SetEventObject(m_Frame);
            m_Frame->GetEventHandler()->ProcessEvent(command);
            return Event_Processed;
        }
        case InputRoute::Swallow: return Event_Processed;
        case InputRoute::Default: break;
    }
    return Event_Skip;
}

void CZeltaDesignerApp::RunIdle() {
    if (!m_Frame || !m_Lifecycle || !m_Lifecycle->IsStarted() || m_InFrame) return;
    // Guards against re-entry: a modal question inside OnIdle runs its own event loop, whose idle
    // events come back to this method and return at the test above.
    m_InFrame = true;
    m_Idle.OnIdle();
    m_InFrame = false;
    // A limit of 0 turns this off. With 10, the tenth counted frame triggers the screenshot and
    // the close.
    if (m_Options.quitAfterFrames > 0 && m_Idle.Frames() >= m_Options.quitAfterFrames && !m_Quitting) {
        // Set before the screenshot, because its error message may run a nested event loop that
        // calls this method again; the flag keeps that call from closing a second time.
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
    // GetBackBuffer hands out a counted reference. back stays null without a swap chain or when
    // the call fails, and both cases end in the same message.
    if (chain) chain->GetBackBuffer(0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back);
    if (!back) {
        sys::os::ShowError(L"No view to save as " + path.wstring(), L"Zelta Error");
        return false;
    }
    std::wstring error;
    // m_Frame needs no test here, since a back buffer can have come from nowhere but its view.
    m_Frame->GetView()->GetViewContext().MakeCurrent();
    const HRESULT hr = sys::gfx::TextureLoader::SaveSurfaceToFile(path, sys::gfx::ImageFileFormat::Png, back, &error);
    // Released before the result is looked at, so the failing path gives the reference back as
    // well.
    back->Release();
    if (FAILED(hr)) {
        sys::os::ShowError(L"The view could not be saved as " + path.wstring() + L": " + error, L"Zelta Error");
        return false;
    }
    return true;
}
