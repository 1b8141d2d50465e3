// The texture, material editor and environment panes on the real main frame in this process
// (Xvfb): the default scene's textures and descriptions listed, three scripted texture files
// added, "Unlit" chosen in the shader list, "Hemisphere" clicked with the pointer. The material
// editor and the environment pane are read back from the screen and saved. The cases run in order
// on the one editor.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/tools/EnvironmentDlg.h"
#include "editor/tools/MaterialEditorDlg.h"
#include "editor/tools/TextureDlg.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
wxColour PixelAt(const wxImage& picture, const wxPoint& at) {
    return wxColour(picture.GetRed(at.x, at.y), picture.GetGreen(at.x, at.y), picture.GetBlue(at.x, at.y));
}

class MaterialPanesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_material_panes", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        scene = CurrentScene();
        ASSERT_NE(scene, nullptr);
        g_Sink.Clear();
    }
    template <class Dialog>
    Dialog* ShowPane(const wchar_t* caption) {
        auto* dialog = dynamic_cast<Dialog*>(Frame()->GetToolDialog(caption));
        wxWindow* pane = Frame()->FindPaneByCaption(caption);
        if (!dialog || !pane) return nullptr;
        Frame()->ShowPane(pane, true);
        if (!PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetClientSize().y > 200; })) return nullptr;
        wxGetTopLevelParent(dialog)->Raise();
        Settle(4);
        return dialog;
    }
    void Save(wxWindow* window, const char* name) {
        const wxImage picture = editor_test::ReadWindow(window);
        ASSERT_TRUE(picture.IsOk());
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(picture.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    }

    Zelta::SceneRecord* scene = nullptr;
};

// The default world lists its sky textures first: the default textures follow them, and the
// default descriptions name them where they landed.
TEST_F(MaterialPanesApp, TheDefaultSceneHasItsTexturesAndDescriptions) {
    const auto indexOf = [&](const std::wstring& path) {
        for (std::size_t i = 0; i < scene->textures.size(); ++i)
            if (scene->textures[i]->m_Path == path) return static_cast<std::int32_t>(i);
        return -1;
    };
    const std::int32_t diffuse = indexOf(L"textures\\defaultdiffuse.tga");
    ASSERT_GE(diffuse, 0);
    EXPECT_EQ(indexOf(L"paths\\pathpieces\\grassent.dds"), diffuse + 11);
    ASSERT_GE(scene->materials.size(), 8u);
    EXPECT_EQ(scene->materials[0]->m_Name, L"Default Material");
    EXPECT_EQ(scene->materials[0]->m_Textures[0], diffuse);
    EXPECT_EQ(scene->materials[0]->m_Textures[1], diffuse + 1);
    EXPECT_EQ(scene->materials[7]->m_Name, L"Grass Entrance Material");
    EXPECT_EQ(scene->materials[7]->m_Textures[0], diffuse + 11);
    EXPECT_EQ(scene->materials[4]->m_AlphaRef, 64);
    EXPECT_NE(scene->materials[0]->m_Material, nullptr);
}

TEST_F(MaterialPanesApp, ThreeScriptedTextureFilesAreListed) {
    auto* dialog = ShowPane<CTextureDlg>(L"Texture");
    ASSERT_NE(dialog, nullptr);
    // Scene textures keep their paths lower-cased: copies under a lower-case folder outside the
    // start folder keep their thumbnails' files where the paths say.
    const std::filesystem::path pieces = sys::os::StartFolder() / "Paths" / "PathPieces";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelta_material_panes";
    std::filesystem::create_directories(folder);
    for (const char* name : {"WallC.dds", "GrassEnt.dds", "Railings.dds"}) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::copy_file(pieces / name, folder / lower, std::filesystem::copy_options::overwrite_existing);
    }
    const std::size_t before = scene->textures.size();
    g_Sink.filesAnswers.push_back(std::vector<std::wstring>{sys::os::PathToWide(folder / "wallc.dds"),
                                                            sys::os::PathToWide(folder / "grassent.dds"),
                                                            sys::os::PathToWide(folder / "railings.dds")});
    ASSERT_TRUE(editor_test::ChooseListItem(dialog->GetTextureList(), static_cast<int>(before)));
    Settle(2);
    ASSERT_EQ(scene->textures.size(), before + 3);
    wxChoice* list = dialog->GetTextureList();
    ASSERT_EQ(list->GetCount(), before + 4);
    EXPECT_EQ(list->GetString(static_cast<unsigned>(before)), L"wallc.dds");
    EXPECT_EQ(list->GetString(static_cast<unsigned>(before + 2)), L"railings.dds");
    EXPECT_EQ(list->GetString(static_cast<unsigned>(before + 3)), L"<Add Texture>");
    EXPECT_EQ(list->GetSelection(), static_cast<int>(before + 2));
    EXPECT_TRUE(dialog->GetThumbnail()->IsShown());
    // The last file's thumbnail, read from the screen: its middle is the picture, not the pane.
    Settle(2);
    const wxImage picture = editor_test::ReadWindow(dialog);
    ASSERT_TRUE(picture.IsOk());
    const wxPoint middle = dialog->GetThumbnail()->GetPosition() + wxPoint(110, 110);
    ASSERT_LT(middle.y, picture.GetHeight());
    ASSERT_LT(middle.x, picture.GetWidth());
    const wxColour pane = dialog->GetBackgroundColour();
    EXPECT_NE(wxColour(picture.GetRed(middle.x, middle.y), picture.GetGreen(middle.x, middle.y),
                       picture.GetBlue(middle.x, middle.y)),
              wxColour(pane.Red(), pane.Green(), pane.Blue()));
    Save(dialog, "TexturePane.png");
    // Every tool dialog was refreshed: the material editor's texture lists hold them too.
    auto* materials = dynamic_cast<CMaterialEditorDlg*>(Frame()->GetToolDialog(L"Material Editor"));
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetTextureList(0)->GetCount(), before + 4);
    EXPECT_TRUE(g_Sink.messages.empty());
}

TEST_F(MaterialPanesApp, UnlitDisablesTheLaterTexturesAndThePaneIsSaved) {
    // The texture pane closed, so the editor has the column to itself and its lists are on the screen.
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Texture"), false);
    auto* dialog = ShowPane<CMaterialEditorDlg>(L"Material Editor");
    ASSERT_NE(dialog, nullptr);
    scene->currentMaterial = 0;
    dialog->InitDialog(0, 0);
    Settle(2);
    EXPECT_TRUE(dialog->GetTextureList(1)->IsEnabled());
    // The idle handler turns the preview: two pictures read from the screen a few ticks apart
    // differ, and both show the sphere against black.
    wxStaticBitmap* preview = dialog->GetPreview();
    const wxImage first = editor_test::ReadWindow(preview);
    Settle(12);
    const wxImage second = editor_test::ReadWindow(preview);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    ASSERT_EQ(first.GetSize(), second.GetSize());
    EXPECT_NE(std::memcmp(first.GetData(), second.GetData(), static_cast<std::size_t>(first.GetWidth()) * first.GetHeight() * 3), 0);
    EXPECT_EQ(PixelAt(second, wxPoint(2, 2)), *wxBLACK);
    EXPECT_NE(PixelAt(second, wxPoint(second.GetWidth() / 2, second.GetHeight() / 2)), *wxBLACK);
    ASSERT_TRUE(editor_test::ChooseListItem(dialog->GetShaderList(), 1));
    Settle(4);
    const Zelta::MaterialDescriptionRecord& current = *scene->materials[0];
    EXPECT_EQ(current.m_PresetIndex, 1);
    EXPECT_EQ(current.m_Textures[1], -1);
    EXPECT_TRUE(dialog->GetTextureList(0)->IsEnabled());
    EXPECT_FALSE(dialog->GetTextureList(1)->IsEnabled());
    EXPECT_FALSE(dialog->GetTextureList(3)->IsEnabled());
    Save(dialog, "MaterialEditor.png");
    const wxImage picture = editor_test::ReadWindow(dialog);
    // Colour 1's swatch shows the description's white.
    wxWindow* swatch = dialog->FindWindow(CMaterialEditorDlg::kSwatches[0]);
    ASSERT_NE(swatch, nullptr);
    const wxPoint swatchAt = swatch->GetPosition() + wxPoint(swatch->GetSize().x / 2, swatch->GetSize().y / 2);
    EXPECT_EQ(PixelAt(picture, swatchAt), *wxWHITE);
    EXPECT_TRUE(g_Sink.messages.empty());
}

TEST_F(MaterialPanesApp, HemisphereClickedDisablesTheSideList) {
    auto* dialog = ShowPane<CEnvironmentDlg>(L"Environment");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(scene->environment, nullptr);
    EXPECT_TRUE(dialog->GetSide()->IsEnabled());
    wxRadioButton* hemisphere = dialog->GetHemisphere();
    wxUIActionSimulator input;
    input.MouseMove(hemisphere->ClientToScreen(wxPoint(8, hemisphere->GetClientSize().y / 2)));
    Settle(3);
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return scene->environment->skyMode == 1; }));
    Settle(3);
    EXPECT_FALSE(dialog->GetSide()->IsEnabled());
    EXPECT_EQ(dialog->Presenter().CurrentSlot(), EnvironmentPresenter::kHemisphereSlot);
    // The hemisphere's sky file, drawn once at 220 x 220 when the pane first met the scene.
    const wxBitmap sky = dialog->GetSkyPicture()->GetBitmap();
    ASSERT_TRUE(sky.IsOk());
    EXPECT_EQ(sky.GetWidth(), 220);
    EXPECT_EQ(sky.GetHeight(), 220);
    const wxImage skyImage = sky.ConvertToImage();
    EXPECT_GT(skyImage.GetBlue(110, 110), 0) << "the sky file's picture, not an empty one";
    Save(dialog, "EnvironmentPane.png");
    // "Sky Box" clicked gives the side list back.
    ASSERT_TRUE(editor_test::ClickControl(dialog->FindWindow(CEnvironmentDlg::kSkyBox)));
    ASSERT_TRUE(PumpUntil([&] { return scene->environment->skyMode == 0; }));
    Settle(2);
    EXPECT_TRUE(dialog->GetSide()->IsEnabled());
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
