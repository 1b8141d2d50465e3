// The editor's callbacks to the game on the real main frame, in this process on the virtual
// display: after the application's start-up every holder of the frame, its panes and dialogs and
// the application is filled with the game; a track palette click appends a piece to a ride track
// and refreshes the tool dialogs; pane focus, the builder pane's hiding and the colour brush reach
// the game. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include "editor/EditorTools.h"
#include "editor/GamePane.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerApp.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/LightDlg.h"
#include "engine/core/Zelta.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/game/GameFixture.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

class EditorBridgeApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_bridge", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        g_Sink.Clear();
    }

    static CMainFrame* Frame() { return InProcessEditor::Frame(); }
    static CEditorTools& Tools() { return *Frame()->GetEditorTools(); }
    static CGamePane* Pane(const wchar_t* caption) {
        return dynamic_cast<CGamePane*>(Frame()->FindPaneByCaption(caption));
    }
    static CPaletteDlg* Palette(const wchar_t* caption) {
        return dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(caption));
    }
    static void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
    static wxImage ReadView() { return editor_test::ReadWindow(Frame()->GetView()); }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// Every holder the game fills lives on the frame's panes and dialogs, the application or the
// globals, and holds the game after the start-up.
TEST_F(EditorBridgeApp, EveryHolderIsFilledAfterStartUp) {
    const EditorCallbackHolders& h = *Frame()->GetCallbackHolders();
    for (std::size_t i = 0; i < EditorCallbackHolders::kStartHolders.size(); ++i) {
        SCOPED_TRACE(i);
        const EditorCallback* holder = h.*EditorCallbackHolders::kStartHolders[i];
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->object, game);
        EXPECT_FALSE(holder->IsEmpty());
    }
    ASSERT_NE(h.terrainThumbnailClick, nullptr);
    EXPECT_EQ(h.terrainThumbnailClick->object, game);

    // Where they live.
    const struct {
        const char* name;
        const EditorCallback* entry;
        const EditorCallback* member;
    } homes[] = {
        {"track palette", h.trackThumbnailClick, &Palette(L"Track")->m_ThumbnailClick},
        {"support palette", h.supportThumbnailClick, &Palette(L"Support")->m_ThumbnailClick},
        {"terrain palette", h.terrainThumbnailClick, &Palette(L"Maps")->m_ThumbnailClick},
        {"track pane", h.trackPaneFocus, &Pane(L"Track")->m_OnFocus},
        {"support pane", h.supportPaneFocus, &Pane(L"Support")->m_OnFocus},
        {"node pane", h.nodePaneCommand, &Pane(L"Node")->m_OnCommand},
        {"properties pane", h.propertyChanged, &Pane(L"Properties")->m_OnPropertyChanged},
        {"scenery builder pane", h.sceneryBuilderShown, &Pane(L"Scenery Builder")->m_OnShow},
        {"light pane's dialog", h.lightPaneShown,
         &dynamic_cast<CLightDlg*>(InProcessEditor::Frame()->GetToolDialog(L"Light"))->m_OnShow},
        {"scene item global", h.sceneItemRemoved, &g_SceneItemRemovedCallback},
        {"light global", h.lightShownGlobal, &g_LightShownCallback},
        {"editor command", h.editorCommand, &InProcessEditor::App()->m_EditorCommand},
        {"check coaster", h.checkCoasterSelected, &InProcessEditor::App()->m_CheckCoasterSelected},
        {"import", h.addImportSelection, &InProcessEditor::App()->m_AddImportSelection},
    };
    for (const auto& home : homes) {
        SCOPED_TRACE(home.name);
        EXPECT_EQ(home.entry, home.member);
    }
    EXPECT_EQ(Pane(L"Track")->m_bOnFocus, 1);
    EXPECT_EQ(Pane(L"Support")->m_bOnFocus, 1);
}

// The main road: with a ride track current, the track palette's click for button 100 appends the
// palette's first piece, selected, and the node dialog is rewritten for the new selection; the
// view is drawn and saved.
TEST_F(EditorBridgeApp, ATrackPaletteClickAppendsAPieceToTheRideTrack) {
    auto* ride = new zeGame::zeCoaster();
    ride->m_Settings.m_TrackStyle = 0;
    inspect->Coasters().push_back(ride);
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
    constexpr float kUntouched = 12345.0f;
    Tools().NodeDialog().yaw = kUntouched;

    EXPECT_EQ(Palette(L"Track")->ClickThumbnail(100 - 100), 1);
    EXPECT_TRUE(g_Sink.messages.empty());
    ASSERT_FALSE(ride->m_TrackPieceList.empty());
    EXPECT_EQ(ride->m_TrackPieceList.back()->m_MarkerState, 1);
    EXPECT_NE(Tools().NodeDialog().yaw, kUntouched);

    Pump(3);
    const wxImage image = ReadView();
    ASSERT_TRUE(image.IsOk());
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / "EditorBridgeTrack.png").string(), wxBITMAP_TYPE_PNG));

    // A path current: the click says so and adds nothing.
    auto* path = new zeGame::zeCoaster();
    path->m_Settings.m_TrackStyle = -1;
    inspect->Coasters().push_back(path);
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
    EXPECT_EQ(Palette(L"Track")->ClickThumbnail(0), 1);
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Please select a coaster track node");
    EXPECT_TRUE(path->m_TrackPieceList.empty());
}

// Focus events of the track and support panes switch the game between track and support markers.
TEST_F(EditorBridgeApp, PaneFocusReachesTheGame) {
    for (const auto& [caption, editing] : {std::pair{L"Support", 1}, {L"Track", 0}}) {
        CGamePane* pane = Pane(caption);
        wxFocusEvent focus(wxEVT_SET_FOCUS, pane->GetId());
        pane->GetEventHandler()->ProcessEvent(focus);
        EXPECT_EQ(inspect->SupportEditing(), editing);
    }
}

// Hiding the scenery builder's pane leaves its building mode and, with a scene, switches the
// terrain brush off through the game.
TEST_F(EditorBridgeApp, HidingTheBuilderPaneReachesTheGame) {
    wxWindow* builder = Frame()->FindPaneByCaption(L"Scenery Builder");
    // Without a scene the pane tells the game nothing. The start opens the default scene: it is
    // set aside for the test and given back at its end.
    Zelta::SceneTable* const opened = Zelta::g_SceneTable;
    Zelta::g_SceneTable = nullptr;
    Frame()->ShowPane(builder, true);
    Pump();
    Frame()->GetBuilderState().m_Mode = BuilderState::kEditParts;
    Frame()->ShowPane(builder, false);
    Pump();
    EXPECT_EQ(Frame()->GetBuilderState().m_Mode, BuilderState::kEditParts);

    Zelta::SceneTable table;
    table.scenes[0] = new Zelta::SceneRecord();
    table.count = 1;
    Zelta::g_SceneTable = &table;
    Frame()->ShowPane(builder, true);
    Pump();
    Frame()->GetBuilderState().m_Mode = BuilderState::kEditParts;
    Tools().TerrainBrush().m_Placement = 2;
    Frame()->ShowPane(builder, false);
    Pump();
    EXPECT_EQ(Frame()->GetBuilderState().m_Mode, BuilderState::kWorld);
    EXPECT_EQ(Tools().TerrainBrush().m_Placement, 0);
    Zelta::g_SceneTable = opened;
    Zelta::ReleaseSceneRecord(table.scenes[0]);
}

// "Activates The Color Brush": the view takes the paint cursor, read once however often it is
// chosen.
TEST_F(EditorBridgeApp, TheColourBrushShowsThePaintCursor) {
    EXPECT_EQ(InProcessEditor::App()->m_SetTerrainBinding(3), 1);
    const wxCursor first = Tools().PaintCursor();
    ASSERT_TRUE(first.IsOk());
    EXPECT_TRUE(Frame()->GetView()->wxWindow::GetCursor().IsSameAs(first));
    EXPECT_EQ(InProcessEditor::App()->m_SetTerrainBinding(3), 1);
    EXPECT_TRUE(Tools().PaintCursor().IsSameAs(first));
}

// The terrain palette's click carries a record; an index outside the catalogue does nothing.
TEST_F(EditorBridgeApp, ATerrainPaletteClickOutsideTheCatalogueChangesNothing) {
    Tools().TerrainBrush().m_Placement = 0;
    EXPECT_EQ(Palette(L"Maps")->ClickThumbnail(1000), 1);
    EXPECT_EQ(Tools().TerrainBrush().m_Placement, 0);
    EXPECT_EQ(Tools().TerrainBrush().m_HeightMap, nullptr);
}

}  // namespace
