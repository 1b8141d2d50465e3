#pragma once
// What the editor's window tests do with the 3-D view of the editor started in process
// (EditorAppHarness.h): aim the editor camera, read the view back from the screen and compare two
// readings, and click a pane's thumbnail picture with the pointer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/bmpbuttn.h>
#include <wx/uiaction.h>

#include "editor/BaseDlg.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/core/Game.h"
#include "sys/math/Math.h"
#include "tests/editor/EditorAppHarness.h"

namespace editor_test {

// The editor camera `distance` above and `distance` behind `at`, looking down on it at 45
// degrees: `at` lies under the view's centre.
inline void LookAt(zeGame* game, const Zelta::Vec3& at, float distance) {
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(at.x, at.y + distance, at.z - distance);
    const Zelta::Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
    camera->SetRotation(&down);
    InProcessEditor::Pump(3);
}

// Where a world point shows in the view, in pixels of the view's client area; none when behind
// the camera.
inline std::optional<wxPoint> ViewPixel(zeGame* game, const Zelta::Vec3& point) {
    Zelta::zeICamera* camera = game->GetEditorCamera();
    if (!camera || !camera->GetViewMatrix() || !camera->GetProjectionMatrix()) return std::nullopt;
    Zelta::Mat4 viewProjection;
    sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
    Zelta::Vec4 clip;
    sys::math::Vec4Transform(&clip, Zelta::Vec4(point.x, point.y, point.z, 1.0f), viewProjection);
    if (clip.w <= 0.0f) return std::nullopt;
    const wxSize size = InProcessEditor::Frame()->GetView()->GetClientSize();
    return wxPoint(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * size.x),
                   static_cast<int>((clip.y / clip.w * -0.5f + 0.5f) * size.y));
}

// The view as the screen shows it after a few frames some time apart, saved under the output
// folder when a name is given.
inline wxImage ViewPicture(const std::string& name = {}) {
    for (int i = 0; i < 6; ++i) {
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const wxImage image = ReadWindow(InProcessEditor::Frame()->GetView());
    if (!name.empty()) {
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    }
    return image;
}

// How many pixels differ clearly between two pictures of the view, only those `within` when
// given; -1 when they cannot be compared.
inline int ChangedPixels(const wxImage& a, const wxImage& b, const wxRect& within = wxRect()) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    const wxRect area = within.IsEmpty() ? wxRect(a.GetSize()) : within.Intersect(wxRect(a.GetSize()));
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    int changed = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            const long i = static_cast<long>(y) * a.GetWidth() + x;
            const int d = std::abs(p[3 * i] - q[3 * i]) + std::abs(p[3 * i + 1] - q[3 * i + 1]) +
                          std::abs(p[3 * i + 2] - q[3 * i + 2]);
            if (d > 48) ++changed;
        }
    return changed;
}

// The pointer over the view at (fx, fy) of its size, seen there by the game.
inline void PointInView(float fx, float fy) {
    CZeltaDesignerView* view = InProcessEditor::Frame()->GetView();
    const wxSize size = view->GetClientSize();
    wxUIActionSimulator input;
    input.MouseMove(view->ClientToScreen(wxPoint(static_cast<int>(size.x * fx), static_cast<int>(size.y * fy))));
    EXPECT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    InProcessEditor::Pump(4);
}

// A press and release of the left button where the pointer is, frames apart, as the game reads
// the button once a frame.
inline void PressAndRelease() {
    wxUIActionSimulator input;
    input.MouseDown();
    InProcessEditor::Pump(3);
    input.MouseUp();
    InProcessEditor::Pump(3);
}

// Clicks a shown pane's thumbnail picture with the pointer.
inline void ClickPicture(wxWindow* pane, wxWindow* picture) {
    ASSERT_NE(picture, nullptr);
    // A floating pane's own frame may lie under the main frame once the view had a click.
    wxGetTopLevelParent(pane)->Raise();
    pane->Raise();
    InProcessEditor::Pump(1);
    const wxSize size = picture->GetSize();
    wxUIActionSimulator input;
    input.MouseMove(picture->GetParent()->ClientToScreen(picture->GetPosition() + wxPoint(size.x / 2, size.y / 2)));
    InProcessEditor::Pump();
    input.MouseClick();
}

// Clicks item `index` of a shown thumbnail palette, scrolled into sight first.
inline void ClickPaletteItem(CBaseDlg& dialog, std::size_t index) {
    ASSERT_LT(index, dialog.Widgets().size());
    wxWindow* picture = dialog.Widgets()[index].picture;
    const auto inside = [&] {
        const wxRect rect = picture->GetRect();
        return rect.y >= 0 && rect.GetBottom() < dialog.GetClientSize().y;
    };
    for (int step = 0; step < 200 && !inside(); ++step) {
        dialog.ScrollThumbnails(picture->GetRect().y < 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
        InProcessEditor::Pump();
    }
    ASSERT_TRUE(inside());
    ClickPicture(&dialog, picture);
}

// The palette position of the item whose caption begins with `name` (the name over its
// description); the palette's size when there is none.
inline std::size_t ItemNamed(CBaseDlg& dialog, const std::wstring& name) {
    const std::vector<zeThumbnail>& items = dialog.Thumbnails();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].caption.substr(0, items[i].caption.find(L'\n')) == name) return i;
    return items.size();
}

}  // namespace editor_test
