// The library panes on the real main frame, in this process on the virtual display, driven by the
// pointer of the X server: every pane opened from View › Libraries lists the sample items, each
// with its picture and its caption as the pane shows them; and a material chosen in the Material
// Library paints a placed building, as the view shows. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/image.h>

#include "editor/Actions.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ScreenRead.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"

#include <X11/keysym.h>

namespace {

using editor_test::InProcessEditor;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }

// What each pane offers at the least, by item name.
struct Library {
    const wchar_t* pane;
    std::vector<std::wstring> items;
};
const Library kLibraries[] = {
    {L"Tree Library", {L"Oak", L"Shrub", L"Box Hedge", L"Pine", L"Birch", L"Palm"}},
    {L"Flat Rides",
     {L"Ferris Wheel", L"Carousel", L"Windmill", L"Swing Tower", L"Drop Tower", L"Pirate Ship", L"Tea Cups"}},
    {L"Audio", {L"Chime Post", L"Music Kiosk", L"Bird Box"}},
    {L"Environment", {L"Clear Day", L"Sunset", L"Overcast", L"Night"}},
    {L"Light", {L"Lamp", L"Street Lamp", L"Spotlight", L"Floodlight Mast"}},
    {L"Architectural Library 1", {L"Bench", L"Round Pad", L"Square Pad", L"Brick Wall", L"Stone Wall", L"Wall Corner"}},
    {L"Architectural Library 2", {L"Picnic", L"Restaurant", L"Burger Stand", L"Cafe"}},
    {L"Architectural Library 3", {L"Gift Shop", L"Ice Cream Kiosk", L"Ticket Booth"}},
    {L"Architectural Library 4", {L"Clock Tower", L"Gazebo", L"Pavilion"}},
    {L"Architectural Library 5", {L"Entrance Gate", L"Water Tower", L"Toilet Block"}},
    {L"Train Library", {L"Steel Coaster", L"Wooden Coaster"}},
    {L"Material Library 1", {L"Red Brick", L"Yellow Brick", L"Cobbles"}},
    {L"Material Library 2", {L"Oak Planks", L"Pine Boards", L"Dark Timber"}},
    {L"Material Library 3", {L"Steel", L"Copper", L"Rust"}},
    {L"Material Library 4", {L"Grass", L"Sand", L"Gravel"}},
    {L"Material Library 5", {L"Candy Stripes", L"Checker", L"Gold"}},
    {L"Particles Library 1", {L"Rocket", L"Sparkler", L"Volcano"}},
    {L"Particles Library 2", {L"Fountain", L"Smoke", L"Sparks"}},
    {L"Build Set Library 1", {L"Block", L"Pillar", L"Slab"}},
    {L"Build Set Library 2", {L"Beam", L"Steps"}},
    {L"Build Set Library 3", {L"Roof", L"Arch Piece"}},
    {L"Build Set Library 4", {L"Fence Panel", L"Plinth"}},
    {L"Path Objects Library",
     {L"Bollard", L"Litter Bin", L"Sign Post", L"Park Bench", L"Planter", L"Hedge", L"Flower Bed"}},
    {L"Path Structure Library", {L"Arch", L"Gate", L"Tunnel", L"Pergola"}},
    {L"Station Library", {L"Station Platform", L"Covered Station", L"Loading House"}},
    {L"Train Construction Library", {L"Car Body", L"Seat Row", L"Wheel Set"}},
};

CEntity* PaneNamed(const std::wstring& name) {
    CMainFrame* frame = InProcessEditor::Frame();
    for (const auto* panes : {&frame->GetLibraryPanes(), &frame->GetTreeLibraryPanes()})
        for (const auto& entry : *panes)
            if (entry.name == name) return entry.pane;
    return nullptr;
}

// How many colours a picture holds, up to a few.
std::size_t Colours(const wxImage& image) {
    std::set<std::uint32_t> seen;
    const unsigned char* p = image.GetData();
    for (long i = 0, n = static_cast<long>(image.GetWidth()) * image.GetHeight(); i < n && seen.size() < 8; ++i)
        seen.insert(static_cast<std::uint32_t>(p[3 * i] << 16 | p[3 * i + 1] << 8 | p[3 * i + 2]));
    return seen.size();
}

// Opens the pane as a user does, from View › Libraries, and waits until it shows.
CEntityDlg* OpenPane(const std::wstring& name) {
    CEntity* pane = PaneNamed(name);
    EXPECT_NE(pane, nullptr);
    if (!pane) return nullptr;
    if (!pane->GetMainDialog().IsShownOnScreen()) {
        const Action* action = FindAction(ToggleCommand(L"library:" + name));
        EXPECT_NE(action, nullptr);
        if (!action) return nullptr;
        EXPECT_TRUE(editor_test::ChooseMenuItem(*action));
    }
    CEntityDlg& dialog = pane->GetMainDialog();
    EXPECT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 40; }));
    wxGetTopLevelParent(pane)->Raise();
    return &dialog;
}

class LibraryPanesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_library_panes", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        Zelta::g_Options.antialias = 0;
        g_Sink.Clear();
    }
    static Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// Each pane, opened from the menu bar, lists its items: each item's picture is an image of more
// than one colour, and the text beside it reads the item's name first; the first picture is drawn
// on the screen.
TEST_F(LibraryPanesApp, EveryLibraryPaneListsItsItemsWithPicturesAndCaptions) {
    // The view on the empty sky beyond the ground draws quickest while the panes come and go.
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, {3000.0f, 0.0f, 0.0f}, 10.0f));
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(sys::os::WideToUtf8(library.pane));
        CEntityDlg* dialog = OpenPane(library.pane);
        ASSERT_NE(dialog, nullptr);
        std::vector<std::wstring> shown, pictured;
        for (const ThumbnailWidgets& item : dialog->Widgets()) {
            const std::wstring text = item.textButton ? item.textButton->GetLabel().ToStdWstring() : L"";
            const std::wstring name = text.substr(0, text.find(L'\n'));
            shown.push_back(name);
            const wxBitmap picture = item.picture ? item.picture->GetBitmapLabel() : wxBitmap();
            if (picture.IsOk() && Colours(picture.ConvertToImage()) > 1) pictured.push_back(name);
        }
        for (const std::wstring& name : library.items) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << "no caption " << wxString(name);
            EXPECT_NE(std::find(pictured.begin(), pictured.end(), name), pictured.end())
                << "no picture for " << wxString(name);
        }
        ASSERT_FALSE(dialog->Widgets().empty());
        wxWindow* first = dialog->Widgets().front().picture;
        const wxImage onScreen =
            editor_test::ReadScreenArea(wxRect(first->GetParent()->ClientToScreen(first->GetPosition()), first->GetSize()));
        EXPECT_GT(Colours(onScreen), 2u) << "the first picture is drawn";
        // Out of the way of the next pane.
        InProcessEditor::Frame()->ShowPane(PaneNamed(library.pane), false);
    }
    EXPECT_TRUE(g_Sink.messages.empty()) << sys::os::WideToUtf8(g_Sink.messages.empty() ? L""
                                                                                        : g_Sink.messages[0].text);
}

// The terrain maps' and the path catalogue's palettes, opened from View › Tool Panes, show each
// item's name beside its picture.
TEST_F(LibraryPanesApp, TheMapsAndPathLibraryPalettesShowTheirItemsNames) {
    const struct {
        const wchar_t* pane;
        std::vector<std::wstring> items;
    } palettes[] = {{L"Maps", {L"Hill", L"Mound", L"Smooth"}}, {L"Path Library", {L"Basic Path", L"Wall Straight"}}};
    CMainFrame* frame = InProcessEditor::Frame();
    for (const auto& palette : palettes) {
        SCOPED_TRACE(sys::os::WideToUtf8(palette.pane));
        const Action* action = FindAction(ToggleCommand(std::wstring(L"pane:") + palette.pane));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(editor_test::ChooseMenuItem(*action));
        CBaseDlg* dialog = frame->GetToolDialog(palette.pane);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetClientSize().y > 40; }));
        std::vector<std::wstring> shown;
        for (const ThumbnailWidgets& item : dialog->Widgets())
            shown.push_back(item.textButton ? item.textButton->GetLabel().ToStdWstring() : L"");
        for (const std::wstring& name : palette.items)
            EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << "no caption " << wxString(name);
        frame->ShowPane(frame->FindPaneByCaption(palette.pane), false);
    }
}

// The mean of red less green over the pixels where `mask` differs from `shown`.
// Only the middle of the view counts, where the tower stands: the fountain's drops beyond it move.
double Redness(const wxImage& picture, const wxImage& shown, const wxImage& mask) {
    const unsigned char* p = picture.GetData();
    const unsigned char* a = shown.GetData();
    const unsigned char* b = mask.GetData();
    const int width = picture.GetWidth(), height = picture.GetHeight();
    double sum = 0.0;
    long count = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width * 3 / 8; x < width * 5 / 8; ++x) {
            const long i = static_cast<long>(y) * width + x;
            const int d = std::abs(a[3 * i] - b[3 * i]) + std::abs(a[3 * i + 1] - b[3 * i + 1]) +
                          std::abs(a[3 * i + 2] - b[3 * i + 2]);
            if (d <= 48) continue;
            sum += p[3 * i] - p[3 * i + 1];
            ++count;
        }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

// A clock tower placed from Architectural Library 4 by clicks, then "Red Brick" chosen in Material
// Library 1 and a click on the tower in the view: the tower takes the material, and the view shows
// it red where it was stone.
TEST_F(LibraryPanesApp, AMaterialFromTheLibraryPaintsAPlacedBuilding) {
    const Vec3 spot(-60.0f, game->TerrainHeightAt({-60.0f, 0.0f, -40.0f}), -40.0f);
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, spot, 80.0f));
    CEntityDlg* buildings = OpenPane(L"Architectural Library 4");
    ASSERT_NE(buildings, nullptr);
    const std::size_t before = Scene().items.size();
    ASSERT_NO_FATAL_FAILURE(
        editor_test::ClickPaletteItem(*buildings, editor_test::ItemNamed(*buildings, L"Clock Tower")));
    ASSERT_TRUE(PumpUntil([&] { return Scene().items.size() == before + 1; })) << "the pending tower";
    Zelta::SceneItem* tower = Scene().items.back();
    InProcessEditor::Frame()->ShowPane(PaneNamed(L"Architectural Library 4"), false);
    editor_test::PointInView(0.5f, 0.5f);
    editor_test::PressAndRelease();
    ASSERT_TRUE(PumpUntil([&] { return inspect->PendingItems().empty(); })) << "dropped";
    ASSERT_TRUE(tower->m_Objects && tower->m_Objects->m_Instance);
    const Zelta::MeshDesc& desc = *Scene().meshDescs[static_cast<std::size_t>(tower->m_MeshDescIndex)];
    EXPECT_NE(desc.m_MaterialName, L"Red Brick");

    // The tower's middle under the view's centre; which pixels are the tower's.
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, tower->m_Position + Vec3(0.0f, 12.0f, 0.0f), 60.0f));
    const wxImage stone = editor_test::ViewPicture("LibraryPaintBefore.png");
    tower->m_Objects->m_Instance->SetVisible(0);
    const wxImage without = editor_test::ViewPicture();
    tower->m_Objects->m_Instance->SetVisible(1);
    ASSERT_GT(editor_test::ChangedPixels(stone, without), 400) << "the tower is in sight";

    CEntityDlg* materials = OpenPane(L"Material Library 1");
    ASSERT_NE(materials, nullptr);
    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(*materials, editor_test::ItemNamed(*materials, L"Red Brick")));
    InProcessEditor::Pump(2);
    InProcessEditor::Frame()->ShowPane(PaneNamed(L"Material Library 1"), false);
    editor_test::PointInView(0.5f, 0.5f);
    editor_test::PressAndRelease();
    EXPECT_TRUE(PumpUntil([&] { return desc.m_MaterialName == L"Red Brick"; })) << "the tower took the material";
    editor_test::PressKey(XK_Escape);
    const wxImage brick = editor_test::ViewPicture("LibraryPaintAfter.png");
    EXPECT_GT(Redness(brick, stone, without), Redness(stone, stone, without) + 30.0)
        << Redness(stone, stone, without) << " before";
    EXPECT_TRUE(g_Sink.messages.empty()) << sys::os::WideToUtf8(g_Sink.messages.empty() ? L""
                                                                                        : g_Sink.messages[0].text);
}

}  // namespace
