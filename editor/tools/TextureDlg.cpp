/*
 * Connects the texture list, thumbnail and "Animated Texture" box to the presenter. User events
 * change the scene through the presenter, and ShowView then refills the widgets from its view.
 * Controls are built once, when InitDialog first finds a scene table.
 */
#include "editor/tools/TextureDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include "editor/tools/PreviewBitmaps.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorServices.h"

namespace {
// Used as x, y, width and height, in that order.
constexpr auto kSpot = TextureLibraryPresenter::kThumbnailSpot;
}

CTextureDlg::CTextureDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    // The presenter calls this after adding files. The editor services are looked up at each call,
    // so the dialog may be constructed before they exist.
    m_Presenter.refreshToolDialogs = [] {
        if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    };
    wxWindowBase::InitDialog();
}

void CTextureDlg::CreateControls() {
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    new wxStaticBox(this, 1212, L"Select Texture", wxPoint(4, 4), wxSize(248, 52));
    m_List = new wxChoice(this, kTextureList, wxPoint(12, 22), wxSize(232, -1));
    new wxStaticBox(this, 1215, L"Parameters", wxPoint(4, 330), wxSize(248, 60));
    m_Thumbnail = new wxStaticBitmap(this, kThumbnail, wxBitmap(kSpot[2], kSpot[3]), wxPoint(kSpot[0], kSpot[1]),
                                     wxSize(kSpot[2], kSpot[3]));
    m_Animated = new wxCheckBox(this, kAnimated, L"Animated Texture", wxPoint(12, 352));
    m_Delete = new wxButton(this, kDelete, L"Delete", wxPoint(160, 348), wxSize(80, -1));

    m_List->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // Choice events during a refresh are not a user's pick and must not change the scene.
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        m_Presenter.OnTextureChoice(event.GetSelection());
        // OnTextureChoice returns without rebuilding the view when the file dialog is cancelled or
        // the current texture is picked again. Rebuilding here covers those cases too, and
        // ShowView then puts the list back on the scene's selection.
        m_Presenter.InitDialog();
        ShowView();
    });
    m_Animated->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_Presenter.OnAnimated(event.IsChecked());
        ShowView();
    });
}

long CTextureDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    m_Presenter.InitDialog();
    ShowView();
    return 1;
}

void CTextureDlg::ShowView() {
    if (!m_List) return;
    DialogRefreshScope refreshing;
    const TextureLibraryPresenter::View& view = m_Presenter.GetView();
    m_List->Enable();
    m_List->Clear();
    // Items go in unsorted, so a list position is also the texture's index in the scene, which the
    // choice handler relies on.
    for (const std::wstring& item : view.items) m_List->Append(item);
    ShowAddListChoice(*m_List, view.selection);
    m_Animated->Enable(view.animatedEnabled);
    m_Delete->Enable(view.animatedEnabled);
    m_Animated->SetValue(view.animatedChecked);
    const wxBitmap picture = TexturePreviewBitmap(m_Presenter.CurrentThumbnail(), kSpot[2]);
    if (picture.IsOk()) m_Thumbnail->SetBitmap(picture);
    // Without a picture the control keeps its old bitmap but is hidden, so another texture's
    // thumbnail is not shown.
    m_Thumbnail->Show(picture.IsOk());
}
