// The "Mesh" pane on the real main frame in this process (Xvfb), opened from the View menu, over
// two boxes placed in line in front of the camera, used with the pointer and keys only: tabs
// clicked back keep the scroll their bars were dragged to, a scene change refreshes the shown page
// only, the pane's toolbar deletes, a weight typed into "Weight", "<Add Part>" answered with two
// files, and a joint's target picked in the view: the nearer box is outlined in the view read
// back, and a click binds it; a click on an AI row's check box, and the part's first light and
// sound added from their lists and edited. Pictures of the view and the page are kept. The cases
// run in order on the one editor.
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
#include "tests/editor/RealInput.h"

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
            info.Float().FloatingPosition(0, 40).FloatingSize(320, 960);
            Frame()->GetAuiManager().Update();
            ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Mesh", mesh));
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
    // The tab clicked with the pointer.
    void ShowTab(int tab) const {
        ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), tab));
        Pump(1);
    }
    // The parts page shown again from another tab, which reads the scene afresh.
    void ReshowParts() const {
        ShowTab(kRenderTab);
        ShowTab(kPartsTab);
    }
    // The page's scroll bar dragged with the pointer to `position`.
    static void ScrollTo(CMeshPage* page, int position) {
        EXPECT_TRUE(editor_test::DragScrollBar(page, position));
        Pump(1);
        EXPECT_EQ(page->GetScrollPosition(), position);
    }

    // Scrolls the parts page with its bar until `window` lies wholly on its visible part; false
    // when no position shows it.
    bool Reveal(wxWindow* window) const {
        const wxRect page = wxRect(parts->GetScreenPosition(), parts->GetClientSize()).Intersect(wxGetDisplaySize());
        const auto shown = [&] { return page.Contains(wxRect(window->GetScreenPosition(), window->GetSize())); };
        for (int attempt = 0; attempt < 3 && !shown(); ++attempt) {
            // The content moves a fixed number of pixels a step: measured where it has moved, the
            // smallest step otherwise.
            const int position = parts->GetScrollPosition();
            const int step = position > 0 ? -parts->Content()->GetPosition().y / position : 8;
            const int top = parts->Content()->ScreenToClient(window->GetScreenPosition()).y;
            editor_test::DragScrollBar(parts, std::max(0, top - 30) / std::max(1, step));
            Pump(1);
        }
        return shown();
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
    // A list's entry chosen with the pointer from the list it drops down.
    void Choose(wxWindow* list, int at) const {
        ASSERT_TRUE(editor_test::ChooseListItem(list, at));
        Pump(1);
    }
    // The up arrow of a field's spin arrows clicked.
    void ClickUpArrow(wxWindow* spin) const {
        EXPECT_TRUE(editor_test::ClickSpinArrow(spin, true));
        Pump(2);
    }
    // What a text field held replaced by `typed` with the keys, after a click in it.
    void TypeOver(wxTextCtrl* field, const char* typed) const {
        ASSERT_TRUE(Reveal(field));
        ClickAt(editor_test::ClientCentre(field));
        wxUIActionSimulator input;
        input.Char(WXK_END);
        for (std::size_t i = field->GetValue().size(); i > 0; --i) input.Char(WXK_BACK);
        input.Text(typed);
        Pump(2);
    }

    zeGame* game = nullptr;
    CDockablePane* pane = nullptr;
    CMeshDlg* mesh = nullptr;
    CMeshDlg_Parts* parts = nullptr;
    static inline bool s_Placed = false;
    static inline std::int32_t s_Target = -1, s_Owner = -1, s_Near = -1, s_Far = -1, s_OwnerItem = -1;
};

// Four tabs; switching "General" → "Parts" → "General" with the pointer keeps each page's scroll,
// set by dragging the page's bar or clicking in its trough; the range ends where
// the page's sections end; a scene change refreshes the page shown only.
TEST_F(MeshPaneApp, TabsKeepTheirScrollAndOnlyTheShownPageRefreshes) {
    wxNotebook* tabs = mesh->GetTab();
    ASSERT_EQ(tabs->GetPageCount(), 4u);
    EXPECT_EQ(tabs->GetPageText(0), "General");
    EXPECT_EQ(tabs->GetPageText(1), "Parts");
    EXPECT_EQ(tabs->GetPageText(2), "Render");
    EXPECT_EQ(tabs->GetPageText(3), "Instances");

    ShowTab(kGeneralTab);
    CMeshPage* general = mesh->GetPage(kGeneralTab);
    ScrollTo(general, 20);
    ShowTab(kPartsTab);
    EXPECT_EQ(mesh->GetCurrentTab(), kPartsTab);
    EXPECT_EQ(Frame()->GetMeshPage(), kPartsTab);
    // A click in the trough below the slider takes the slider there, and the page with it.
    ASSERT_TRUE(editor_test::ClickScrollTrough(parts, 20));
    Pump(1);
    GtkAdjustment* bar = gtk_range_get_adjustment(editor_test::VerticalScrollBar(parts));
    EXPECT_GT(parts->GetScrollPosition(), 0);
    EXPECT_EQ(parts->GetScrollPosition(), std::lround(gtk_adjustment_get_value(bar)));
    ScrollTo(parts, 100);
    EXPECT_LE(parts->Content()->GetPosition().y + parts->Content()->GetSize().y, parts->GetClientSize().y)
        << "the range's end reaches the end of the page's sections";
    ScrollTo(parts, 3);
    ShowTab(kGeneralTab);
    EXPECT_EQ(general->GetScrollPosition(), 20);
    const int shift = general->Content()->GetPosition().y;
    EXPECT_LE(shift, -160) << "at least 8 pixels a step";
    EXPECT_EQ(shift % 20, 0) << "the same pixels each step";
    ShowTab(kPartsTab);
    EXPECT_EQ(parts->GetScrollPosition(), 3);
    ScrollTo(parts, 0);

    ShowTab(kRenderTab);
    const long partsBefore = parts->Refreshes(), renderBefore = mesh->GetPage(kRenderTab)->Refreshes();
    Frame()->RefreshToolDialogs();
    EXPECT_EQ(mesh->GetPage(kRenderTab)->Refreshes(), renderBefore + 1);
    EXPECT_EQ(parts->Refreshes(), partsBefore);
    ShowTab(kPartsTab);
    EXPECT_EQ(parts->Refreshes(), partsBefore + 1) << "a page shown reads the scene";
}

// The pane's toolbar with the pointer: "Categorized" deletes; a description alone asks "Delete
// Selected Mesh?" and No keeps it; with nothing selected nothing happens. "Alphabetic" does
// nothing.
TEST_F(MeshPaneApp, PaneToolbarDeletes) {
    wxToolBar* toolbar = pane->GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    const std::optional<wxPoint> remove = editor_test::ToolCentre(toolbar, kPaneCategorized);
    const std::optional<wxPoint> alphabetic = editor_test::ToolCentre(toolbar, kPaneAlphabetic);
    ASSERT_TRUE(remove && alphabetic) << "the buttons are shown";
    Zelta::SceneRecord& scene = Scene();
    scene.ClearItemSelection();
    const std::int32_t descs = scene.GetMeshDescCount(), items = scene.GetItemCount();
    ClickAt(*alphabetic);
    EXPECT_TRUE(g_Sink.messages.empty());

    g_Sink.answers = {sys::os::MessageResult::No};
    ClickAt(*remove);
    ASSERT_TRUE(InProcessEditor::PumpUntil([] { return !g_Sink.messages.empty(); })) << "the click asks";
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Delete Selected Mesh?");
    EXPECT_EQ(g_Sink.messages[0].caption, L"Delete Mesh");
    EXPECT_EQ(scene.GetMeshDescCount(), descs);
    EXPECT_EQ(scene.GetItemCount(), items);

    g_Sink.Clear();
    scene.SetCurrentMeshDesc(-1);
    ClickAt(*remove);
    EXPECT_TRUE(g_Sink.messages.empty());
    EXPECT_EQ(scene.GetMeshDescCount(), descs);
    SelectOwner();
}

// The parts page on the owner: a typed weight is stored; "<Add Part>" with two files lists three
// parts, the second file current; a joint is added; "Pick" pressed with the pointer, the pointer
// over the view's centre outlines the nearer box in green, a click binds it and "Object" names it.
TEST_F(MeshPaneApp, PartsPageTypesAddsPartsAndPicksAJointTarget) {
    ShowTab(kPartsTab);
    Pump(1);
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
    TypeOver(weight, "250");
    EXPECT_EQ(weight->GetValue(), "250");
    EXPECT_EQ(Owner().m_PartList[0]->m_Weight, 250.0f);
    ClickUpArrow(parts->FindWindow(1197));
    EXPECT_EQ(weight->GetValue(), "251") << "the up arrow raises it by one";
    EXPECT_EQ(Owner().m_PartList[0]->m_Weight, 251.0f);

    // "<Add Part>" answered by the file seam with two files.
    const std::wstring models = (sys::os::StartFolder() / "Models").wstring();
    g_Sink.filesAnswers = {std::vector<std::wstring>{models + L"/BoxUnit.stm", models + L"/Node.stm"}};
    ASSERT_TRUE(Reveal(list));
    Choose(list, 1);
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
    ASSERT_TRUE(Reveal(joints));
    Choose(joints, 0);
    EXPECT_EQ(joints->GetString(0), "Physics Joint # 0");
    EXPECT_TRUE(pick->IsEnabled());
    EXPECT_EQ(Control<wxStaticText>(1241)->GetLabel(), "Unassigned");

    // "Pick" pressed with the pointer.
    ASSERT_TRUE(Reveal(pick)) << "the button is on the page's visible part";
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

// The joint's fields and "Pick" on the page, with the pointer and keys: "Pos X" stops at
// 100000.0; an axis typed to zero is refused and shows what the joint keeps; "Pick" pressed again
// stops the picking, clears the outline and keeps the target. A bones mesh turns the bones data on.
TEST_F(MeshPaneApp, JointFieldsPickAndBonesData) {
    ShowTab(kPartsTab);
    const Zelta::PhysicsJoint& joint = *Owner().m_PartList[2]->m_JointList[0];
    auto* posX = Control<wxTextCtrl>(1874);
    ASSERT_NE(posX, nullptr);
    TypeOver(posX, "99999");
    EXPECT_EQ(joint.m_Position.x, 99999.0f);
    ClickUpArrow(parts->FindWindow(1875));
    EXPECT_EQ(posX->GetValue(), "100000.0");
    ClickUpArrow(parts->FindWindow(1875));
    EXPECT_EQ(posX->GetValue(), "100000.0");
    EXPECT_EQ(joint.m_Position.x, 100000.0f);

    auto* axisZ = Control<wxTextCtrl>(1889);
    TypeOver(axisZ, "0");
    EXPECT_EQ(joint.m_Axis, Vec3(0, 0, 1)) << "a zero axis is refused";
    EXPECT_EQ(axisZ->GetValue(), "  1.0");

    auto* pick = Control<wxToggleButton>(1236);
    ASSERT_TRUE(Reveal(pick));
    ClickAt(editor_test::ClientCentre(pick));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return parts->m_bPicking == 1; }));
    g_pHoverPart = Scene().items[static_cast<std::size_t>(s_Far)]->m_Objects->m_Instance->GetGroup(0)->GetElement(0);
    ClickAt(editor_test::ClientCentre(pick));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return parts->m_bPicking == 0; }));
    EXPECT_FALSE(pick->GetValue());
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
    ScrollTo(parts, 0);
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
    ReshowParts();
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
    ReshowParts();
    EXPECT_TRUE(Control<wxListCtrl>(1630)->IsItemChecked(row)) << "shown after the refresh";

    ClickAt(CheckBoxOf(ai, row));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return part.m_ValueList.empty(); })) << "a second click unlinks it";
    EXPECT_FALSE(ai->IsItemChecked(row));

    part.m_ValueList.clear();
    for (std::size_t i = processes; i < scene.kindedItems.size(); ++i) delete scene.kindedItems[i];
    scene.kindedItems.resize(processes);
    ScrollTo(parts, 0);
    ReshowParts();
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The Lights and Audio sections on the current part: "<Add Light Description>" adds "Light # 0"
// with its defaults; a yaw of 400 typed with the keys stores 359.9 degrees; a click on the up arrow
// of "Attenuation" gives 40.1 and its inverse. "<Add Audio>" adds "Audio # 0" on "Startup"; a click
// on "Animation" resets its time and state and shows "Stand - Pause". Every change leaves the
// description's items built.
TEST_F(MeshPaneApp, PartLightsAndSoundsFromThePage) {
    SelectOwner();
    ShowTab(kPartsTab);
    Pump(1);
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
    ASSERT_TRUE(Reveal(lights));
    Choose(lights, 0);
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
    ClickUpArrow(attenuation->GetSpin());
    EXPECT_EQ(attenuation->GetText()->GetValue(), " 40.1");
    EXPECT_FLOAT_EQ(light.attenuation, 40.1f);
    EXPECT_FLOAT_EQ(light.description.attenuation.x, 1.0f / 40.1f);
    EXPECT_TRUE(built());

    // A sound.
    auto* sounds = Control<wxComboBox>(1392);
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->GetCount(), 1u);
    ASSERT_TRUE(Reveal(sounds));
    Choose(sounds, 0);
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
    ReshowParts();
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
    ScrollTo(parts, 100);
    Pump(1);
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
    ScrollTo(parts, 0);
    ReshowParts();
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
