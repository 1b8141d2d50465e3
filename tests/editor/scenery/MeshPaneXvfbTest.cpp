// The "Mesh" pane on the real main frame in this process (Xvfb), over two boxes placed in line in
// front of the camera: tabs switched back keep their scroll, a scene change refreshes the shown
// page only, the pane's delete by its id, a weight typed into "Weight", "<Add Part>" answered with
// two files, and a joint's target picked in the view with the pointer: the nearer box is outlined
// in the view read back, and a click binds it; a click on an AI row's check box, and the part's
// lights and sounds edited with the pointer and keys. Pictures of the view and the page are kept.
// The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/scenery/MeshPartsView.h"
#include "editor/tools/ToolPane.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }

// Pure outline green, as the overlay draws the hovered part.
// Pixels whose green rose well above the same pixel of an earlier frame: the hover outline, whatever
// the view's HDR and antialiasing pass blends it with.
int PixelsTurnedGreen(const wxImage& before, const wxImage& after) {
    if (before.GetSize() != after.GetSize()) return 0;
    int count = 0;
    const unsigned char* b = before.GetData();
    const unsigned char* a = after.GetData();
    for (int i = 0, n = after.GetWidth() * after.GetHeight(); i < n; ++i, a += 3, b += 3)
        if (a[1] > b[1] + 60 && a[1] > a[0] + 40) ++count;
    return count;
}

class MeshPaneApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_mesh_pane_app", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game || !Zelta::g_SceneTable) GTEST_SKIP() << "the game did not start";
        pane = dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(L"Mesh"));
        ASSERT_NE(pane, nullptr);
        mesh = Frame()->GetMeshDialog();
        ASSERT_NE(mesh, nullptr);
        parts = mesh->GetPartsPage();
        if (!s_Placed) {
            // Floating at the screen's left, tall enough for the page's joint controls.
            wxAuiPaneInfo& info = Frame()->GetAuiManager().GetPane(pane);
            info.Float().FloatingPosition(0, 40).FloatingSize(320, 960).Show();
            Frame()->GetAuiManager().Update();
            PlaceBoxes();
            s_Placed = true;
        }
        Pump(2);
        g_Sink.Clear();
    }

    // "Target Box" twice along the camera's direction, 60 and 120 units ahead; "Joint Owner" once,
    // behind the camera, selected with its description.
    void PlaceBoxes() {
        Zelta::SceneRecord& scene = Scene();
        const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
        const ShaderPresetTable presets;
        ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Target Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
        s_Target = scene.GetMeshDescCount() - 1;
        ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Joint Owner", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
        s_Owner = scene.GetMeshDescCount() - 1;

        Zelta::zeICamera* camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        const Vec3 eye(0.0f, game->TerrainHeightAt(Vec3(0, 0, 0)) + 400.0f, 0.0f);
        camera->SetPosition(eye.x, eye.y, eye.z);
        const Vec3 level(0, 0, 0);
        camera->SetRotation(&level);
        Pump(1);
        const Vec3 d = *camera->GetDirection();
        auto place = [&](const wchar_t* name, std::int32_t desc, float ahead) {
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescIndex = desc;
            item->m_MeshDescId = scene.meshDescs[static_cast<std::size_t>(desc)]->m_Id;
            item->m_Name = name;
            item->m_Position = Vec3(eye.x + d.x * ahead, eye.y + d.y * ahead, eye.z + d.z * ahead);
            item->m_Scale = Vec3(20, 20, 20);
            scene.items.push_back(item);
            return scene.GetItemCount() - 1;
        };
        s_Near = place(L"Target Box #0", s_Target, 60.0f);
        s_Far = place(L"Target Box #1", s_Target, 120.0f);
        s_OwnerItem = place(L"Joint Owner #0", s_Owner, -80.0f);
        zeISceneryBuilderTools* tools = Frame()->GetSceneryBuilderTools();
        ASSERT_EQ(tools->RecreateMeshDescriptionObjects(s_Target), 0);
        ASSERT_EQ(tools->RecreateMeshDescriptionObjects(s_Owner), 0);
        SelectOwner();
    }
    static void SelectOwner() {
        Scene().SetCurrentMeshDesc(s_Owner);
        Scene().selectedItem = s_OwnerItem;
        Frame()->RefreshToolDialogs();
    }
    template <typename T>
    T* Control(int id) const {
        return dynamic_cast<T*>(parts->FindWindow(id));
    }
    Zelta::MeshDesc& Owner() const { return *Scene().meshDescs[static_cast<std::size_t>(s_Owner)]; }
    // A scroll-bar request sent to the page as its bar sends it.
    static void ScrollTo(CMeshPage* page, wxEventType type, int position) {
        wxScrollWinEvent event(type, position, wxVERTICAL);
        event.SetEventObject(page);
        page->ProcessWindowEvent(event);
    }

    // Scrolls the page until `window` lies wholly on its visible part; false when no position does.
    bool Reveal(wxWindow* window) const {
        const wxRect page = wxRect(parts->GetScreenPosition(), parts->GetClientSize()).Intersect(wxGetDisplaySize());
        for (int position = 0; position <= 100; ++position) {
            ScrollTo(parts, wxEVT_SCROLLWIN_THUMBRELEASE, position);
            Pump();
            if (page.Contains(wxRect(window->GetScreenPosition(), window->GetSize()))) return true;
        }
        return false;
    }
    // The page's window over the main frame, then a pointer click at `screen`.
    void ClickAt(const wxPoint& screen) const {
        wxGetTopLevelParent(mesh)->Raise();
        Pump(1);
        wxUIActionSimulator input;
        input.MouseMove(screen);
        Pump(1);
        input.MouseClick();
        Pump(2);
    }
    // The check box of a list row on screen: the list draws it at the row's left, a margin in,
    // centred on the row.
    static wxPoint CheckBoxOf(wxListCtrl* list, long row) {
        wxRect rect;
        list->GetItemRect(row, rect, wxLIST_RECT_BOUNDS);
        const wxSize box = wxRendererNative::Get().GetCheckBoxSize(list);
        return list->ClientToScreen(wxPoint(rect.x + 5 + box.x / 2, rect.y + rect.height / 2));
    }
    // A list's entry chosen as the control reports it.
    static void Choose(wxControlWithItems* list, wxEventType type, int at) {
        list->SetSelection(at);
        wxCommandEvent event(type, list->GetId());
        event.SetEventObject(list);
        event.SetInt(at);
        list->ProcessWindowEvent(event);
        Pump(1);
    }

    zeGame* game = nullptr;
    CDockablePane* pane = nullptr;
    CMeshDlg* mesh = nullptr;
    CMeshDlg_Parts* parts = nullptr;
    static inline bool s_Placed = false;
    static inline std::int32_t s_Target = -1, s_Owner = -1, s_Near = -1, s_Far = -1, s_OwnerItem = -1;
};

// Four tabs; switching "General" → "Parts" → "General" keeps each page's scroll; page up and down
// leave it; a scene change refreshes the page shown only.
TEST_F(MeshPaneApp, TabsKeepTheirScrollAndOnlyTheShownPageRefreshes) {
    wxNotebook* tabs = mesh->GetTab();
    ASSERT_EQ(tabs->GetPageCount(), 4u);
    EXPECT_EQ(tabs->GetPageText(0), "General");
    EXPECT_EQ(tabs->GetPageText(1), "Parts");
    EXPECT_EQ(tabs->GetPageText(2), "Render");
    EXPECT_EQ(tabs->GetPageText(3), "Instances");

    mesh->SelectTab(kGeneralTab);
    Pump();
    CMeshPage* general = mesh->GetPage(kGeneralTab);
    ScrollTo(general, wxEVT_SCROLLWIN_THUMBRELEASE, 20);
    ScrollTo(general, wxEVT_SCROLLWIN_PAGEDOWN, 0);
    EXPECT_EQ(general->GetScrollPosition(), 20) << "page down leaves it";
    mesh->SelectTab(kPartsTab);
    Pump();
    EXPECT_EQ(mesh->GetCurrentTab(), kPartsTab);
    EXPECT_EQ(Frame()->GetMeshPage(), kPartsTab);
    ScrollTo(parts, wxEVT_SCROLLWIN_LINEDOWN, 0);
    ScrollTo(parts, wxEVT_SCROLLWIN_LINEDOWN, 0);
    ScrollTo(parts, wxEVT_SCROLLWIN_THUMBTRACK, 300);
    EXPECT_EQ(parts->GetScrollPosition(), 100) << "held in 0..100";
    Pump();
    EXPECT_LE(parts->Content()->GetPosition().y + parts->Content()->GetSize().y, parts->GetClientSize().y)
        << "the range's end reaches the end of the page's sections";
    ScrollTo(parts, wxEVT_SCROLLWIN_THUMBRELEASE, 3);
    mesh->SelectTab(kGeneralTab);
    Pump();
    EXPECT_EQ(general->GetScrollPosition(), 20);
    const int shift = general->Content()->GetPosition().y;
    EXPECT_LE(shift, -160) << "at least 8 pixels a step";
    EXPECT_EQ(shift % 20, 0) << "the same pixels each step";
    mesh->SelectTab(kPartsTab);
    Pump();
    EXPECT_EQ(parts->GetScrollPosition(), 3);
    ScrollTo(parts, wxEVT_SCROLLWIN_THUMBRELEASE, 0);

    mesh->SelectTab(kRenderTab);
    Pump();
    const long partsBefore = parts->Refreshes(), renderBefore = mesh->GetPage(kRenderTab)->Refreshes();
    Frame()->RefreshToolDialogs();
    EXPECT_EQ(mesh->GetPage(kRenderTab)->Refreshes(), renderBefore + 1);
    EXPECT_EQ(parts->Refreshes(), partsBefore);
    mesh->SelectTab(kPartsTab);
    Pump();
    EXPECT_EQ(parts->Refreshes(), partsBefore + 1) << "a page shown reads the scene";
}

// The pane's toolbar runs the delete by its id: a description alone asks "Delete Selected Mesh?";
// No keeps it; with nothing selected nothing happens. The other three buttons have no handler.
TEST_F(MeshPaneApp, PaneDeleteByItsId) {
    ASSERT_NE(pane->GetToolbar(), nullptr);
    EXPECT_FALSE(RunToolbarCommand(*pane, kPaneAlphabetic));
    Zelta::SceneRecord& scene = Scene();
    scene.ClearItemSelection();
    const std::int32_t descs = scene.GetMeshDescCount(), items = scene.GetItemCount();
    g_Sink.answers = {sys::os::MessageResult::No};
    EXPECT_TRUE(RunToolbarCommand(*pane, kPaneCategorized));
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Delete Selected Mesh?");
    EXPECT_EQ(g_Sink.messages[0].caption, L"Delete Mesh");
    EXPECT_EQ(scene.GetMeshDescCount(), descs);
    EXPECT_EQ(scene.GetItemCount(), items);

    g_Sink.Clear();
    scene.SetCurrentMeshDesc(-1);
    EXPECT_TRUE(RunToolbarCommand(*pane, kPaneCategorized));
    EXPECT_TRUE(g_Sink.messages.empty());
    EXPECT_EQ(scene.GetMeshDescCount(), descs);
    SelectOwner();
}

// The parts page on the owner: a typed weight is stored; "<Add Part>" with two files lists three
// parts, the second file current; a joint is added; "Pick" pressed with the pointer, the pointer
// over the view's centre outlines the nearer box in green, a click binds it and "Object" names it.
TEST_F(MeshPaneApp, PartsPageTypesAddsPartsAndPicksAJointTarget) {
    mesh->SelectTab(kPartsTab);
    Pump(2);
    auto* list = Control<wxChoice>(1196);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "BoxUnit.stm");
    EXPECT_EQ(list->GetString(1), "<Add Part>");
    EXPECT_FALSE(Control<wxChoice>(1194)->IsEnabled()) << "bones data is for bones meshes";

    // A typed weight.
    wxUIActionSimulator input;
    auto* weight = Control<wxTextCtrl>(1187);
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->GetValue(), "100");
    weight->SetFocus();
    weight->SelectAll();
    Pump();
    input.Text("250");
    Pump(1);
    EXPECT_EQ(weight->GetValue(), "250");
    EXPECT_EQ(Owner().m_PartList[0]->m_Weight, 250.0f);
    parts->StepField(1197, -1);
    EXPECT_EQ(weight->GetValue(), "251") << "the up arrow raises it by one";
    EXPECT_EQ(Owner().m_PartList[0]->m_Weight, 251.0f);

    // "<Add Part>" answered by the file seam with two files.
    const std::wstring models = (sys::os::StartFolder() / "Models").wstring();
    g_Sink.filesAnswers = {std::vector<std::wstring>{models + L"/BoxUnit.stm", models + L"/Node.stm"}};
    list->SetSelection(1);
    wxCommandEvent choose(wxEVT_CHOICE, 1196);
    choose.SetEventObject(list);
    choose.SetInt(1);
    list->ProcessWindowEvent(choose);
    Pump(1);
    ASSERT_EQ(Owner().GetPartCount(), 3);
    EXPECT_EQ(Owner().m_SelectedPart, 2);
    ASSERT_EQ(list->GetCount(), 4u);
    EXPECT_EQ(list->GetString(2), "Node.stm");
    EXPECT_EQ(list->GetSelection(), 2);

    // A joint on the current part.
    auto* joints = Control<wxComboBox>(1401);
    auto* pick = Control<wxToggleButton>(1236);
    ASSERT_NE(joints, nullptr);
    ASSERT_NE(pick, nullptr);
    EXPECT_FALSE(pick->IsEnabled()) << "no joint yet";
    joints->SetSelection(0);
    wxCommandEvent addJoint(wxEVT_COMBOBOX, 1401);
    addJoint.SetEventObject(joints);
    addJoint.SetInt(0);
    joints->ProcessWindowEvent(addJoint);
    Pump(1);
    EXPECT_EQ(joints->GetString(0), "Physics Joint # 0");
    EXPECT_TRUE(pick->IsEnabled());
    EXPECT_EQ(Control<wxStaticText>(1241)->GetLabel(), "Unassigned");

    // "Pick" pressed with the pointer.
    const wxRect page(parts->GetScreenPosition(), parts->GetClientSize());
    ASSERT_TRUE(page.Contains(editor_test::ClientCentre(pick))) << "the button is on the page's visible part";
    input.MouseMove(editor_test::ClientCentre(pick));
    Pump();
    input.MouseClick();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return parts->m_bPicking == 1; }));
    EXPECT_TRUE(Frame()->IsPartPicking());

    // Over the view: the nearer box is outlined.
    CZeltaDesignerView* view = Frame()->GetView();
    const wxImage before = editor_test::ReadWindow(view);
    input.MouseMove(editor_test::ClientCentre(view));
    ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Zelta::SceneItem* nearItem = Scene().items[static_cast<std::size_t>(s_Near)];
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return g_pHoverPart != nullptr; }));
    EXPECT_EQ(g_pHoverPart, nearItem->m_Objects->m_Instance->GetGroup(0)->GetElement(0));
    Pump(2);
    const wxImage outlined = editor_test::ReadWindow(view);
    ASSERT_TRUE(outlined.IsOk());
    EXPECT_GT(PixelsTurnedGreen(before, outlined), 50) << "the outline shows in the view";
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(outlined.SaveFile((OutputFolder() / "MeshPanePickView.png").string(), wxBITMAP_TYPE_PNG));

    // A click binds the joint to it.
    input.MouseDown();
    const bool bound = InProcessEditor::PumpUntil([&] { return parts->m_bPicking == 0; });
    input.MouseUp();
    Pump(1);
    ASSERT_TRUE(bound) << "selected item " << Scene().selectedItem << ", description " << Scene().GetCurrentMeshDesc();
    Pump(1);
    const Zelta::PhysicsJoint& joint = *Owner().m_PartList[2]->m_JointList[0];
    EXPECT_EQ(joint.m_TargetDescription, s_Target);
    EXPECT_EQ(joint.m_TargetPart, 0);
    EXPECT_EQ(joint.m_TargetItem, s_Near);
    EXPECT_FALSE(pick->GetValue()) << "the button is up";
    EXPECT_EQ(g_pHoverPart, nullptr);
    // The click is also the view's ordinary click, which selects the box; back on the owner, the
    // page's refresh names the target.
    SelectOwner();
    Pump(1);
    EXPECT_EQ(Control<wxStaticText>(1241)->GetLabel(), "Target Box Part # 0");

    // The click on the view raised the main frame over the floating pane.
    wxGetTopLevelParent(mesh)->Raise();
    Pump(1);
    const wxImage screen = editor_test::ReadScreenArea(wxRect(0, 0, 1280, 1024));
    EXPECT_TRUE(screen.SaveFile((OutputFolder() / "MeshPaneEditor.png").string(), wxBITMAP_TYPE_PNG));
    const wxImage pageImage = editor_test::ReadWindow(mesh);
    ASSERT_TRUE(pageImage.IsOk());
    EXPECT_TRUE(pageImage.SaveFile((OutputFolder() / "MeshPanePartsPage.png").string(), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The joint's fields and "Pick" on the page: "Pos X" stops at 100000.0; an axis typed to zero is
// refused and shows what the joint keeps; "Pick" unchecked stops the picking, clears the outline
// and keeps the target. A bones mesh turns the bones data on.
TEST_F(MeshPaneApp, JointFieldsPickAndBonesData) {
    mesh->SelectTab(kPartsTab);
    Pump(1);
    const Zelta::PhysicsJoint& joint = *Owner().m_PartList[2]->m_JointList[0];
    auto* posX = Control<wxTextCtrl>(1874);
    ASSERT_NE(posX, nullptr);
    posX->SetValue("99999");
    EXPECT_EQ(joint.m_Position.x, 99999.0f);
    parts->StepField(1875, -1);
    EXPECT_EQ(posX->GetValue(), "100000.0");
    parts->StepField(1875, -1);
    EXPECT_EQ(posX->GetValue(), "100000.0");
    EXPECT_EQ(joint.m_Position.x, 100000.0f);

    auto* axisZ = Control<wxTextCtrl>(1889);
    axisZ->SetValue("0");
    EXPECT_EQ(joint.m_Axis, Vec3(0, 0, 1)) << "a zero axis is refused";
    EXPECT_EQ(axisZ->GetValue(), "  1.0");

    auto* pick = Control<wxToggleButton>(1236);
    pick->SetValue(true);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, 1236);
    toggle.SetEventObject(pick);
    pick->ProcessWindowEvent(toggle);
    EXPECT_EQ(parts->m_bPicking, 1);
    g_pHoverPart = Scene().items[static_cast<std::size_t>(s_Far)]->m_Objects->m_Instance->GetGroup(0)->GetElement(0);
    pick->SetValue(false);
    pick->ProcessWindowEvent(toggle);
    EXPECT_EQ(parts->m_bPicking, 0);
    EXPECT_EQ(g_pHoverPart, nullptr);
    EXPECT_EQ(joint.m_TargetItem, s_Near) << "the target stays";

    auto* sets = Control<wxChoice>(1194);
    EXPECT_FALSE(sets->IsEnabled());
    Owner().m_Kind = Zelta::MeshDesc::kBones;
    Frame()->RefreshToolDialogs();
    EXPECT_TRUE(sets->IsEnabled());
    ASSERT_EQ(sets->GetCount(), Scene().records1808.size() + 1);
    EXPECT_EQ(sets->GetString(sets->GetCount() - 1), "Unassigned");
    EXPECT_EQ(sets->GetSelection(), static_cast<int>(sets->GetCount()) - 1);
    EXPECT_EQ(Control<wxStaticText>(1240)->GetLabel(), "Unassigned");
    Owner().m_Kind = Zelta::MeshDesc::kStaticMesh;
    Frame()->RefreshToolDialogs();
    EXPECT_FALSE(sets->IsEnabled());
    EXPECT_EQ(sets->GetCount(), 0u);
}


// The parts page's AI list: a pointer click on a row's check box links the current part to that
// process and rebuilds the description's objects with the scene's selection kept; a second click
// unlinks it.
TEST_F(MeshPaneApp, ATickInThePartsAiListLinksTheProcess) {
    SelectOwner();
    Zelta::SceneRecord& scene = Scene();
    const std::size_t processes = scene.kindedItems.size();
    for (const auto& [name, kind] : {std::pair{u"Patrol", 100}, std::pair{u"Spark", 103}}) {
        auto* process = new Zelta::SceneKindedItem();
        const std::u16string units(name);
        std::memcpy(process->head.bytes.data(), units.data(), units.size() * 2);
        std::memcpy(process->head.bytes.data() + Zelta::SceneKindedItem::kKindOffset, &kind, sizeof kind);
        scene.kindedItems.push_back(process);
    }
    mesh->SelectTab(kPartsTab);
    Pump(2);
    parts->InitDialog(0, 0);
    auto* ai = Control<wxListCtrl>(1630);
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->GetItemCount(), static_cast<int>(processes + 2));
    EXPECT_TRUE(ai->IsEnabled());
    const long row = static_cast<long>(processes + 1);
    EXPECT_EQ(ai->GetItemText(row), "Spark");
    EXPECT_FALSE(ai->IsItemChecked(row));

    Zelta::MeshPart& part = *Owner().m_PartList[static_cast<std::size_t>(Owner().m_SelectedPart)];
    part.m_ValueList.clear();
    const std::int32_t item = scene.selectedItem;
    ai->EnsureVisible(row);
    ASSERT_TRUE(Reveal(ai)) << "the list is on the page's visible part";
    ClickAt(CheckBoxOf(ai, row));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return part.m_ValueList.size() == 1; }))
        << "the click ticks the row and links the process";
    EXPECT_EQ(part.m_ValueList[0], static_cast<std::uint32_t>(row));
    EXPECT_TRUE(ai->IsItemChecked(row));
    EXPECT_EQ(scene.GetCurrentMeshDesc(), s_Owner);
    EXPECT_EQ(scene.selectedItem, item);
    parts->InitDialog(0, 0);
    EXPECT_TRUE(Control<wxListCtrl>(1630)->IsItemChecked(row)) << "shown after the refresh";

    ClickAt(CheckBoxOf(ai, row));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return part.m_ValueList.empty(); })) << "a second click unlinks it";
    EXPECT_FALSE(ai->IsItemChecked(row));

    part.m_ValueList.clear();
    for (std::size_t i = processes; i < scene.kindedItems.size(); ++i) delete scene.kindedItems[i];
    scene.kindedItems.resize(processes);
    ScrollTo(parts, wxEVT_SCROLLWIN_THUMBRELEASE, 0);
    parts->InitDialog(0, 0);
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The Lights and Audio sections on the current part: "<Add Light Description>" adds "Light # 0"
// with its defaults; a yaw of 400 typed with the keys stores 359.9 degrees; a click on the up arrow
// of "Attenuation" gives 40.1 and its inverse. "<Add Audio>" adds "Audio # 0" on "Startup"; a click
// on "Animation" resets its time and state and shows "Stand - Pause". Every change leaves the
// description's items built.
TEST_F(MeshPaneApp, PartLightsAndSoundsFromThePage) {
    SelectOwner();
    mesh->SelectTab(kPartsTab);
    Pump(2);
    Zelta::MeshPart& part = *Owner().m_PartList[static_cast<std::size_t>(Owner().m_SelectedPart)];
    ASSERT_TRUE(part.m_LightList.empty());
    ASSERT_TRUE(part.m_AudioList.empty());
    Zelta::SceneItem& owner = *Scene().items[static_cast<std::size_t>(s_OwnerItem)];
    const auto built = [&] { return owner.m_Objects && owner.m_Objects->m_Instance; };

    // A light.
    auto* lights = Control<wxChoice>(1390);
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->GetCount(), 1u);
    EXPECT_EQ(lights->GetString(0), "<Add Light Description>");
    Choose(lights, wxEVT_CHOICE, 0);
    ASSERT_EQ(part.m_LightList.size(), 1u);
    const Zelta::zeSceneLight& light = *part.m_LightList[0];
    EXPECT_EQ(light.name, L"Light # 0");
    EXPECT_EQ(lights->GetString(0), "Light # 0");
    EXPECT_EQ(lights->GetSelection(), 0);
    auto* yaw = Control<CUpDownField>(1846);
    auto* attenuation = Control<CUpDownField>(1856);
    ASSERT_TRUE(yaw && attenuation);
    EXPECT_TRUE(yaw->IsEnabled());
    EXPECT_EQ(yaw->GetText()->GetValue(), "0.0");
    EXPECT_EQ(attenuation->GetText()->GetValue(), " 40.0");
    EXPECT_TRUE(built());

    ASSERT_TRUE(Reveal(yaw));
    ClickAt(editor_test::ClientCentre(yaw->GetText()));
    wxUIActionSimulator input;
    input.Char(WXK_END);
    for (int i = 0; i < 6; ++i) input.Char(WXK_BACK);
    input.Text("400");
    Pump(2);
    EXPECT_EQ(yaw->GetText()->GetValue(), "400");
    EXPECT_FLOAT_EQ(light.rotation[0], 359.9f * 3.14159265f / 180.0f);
    EXPECT_TRUE(built());

    ASSERT_TRUE(Reveal(attenuation));
    wxSpinButton* spin = attenuation->GetSpin();
    // The toolkit draws the arrows side by side, "-" then "+": the right one raises the value.
    ClickAt(spin->ClientToScreen(wxPoint(spin->GetClientSize().x * 3 / 4, spin->GetClientSize().y / 2)));
    EXPECT_EQ(attenuation->GetText()->GetValue(), " 40.1");
    EXPECT_FLOAT_EQ(light.attenuation, 40.1f);
    EXPECT_FLOAT_EQ(light.description.attenuation.x, 1.0f / 40.1f);
    EXPECT_TRUE(built());

    // A sound.
    auto* sounds = Control<wxComboBox>(1392);
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->GetCount(), 1u);
    Choose(sounds, wxEVT_COMBOBOX, 0);
    ASSERT_EQ(part.m_AudioList.size(), 1u);
    Zelta::AudioAttachment& sound = *part.m_AudioList[0];
    EXPECT_EQ(sound.m_Name, L"Audio # 0");
    EXPECT_EQ(sounds->GetString(0), "Audio # 0");
    EXPECT_EQ(Control<CUpDownField>(1868)->GetText()->GetValue(), " 10.0");
    EXPECT_EQ(Control<CUpDownField>(1871)->GetText()->GetValue(), "100.0");
    auto* startup = Control<wxRadioButton>(1396);
    auto* animation = Control<wxRadioButton>(1398);
    auto* states = Control<wxChoice>(1218);
    auto* time = Control<CUpDownField>(1193);
    ASSERT_TRUE(startup && animation && states && time);
    EXPECT_TRUE(startup->GetValue());
    EXPECT_FALSE(states->IsEnabled());
    EXPECT_FALSE(time->IsEnabled());
    EXPECT_FALSE(Control<wxChoice>(1399)->IsEnabled()) << "the AI process is for the AI trigger";

    sound.m_Time = 7.5f;
    sound.m_AnimationState = 3;
    parts->InitDialog(0, 0);
    ASSERT_TRUE(Reveal(animation));
    ClickAt(editor_test::ClientCentre(animation));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return sound.m_PlayOnEvent == 2; })) << "the click chooses it";
    Pump(1);
    EXPECT_EQ(sound.m_Time, 0.0f);
    EXPECT_EQ(sound.m_AnimationState, 0);
    EXPECT_TRUE(animation->GetValue());
    EXPECT_TRUE(states->IsEnabled());
    EXPECT_TRUE(time->IsEnabled());
    EXPECT_EQ(states->GetStringSelection(), "Stand - Pause");
    EXPECT_EQ(time->GetText()->GetValue(), "  0.0");
    EXPECT_TRUE(built());
    // The page's part on the screen, scrolled to its end: the Lights and Audio sections.
    ScrollTo(parts, wxEVT_SCROLLWIN_THUMBRELEASE, 100);
    Pump(2);
    const wxImage pageImage = editor_test::ReadScreenArea(
        wxRect(parts->GetScreenPosition(), parts->GetClientSize()).Intersect(wxGetDisplaySize()));
    ASSERT_TRUE(pageImage.IsOk());
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(pageImage.SaveFile((OutputFolder() / "MeshPanePartLightsAndSounds.png").string(), wxBITMAP_TYPE_PNG));

    part.m_LightList.clear();
    part.m_SelectedLight = -1;
    part.m_AudioList.clear();
    part.m_SelectedAudio = -1;
    ASSERT_EQ(Frame()->GetSceneryBuilderTools()->RecreateMeshDescriptionObjects(s_Owner), 0);
    ScrollTo(parts, wxEVT_SCROLLWIN_THUMBRELEASE, 0);
    parts->InitDialog(0, 0);
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
