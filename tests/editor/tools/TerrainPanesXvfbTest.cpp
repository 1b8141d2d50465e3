// The water and terrain panes on the real main frame in this process (Xvfb): "Enabled" clicked
// and an up arrow in "Water", the forming grid after a "Maps" click on a fixed map, a height
// scale typed into the properties grid, and the
// "Textures" pane's radio buttons with its preview read back from the screen. The cases run in
// order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "editor/EditorTools.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/TerrainPaletteStep.h"
#include "editor/tools/TerrainPropDlg.h"
#include "editor/tools/TerrainTextureDlg.h"
#include "editor/tools/TerrainToolDlg.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "editor/tools/WaterDlg.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

// Lives at namespace scope because the static suite setup hands it to the editor before a fixture
// object exists. The cases share it, so SetUp clears it to keep one case's messages out of the
// next.
sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

// Returns void so that ASSERT_TRUE can be used inside. A fatal assertion leaves just this helper,
// which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE. Waiting for a client height above
// 60 makes sure that the pane has been laid out, not merely flagged as shown.
void ShowPaneOnScreen(const wchar_t* caption, wxWindow* inner) {
    Frame()->ShowPane(Frame()->FindPaneByCaption(caption), true);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 60; }));
    Frame()->FindPaneByCaption(caption)->Raise();
    // Showing and raising a window is finished by the X server, outside this process. Five rounds
    // of one frame and 20 ms give its events at least 100 ms to arrive and be handled before a
    // case clicks or reads pixels.
    for (int i = 0; i < 5; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A failed save is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The picture is returned either way, so callers test IsOk() before they read pixels.
wxImage SavePicture(wxWindow* window, const char* name) {
    const wxImage image = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return image;
}

// Pixels inside `r` of the picture that are not `face`.
int Inked(const wxImage& picture, const wxRect& r, const wxColour& face) {
    int inked = 0;
    // wxRect's bottom and right edges are inclusive, hence the "<=": a rectangle at x = 5 that is
    // 10 wide covers columns 5 to 14. Both loops are clipped to the picture, so a control partly
    // outside it yields a smaller count instead of a read out of range.
    for (int y = std::max(0, r.GetTop()); y <= r.GetBottom() && y < picture.GetHeight(); ++y)
        for (int x = std::max(0, r.GetLeft()); x <= r.GetRight() && x < picture.GetWidth(); ++x)
            inked += wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)) != face;
    return inked;
}

// A check box clicked with the pointer, as a person does.
void Click(wxCheckBox* box) { editor_test::ClickCheck(box); }

// The editor is started once for the suite and stopped after the last case, so changes made by one
// case are seen by the next. The cases therefore put back the values they change where a later one
// could notice, and hide their pane when they finish.
class TerrainPanesApp : public ::testing::Test {
protected:
    // If the start fails, the assertion ends this function alone; SetUp then finds no running
    // editor and skips the case.
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_terrain_panes", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }
};

TEST_F(TerrainPanesApp, WaterEnabledAndAnUpArrow) {
    auto* water = dynamic_cast<CWaterDlg*>(Frame()->GetToolDialog(L"Water"));
    ASSERT_NE(water, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Water", water));
    Zelta::Water::zeWaterData* record = WaterPresenter::CurrentWater();
    ASSERT_NE(record, nullptr) << "the default world's water";
    const std::int32_t wasEnabled = record->m_Enabled;
    // Brings the water to "off" from whichever state the world had, so that the click below is
    // known to switch it on.
    if (record->m_Enabled) Click(water->GetEnabled());
    ASSERT_EQ(record->m_Enabled, 0);
    CUpDownField* speed = water->GetField(WaterPresenter::Field::WaterSpeed);
    EXPECT_FALSE(speed->IsEnabled());
    // With the water off, the field is both disabled and blank, although the record still holds a
    // speed.
    EXPECT_EQ(speed->GetText()->GetValue(), L"");

    Click(water->GetEnabled());
    EXPECT_EQ(record->m_Enabled, 1);
    EXPECT_TRUE(speed->IsEnabled());
    const float before = record->m_WaterSpeed;
    ASSERT_TRUE(editor_test::ClickSpinArrow(speed->GetSpin(), true));
    // The arrow's event may reach the record after the click returns, so the case pumps until the
    // value moves and then checks by how much.
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return record->m_WaterSpeed != before; }));
    // One arrow step is 0.01, so 0.05 would become 0.06. The tolerance absorbs float rounding in
    // the addition.
    EXPECT_NEAR(record->m_WaterSpeed, before + 0.01f, 1e-5f);
    EXPECT_EQ(speed->GetText()->GetValue().ToStdWstring(), FormatField("%4.2f", record->m_WaterSpeed));
    // Tall enough for every row to show without scrolling.
    if (wxWindow* floating = wxGetTopLevelParent(water); floating != Frame())
        floating->SetSize(40, 40, std::max(floating->GetSize().x, 300), 720);
    // The new size has to be laid out and painted before the picture is taken.
    for (int i = 0; i < 5; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const wxImage picture = SavePicture(water, "WaterPane.png");
    ASSERT_TRUE(picture.IsOk());
    const wxColour face = water->GetBackgroundColour();
    // "Fresnel Amt" is labelled in ink of its own, clear of "Reflect Sky" above it.
    wxWindow* fresnel = wxWindow::FindWindowByLabel(L"Fresnel Amt", water);
    ASSERT_NE(fresnel, nullptr);
    // Inked clips silently, so a label below the picture's edge would simply count as too little
    // ink. This check tells that layout problem apart from a label that was not drawn.
    ASSERT_LT(fresnel->GetRect().GetBottom(), picture.GetHeight()) << "the pane shows the label";
    EXPECT_GT(Inked(picture, fresnel->GetRect(), face), 20);
    EXPECT_FALSE(fresnel->GetRect().Intersects(water->GetOption(3)->GetRect()));
    EXPECT_GT(Inked(picture, speed->GetRect(), face), 40) << "the stepped speed shows";
    // The "Surface Fog" swatch is painted in the stored colour (0 to 255 a channel).
    wxWindow* swatch = water->FindWindow(CWaterDlg::kSurfaceFog);
    ASSERT_NE(swatch, nullptr);
    // The middle of the swatch is sampled to stay clear of its border.
    const wxPoint middle = swatch->GetPosition() + wxPoint(swatch->GetSize().x / 2, swatch->GetSize().y / 2);
    ASSERT_LT(middle.y, picture.GetHeight()) << "the pane shows the swatch";
    // SwatchOf takes channels from 0 to 1 while the record stores 0 to 255, hence the division: 51
    // becomes 0.2. The checks below allow a difference of 2 for rounding on the way to the screen.
    const SwatchColour stored = SwatchOf(record->m_SurfaceFogColour[0] / 255.0f, record->m_SurfaceFogColour[1] / 255.0f,
                                         record->m_SurfaceFogColour[2] / 255.0f);
    EXPECT_NEAR(picture.GetRed(middle.x, middle.y), stored.red, 2);
    EXPECT_NEAR(picture.GetGreen(middle.x, middle.y), stored.green, 2);
    EXPECT_NEAR(picture.GetBlue(middle.x, middle.y), stored.blue, 2);

    // The water is on at this point, so a single click is needed just when it was off at the
    // start.
    if (!wasEnabled) Click(water->GetEnabled());
    EXPECT_EQ(record->m_Enabled, wasEnabled) << "the default world's water as it was";
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Water"), false);
}

TEST_F(TerrainPanesApp, TheFormingGridShowsAFixedMapsChoice) {
    auto* maps = dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Maps"));
    auto* forming = dynamic_cast<CTerrainToolDlg*>(Frame()->GetToolDialog(L"Terrain Forming"));
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(forming, nullptr);
    const std::optional<TerrainExtent> terrain = SceneTerrainExtent();
    if (maps->Thumbnails().empty() || !terrain) GTEST_SKIP() << "no terrain catalogue or terrain";
    Zelta::TerrainSettingsRecord& brush = Frame()->GetEditorTools()->TerrainBrush();
    // Each click's hand-over to the game counted on its way.
    int handedOver = 0;
    // Puts the pane's own hook back on each way out, including the returns hidden in the ASSERT
    // and GTEST_SKIP macros. Without it, the hook installed below would outlive the case and refer
    // to locals that are gone.
    struct Restore {
        CPaletteDlg* maps;
        std::function<void()> kept;
        ~Restore() { maps->m_AfterClick = kept; }
    } restore{maps, maps->m_AfterClick};
    const std::function<void()>& kept = restore.kept;
    // The earlier hook still runs after the count, so a click does its usual work and the brush is
    // filled as in normal use.
    maps->m_AfterClick = [&] {
        ++handedOver;
        if (kept) kept();
    };
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Maps", maps));
    bool fixed = false;
    // Clicks through the catalogue until an item leaves the brush with placement 1, which the grid
    // shows as "Fixed". Waiting for the count to rise ensures that the placement read belongs to
    // this item and not to the one before.
    for (std::size_t i = 0; i < maps->Thumbnails().size() && !fixed; ++i) {
        const int clicks = handedOver;
        ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(*maps, i));
        ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return handedOver > clicks; })) << "item " << i;
        fixed = brush.m_Placement == 1;
    }
    // Hidden before the skip below, so the pane does not stay open when no fixed map turns up.
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Maps"), false);
    if (!fixed) GTEST_SKIP() << "no fixed map in the catalogue";
    ASSERT_NE(forming->Grid(), nullptr);
    EXPECT_EQ(forming->Grid()->GetText(TerrainFormingPresenter::kPlacement), L"Fixed");
    // A row of points spans one cell fewer than it has points: 129 columns at a scale of 4 give
    // (129 - 1) * 4 = 512. The cast drops a fraction, as the grid holds whole numbers.
    EXPECT_EQ(forming->Grid()->GetNumber(TerrainFormingPresenter::kScaleX),
              static_cast<long>((terrain->columns - 1) * terrain->scale.x));
    EXPECT_EQ(forming->Grid()->GetNumber(TerrainFormingPresenter::kScaleZ),
              static_cast<long>((terrain->rows - 1) * terrain->scale.z));
}

TEST_F(TerrainPanesApp, AHeightScaleTypedIntoTheGridRescalesTheTerrain) {
    auto* properties = dynamic_cast<CTerrainPropDlg*>(Frame()->GetToolDialog(L"Terrain Properties"));
    ASSERT_NE(properties, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Terrain Properties", properties));
    ASSERT_NE(properties->Grid(), nullptr);
    Zelta::zeITerrain* terrain = Zelta::Terrain::GetTerrainManager()->FindTerrain(L"Terrain");
    if (!terrain || !terrain->GetTerrainMeshData()) GTEST_SKIP() << "no terrain";
    Zelta::TerrainSettingsRecord& brush = Frame()->GetEditorTools()->TerrainBrush();
    const float kept = brush.m_HeightScale;
    wxPropertyGrid* grid = properties->Grid()->Grid();
    wxPGProperty* height = grid->GetPropertyByName("Height Scale");
    ASSERT_NE(height, nullptr);
    // 5000 is beyond the accepted range: the brush ends at 1000, and the grid's own text is
    // corrected to match. The wait below needs a starting scale other than 1000, or it would see
    // no change.
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, height, "5000"));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return brush.m_HeightScale != kept; }));
    EXPECT_EQ(brush.m_HeightScale, 1000.0f);
    EXPECT_EQ(height->GetValue().GetLong(), 1000) << "the stored value written back";
    // The mesh's vertical scale is the height scale over 255, so 1000 gives about 3.92 and 255
    // gives 1.
    EXPECT_FLOAT_EQ(terrain->GetTerrainMeshData()->GetScale().y, 1000.0f / 255.0f);
    wxPGProperty* ground = grid->GetPropertyByName("Ground Scale");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->HasFlag(wxPG_PROP_READONLY));
    // Types the starting scale back in for later users of the same editor. The cast drops
    // decimals, so the exact comparison in the wait relies on a whole starting value such as 255.
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, height, std::to_string(static_cast<long>(kept)).c_str()));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return brush.m_HeightScale == kept; }));
    EXPECT_FLOAT_EQ(terrain->GetTerrainMeshData()->GetScale().y, kept / 255.0f);
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Terrain Properties"), false);
}

TEST_F(TerrainPanesApp, TexturesPaneShowsTheChosenSlotsPreview) {
    auto* textures = dynamic_cast<CTerrainTexturePropertiesDlg*>(Frame()->GetToolDialog(L"Textures"));
    ASSERT_NE(textures, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Textures", textures));
    ASSERT_NE(textures->GetSlotRadio(8), nullptr);
    // Holds as long as no earlier case has picked another slot in this editor.
    EXPECT_TRUE(textures->GetSlotRadio(8)->GetValue()) << "slot 8 at the start";
    wxRadioButton* grass = textures->GetSlotRadio(4);
    editor_test::ClickCheck(grass);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return textures->Presenter().SelectedSlot() == 4; }));
    EXPECT_EQ(textures->Presenter().SelectedSlot(), 4);
    ASSERT_NE(textures->Presenter().SelectedPreview(), nullptr) << "the default grass decodes";
    // Gives the pane two frames to paint the new preview before its pixels are read.
    Pump(2);
    const wxImage picture = SavePicture(textures, "TerrainTextures.png");
    ASSERT_TRUE(picture.IsOk());
    // The preview's middle shows the picture, not the dialog's background.
    const wxPoint middle =
        textures->GetPreview()->GetPosition() +
        wxPoint(CTerrainTexturePropertiesDlg::kPreviewSize / 2, CTerrainTexturePropertiesDlg::kPreviewSize / 2);
    const wxColour background = textures->GetBackgroundColour();
    // Sums the three channel differences: a background of (240, 240, 240) against a pixel of (90,
    // 120, 60) gives 150 + 120 + 180 = 450. The threshold of 30 rules out a near match with the
    // bare dialog.
    const int distance = std::abs(picture.GetRed(middle.x, middle.y) - background.Red()) +
                         std::abs(picture.GetGreen(middle.x, middle.y) - background.Green()) +
                         std::abs(picture.GetBlue(middle.x, middle.y) - background.Blue());
    EXPECT_GT(distance, 30);
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Textures"), false);
}

}  // namespace
