#pragma once
// What the coaster window tests share: the editor started in process on the virtual display, the
// Coaster Editor palette's panes opened by their buttons, palette items and the view clicked with
// the X server's pointer, keys pressed through it, and a coaster laid from the Train Library.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/BaseDlg.h"
#include "editor/DockablePane.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ToolsPalette.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/ToolPane.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/MeshDesc.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Game.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"

// Last: the X headers define names the others use.
#include <X11/keysym.h>

namespace coaster_test {

using editor_test::InProcessEditor;
using Zelta::Vec3;

inline sys::os::RecordingErrorSink g_Sink;

inline constexpr std::int32_t kCoasterTools = 42904;
// The Track palette's buttons: the straight and the right-hand eighth of a turn.
inline constexpr std::size_t kStraight = 4, kRightTurn = 6;

inline void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
inline bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
inline CMainFrame* Frame() { return InProcessEditor::Frame(); }

// Keeps the frames coming for about `seconds` of real time, or until `done`.
inline bool RunFor(double seconds, const std::function<bool()>& done = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Pump(1);
        if (done && done()) return true;
    }
    return false;
}

using editor_test::PressKey;

class CoasterEditorApp : public ::testing::Test {
protected:
    // The editor of the test program `program`, started once for its cases.
    static void StartEditor(const char* program) {
        ASSERT_TRUE(InProcessEditor::StartSaying(program, g_Sink));
        Pump(2);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        Zelta::g_Options.antialias = 0;
        g_Sink.Clear();
    }

    // A pane or library pane of the Coaster Editor palette, opened by its button there.
    void OpenFromCoasterEditor(const std::wstring& target, wxWindow* inner) {
        if (!Frame()->GetToolbar(L"Coaster Editor")->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(kCoasterTools, L"Advanced"));
        }
        ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Coaster Editor")->IsShownOnScreen(); }));
        if (!inner->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(ToggleCommand(target), L"Coaster Editor"));
        }
        ASSERT_TRUE(PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 40; }));
        wxGetTopLevelParent(inner)->Raise();
        Pump(2);
    }
    static CEntity* LibraryPane(const wchar_t* name) {
        for (const auto& entry : Frame()->GetLibraryPanes())
            if (entry.name == name) return entry.pane;
        return nullptr;
    }
    static CPaletteDlg* Palette(const wchar_t* caption) {
        return dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(caption));
    }
    static void ClickItem(CBaseDlg& dialog, std::size_t index) { editor_test::ClickPaletteItem(dialog, index); }
    static void ClickInView(float fx, float fy) {
        editor_test::PointInView(fx, fy);
        editor_test::PressAndRelease();
    }
    Zelta::zeICamera* CurrentCamera() { return Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }
    static std::string Texts() {
        std::string all;
        for (const std::wstring& text : g_Sink.Texts()) all += sys::os::WideToUtf8(text) + "; ";
        return all;
    }

    // Coaster item `item` of the Train Library clicked, then laid in the view at `spot`, which the
    // editor camera looks down on.
    zeGame::zeCoaster* PlaceCoaster(std::size_t item, const Vec3& spot) {
        CEntity* library = LibraryPane(L"Train Library");
        EXPECT_NE(library, nullptr);
        if (!library) return nullptr;
        CEntityDlg& items = library->GetMainDialog();
        OpenFromCoasterEditor(L"library:Train Library", &items);
        editor_test::LookAt(game, spot, 120.0f);
        const std::size_t before = inspect->Coasters().size();
        EXPECT_GT(items.Widgets().size(), item);
        if (items.Widgets().size() <= item) return nullptr;
        editor_test::ClickPicture(library, items.Widgets()[item].picture);
        EXPECT_TRUE(PumpUntil([&] { return inspect->Coasters().size() == before + 1; })) << "the coaster item";
        ClickInView(0.5f, 0.6f);
        EXPECT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -1; })) << "laid";
        return inspect->Coasters().size() == before + 1 ? inspect->Coasters().back() : nullptr;
    }
    // A point of the terrain's surface.
    Vec3 Ground(float x, float z) const { return {x, game->TerrainHeightAt({x, 0.0f, z}), z}; }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

}  // namespace coaster_test
