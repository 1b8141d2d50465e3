// The tool panes as a person uses them, on the real main frame in this process (Xvfb): each pane
// opened from the View menu with the pointer, its lists dropped down and their items clicked, its
// buttons clicked; the effect checked where the person sees it (the list, the pane's picture, the
// view read back). Nothing here calls a handler or sends a widget's event. The cases run in order
// on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

#include "editor/Actions.h"
#include "editor/MainFrame.h"
#include "editor/scenery/MeshBuilderDlg.h"
#include "editor/tools/AudioDlg.h"
#include "editor/tools/EnvironmentDlg.h"
#include "editor/tools/MaterialEditorDlg.h"
#include "editor/tools/ParticleEmitterDlg.h"
#include "editor/tools/TextureDlg.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/core/Game.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"
#include "tests/editor/ClippedControls.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
void Settle(int frames = 4) {
    for (int i = 0; i < frames; ++i) {
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

using editor_test::ClosePaneByMenu;
using editor_test::OpenPaneByMenu;

wxImage SavePicture(wxWindow* window, const char* name) {
    const wxImage image = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return image;
}

class PanesByHand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_panes_by_hand", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        ASSERT_NE(CurrentScene(), nullptr);
        g_Sink.Clear();
    }
};

// Every "<Add …>" list makes its first entry when the person drops it down and clicks the add
// item, and again after a cancelled add; a real click, so the toolkit decides what is reported.
TEST_F(PanesByHand, AddListsMakeTheirFirstEntryByClicks) {
    const std::filesystem::path start = sys::os::StartFolder();
    const std::wstring sound = sys::os::PathToWide(start / "Common" / "Audio" / "levelup.wav");
    const std::wstring texture = sys::os::PathToWide(start / "Textures" / "BlankNormal.tga");
    struct Case {
        const wchar_t* pane;
        std::function<wxWindow*()> dialog;
        std::function<wxItemContainer*()> list;
        std::function<void()> answerCancel;
        std::function<void()> answerFile;
    } const cases[] = {
        {L"Audio", [] { return Frame()->GetToolDialog(L"Audio"); },
         [] { return dynamic_cast<CAudioDlg*>(Frame()->GetToolDialog(L"Audio"))->GetElementList(); },
         [] { g_Sink.fileAnswers = {std::nullopt}; }, [&] { g_Sink.fileAnswers = {sound}; }},
        {L"Texture", [] { return Frame()->GetToolDialog(L"Texture"); },
         [] { return dynamic_cast<CTextureDlg*>(Frame()->GetToolDialog(L"Texture"))->GetTextureList(); },
         nullptr, [&] { g_Sink.filesAnswers = {std::vector<std::wstring>{texture}}; }},
        {L"Particle", [] { return Frame()->GetToolDialog(L"Particle"); },
         [] { return dynamic_cast<CParticleDlg_Emitter*>(Frame()->GetToolDialog(L"Particle"))->GetDescriptionList(); },
         nullptr, [] {}},
        {L"Scenery Builder", [] { return static_cast<wxWindow*>(Frame()->GetBuilderDialog()); },
         [] { return Frame()->GetBuilderDialog()->GetSceneryList(); }, nullptr, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sys::os::WideToUtf8(c.pane));
        g_Sink.Clear();
        wxWindow* dialog = c.dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(OpenPaneByMenu(c.pane, dialog));
        wxItemContainer* list = c.list();
        ASSERT_NE(list, nullptr);
        auto* window = dynamic_cast<wxWindow*>(list);
        const unsigned before = list->GetCount();
        ASSERT_GE(before, 1u);
        EXPECT_EQ(list->GetString(before - 1).Left(5), L"<Add ");
        if (c.answerCancel) {
            c.answerCancel();
            ASSERT_TRUE(editor_test::ChooseListItem(window, static_cast<int>(before) - 1));
            Settle(1);
            EXPECT_EQ(g_Sink.fileRequests.size(), 1u) << "the add item was chosen";
            EXPECT_EQ(list->GetCount(), before) << "a cancelled add makes nothing";
        }
        c.answerFile();
        ASSERT_TRUE(editor_test::ChooseListItem(window, static_cast<int>(list->GetCount()) - 1));
        Settle(1);
        ASSERT_EQ(list->GetCount(), before + 1) << "the add item made an entry";
        EXPECT_EQ(list->GetSelection(), static_cast<int>(before) - 1) << "the new entry is chosen";
        EXPECT_TRUE(g_Sink.unscripted.empty());
        SavePicture(dialog, (sys::os::WideToUtf8(c.pane) + "AddedByHand.png").c_str());
        EXPECT_TRUE(ClosePaneByMenu(c.pane, dialog));
    }
    EXPECT_TRUE(g_Sink.messages.empty()) << (g_Sink.messages.empty() ? "" : sys::os::WideToUtf8(g_Sink.messages[0].text));
}

// The mean colour of the square of half-size `r` around the middle of `image`.
wxColour MiddleColour(const wxImage& image, int r) {
    long sums[3] = {0, 0, 0};
    long n = 0;
    for (int y = image.GetHeight() / 2 - r; y <= image.GetHeight() / 2 + r; ++y)
        for (int x = image.GetWidth() / 2 - r; x <= image.GetWidth() / 2 + r; ++x) {
            sums[0] += image.GetRed(x, y);
            sums[1] += image.GetGreen(x, y);
            sums[2] += image.GetBlue(x, y);
            ++n;
        }
    return n ? wxColour(sums[0] / n, sums[1] / n, sums[2] / n) : wxColour();
}

// A material chosen from the list and its first colour picked with a click on its swatch: the
// turning preview sphere takes the tint.
TEST_F(PanesByHand, AMaterialsColourTintsItsPreview) {
    auto* dialog = dynamic_cast<CMaterialEditorDlg*>(Frame()->GetToolDialog(L"Material Editor"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(OpenPaneByMenu(L"Material Editor", dialog));
    Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_GE(scene->materials.size(), 1u);
    ASSERT_TRUE(editor_test::ChooseListItem(dialog->FindWindow(CMaterialEditorDlg::kMaterialList), 0));
    ASSERT_EQ(scene->currentMaterial, 0);
    Settle(6);
    const wxColour before = MiddleColour(editor_test::ReadWindow(dialog->GetPreview()), 6);

    g_Sink.colourAnswers = {sys::os::Colour{255, 40, 40}};
    wxWindow* swatch = dialog->FindWindow(CMaterialEditorDlg::kSwatches[0]);
    ASSERT_NE(swatch, nullptr);
    editor_test::Click(editor_test::ClientCentre(swatch));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return g_Sink.colourRequests.size() == 1; }));
    const Zelta::MaterialDescriptionRecord& material = *scene->materials[0];
    EXPECT_EQ(material.m_Colours[0].x, 1.0f);
    EXPECT_LT(material.m_Colours[0].y, 0.2f);
    Settle(8);
    const wxImage preview = editor_test::ReadWindow(dialog->GetPreview());
    const wxColour after = MiddleColour(preview, 6);
    SavePicture(dialog, "MaterialTinted.png");
    EXPECT_LT(std::abs(before.Red() - before.Green()), 30) << "an untinted sphere at first";
    EXPECT_GT(after.Red() - after.Green(), 40) << "the sphere is tinted red";
    EXPECT_GT(after.Red(), 40) << "and still lit";
    EXPECT_TRUE(g_Sink.messages.empty());
    EXPECT_TRUE(ClosePaneByMenu(L"Material Editor", dialog));
}

// Pixels of a picture of the view that are clearly magenta: red and blue well over green. Nothing
// of the default scene is (the selection box is red, the sky blue, the ground green, the tower grey).
int MagentaPixels(const wxImage& image) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int g = image.GetGreen(x, y);
            if (image.GetRed(x, y) - g > 30 && image.GetBlue(x, y) - g > 30) ++count;
        }
    return count;
}

// A tower of the default scene clicked in the view, its material taken with "Get From Selected",
// its first colour picked with a click on the swatch: the tower in the view takes the tint.
TEST_F(PanesByHand, AMaterialsColourTintsTheSelectedTowerInTheView) {
    Zelta::SceneRecord* scene = CurrentScene();
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    Zelta::SceneItem* tower = nullptr;
    for (Zelta::SceneItem* item : scene->items)
        if (item && item->m_Name == L"Tower #1") tower = item;
    ASSERT_NE(tower, nullptr) << "the default scene's first tower";
    // The tower's box (a unit wide, three high, centred on its place) above the hill.
    const Zelta::Vec3 middle = tower->m_Position + Zelta::Vec3(0, 0.7f * tower->m_Scale.y, 0);
    editor_test::LookAt(game, middle, 4.0f * tower->m_Scale.y);
    auto* dialog = dynamic_cast<CMaterialEditorDlg*>(Frame()->GetToolDialog(L"Material Editor"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(OpenPaneByMenu(L"Material Editor", dialog));
    editor_test::LookAt(game, middle, 4.0f * tower->m_Scale.y);
    const std::optional<wxPoint> at = editor_test::ViewPixel(game, middle);
    ASSERT_TRUE(at.has_value());
    editor_test::MoveTo(Frame()->GetView()->ClientToScreen(*at));
    ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    editor_test::PressAndRelease();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return tower->Selected() == 1; })) << "the click selects the tower";
    ASSERT_EQ(scene->GetCurrentMeshDesc(), tower->m_MeshDescIndex);
    const std::wstring material = scene->meshDescs[static_cast<std::size_t>(tower->m_MeshDescIndex)]->m_MaterialName;

    wxGetTopLevelParent(dialog)->Raise();
    Settle(1);
    wxWindow* get = dialog->FindWindow(CMaterialEditorDlg::kGetFromSelected);
    ASSERT_NE(get, nullptr);
    editor_test::Click(editor_test::ClientCentre(get));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] {
        return scene->currentMaterial >= 0 && scene->materials[static_cast<std::size_t>(scene->currentMaterial)]->m_Name == material;
    })) << "the tower's material is the current one";
    auto* list = dynamic_cast<wxItemContainer*>(dialog->FindWindow(CMaterialEditorDlg::kMaterialList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStringSelection().ToStdWstring(), material) << "and the list shows it";
    const wxImage before = editor_test::ViewPicture("TowerBeforeTint.png");
    EXPECT_LT(MagentaPixels(before), 50) << "no magenta at first";

    g_Sink.colourAnswers = {sys::os::Colour{255, 40, 255}};
    editor_test::Click(editor_test::ClientCentre(dialog->FindWindow(CMaterialEditorDlg::kSwatches[0])));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return g_Sink.colourRequests.size() == 1; }));
    const wxImage after = editor_test::ViewPicture("TowerTinted.png");
    SavePicture(dialog, "MaterialOfTheTower.png");
    EXPECT_GT(MagentaPixels(after), 2000) << "the tower shows magenta";
    EXPECT_TRUE(g_Sink.messages.empty());
    EXPECT_TRUE(ClosePaneByMenu(L"Material Editor", dialog));
}

// Opened at their docked size, the panes show every control whole: nothing sticks out of the pane,
// a button's text fits it, and each group has its caption.
TEST_F(PanesByHand, PanesShowTheirControlsWholeAtTheirDockedSize) {
    for (const wchar_t* caption : {L"Particle", L"Water", L"Environment", L"Light"}) {
        SCOPED_TRACE(sys::os::WideToUtf8(caption));
        wxWindow* dialog = Frame()->GetToolDialog(caption);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(OpenPaneByMenu(caption, dialog));
        SavePicture(wxGetTopLevelParent(dialog) == Frame() ? dialog->GetParent() : dialog,
                    (sys::os::WideToUtf8(caption) + "Pane.png").c_str());
        // The water and environment panes show all they have (the environment's sky preview at its
        // foot too) without scrolling; the others are taller than their panes and scroll.
        const bool whole = std::wstring(caption) == L"Water" || std::wstring(caption) == L"Environment";
        const std::vector<std::wstring> clipped = editor_test::Clipped(dialog, whole);
        for (const std::wstring& text : clipped) ADD_FAILURE() << sys::os::WideToUtf8(text);
        EXPECT_EQ(editor_test::OffScreen(dialog), L"") << "the pane lies wholly on the screen";
        std::vector<std::wstring> groups;
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->IsShown()) {
                EXPECT_GE(button->GetSize().x, button->GetBestSize().x)
                    << "the text of \"" << button->GetLabel() << "\" fits its button";
            }
            if (auto* box = dynamic_cast<wxStaticBox*>(child)) groups.push_back(box->GetLabel().ToStdWstring());
        }
        if (std::wstring(caption) == L"Light") {
            EXPECT_NE(std::find(groups.begin(), groups.end(), L"Select Light"), groups.end());
        }
    }
}

// The environment pane's other sky geometry clicked with the pointer changes what the 3-D view
// shows: another sky over the park.
TEST_F(PanesByHand, ASkyClickChangesTheView) {
    auto* dialog = dynamic_cast<CEnvironmentDlg*>(Frame()->GetToolDialog(L"Environment"));
    ASSERT_NE(dialog, nullptr);
    Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_NE(scene->environment, nullptr);
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    // Level over the park, the horizon across the view: sky above, ground far off below.
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(0, 40, -300);
    const Zelta::Vec3 level(0, 0.12f, 0);
    camera->SetRotation(&level);
    ASSERT_TRUE(OpenPaneByMenu(L"Environment", dialog));
    const int mode = scene->environment->skyMode;
    const wxImage first = editor_test::ViewPicture("EnvironmentBefore.png");

    wxWindow* sky = mode == 1 ? dialog->FindWindow(CEnvironmentDlg::kSkyBox) : dialog->GetHemisphere();
    ASSERT_NE(sky, nullptr);
    wxGetTopLevelParent(dialog)->Raise();
    editor_test::Click(sky->ClientToScreen(wxPoint(8, sky->GetClientSize().y / 2)));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return scene->environment->skyMode != mode; }));
    const wxImage second = editor_test::ViewPicture("EnvironmentOtherSky.png");
    EXPECT_GT(editor_test::ChangedPixels(first, second), 2000) << "another sky";

    SavePicture(dialog, "EnvironmentInUse.png");
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
