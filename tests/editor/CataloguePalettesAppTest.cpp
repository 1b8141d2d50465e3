// The catalogue palettes on the real main frame, in this process on the virtual display: after
// the application's start-up the station, path, terrain and Tree Library palettes show the sample
// catalogues' items in scan order, each picture the colour its thumbnail was made in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "editor/BaseDlg.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "engine/core/Zelta.h"
#include "game/Game.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"

namespace {

using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

class CataloguePalettesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_catalogues", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
    }
    // Each item's caption and the colour at the middle of its picture, in palette order.
    static void ReadBack(std::vector<zeThumbnail>& items, std::vector<std::wstring>& captions, std::vector<Rgb>& colours) {
        for (const zeThumbnail& item : items) {
            captions.push_back(item.caption);
            const wxBitmap bitmap = ThumbnailBitmap(item);
            if (!bitmap.IsOk()) {
                colours.push_back({-1, -1, -1});
                continue;
            }
            const wxImage image = bitmap.ConvertToImage();
            const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
            colours.push_back({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)});
        }
    }
};

TEST_F(CataloguePalettesApp, PalettesShowTheSampleCataloguesInScanOrder) {
    CMainFrame* frame = InProcessEditor::Frame();
    const struct {
        const wchar_t* pane;
        std::vector<std::wstring> captions;
        std::vector<Rgb> colours;
    } palettes[] = {
        {L"Station", {L"Wooden Station", L"Ticket Booth"}, {{255, 0, 0}, {0, 255, 0}}},
        {L"Path Library",
         {L"Basic Path", L"Path With Fence", L"Path With SW", L"Path With Fence and SW", L"Fence Straight", L"Fence Curve",
          L"Wall Straight", L"Wall Curve", L"Benches", L"Crossing", L"Path Lamp", L"Path Left", L"Path Right",
          L"Path Without Fences", L"Build"},
         {{0, 0, 255},   {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {128, 0, 0},  {0, 128, 0},   {0, 0, 128},  {128, 128, 0},
          {128, 0, 128}, {0, 128, 128}, {255, 64, 0},  {0, 64, 255},  {0, 255, 64}, {64, 255, 0},  {255, 0, 64}}},
        {L"Maps", {L"Hill", L"Mound"}, {{192, 64, 0}, {64, 0, 192}}},
    };
    for (const auto& p : palettes) {
        SCOPED_TRACE(std::string(wxString(p.pane).ToStdString()));
        auto* dialog = dynamic_cast<CPaletteDlg*>(frame->GetToolDialog(p.pane));
        ASSERT_NE(dialog, nullptr);
        std::vector<std::wstring> captions;
        std::vector<Rgb> colours;
        ReadBack(dialog->Thumbnails(), captions, colours);
        EXPECT_EQ(captions, p.captions);
        ASSERT_EQ(colours.size(), p.colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(colours[i] == p.colours[i]) << i << ": " << colours[i].r << ", " << colours[i].g << ", "
                                                    << colours[i].b;
    }
    ASSERT_FALSE(frame->GetTreeLibraryPanes().empty());
    CEntity* trees = frame->GetTreeLibraryPanes().front().pane;
    ASSERT_NE(trees, nullptr);
    std::vector<std::wstring> captions;
    std::vector<Rgb> colours;
    ReadBack(trees->GetMainDialog().Thumbnails(), captions, colours);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Oak", L"Shrub", L"Box Hedge"}));
    EXPECT_TRUE(colours == (std::vector<Rgb>{{64, 192, 0}, {0, 192, 64}, {0, 64, 192}}));
}

}  // namespace
