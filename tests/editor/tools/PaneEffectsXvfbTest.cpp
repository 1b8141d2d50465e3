// What the tool panes do where a person sees it, on the real main frame in this process (Xvfb):
// each pane opened from the View menu with the pointer and used with the pointer and keys; the
// effect read back from the 3-D view, the pane's picture or the sound system. Nothing here calls a
// handler or sends a widget's event; only the editor camera is aimed and a pane's scrolled body
// moved directly. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/scrolwin.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/toplevel.h>

#include "editor/Actions.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/tools/AudioDlg.h"
#include "editor/tools/EnvironmentDlg.h"
#include "editor/tools/LightDlg.h"
#include "editor/tools/ParticleEmitterDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/TextureDlg.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"

#include <X11/keysym.h>

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }

wxImage SavePicture(wxWindow* window, const char* name) {
    const wxImage image = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return image;
}

// A click on `window` after its pane is raised above the frame (a click into the view raises the
// frame over floating panes on a display without a window manager).
void ClickOn(wxWindow* window, const wxPoint& at) {
    wxGetTopLevelParent(window)->Raise();
    InProcessEditor::Pump();
    editor_test::Click(at);
    InProcessEditor::Pump();
}

// Whether `control` stands whole inside the client area of `pane`, where a person can click it.
::testing::AssertionResult ShownWhole(wxWindow* pane, wxWindow* control) {
    const wxRect area(pane->ClientToScreen(wxPoint(0, 0)), pane->GetClientSize());
    const wxRect rect(control->GetScreenPosition(), control->GetSize());
    if (area.Contains(rect)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the control at " << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height << " lies outside the pane's " << area.x << "," << area.y
                                         << " " << area.width << "x" << area.height;
}

// Events and frames until the condition holds; false after `seconds`.
bool PumpFor(const std::function<bool()>& condition, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// How many pixels of `image` are clearly red (red well above green and blue).
int RedPixels(const wxImage& image) {
    int red = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > image.GetGreen(x, y) + 40 && image.GetRed(x, y) > image.GetBlue(x, y) + 40)
                ++red;
    return red;
}

// The channels the sound system is playing.
int PlayingChannels() {
    Zelta::Audio::zeAudioManager* audio = Zelta::Audio::zeAudioManager::PeekInstance();
    int playing = 0;
    for (int c = 0; audio && c < Zelta::Audio::zeAudioManager::kChannelCount; ++c)
        if (audio->IsChannelPlaying(c)) ++playing;
    return playing;
}

// The mean brightness (0 to 255) of the square of half-size `half` round `at`, within the picture.
double Brightness(const wxImage& image, const wxPoint& at, int half) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(0, at.y - half); y <= std::min(image.GetHeight() - 1, at.y + half); ++y)
        for (int x = std::max(0, at.x - half); x <= std::min(image.GetWidth() - 1, at.x + half); ++x) {
            sum += (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3.0;
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0.0;
}

// How many pixels of the view change between two pictures a few frames apart: what moves there.
// Summed over `pairs` pictures in turn, so that a burst's phase at one moment weighs little.
int MovingPixels(const std::string& name, const wxRect& within = wxRect(), int pairs = 1) {
    wxImage before = editor_test::ViewPicture(name);
    int moving = 0;
    for (int i = 0; i < pairs; ++i) {
        wxImage after = editor_test::ViewPicture();
        moving += editor_test::ChangedPixels(before, after, within);
        before = std::move(after);
    }
    return moving;
}

// A check box clicked on its box at the left end, its pane raised first.
void ClickBox(wxCheckBox* box) { ClickOn(box, box->ClientToScreen(wxPoint(8, box->GetClientSize().y / 2))); }

// The library pane of that name.
CEntity* LibraryPane(const std::wstring& name) {
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == name) return entry.pane;
    return nullptr;
}

// A library pane shown or hidden from "View › Libraries" with the pointer.
::testing::AssertionResult ToggleLibraryFromMenu(const std::wstring& name, bool shown) {
    CEntity* pane = LibraryPane(name);
    if (!pane) return ::testing::AssertionFailure() << "no library " << wxString(name);
    CEntityDlg& dialog = pane->GetMainDialog();
    if (dialog.IsShownOnScreen() == shown) return ::testing::AssertionSuccess();
    const Action* action = FindAction(ToggleCommand(L"library:" + name));
    if (!action) return ::testing::AssertionFailure() << "no menu item shows " << wxString(name);
    ::testing::AssertionResult chosen = editor_test::ChooseMenuItem(*action);
    if (!chosen) return chosen;
    if (!PumpUntil([&] { return dialog.IsShownOnScreen() == shown && (!shown || dialog.GetClientSize().y > 40); }))
        return ::testing::AssertionFailure() << "the library " << wxString(name) << " did not toggle";
    if (shown) wxGetTopLevelParent(&dialog)->Raise();
    return ::testing::AssertionSuccess();
}

// The pane's scroll bar dragged so that `control` stands near the body's top; then whether its
// middle is in sight, where the pointer can click it.
::testing::AssertionResult ScrollIntoSight(wxScrolledWindow* body, wxWindow* control) {
    wxGetTopLevelParent(body)->Raise();
    editor_test::Settle();
    if (!editor_test::ScrollToShow(body, control))
        return ::testing::AssertionFailure() << "the scroll bar did not get there";
    editor_test::Settle();
    const wxRect area(body->ClientToScreen(wxPoint(0, 0)), body->GetClientSize());
    if (area.Contains(editor_test::ClientCentre(control))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the control is out of sight";
}

class PaneEffects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Its particle counts are pixels of the whole screen's view.
        InProcessEditor::FillsTheScreen() = true;
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_pane_effects", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        ASSERT_NE(game, nullptr);
        ASSERT_NE(CurrentScene(), nullptr);
        g_Sink.Clear();
    }
    void TearDown() override {
        EXPECT_TRUE(g_Sink.messages.empty()) << (g_Sink.messages.empty() ? "" : sys::os::WideToUtf8(g_Sink.messages[0].text));
    }

    zeGame* game = nullptr;
};

// "<Add Audio Element>" with a chosen wave file, then "Play": the sound system plays it and "Play"
// stays down; "Stop" silences it; played again, it ends by itself and "Play" comes up.
TEST_F(PaneEffects, AnAddedSoundPlaysFromThePane) {
    auto* dialog = dynamic_cast<CAudioDlg*>(Frame()->GetToolDialog(L"Audio"));
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Audio", dialog, true));
    // A waltz of three seconds: it still plays after the slowest frame.
    const std::wstring waltz =
        sys::os::PathToWide(sys::os::StartFolder() / "Media" / "Sounds" / "Library" / "Waltz.wav");
    ASSERT_TRUE(std::filesystem::exists(waltz));
    wxComboBox* list = dialog->GetElementList();
    g_Sink.fileAnswers = {waltz};
    ASSERT_TRUE(editor_test::ChooseListItem(list, static_cast<int>(list->GetCount()) - 1));
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetSource()->GetLabel() == waltz; }));
    auto* play = dynamic_cast<wxToggleButton*>(dialog->FindWindow(CAudioDlg::kPlay));
    auto* stop = dynamic_cast<wxToggleButton*>(dialog->FindWindow(CAudioDlg::kStop));
    ASSERT_TRUE(play && stop);
    ASSERT_TRUE(play->IsEnabled());
    ASSERT_EQ(PlayingChannels(), 0);

    ClickOn(play, editor_test::ClientCentre(play));
    EXPECT_TRUE(PumpUntil([] { return PlayingChannels() == 1; })) << "the sound system plays the waltz";
    EXPECT_TRUE(play->GetValue()) << "\"Play\" is down while it plays";
    EXPECT_FALSE(stop->GetValue());
    SavePicture(dialog, "AudioPlaying.png");

    ClickOn(stop, editor_test::ClientCentre(stop));
    EXPECT_TRUE(PumpUntil([] { return PlayingChannels() == 0; })) << "\"Stop\" silences it";
    EXPECT_FALSE(play->GetValue());
    EXPECT_TRUE(stop->GetValue());

    ClickOn(play, editor_test::ClientCentre(play));
    EXPECT_TRUE(PumpUntil([] { return PlayingChannels() == 1; }));
    EXPECT_TRUE(PumpFor([&] { return PlayingChannels() == 0 && !play->GetValue(); }, 15))
        << "at its end \"Play\" comes up";
    EXPECT_TRUE(stop->GetValue());
    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Audio", dialog, false));
}

// "<Add Texture>" with a chosen file: the new texture is chosen and its thumbnail shows it.
TEST_F(PaneEffects, AnAddedTextureShowsItsThumbnail) {
    auto* dialog = dynamic_cast<CTextureDlg*>(Frame()->GetToolDialog(L"Texture"));
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Texture", dialog, true));
    wxChoice* list = dialog->GetTextureList();
    const unsigned before = list->GetCount();
    wxStaticBitmap* thumbnail = dialog->GetThumbnail();
    const wxImage first = thumbnail->IsShownOnScreen() ? editor_test::ReadWindow(thumbnail) : wxImage();
    const std::wstring checker =
        sys::os::PathToWide(sys::os::StartFolder() / "Textures" / "Library" / "Checker.dds");
    ASSERT_TRUE(std::filesystem::exists(checker));
    g_Sink.filesAnswers = {std::vector<std::wstring>{checker}};
    ASSERT_TRUE(editor_test::ChooseListItem(list, static_cast<int>(before) - 1));
    ASSERT_TRUE(PumpUntil([&] { return list->GetCount() == before + 1; }));
    EXPECT_EQ(list->GetSelection(), static_cast<int>(before) - 1) << "the new texture is chosen";
    EXPECT_NE(list->GetStringSelection().Lower().Find("checker"), wxNOT_FOUND) << list->GetStringSelection();
    ASSERT_TRUE(thumbnail->IsShownOnScreen());
    SavePicture(dialog, "TextureAdded.png");
    const wxImage shown = editor_test::ReadWindow(thumbnail);
    // A checker board: dark squares and light squares.
    int dark = 0, light = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const int v = (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y)) / 3;
            dark += v < 80;
            light += v > 170;
        }
    const int area = shown.GetWidth() * shown.GetHeight();
    EXPECT_GT(dark, area / 5) << "the thumbnail shows the checker's dark squares";
    EXPECT_GT(light, area / 5) << "and its light squares";
    if (first.IsOk()) {
        EXPECT_GT(editor_test::ChangedPixels(first, shown), area / 5) << "not the previous texture";
    }
    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Texture", dialog, false));
}

// The ground fog's end typed and its colour picked with a click on its swatch: the far park in the
// view takes the fog's colour; "Enabled" cleared with the pointer takes the fog away.
TEST_F(PaneEffects, TheFogShowsInTheView) {
    auto* dialog = dynamic_cast<CEnvironmentDlg*>(Frame()->GetToolDialog(L"Environment"));
    Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_NE(scene->environment, nullptr);
    // Level over the park, the horizon across the view: the far ground is in the fog.
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(0, 40, -300);
    const Vec3 level(0, 0.12f, 0);
    camera->SetRotation(&level);
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Environment", dialog, true));
    auto* enabled = dynamic_cast<wxCheckBox*>(dialog->FindWindow(CEnvironmentDlg::kFogEnabled));
    ASSERT_NE(enabled, nullptr);
    if (!enabled->GetValue()) {
        ASSERT_TRUE(ShownWhole(dialog->GetParent(), enabled));
        ClickOn(enabled, enabled->ClientToScreen(wxPoint(8, enabled->GetClientSize().y / 2)));
        ASSERT_TRUE(PumpUntil([&] { return scene->environment->fogEnabled == 1; }));
    }
    // The ground fog thick from 600 on: its end distance typed into its edit.
    CUpDownField* end = dynamic_cast<CUpDownField*>(dialog->FindWindow(CEnvironmentDlg::kFields[4]));
    ASSERT_NE(end, nullptr);
    wxTextCtrl* endText = end->GetText();
    ASSERT_TRUE(ShownWhole(dialog->GetParent(), endText));
    ClickOn(endText, editor_test::ClientCentre(endText));
    editor_test::TypeOver("600");
    ASSERT_TRUE(PumpUntil([&] { return scene->environment->fogEnd == 600.0f; }));
    const wxImage before = editor_test::ViewPicture("FogBefore.png");

    wxWindow* swatch = dialog->FindWindow(CEnvironmentDlg::kSwatches[2]);
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(ShownWhole(dialog->GetParent(), swatch));
    g_Sink.colourAnswers = {sys::os::Colour{255, 0, 0}};
    ClickOn(swatch, editor_test::ClientCentre(swatch));
    ASSERT_TRUE(PumpUntil([&] { return g_Sink.colourRequests.size() == 1; }));
    EXPECT_EQ(scene->environment->fogColour[0], 1.0f);
    const wxImage red = editor_test::ViewPicture("FogRed.png");
    SavePicture(dialog, "EnvironmentFogRed.png");
    const int area = red.GetWidth() * red.GetHeight();
    EXPECT_GT(RedPixels(red) - RedPixels(before), area / 20) << "the far park is tinted red";

    ASSERT_TRUE(ShownWhole(dialog->GetParent(), enabled));
    ClickOn(enabled, enabled->ClientToScreen(wxPoint(8, enabled->GetClientSize().y / 2)));
    ASSERT_TRUE(PumpUntil([&] { return scene->environment->fogEnabled == 0; }));
    const wxImage clear = editor_test::ViewPicture("FogOff.png");
    EXPECT_LT(RedPixels(clear), RedPixels(red) / 4) << "without fog the red goes";
    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Environment", dialog, false));
}

// At night, on open ground clear of the towers' lamps: opening the light pane lights nothing;
// "Place Lights" ticked and a click into the view place a light, which lights the ground round it,
// and unticked, nothing else stays lit. The light chosen from the list and an "Offset X" typed into
// its grid: the lit patch moves with it and the old spot is dark again.
TEST_F(PaneEffects, APlacedLightLightsTheGroundAndFollowsItsOffset) {
    Zelta::SceneRecord* scene = CurrentScene();
    const auto ground = [&](float x, float z) { return Vec3(x, game->TerrainHeightAt(Vec3(x, 0, z)), z); };
    const Vec3 spot = ground(10.0f, -80.0f);
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, spot, 90.0f));

    auto* environment = dynamic_cast<CEnvironmentDlg*>(Frame()->GetToolDialog(L"Environment"));
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Environment", environment, true));
    auto* night = dynamic_cast<wxCheckBox*>(environment->FindWindow(CEnvironmentDlg::kNight));
    ASSERT_NE(night, nullptr);
    ASSERT_TRUE(ShownWhole(environment->GetParent(), night));
    if (!night->GetValue()) ClickBox(night);
    ASSERT_TRUE(PumpUntil([&] { return scene->environment->time >= 1800; })) << "night";
    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Environment", environment, false));
    const wxImage dark = editor_test::ViewPicture("LightNight.png");
    const std::optional<wxPoint> there = editor_test::ViewPixel(game, spot);
    ASSERT_TRUE(there);

    auto* dialog = dynamic_cast<CLightDlg*>(Frame()->GetToolDialog(L"Light"));
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Light", dialog, true));
    const wxImage opened = editor_test::ViewPicture("LightPaneOpened.png");
    constexpr int kHalf = 15;
    EXPECT_LT(Brightness(opened, *there, kHalf), Brightness(dark, *there, kHalf) + 8) << "the pane lights nothing";

    wxCheckBox* place = dialog->GetPlaceLights();
    ASSERT_TRUE(ShownWhole(dialog, place));
    ClickBox(place);
    LightToolState& tool = dialog->Presenter().m_State;
    ASSERT_TRUE(PumpUntil([&] { return tool.m_ToolMode == LightToolState::kPlacing; })) << "placing";
    const std::size_t lights = scene->lights.size();
    editor_test::PointInView(0.5f, 0.5f);
    ASSERT_TRUE(PumpUntil([&] {
        return std::abs(tool.m_Position.x - spot.x) < 3 && std::abs(tool.m_Position.z - spot.z) < 3;
    })) << "the marker under the pointer, at " << tool.m_Position.x << ", " << tool.m_Position.z;
    editor_test::PressAndRelease();
    ASSERT_TRUE(PumpUntil([&] { return scene->lights.size() == lights + 1; })) << "the click placed a light";
    ClickBox(place);
    ASSERT_TRUE(PumpUntil([&] { return tool.m_ToolMode == LightToolState::kIdle; })) << "placing ended";
    const Zelta::zeSceneLight& light = *scene->lights.back();
    const Vec3 at = light.description.offset;
    const wxImage lit = editor_test::ViewPicture("LightPlaced.png");
    EXPECT_GT(Brightness(lit, *there, kHalf), Brightness(dark, *there, kHalf) + 25) << "the ground round it is lit";

    wxComboBox* list = dialog->GetLightList();
    ASSERT_TRUE(editor_test::ChooseListItem(list, static_cast<int>(lights)));
    ASSERT_TRUE(PumpUntil([&] { return scene->selectedLight == static_cast<int>(lights); })) << "the light chosen";
    const int movedX = static_cast<int>(at.x) - 70;
    ASSERT_TRUE(editor_test::TypeIntoGrid(dialog->GetGrid(), dialog->GetGridAdapter()->Find(light_grid::kOffsetX),
                                          std::to_string(movedX).c_str()));
    ASSERT_TRUE(PumpUntil([&] { return light.description.offset.x == static_cast<float>(movedX); }));
    const wxImage moved = editor_test::ViewPicture("LightMoved.png");
    SavePicture(dialog, "LightPane.png");
    const std::optional<wxPoint> now = editor_test::ViewPixel(game, ground(static_cast<float>(movedX), at.z));
    ASSERT_TRUE(now);
    EXPECT_GT(Brightness(moved, *now, kHalf), Brightness(dark, *now, kHalf) + 25) << "the patch moved with it";
    EXPECT_LT(Brightness(moved, *there, kHalf), Brightness(dark, *there, kHalf) + 8) << "the old spot is dark again";

    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Light", dialog, false));
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Environment", environment, true));
    ClickBox(night);
    EXPECT_TRUE(PumpUntil([&] { return scene->environment->time < 1800; })) << "day again";
    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Environment", environment, false));
}

// "Sparks" from Particles Library 2 placed with a click into the view: its particles fly there (what
// moves between two pictures of the view). Its description chosen in the Particle pane and
// "# of Particles" typed up from 1 to 4: more fly.
TEST_F(PaneEffects, APlacedEmittersParticlesShowAndMoreAtAHigherRate) {
    Zelta::SceneRecord* scene = CurrentScene();
    const Vec3 spot(-60.0f, game->TerrainHeightAt(Vec3(-60.0f, 0.0f, -60.0f)), -60.0f);
    // Seen from far and high enough that the sparks' whole flight stays in the counted area: from
    // nearer, four per burst flew out of its top as often as not.
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, spot + Vec3(0, 14, 0), 40.0f));
    // Counted right of the view's left two fifths and below its top sixth: the park's trees stand
    // there in the distance and sway in the wind; the sparks rise from the middle.
    const wxSize view = Frame()->GetView()->GetClientSize();
    const wxRect sparksArea(view.x * 2 / 5, view.y / 6, view.x - view.x * 2 / 5, view.y - view.y / 6);
    const int still = MovingPixels("ParticlesBefore.png", sparksArea);
    // The sparks fly in bursts: what moves is counted over several pictures.
    constexpr int kPairs = 5;

    ASSERT_TRUE(ToggleLibraryFromMenu(L"Particles Library 2", true));
    CEntityDlg& library = LibraryPane(L"Particles Library 2")->GetMainDialog();
    const std::size_t items = scene->items.size(), descriptions = scene->emitterDescriptions.size();
    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(library, editor_test::ItemNamed(library, L"Sparks")));
    ASSERT_TRUE(PumpUntil([&] { return !game->GetPendingItems().empty(); })) << "the sparks follow the pointer";
    EXPECT_TRUE(ToggleLibraryFromMenu(L"Particles Library 2", false));
    editor_test::PointInView(0.5f, 0.5f);
    editor_test::PressAndRelease();
    ASSERT_TRUE(PumpUntil([&] { return scene->items.size() > items; })) << "placed";
    editor_test::PressKey(XK_Escape);
    ASSERT_TRUE(PumpUntil([&] { return game->GetPendingItems().empty(); })) << "Escape stops placing";
    ASSERT_EQ(scene->emitterDescriptions.size(), descriptions + 1) << "the item brought its emitter description";
    Zelta::EmitterDescriptionRecord& sparks = *scene->emitterDescriptions.back();
    ASSERT_EQ(sparks.m_ParticlesPerBurst, 1);
    const int one = MovingPixels("ParticlesOnePerBurst.png", sparksArea, kPairs);
    EXPECT_LT(still, 50) << "nothing moved there before";
    EXPECT_GT(one, 100) << "the sparks fly";

    auto* dialog = dynamic_cast<CParticleDlg_Emitter*>(Frame()->GetToolDialog(L"Particle"));
    ASSERT_TRUE(editor_test::TogglePaneByMenu(L"Particle", dialog, true));
    wxComboBox* list = dialog->GetDescriptionList();
    ASSERT_EQ(list->GetCount(), descriptions + 2) << "the descriptions and the add item";
    ASSERT_TRUE(editor_test::ChooseListItem(list, static_cast<int>(descriptions)));
    ASSERT_TRUE(PumpUntil([&] { return scene->selectedEmitterDescription == static_cast<int>(descriptions); }));
    CUpDownField* perBurst = dialog->GetField(1285);
    ASSERT_NE(perBurst, nullptr);
    wxTextCtrl* text = perBurst->GetText();
    ASSERT_TRUE(ScrollIntoSight(dialog->GetBody(), text));
    ClickOn(text, editor_test::ClientCentre(text));
    editor_test::TypeOver("4");
    ASSERT_TRUE(PumpUntil([&] { return sparks.m_ParticlesPerBurst == 4; }));
    SavePicture(dialog, "ParticlePane.png");
    // Seen as before, with the pane closed again.
    EXPECT_TRUE(editor_test::TogglePaneByMenu(L"Particle", dialog, false));
    const int four = MovingPixels("ParticlesFourPerBurst.png", sparksArea, kPairs);
    EXPECT_GT(four, one * 7 / 5) << "more sparks fly: " << one << " moving pixels before";
}

}  // namespace
