// The mesh pane's "Render" page on the real main frame in this process (Xvfb): a description with
// a red and a blue texture shows both previews at their spots, and a colour picked with a click on
// "Color 1" repaints its swatch. The page is read back from the screen, probed at the centres and
// kept as a picture. Then the page's controls drive the current pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/scenery/MeshRenderPresenter.h"
#include "editor/scenery/MeshRenderView.h"
#include "editor/tools/ToolPane.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }
Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }

// A 16 x 16 DDS of one colour (B, G, R, A).
bool WriteSolidDds(const std::filesystem::path& path, std::array<std::uint8_t, 4> bgra) {
    sys::gfx::Image image;
    if (!image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 16, 16, 1, 1)) return false;
    auto& data = image.levels[0].data;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = bgra[i % 4];
    std::vector<std::uint8_t> bytes;
    return sys::gfx::DdsCodec::Write(image, bytes) && sys::os::SaveFileAtomic(path, bytes);
}

struct Rgb {
    int r, g, b;
};
Rgb PixelAt(const wxImage& image, wxPoint at) {
    if (at.x < 0 || at.y < 0 || at.x >= image.GetWidth() || at.y >= image.GetHeight()) return {-1, -1, -1};
    return {image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y)};
}

class MeshRenderApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_mesh_render_app", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        if (!Zelta::g_SceneTable) GTEST_SKIP() << "the game did not start";
        pane = dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(L"Mesh"));
        ASSERT_NE(pane, nullptr);
        mesh = Frame()->GetMeshDialog();
        ASSERT_NE(mesh, nullptr);
        wxAuiPaneInfo& info = Frame()->GetAuiManager().GetPane(pane);
        info.Float().FloatingPosition(0, 40).FloatingSize(320, 900);
        Frame()->GetAuiManager().Update();
        ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Mesh", mesh));
        Pump(1);
        g_Sink.Clear();
    }
    // The Render tab clicked with the pointer.
    void ShowRenderTab() const {
        ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), kRenderTab));
        Pump(1);
        ASSERT_EQ(mesh->GetCurrentTab(), kRenderTab);
    }
    // The point `at` of `window`'s client area in `page`'s client coordinates.
    static wxPoint OnPage(wxWindow* page, wxWindow* window, wxPoint at) {
        return page->ScreenToClient(window->ClientToScreen(at));
    }

    CDockablePane* pane = nullptr;
    CMeshDlg* mesh = nullptr;
};

TEST_F(MeshRenderApp, TexturePreviewsAndAPickedColourShowOnThePage) {
    const std::filesystem::path folder = InProcessEditor::Home() / "render_textures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteSolidDds(folder / "red.dds", {0, 0, 255, 255}));
    ASSERT_TRUE(WriteSolidDds(folder / "blue.dds", {255, 0, 0, 255}));

    // Two scene textures with their previews, as a texture added through the editor gets them.
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    std::array<std::int32_t, 2> textures{};
    const char* names[2] = {"red.dds", "blue.dds"};
    for (std::size_t i = 0; i < 2; ++i) {
        textures[i] = AddSceneTexture((folder / names[i]).wstring(), sceneIndex, sys::os::StartFolder().wstring());
        ASSERT_GE(textures[i], 0);
        Zelta::SceneTexture* texture = Scene().textures[static_cast<std::size_t>(textures[i])];
        Zelta::g_TexturePreviewCallbacks.fromFile(texture);
        ASSERT_NE(texture->m_Preview, nullptr) << names[i];
    }
    const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Render Box", textures[0], textures[1], -1, -1,
                                 L"Models\\BoxUnit.stm"),
              0);
    Zelta::MeshDesc& desc = *Scene().meshDescs.back();
    Frame()->RefreshToolDialogs();
    ShowRenderTab();
    auto* render = dynamic_cast<CMeshDlg_Render*>(mesh->GetPage(kRenderTab));
    ASSERT_NE(render, nullptr);
    ASSERT_EQ(mesh->GetCurrentTab(), kRenderTab);
    ASSERT_NE(render->GetPreview(0), nullptr);
    ASSERT_NE(render->GetPreview(1), nullptr);
    EXPECT_EQ(render->GetPreview(2), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(render->GetPreview(i)->GetPosition(), wxPoint(kTexturePreviewSpots[static_cast<std::size_t>(i)][0],
                                                                kTexturePreviewSpots[static_cast<std::size_t>(i)][1]));
        EXPECT_EQ(render->GetPreview(i)->GetSize(), wxSize(kTexturePreviewSize, kTexturePreviewSize));
    }

    // "Color 1" clicked with the pointer; the colour dialog answers magenta.
    CSwatch* swatch = render->GetSwatch(0);
    const wxSize swatchSize = swatch->GetClientSize();
    g_Sink.colourAnswers = {sys::os::Colour{255, 0, 255}};
    wxUIActionSimulator input;
    input.MouseMove(swatch->ClientToScreen(wxPoint(swatchSize.x / 2, swatchSize.y / 2)));
    Pump();
    input.MouseClick();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return !g_Sink.colourRequests.empty(); }));
    EXPECT_EQ(g_Sink.colourRequests[0], (sys::os::Colour{0, 0, 0}));
    Pump(2);
    const auto& colour = desc.m_RenderPasses[0]->m_Colours[0];
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_EQ(colour.z, 1.0f);
    EXPECT_EQ(swatch->GetSwatch(), (SwatchColour{255, 0, 255}));

    const wxImage page = editor_test::ReadWindow(render);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(page.SaveFile((OutputFolder() / "MeshRenderPage.png").string(), wxBITMAP_TYPE_PNG));
    const wxPoint centre(kTexturePreviewSize / 2, kTexturePreviewSize / 2);
    const Rgb red = PixelAt(page, OnPage(render, render->GetPreview(0), centre));
    EXPECT_TRUE(red.r > 200 && red.g < 60 && red.b < 60) << red.r << " " << red.g << " " << red.b;
    const Rgb blue = PixelAt(page, OnPage(render, render->GetPreview(1), centre));
    EXPECT_TRUE(blue.r < 60 && blue.g < 60 && blue.b > 200) << blue.r << " " << blue.g << " " << blue.b;
    const Rgb magenta = PixelAt(page, OnPage(render, swatch, wxPoint(swatchSize.x / 2, swatchSize.y / 2)));
    EXPECT_TRUE(magenta.r > 200 && magenta.g < 60 && magenta.b > 200)
        << magenta.r << " " << magenta.g << " " << magenta.b;
}

// The page's controls reach the records under the pointer and keys: "<Add Render Pass>", a typed
// threshold, the arrows, a blend entry, the switches, and a pass source that takes only the pass
// and shader lists away.
TEST_F(MeshRenderApp, TheControlsReachTheCurrentPass) {
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Render Controls", -1, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    Zelta::MeshDesc& desc = *Scene().meshDescs.back();
    Frame()->RefreshToolDialogs();
    ShowRenderTab();
    auto* render = dynamic_cast<CMeshDlg_Render*>(mesh->GetPage(kRenderTab));
    ASSERT_NE(render, nullptr);
    auto control = [&](int id) { return render->FindWindow(id); };
    // A list's entry chosen with the pointer from the list it drops down.
    auto choose = [&](int id, int selection) {
        ASSERT_TRUE(editor_test::ChooseListItem(control(id), selection)) << id;
        Pump(1);
    };
    const auto click = [](wxWindow* window) {
        wxGetTopLevelParent(window)->Raise();
        editor_test::Click(editor_test::ClientCentre(window));
        Pump(1);
    };

    // "<Add Render Pass>": the second pass, current and listed.
    choose(1184, 1);
    ASSERT_EQ(desc.m_RenderPasses.size(), 2u);
    EXPECT_EQ(desc.m_CurrentPass, 1);
    auto* passes = dynamic_cast<wxChoice*>(control(1184));
    EXPECT_EQ(passes->GetCount(), 3u);
    EXPECT_EQ(passes->GetSelection(), 1);
    EXPECT_EQ(passes->GetString(2), "<Add Render Pass>");
    const Zelta::MeshDesc::RenderPass& pass = *desc.m_RenderPasses[1];

    // The switches on: the blend lists and the threshold come.
    auto* blend = dynamic_cast<wxCheckBox*>(control(1189));
    auto* alpha = dynamic_cast<wxCheckBox*>(control(1190));
    ASSERT_TRUE(blend && alpha);
    for (wxCheckBox* box : {blend, alpha}) click(box);
    EXPECT_EQ(pass.m_AlphaBlendEnable, 1);
    EXPECT_EQ(pass.m_AlphaTestEnable, 1);
    EXPECT_TRUE(control(1392)->IsEnabled());
    EXPECT_TRUE(control(1393)->IsEnabled());
    choose(1392, 12);
    EXPECT_EQ(pass.m_SrcBlend, 13);

    // "Threshold": 250 typed stores 100; the down arrow stops at 0.
    auto* threshold = dynamic_cast<wxTextCtrl*>(control(1393));
    ASSERT_NE(threshold, nullptr);
    const auto type = [&](const char* typed) {
        click(threshold);
        wxUIActionSimulator keys;
        keys.Char(WXK_END);
        for (std::size_t i = threshold->GetValue().size(); i > 0; --i) keys.Char(WXK_BACK);
        keys.Text(typed);
        Pump(2);
    };
    type("250");
    EXPECT_EQ(pass.m_AlphaRef, 100);
    type("2");
    // The toolkit draws the arrows side by side, "-" then "+": the left one lowers the value.
    wxWindow* spin = control(1394);
    for (int i = 0; i < 4; ++i) {
        wxGetTopLevelParent(spin)->Raise();
        editor_test::Click(spin->ClientToScreen(wxPoint(spin->GetClientSize().x / 4, spin->GetClientSize().y / 2)));
        Pump(1);
    }
    EXPECT_EQ(pass.m_AlphaRef, 0);
    EXPECT_EQ(threshold->GetValue(), "0");

    // A pass source other than -1: the pass and shader lists empty and disabled, the rest editable.
    desc.m_Value852 = 4;
    Frame()->RefreshToolDialogs();
    Pump();
    EXPECT_FALSE(control(1184)->IsEnabled());
    EXPECT_FALSE(control(1183)->IsEnabled());
    EXPECT_EQ(passes->GetCount(), 0u);
    EXPECT_TRUE(control(1196)->IsEnabled());
    EXPECT_TRUE(control(1189)->IsEnabled());
    EXPECT_TRUE(render->GetSwatch(0)->IsEnabled());
    desc.m_Value852 = -1;
}

}  // namespace
