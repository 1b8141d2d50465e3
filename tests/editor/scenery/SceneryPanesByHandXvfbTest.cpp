// The scenery and motion panes as a person uses them, on the real main frame in this process
// (Xvfb): each pane opened from the View menu with the pointer, its tabs, lists, arrows and fields
// used with the pointer and the keys, and the effect checked where the person sees it: the view
// read back from the screen, or the pane itself. Nothing here calls a handler or sends a widget's
// event; the scene's box is set up directly, as a loaded park would hold it. The cases run in
// order on the one editor.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/tglbtn.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/scenery/MeshBuilderDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/scenery/MeshInstancesView.h"
#include "editor/scenery/MeshPartsView.h"
#include "editor/scenery/MeshRenderView.h"
#include "editor/scenery/MeshSourceView.h"
#include "editor/tools/AnimationDlg.h"
#include "editor/tools/AnimationPropertiesDlg.h"
#include "editor/tools/JointDlg.h"
#include "editor/tools/LibraryPageDlg.h"
#include "editor/tools/MotionDlg.h"
#include "editor/tools/PivotDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/Game.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }
void Settle(int frames = 4) {
    for (int i = 0; i < frames; ++i) {
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A 16 x 16 DDS of one colour (B, G, R, A).
bool WriteSolidDds(const std::filesystem::path& path, std::array<std::uint8_t, 4> bgra) {
    sys::gfx::Image image;
    if (!image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 16, 16, 1, 1)) return false;
    auto& data = image.levels[0].data;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = bgra[i % 4];
    std::vector<std::uint8_t> bytes;
    return sys::gfx::DdsCodec::Write(image, bytes) && sys::os::SaveFileAtomic(path, bytes);
}

// The pixels of a picture that pass `test` (red, green, blue): how many, and the mean x of them.
struct Patch {
    int count = 0;
    float x = 0;
};
template <typename Test>
Patch PixelsWhere(const wxImage& image, Test test) {
    Patch patch;
    double sum = 0;
    const unsigned char* p = image.GetData();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x, p += 3)
            if (test(p[0], p[1], p[2])) {
                ++patch.count;
                sum += x;
            }
    if (patch.count > 0) patch.x = static_cast<float>(sum / patch.count);
    return patch;
}
// The box's first pass alone, and with the second's blue added on.
Patch RedBox(const wxImage& image) {
    return PixelsWhere(image, [](int r, int g, int b) { return r > 100 && g < 80 && b < 120; });
}
Patch MagentaBox(const wxImage& image) {
    return PixelsWhere(image, [](int r, int g, int b) { return r > 100 && g < 80 && b > 140; });
}

// The view as the screen shows it, the main frame raised over the floating panes; kept under
// `name`.
wxImage ViewShot(const std::string& name) {
    Frame()->Raise();
    const wxImage image = editor_test::ViewPicture(name);
    EXPECT_TRUE(image.IsOk());
    return image;
}

// A window's picture as the screen shows it, kept under `name`.
void KeepPicture(wxWindow* window, const std::string& name) {
    wxGetTopLevelParent(window)->Raise();
    Settle(2);
    const wxRect shown = wxRect(window->GetScreenPosition(), window->GetClientSize()).Intersect(wxGetDisplaySize());
    const wxImage image = editor_test::ReadScreenArea(shown);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
}

// A click with the pointer at `at` of `window`'s client area, its window raised first.
void ClickIn(wxWindow* window, const wxPoint& at) {
    wxGetTopLevelParent(window)->Raise();
    editor_test::Settle();
    editor_test::Click(window->ClientToScreen(at));
}
void ClickCentre(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    ClickIn(window, wxPoint(size.x / 2, size.y / 2));
}
// Text typed into a field the pointer clicked, replacing what it held.
void TypeInto(wxTextCtrl* text, const char* typed) {
    ClickCentre(text);
    wxUIActionSimulator input;
    input.Char(WXK_END);
    for (std::size_t i = text->GetValue().length(); i > 0; --i) input.Char(WXK_BACK);
    input.Text(typed);
    editor_test::Settle();
}

using editor_test::TypeIntoGrid;

class SceneryPanesByHand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InProcessEditor::FillsTheScreen() = true;  // its clicks are placed for the whole screen
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_scenery_panes_by_hand", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game || !Zelta::g_SceneTable) GTEST_SKIP() << "the game did not start";
        if (s_Item < 0) PlaceBox();
        g_Sink.Clear();
    }

    // "Hand Box" 100 units ahead of the level camera, red, selected with its description; a blue
    // scene texture beside it for a second pass.
    void PlaceBox() {
        const std::filesystem::path folder = InProcessEditor::Home() / "hand_textures";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteSolidDds(folder / "red.dds", {0, 0, 255, 255}));
        ASSERT_TRUE(WriteSolidDds(folder / "blue.dds", {255, 0, 0, 255}));
        const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
        const std::wstring root = sys::os::StartFolder().wstring();
        const std::int32_t red = AddSceneTexture((folder / "red.dds").wstring(), sceneIndex, root);
        s_Blue = AddSceneTexture((folder / "blue.dds").wstring(), sceneIndex, root);
        ASSERT_GE(red, 0);
        ASSERT_GE(s_Blue, 0);
        const ShaderPresetTable presets;
        ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Hand Box", red, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
        Zelta::SceneRecord& scene = Scene();
        s_Desc = scene.GetMeshDescCount() - 1;

        Zelta::zeICamera* camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        const Vec3 eye(0.0f, game->TerrainHeightAt(Vec3(0, 0, 0)) + 400.0f, 0.0f);
        camera->SetPosition(eye.x, eye.y, eye.z);
        const Vec3 level(0, 0, 0);
        camera->SetRotation(&level);
        InProcessEditor::Pump(1);
        s_Ahead = *camera->GetDirection();
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = s_Desc;
        item->m_MeshDescId = scene.meshDescs[static_cast<std::size_t>(s_Desc)]->m_Id;
        item->m_Name = L"Hand Box #0";
        item->m_Position = Vec3(eye.x + s_Ahead.x * 100, eye.y + s_Ahead.y * 100, eye.z + s_Ahead.z * 100);
        item->m_Scale = Vec3(20, 20, 20);
        scene.items.push_back(item);
        s_Item = scene.GetItemCount() - 1;
        ASSERT_EQ(Frame()->GetSceneryBuilderTools()->RecreateMeshDescriptionObjects(s_Desc), 0);
        scene.SetCurrentMeshDesc(s_Desc);
        scene.selectedItem = s_Item;
        Frame()->RefreshToolDialogs();
    }
    static Zelta::MeshDesc& Desc() { return *Scene().meshDescs[static_cast<std::size_t>(s_Desc)]; }
    static Zelta::SceneItem& Item() { return *Scene().items[static_cast<std::size_t>(s_Item)]; }

    zeGame* game = nullptr;
    static inline std::int32_t s_Desc = -1, s_Item = -1, s_Blue = -1;
    static inline Vec3 s_Ahead{0, 0, 1};
};

// The joint and animation libraries and the pivot pane, opened from the View menu: the joint
// library shows its tiled background; a start duration typed into the animation grid's cell is
// stored and shown; the pivot's X keeps what is typed and its Y's up arrow raises it.
TEST_F(SceneryPanesByHand, LibrariesAndPivotByHand) {
    auto* joint = dynamic_cast<CJointDlg*>(Frame()->GetToolDialog(L"Joint Library"));
    ASSERT_NE(joint, nullptr);
    ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Joint Library", joint->LibraryPage()));
    CLibraryPageDlg* jointPage = joint->LibraryPage();
    ASSERT_TRUE(jointPage->HasBackground());
    const wxImage background = jointPage->GetBackgroundPicture().ConvertToImage();
    wxGetTopLevelParent(jointPage)->Raise();
    Settle(2);
    const wxImage shown = editor_test::ReadWindow(jointPage);
    ASSERT_TRUE(shown.IsOk());
    // The top-left tile as the picture holds it.
    int matching = 0;
    for (const auto& [x, y] : {std::pair{3, 5}, {40, 17}, {90, 33}, {11, 71}}) {
        const bool same = std::abs(shown.GetRed(x, y) - background.GetRed(x, y)) <= 8 &&
                          std::abs(shown.GetGreen(x, y) - background.GetGreen(x, y)) <= 8 &&
                          std::abs(shown.GetBlue(x, y) - background.GetBlue(x, y)) <= 8;
        matching += same ? 1 : 0;
    }
    EXPECT_GE(matching, 3) << "the library's background shows";
    KeepPicture(jointPage, "HandJointLibrary.png");
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Joint Library", jointPage));

    // The animation grid: the value cell of "Start Duration" clicked, 120 typed and Enter.
    auto* animation = dynamic_cast<CAnimationDlg*>(Frame()->GetToolDialog(L"Animation Library"));
    ASSERT_NE(animation, nullptr);
    CAnimationPropertiesDlg* properties = animation->PropertiesPage();
    ASSERT_TRUE(properties && properties->Grid());
    ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Animation Library", animation));
    ASSERT_TRUE(TypeIntoGrid(properties->Grid()->Grid(),
                             properties->Grid()->Find(AnimationPropertiesPresenter::kStartDuration), "120"));
    ASSERT_TRUE(editor_test::WaitFor(
        [&] { return properties->Presenter().Stored()[AnimationPropertiesPresenter::kStartDuration] == 120.0f; }))
        << "stored " << properties->Presenter().Stored()[AnimationPropertiesPresenter::kStartDuration];
    EXPECT_EQ(properties->Grid()->GetNumber(AnimationPropertiesPresenter::kStartDuration), 120);
    KeepPicture(animation, "HandAnimationLibrary.png");
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Animation Library", animation));

    // The pivot's fields.
    auto* pivot = dynamic_cast<CPivotDlg*>(Frame()->GetToolDialog(L"Modify Pivot Point"));
    ASSERT_NE(pivot, nullptr);
    ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Modify Pivot Point", pivot));
    TypeInto(pivot->Field(0)->GetText(), "12.5");
    EXPECT_EQ(pivot->Field(0)->GetText()->GetValue(), "12.5");
    const wxString y = pivot->Field(1)->GetText()->GetValue();
    ASSERT_TRUE(editor_test::ClickSpinArrow(pivot->Field(1)->GetSpin(), true));
    ASSERT_TRUE(editor_test::WaitFor([&] { return pivot->Field(1)->GetText()->GetValue() != y; }))
        << "the up arrow changes Y from " << y;
    double before = 0, after = 0;
    y.ToDouble(&before);
    pivot->Field(1)->GetText()->GetValue().ToDouble(&after);
    EXPECT_GT(after, before);
    KeepPicture(pivot, "HandPivot.png");
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Modify Pivot Point", pivot));
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The mesh pane from the View menu over the red box: "General"'s up arrow on "Copies" stores two;
// "Parts" makes a joint from its list; "Render" adds a pass that adds the blue texture, and the box
// in the view takes the blue on its red; "Instances" takes a typed X that moves the box aside in
// the view.
TEST_F(SceneryPanesByHand, MeshPaneByHand) {
    CMeshDlg* mesh = Frame()->GetMeshDialog();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Mesh", mesh));
    wxNotebook* tabs = mesh->GetTab();

    // General.
    ASSERT_TRUE(editor_test::ClickNotebookTab(tabs, kGeneralTab));
    auto* general = dynamic_cast<CMeshDlg_Source*>(mesh->GetPage(kGeneralTab));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->DescriptionList()->GetSelection(), s_Desc);
    ASSERT_EQ(Desc().m_Copies, 1);
    ASSERT_TRUE(editor_test::ClickSpinArrow(general->FieldSpin(SourceField::Copies), true));
    ASSERT_TRUE(editor_test::WaitFor([&] { return Desc().m_Copies == 2; })) << "copies " << Desc().m_Copies;
    EXPECT_EQ(general->FieldText(SourceField::Copies)->GetValue(), "2");
    KeepPicture(mesh, "HandMeshGeneral.png");

    // Parts: a joint from the list.
    ASSERT_TRUE(editor_test::ClickNotebookTab(tabs, kPartsTab));
    CMeshDlg_Parts* parts = mesh->GetPartsPage();
    auto* joints = dynamic_cast<wxComboBox*>(parts->FindWindow(1401));
    ASSERT_NE(joints, nullptr);
    Zelta::MeshPart& part = *Desc().m_PartList[0];
    ASSERT_TRUE(part.m_JointList.empty());
    ASSERT_TRUE(editor_test::ChooseListItem(joints, 0));
    ASSERT_TRUE(editor_test::WaitFor([&] { return part.m_JointList.size() == 1; })) << "a joint is made";
    EXPECT_EQ(joints->GetString(0), "Physics Joint # 0");
    KeepPicture(mesh, "HandMeshParts.png");

    // Render: the box red in the view; a second pass adding blue.
    const Patch red = RedBox(ViewShot("HandMeshOnePass.png"));
    ASSERT_GT(red.count, 2000) << "the red box stands in the view";
    ASSERT_TRUE(editor_test::ClickNotebookTab(tabs, kRenderTab));
    auto* render = dynamic_cast<CMeshDlg_Render*>(mesh->GetPage(kRenderTab));
    ASSERT_NE(render, nullptr);
    auto* passes = dynamic_cast<wxChoice*>(render->FindWindow(1184));
    ASSERT_NE(passes, nullptr);
    ASSERT_TRUE(editor_test::ChooseListItem(passes, static_cast<int>(passes->GetCount()) - 1));
    ASSERT_TRUE(editor_test::WaitFor([&] { return Desc().m_RenderPasses.size() == 2u; })) << "<Add Render Pass>";
    const Zelta::MaterialDescriptionRecord& second = *Desc().m_RenderPasses[1];
    auto* blend = dynamic_cast<wxCheckBox*>(render->FindWindow(1189));
    ASSERT_NE(blend, nullptr);
    if (!blend->GetValue()) {
        ClickCentre(blend);
        ASSERT_TRUE(editor_test::WaitFor([&] { return second.m_AlphaBlendEnable == 1; })) << "Enable Blend";
    }
    // "One" is the second entry of both blend lists.
    for (const int id : {1392, 1162}) {
        ASSERT_TRUE(editor_test::ChooseListItem(render->FindWindow(id), 1)) << id;
        editor_test::Settle();
    }
    ASSERT_TRUE(editor_test::WaitFor([&] { return second.m_SrcBlend == 2 && second.m_DestBlend == 2; }))
        << second.m_SrcBlend << " " << second.m_DestBlend;
    auto* texture = dynamic_cast<wxChoice*>(render->FindWindow(1196));
    ASSERT_NE(texture, nullptr);
    int blueEntry = wxNOT_FOUND;
    for (unsigned i = 0; i < texture->GetCount(); ++i)
        if (texture->GetString(i).Lower().Contains("blue.dds")) blueEntry = static_cast<int>(i);
    ASSERT_NE(blueEntry, wxNOT_FOUND) << "the blue texture is listed";
    ASSERT_TRUE(editor_test::ChooseListItem(texture, blueEntry));
    ASSERT_TRUE(editor_test::WaitFor([&] { return second.m_Textures[0] == s_Blue; }));
    KeepPicture(mesh, "HandMeshRender.png");
    const wxImage twoPasses = ViewShot("HandMeshTwoPasses.png");
    const Patch magenta = MagentaBox(twoPasses);
    EXPECT_GT(magenta.count, red.count / 2) << "the second pass adds its blue over the red";
    EXPECT_LT(RedBox(twoPasses).count, red.count / 4);

    // Instances: X and Z typed, 40 units aside.
    ASSERT_TRUE(editor_test::ClickNotebookTab(tabs, kInstancesTab));
    auto* instances = dynamic_cast<CMeshDlg_Instance*>(mesh->GetPage(kInstancesTab));
    ASSERT_NE(instances, nullptr);
    const Vec3 side(s_Ahead.z, 0, -s_Ahead.x);
    const long x = std::lround(Item().m_Position.x + side.x * 40.0f);
    const long z = std::lround(Item().m_Position.z + side.z * 40.0f);
    TypeInto(instances->FieldText(InstanceField::X), std::to_string(x).c_str());
    TypeInto(instances->FieldText(InstanceField::Z), std::to_string(z).c_str());
    EXPECT_NEAR(Item().m_Position.x, x, 1e-3);
    EXPECT_NEAR(Item().m_Position.z, z, 1e-3);
    KeepPicture(mesh, "HandMeshInstances.png");
    const Patch moved = MagentaBox(ViewShot("HandMeshMoved.png"));
    EXPECT_GT(moved.count, magenta.count / 2) << "the box is still in sight";
    // 20 units span some 180 pixels at its distance: 40 units aside move it about 360.
    EXPECT_GT(std::abs(moved.x - magenta.x), 200.0f) << "the box moved aside in the view";
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Mesh", mesh));
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The scenery builder from the View menu: "<Add Scenery>" chosen from its list makes a new
// scenery object; the Square button and a click into the view, then the Cylinder button and a
// click beside it, build two parts into it, which stand in the park and in the view.
TEST_F(SceneryPanesByHand, SceneryBuilderByHand) {
    Zelta::g_Options.antialias = 0;
    CMeshBuilderDlg* dialog = Frame()->GetBuilderDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Scenery Builder", dialog));
    Zelta::SceneRecord& scene = Scene();
    const std::size_t compounds = scene.compoundMeshes.size();
    CAddEntryCombo* list = dialog->GetSceneryList();
    ASSERT_TRUE(editor_test::ChooseListItem(list, static_cast<int>(list->GetCount()) - 1));
    ASSERT_TRUE(editor_test::WaitFor([&] { return scene.compoundMeshes.size() == compounds + 1; }))
        << "<Add Scenery> makes an object";
    Zelta::CompoundMeshRecord& compound = *scene.compoundMeshes.back();
    EXPECT_EQ(compound.m_Name.rfind(L"Scenery # ", 0), 0u);
    ASSERT_TRUE(dialog->GetButton(zeSceneryBuilder::kSquareButton)->IsEnabled());

    // Looking down on open hillside clear of the towers, far below the box.
    const Vec3 spot(60.0f, 0.0f, -40.0f);
    editor_test::LookAt(game, Vec3(spot.x, game->TerrainHeightAt(spot), spot.z), 60.0f);
    CZeltaDesignerView* view = Frame()->GetView();
    const wxSize size = view->GetClientSize();
    const wxPoint centre = view->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    const wxPoint beside = centre + wxPoint(size.x / 5, 0);
    const wxPoint away = centre + wxPoint(-size.x / 3, size.y / 3);
    const wxImage before = ViewShot("HandBuilderBefore.png");

    // The parts of the scenery object: each shape built into it adds one, to a placed item's
    // description or as an item of its own.
    const auto parts = [&] {
        std::size_t n = 0;
        for (const auto& member : compound.m_Members)
            if (member.meshDescIndex >= 0 && member.meshDescIndex < scene.GetMeshDescCount())
                n += static_cast<std::size_t>(
                    scene.meshDescs[static_cast<std::size_t>(member.meshDescIndex)]->GetPartCount());
        return n;
    };
    // The shape follows the pointer into the view, and a click there builds it.
    const auto placeAt = [&](int button, const wxPoint& at, std::size_t count) {
        ClickCentre(dialog->GetButton(button));
        ASSERT_TRUE(editor_test::WaitFor([&] { return dialog->GetButton(button)->IsChecked(); })) << button;
        editor_test::MoveTo(away);
        ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
        Settle(2);
        editor_test::MoveTo(at);
        Settle(4);
        editor_test::PressAndRelease();
        ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return parts() >= count; }))
            << "the click builds the part into the object";
    };
    const std::size_t items = scene.items.size();
    placeAt(zeSceneryBuilder::kSquareButton, centre, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(scene.items.size(), items + 1) << "the object stands in the park";
    placeAt(zeSceneryBuilder::kCylinderButton, beside, 2);
    if (HasFatalFailure()) return;
    EXPECT_EQ(parts(), 2u) << "two parts in the scenery object";

    // The sub-object check clicked off ends placing; the pointer away from what was built.
    ASSERT_NE(dialog->GetButton(1023), nullptr);
    ASSERT_TRUE(dialog->GetButton(1023)->IsChecked());
    ClickCentre(dialog->GetButton(1023));
    EXPECT_TRUE(editor_test::WaitFor([&] { return !dialog->GetButton(1023)->IsChecked(); }));
    Frame()->Raise();
    editor_test::MoveTo(away);
    Settle(6);
    const wxImage after = ViewShot("HandBuilderBuilt.png");
    KeepPicture(dialog, "HandBuilderPane.png");
    const auto changedAround = [&](const wxPoint& at) {
        const wxPoint p = view->ScreenToClient(at);
        wxRect square(p.x - 12, p.y - 12, 25, 25);
        return editor_test::ChangedPixels(before.GetSubImage(square), after.GetSubImage(square));
    };
    EXPECT_GT(changedAround(centre), 200) << "the square stands where it was clicked";
    EXPECT_GT(changedAround(beside), 100) << "the cylinder stands beside it";
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Scenery Builder", dialog));
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The animation editor from the View menu on the box selected as a whole object: frame 31 typed,
// the "Position" switch clicked makes a key there, an X typed into the key's grid moves it aside;
// back to the start and Play clicked, the box moves in the view; a second click stops it.
TEST_F(SceneryPanesByHand, AnimationEditorByHand) {
    using P = MotionPresenter;
    Zelta::SceneRecord& scene = Scene();
    for (Zelta::MeshDesc* desc : scene.meshDescs) desc->m_Selected = 0;
    Desc().m_Selected = 1;
    BuilderState& builder = Frame()->GetBuilderState();
    builder.m_Mode = BuilderState::kWorld;
    builder.m_SelectedMesh = s_Desc;
    builder.m_SelectedPart = -1;
    builder.m_SelectedItem = s_Item;
    Frame()->RefreshToolDialogs();
    // The box in the view's centre again.
    Zelta::zeIInstance* instance = Item().m_Objects->m_Instance;
    ASSERT_NE(instance, nullptr);
    editor_test::LookAt(game, instance->GetPosition(), 80.0f);

    auto* motion = dynamic_cast<CMotionDlg*>(Frame()->GetToolDialog(L"Animation Editor"));
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Animation Editor", motion));
    ASSERT_TRUE(motion->GetFrameBox()->IsEnabled());
    TypeInto(motion->GetFrameBox(), "31");
    wxUIActionSimulator input;
    input.Char(WXK_TAB);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return motion->Presenter().m_pInstance->GetTime() == 30.0f; }))
        << "frame 31";
    ClickCentre(motion->GetSwitch(P::kPosition));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return Desc().m_Animation != nullptr; })) << "a position key";
    const Vec3 start = instance->GetPosition();
    const long x = static_cast<long>(start.x) + 40;
    ASSERT_TRUE(TypeIntoGrid(motion->Grid()->Grid(), motion->Grid()->Find(motion_grid::kPositionX),
                             std::to_string(x).c_str()));
    ASSERT_TRUE(editor_test::WaitFor([&] { return motion->Grid()->GetNumber(motion_grid::kPositionX) == x; }));
    KeepPicture(motion, "HandAnimationEditor.png");

    ClickCentre(motion->GetImageButton(P::kToStart));
    ASSERT_TRUE(editor_test::WaitFor([&] { return motion->GetFrameBox()->GetValue() == "1"; }));
    const wxImage still = ViewShot("HandMotionStart.png");
    ClickCentre(motion->GetImageButton(P::kPlay));
    ASSERT_TRUE(editor_test::WaitFor([&] { return motion->IsPlaying(); })) << "Play";
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return std::abs(instance->GetPosition().x - start.x) > 15.0f; }))
        << "the box moves on its keys";
    const wxImage moving = ViewShot("HandMotionPlaying.png");
    EXPECT_GT(editor_test::ChangedPixels(still, moving), 400) << "the box moves in the view";
    ClickCentre(motion->GetImageButton(P::kPlay));
    EXPECT_TRUE(editor_test::WaitFor([&] { return !motion->IsPlaying(); })) << "a second click stops it";
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Animation Editor", motion));
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
