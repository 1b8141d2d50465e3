// The pre-built track files in the editor started in process: File › Open of a track chosen with
// the pointer, a click on a track of the Train Library's "Pre-built Tracks" page, and a damaged
// track file; each checked in the game's coaster and in the view read back from the screen.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/toolbar.h>

#include "editor/Actions.h"
#include "editor/Entity.h"
#include "editor/MainFrame.h"
#include "editor/PrebuiltTracksDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

constexpr std::int32_t kOpenCommand = 57601;

class PrebuiltTrackXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_prebuilt_tracks", g_Sink));
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr);
        tracks = std::filesystem::path(data) / "Tracks";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        ASSERT_NE(game, nullptr);
        ASSERT_GE(game->GetCurrentCoasterIndex(), 0) << "the editor starts with its default coaster";
        g_Sink.Clear();
        g_SceneModified = 0;
    }
    void TearDown() override { EXPECT_TRUE(g_Sink.unscripted.empty()); }

    static CMainFrame* Frame() { return InProcessEditor::Frame(); }
    zeGame::zeCoaster& Coaster() const {
        return *game->GetCoasters()[static_cast<std::size_t>(game->GetCurrentCoasterIndex())];
    }
    std::size_t Pieces() const { return Coaster().m_TrackPieceList.size(); }

    // The pieces from `first` on: their splines are the track file's, named by segment 1 on, and
    // they run through the file's nodes, ending at `end`.
    void ExpectAppended(std::size_t first, std::size_t segments, const Zelta::Vec3& end) const {
        const auto& pieces = Coaster().m_TrackPieceList;
        ASSERT_EQ(pieces.size(), first + segments);
        for (std::size_t i = 0; i < segments; ++i) {
            const zeGame::zeTrackPiece* piece = pieces[first + i];
            ASSERT_TRUE(piece && piece->m_SegmentSpline) << i;
            EXPECT_EQ(piece->m_SegmentSpline->GetName().rfind(L"PreBuilt Track Segement " + std::to_wstring(i + 1), 0),
                      0u)
                << i;
            EXPECT_GT(piece->m_SegmentSpline->GetLength(), 10.0f) << i;
            EXPECT_NE(piece->m_MeshInstance, nullptr) << i;
        }
        const Zelta::Vec3 last = pieces.back()->m_SegmentSpline->GetNode(1)->GetPosition();
        EXPECT_NEAR(last.x, end.x, 0.01f);
        EXPECT_NEAR(last.y, end.y, 0.01f);
        EXPECT_NEAR(last.z, end.z, 0.01f);
    }

    // The view as the screen shows it, a few frames on. (The engine is not paused for it: its
    // resume takes the editor's mouse into the view.)
    static wxImage View() {
        for (int i = 0; i < 4; ++i) {
            InProcessEditor::Pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return editor_test::ReadWindow(Frame()->GetView());
    }
    static int Changed(const wxImage& a, const wxImage& b) {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
        int changed = 0;
        const unsigned char *p = a.GetData(), *q = b.GetData();
        for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
            const int d = std::abs(p[3 * i] - q[3 * i]) + std::abs(p[3 * i + 1] - q[3 * i + 1]) +
                          std::abs(p[3 * i + 2] - q[3 * i + 2]);
            if (d > 48) ++changed;
        }
        return changed;
    }
    // The pixels the pieces from `first` on cover: the view with them, then without; the first
    // picture is kept as `name`.
    int Covered(std::size_t first, const std::string& name) const {
        const wxImage shown = View();
        std::filesystem::create_directories(editor_test::OutputFolder());
        shown.SaveFile((editor_test::OutputFolder() / name).string(), wxBITMAP_TYPE_PNG);
        const auto& pieces = Coaster().m_TrackPieceList;
        for (std::size_t i = first; i < pieces.size(); ++i) pieces[i]->m_MeshInstance->SetVisible(0);
        const wxImage hidden = View();
        for (std::size_t i = first; i < pieces.size(); ++i) pieces[i]->m_MeshInstance->SetVisible(1);
        const int changed = Changed(shown, hidden);
        return changed;
    }

    std::filesystem::path tracks;
    zeGame* game = nullptr;
};

// File › Open, chosen with the pointer, takes a ".qmx" file: its ten segments are appended to the
// coaster in the next frame, and the view shows them.
TEST_F(PrebuiltTrackXvfb, FileOpenAppendsTheChosenTrackToTheCoaster) {
    const std::size_t before = Pieces();
    g_Sink.fileAnswers = {(tracks / "Track1.qmx").wstring()};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kOpenCommand)));
    ASSERT_EQ(g_Sink.fileRequests.size(), 1u);
    EXPECT_NE(g_Sink.fileRequests[0].filterPattern.find(L"*.qmx"), std::wstring::npos);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return Pieces() > before; }));
    EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
    ExpectAppended(before, 10, Zelta::Vec3(112, 61, -1105));
    EXPECT_EQ(g_SceneModified, 1);
    // The run continues the default coaster, where the view looks at the start.
    EXPECT_GT(Covered(before, "PrebuiltTrackOpened.png"), 3000);
}

// View › Libraries › Train Library, its "Pre-built Tracks" button and the helix's picture, each
// clicked with the pointer: the helix's sixteen segments are appended and shown.
TEST_F(PrebuiltTrackXvfb, AClickOnTheTrainLibrarysTrackPageAppendsThatTrack) {
    CEntity* pane = nullptr;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == L"Train Library") pane = entry.pane;
    ASSERT_NE(pane, nullptr);
    CPrebuiltTracksDlg* page = pane->GetTrackPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetTracks().size(), 4u);
    EXPECT_EQ(page->GetTracks()[2].caption, L"Helix\nTrack2.qmx");

    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(ToggleCommand(L"library:Train Library"))));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return pane->IsShownOnScreen(); }));
    // Tall enough to show the four tracks without scrolling.
    Frame()->GetAuiManager().GetPane(pane).Float().FloatingPosition(wxPoint(900, 150)).FloatingSize(wxSize(300, 480));
    Frame()->GetAuiManager().Update();
    wxGetTopLevelParent(pane)->Raise();
    InProcessEditor::Pump(2);
    wxToolBar* toolbar = nullptr;
    for (wxWindow* child : pane->GetChildren())
        if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->IsShown()) toolbar = bar;
    ASSERT_NE(toolbar, nullptr);
    const std::optional<wxPoint> button = editor_test::ToolCentre(toolbar, CEntity::kTrackPageCommand);
    ASSERT_TRUE(button.has_value()) << "no Pre-built Tracks button on screen";
    editor_test::Click(*button);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return page->IsShownOnScreen(); }));
    EXPECT_TRUE(pane->IsTrackPageShown());
    EXPECT_FALSE(pane->GetMainDialog().IsShown());
    ASSERT_EQ(page->Widgets().size(), 4u);
    // Each track shows its picture and, beside it, its name and file (the page was rebuilt when
    // the scene opened).
    for (std::size_t i = 0; i < 4; ++i) {
        const ThumbnailWidgets& widgets = page->Widgets()[i];
        ASSERT_TRUE(widgets.picture && widgets.textButton) << i;
        EXPECT_TRUE(widgets.picture->GetBitmapLabel().IsOk()) << i;
        EXPECT_EQ(widgets.textButton->GetLabel(), wxString(page->GetTracks()[i].caption)) << i;
    }

    const std::size_t before = Pieces();
    wxWindow* helix = page->Widgets()[2].picture;
    ASSERT_TRUE(page->GetClientRect().Contains(helix->GetRect().GetPosition() + wxPoint(8, 8)));
    const wxSize size = helix->GetSize();
    editor_test::Click(helix->GetParent()->ClientToScreen(helix->GetPosition() + wxPoint(size.x / 2, size.y / 2)));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return Pieces() > before; }));
    EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
    ExpectAppended(before, 16, Zelta::Vec3(100, 121, -1215));

    // The pane goes, so that the view is read whole.
    Frame()->ShowPane(pane, false);
    InProcessEditor::Pump(2);
    EXPECT_GT(Covered(before, "PrebuiltTrackFromLibrary.png"), 3000);
}

// A cut file and a file whose node count does not match its records, opened from File › Open: one
// message each, no piece, and the view as it was.
TEST_F(PrebuiltTrackXvfb, ADamagedTrackFileGivesOneMessageAndLeavesTheScene) {
    std::vector<char> bytes;
    {
        std::ifstream in(tracks / "Track1.qmx", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 200u);
    std::vector<char> counted = bytes;
    counted[4] = static_cast<char>(counted[4] + 1);
    const struct {
        const char* name;
        std::vector<char> file;
    } cases[] = {
        {"Cut.qmx", std::vector<char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))},
        {"Counted.qmx", counted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = InProcessEditor::Home() / "documents" / c.name;
        std::ofstream(path, std::ios::binary).write(c.file.data(), static_cast<std::streamsize>(c.file.size()));
        g_Sink.Clear();
        g_SceneModified = 0;
        const std::size_t pieces = Pieces();
        const std::size_t coasters = game->GetCoasterCount();
        const wxImage before = View();
        g_Sink.fileAnswers = {path.wstring()};
        ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kOpenCommand)));
        ASSERT_TRUE(InProcessEditor::PumpUntil([] { return !g_Sink.messages.empty(); }));
        const wxImage after = View();
        ASSERT_EQ(g_Sink.messages.size(), 1u) << ::testing::PrintToString(g_Sink.Texts());
        EXPECT_EQ(g_Sink.messages[0].text.rfind(
                      std::wstring(c.name, c.name + std::strlen(c.name)) + L" could not be loaded: ", 0),
                  0u)
            << wxString(g_Sink.messages[0].text);
        EXPECT_EQ(g_Sink.messages[0].caption, L"Zelta Error");
        EXPECT_EQ(Pieces(), pieces);
        EXPECT_EQ(game->GetCoasterCount(), coasters);
        EXPECT_EQ(g_SceneModified, 0);
        // Only what moves by itself: a few dozen pixels.
        EXPECT_LT(Changed(before, after), 300);
    }
}

}  // namespace
