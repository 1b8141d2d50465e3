/*
 * Lays out the material pane's wx controls, turns the user's actions into calls on the presenter,
 * and copies the presenter's view back into the controls. InitDialog builds the controls once a
 * scene table exists, has the presenter fill its view, and lets ShowView paint it. Handlers hand
 * over raw list rows, check states and text; the presenter changes the scene's records, and where
 * the pane has to follow, ShowView runs afterwards. UpdatePreview is a separate path: it draws the
 * preview scene and puts the pixels into the picture control without touching the view.
 */
#include "editor/tools/MaterialEditorDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/tools/PreviewBitmaps.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/core/CurrentScene.h"

namespace {

// The y of the first row of texture groups; both rows and their thumbnails are placed from it.
constexpr int kTexturesTop = 570;

// Even slots go to the left column and odd ones to the right, with a new row 160 pixels down after
// each pair. Slot 3 lands at x 115 and y 570 + 1 * 160 = 730.
wxPoint TextureGroupAt(std::size_t slot) {
    return wxPoint(slot % 2 == 0 ? 0 : 115, kTexturesTop + static_cast<int>(slot / 2) * 160);
}

}  // namespace

// The engine tools get the preview scene before the dialog is initialised, because filling the
// pane may already set a preview material. The qualified call is needed: the two-argument
// InitDialog of this class hides wxWidgets' own, which sends the init event.
CMaterialEditorDlg::CMaterialEditorDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    m_Engine.SetPreview(&m_PreviewScene);
    wxWindowBase::InitDialog();
}

// Runs its body once, so a repeated InitDialog refills the same controls instead of stacking new
// ones over them. The controls are children of the dialog, which deletes them; the members only
// point at them.
void CMaterialEditorDlg::CreateControls() {
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    new wxStaticBox(this, 1242, L"Select Material", wxPoint(4, 4), wxSize(248, 52));
    m_List = new CAddEntryCombo(this, kMaterialList, MaterialEditorPresenter::kAddItem);
    m_List->SetPosition(wxPoint(12, 22));
    m_List->SetSize(wxSize(232, -1));
    wxBitmap black(kPreviewSize, kPreviewSize);
    m_Preview = new wxStaticBitmap(this, kPreview, black, wxPoint(31, 62), wxSize(kPreviewSize, kPreviewSize));
    m_Get = new wxButton(this, kGetFromSelected, L"Get From Selected", wxPoint(4, 262), wxSize(122, -1));
    m_Put = new wxButton(this, kPutToSelected, L"Put To Selected", wxPoint(130, 262), wxSize(122, -1));

    new wxStaticBox(this, 1193, L"---------- Diffuse Colors ----------", wxPoint(4, 296), wxSize(248, 50));
    const int labels[3] = {2080, 1415, 1416};
    for (std::size_t i = 0; i < 3; ++i) {
        const int x = 12 + static_cast<int>(i) * 80;
        new wxStaticText(this, labels[i], wxString::Format(L"Color %d", static_cast<int>(i) + 1), wxPoint(x, 318));
        m_Swatches[i] = new CSwatch(this, kSwatches[i], wxSize(24, 16));
        m_Swatches[i]->SetPosition(wxPoint(x + 46, 318));
        // The index is captured by value because the loop variable is gone when the click arrives.
        // The presenter asks for the colour itself, so ShowView runs after a cancelled choice too
        // and simply paints the old colours.
        m_Swatches[i]->Bind(wxEVT_LEFT_UP, [this, i](wxMouseEvent&) {
            m_Presenter.OnColourSwatch(static_cast<std::int32_t>(i));
            ShowView();
        });
    }

    new wxStaticBox(this, 1389, L"---------- Transparency ----------", wxPoint(4, 350), wxSize(248, 148));
    m_Blend = new wxCheckBox(this, kAlphaBlend, L"Enable Alpha Blend", wxPoint(12, 368));
    m_Test = new wxCheckBox(this, kAlphaTest, L"Enable Alpha Test", wxPoint(12, 390));
    m_BlendLabels[0] = new wxStaticText(this, 1390, L"Source Blend", wxPoint(12, 418));
    m_Source = new wxChoice(this, kSourceBlend, wxPoint(100, 414), wxSize(144, -1));
    m_BlendLabels[1] = new wxStaticText(this, 1282, L"Dest Blend", wxPoint(12, 446));
    m_Dest = new wxChoice(this, kDestBlend, wxPoint(100, 442), wxSize(144, -1));
    m_ThresholdLabel = new wxStaticText(this, 1391, L"Threshold", wxPoint(12, 474));
    m_Threshold = new CUpDownField(this, kThreshold, 1.0, 0.0, MaterialEditorPresenter::kMaxThreshold, "%.0f");
    m_Threshold->SetPosition(wxPoint(100, 468));
    m_Threshold->SetSize(wxSize(90, 28));

    new wxStaticText(this, 1395, L"Vertex/Pixel Shader Description", wxPoint(8, 506));
    m_Shader = new wxChoice(this, kShader, wxPoint(4, 524), wxSize(248, -1));

    new wxStaticBox(this, 1194, L"---------- Textures ----------", wxPoint(4, 554), wxSize(248, 340));
    for (std::size_t i = 0; i < 4; ++i) {
        const wxPoint at = TextureGroupAt(i);
        m_TextureGroups[i] = new wxStaticBox(this, kTextureGroups[i], wxString::Format(L"Texture %d", static_cast<int>(i) + 1),
                                             wxPoint(at.x + 4, at.y), wxSize(117, 156));
        // Created with a blank bitmap of the final size and hidden; ShowView reveals a thumbnail
        // only when its slot has a picture.
        m_Thumbnails[i] = new wxStaticBitmap(
            this, wxID_ANY, wxBitmap(MaterialEditorPresenter::kThumbnailSize, MaterialEditorPresenter::kThumbnailSize),
            wxPoint(MaterialEditorPresenter::kThumbnailX[i], at.y + MaterialEditorPresenter::kThumbnailBelowGroup),
            wxSize(MaterialEditorPresenter::kThumbnailSize, MaterialEditorPresenter::kThumbnailSize));
        m_Thumbnails[i]->Hide();
        m_Textures[i] = new wxChoice(this, kTextureLists[i], wxPoint(at.x + 6, at.y + 132), wxSize(113, -1));
        // One handler serves the four lists and sends all their rows together, since the presenter
        // settles the slots in one pass. A list that is empty reports -1, which the presenter
        // leaves without effect.
        m_Textures[i]->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
            std::array<std::int32_t, 4> selections{};
            for (std::size_t n = 0; n < 4; ++n) selections[n] = m_Textures[n]->GetSelection();
            m_Presenter.OnTextureChoice(selections);
            ShowView();
        });
    }

    // The view's list ends in the add entry, so its size less one is the number of real materials,
    // the row the presenter takes as a request to add. With three materials the view holds four
    // entries and row 3 is sent.
    m_List->onAdd = [this] {
        if (!Zelta::g_SceneTable) return;
        m_Presenter.OnMaterialChoice(static_cast<std::int32_t>(m_Presenter.GetView().materials.size()) - 1);
        ShowView();
    };
    m_List->onSelect = [this](int index) {
        m_Presenter.OnMaterialChoice(index);
        ShowView();
    };
    m_List->onRename = [this](int, const std::wstring& name) { m_Presenter.OnMaterialRename(name); };
    m_Get->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_Presenter.GetFromSelected();
        ShowView();
    });
    m_Put->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Presenter.PutToSelected(); });
    // Both states are sent whichever box was clicked. ShowView must follow, as the blend lists and
    // the threshold are enabled by these switches.
    for (wxCheckBox* box : {m_Blend, m_Test})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_Presenter.OnAlphaSwitches(m_Blend->GetValue(), m_Test->GetValue());
            ShowView();
        });
    for (wxChoice* blend : {m_Source, m_Dest})
        blend->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            m_Presenter.OnBlendChoice(m_Source->GetSelection(), m_Dest->GetSelection());
        });
    // The presenter answers with an empty string when there is no current description; that
    // becomes no value, as opposed to a text to show.
    m_Threshold->onStep = [this](int delta) -> std::optional<std::wstring> {
        const std::wstring text = m_Presenter.StepThreshold(delta);
        if (text.empty()) return std::nullopt;
        return text;
    };
    m_Threshold->onText = [this](const std::wstring& text) { m_Presenter.OnThresholdText(text); };
    m_Shader->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        m_Presenter.OnShaderChoice(event.GetSelection());
        ShowView();
    });
}

// Without a scene table no controls are made and 1 is still returned; a later call can then build
// them.
long CMaterialEditorDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    m_Presenter.InitDialog();
    ShowView();
    return 1;
}

// Does nothing before the controls exist or when the picture is not valid, so the last good
// picture stays.
void CMaterialEditorDlg::ShowPreview(const wxBitmap& picture) {
    if (m_Preview && picture.IsOk()) m_Preview->SetBitmap(picture);
}

// Returns 1 without a scene, otherwise the result of the preview's own update. The draw has to
// come before ShownRows, which supplies the pixels for the control.
int CMaterialEditorDlg::UpdatePreview() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    // The mesh manager's pass is left out for shader values 4 and 5.
    const Zelta::MaterialDescriptionRecord* current =
        scene->currentMaterial >= 0 && scene->currentMaterial < static_cast<std::int32_t>(scene->materials.size())
            ? scene->materials[static_cast<std::size_t>(scene->currentMaterial)]
            : nullptr;
    // With no current description the pass is kept.
    const bool skipMeshPass = current && (current->m_Kind == 4 || current->m_Kind == 5);
    // A preview not yet built is given its material first; PreviewMaterial falls back to another
    // material of the scene when the current description has none.
    if (!m_PreviewScene.IsBuilt()) m_Engine.SetPreviewMaterial(MaterialEditorPresenter::PreviewMaterial());
    const int result = m_PreviewScene.UpdatePreview(skipMeshPass);
    // Kept in a local because the bitmap is built from a view of this memory. Each pixel takes 4
    // bytes, so a row of 194 pixels is 776 bytes long.
    const std::vector<std::uint32_t> rows = m_PreviewScene.ShownRows();
    ShowPreview(RowsBitmap({reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size() * 4}, kPreviewSize,
                           kPreviewSize, kPreviewSize * 4));
    return result;
}

// Copies the whole view into the controls, and returns at once while they are not made. It reads
// the view only, so the presenter has to be up to date before the call.
void CMaterialEditorDlg::ShowView() {
    if (!m_List) return;
    // Held to the end of the function, so that handlers testing g_bRefreshingDialogs do not take
    // the filling for a user's edit.
    DialogRefreshScope refreshing;
    const MaterialEditorPresenter::View& view = m_Presenter.GetView();
    m_List->Enable();
    // The last entry is left out because the combo was given the add text at its creation and
    // supplies that row itself.
    m_List->SetEntries(std::vector<std::wstring>(view.materials.begin(), view.materials.end() - 1),
                       view.hasDescription ? view.materialSelection : -1);
    m_Shader->Enable(view.shaderEnabled);
    FillChoice(m_Shader, view.shaders, view.shaderSelection);
    for (std::size_t n = 0; n < 4; ++n) {
        m_Textures[n]->Enable(view.textureEnabled[n]);
        FillChoice(m_Textures[n], view.textures[n], view.textureSelection[n]);
        // Hidden first and shown again below only with a valid picture, so a slot that lost its
        // texture does not keep the old one.
        m_Thumbnails[n]->Hide();
    }
    for (const MaterialEditorPresenter::Thumbnail& thumbnail : m_Presenter.Thumbnails()) {
        const wxBitmap picture = TexturePreviewBitmap(thumbnail.preview, MaterialEditorPresenter::kThumbnailSize);
        if (!picture.IsOk()) continue;
        m_Thumbnails[static_cast<std::size_t>(thumbnail.slot)]->SetBitmap(picture);
        m_Thumbnails[static_cast<std::size_t>(thumbnail.slot)]->Show();
    }
    m_Blend->Enable(view.switchesEnabled);
    m_Test->Enable(view.switchesEnabled);
    m_Blend->SetValue(view.alphaBlendChecked);
    m_Test->SetValue(view.alphaTestChecked);
    for (wxStaticText* label : m_BlendLabels) label->Enable(view.blendEnabled);
    m_Source->Enable(view.blendEnabled);
    m_Dest->Enable(view.blendEnabled);
    FillChoice(m_Source, view.sourceBlends, view.sourceSelection);
    FillChoice(m_Dest, view.destBlends, view.destSelection);
    m_ThresholdLabel->Enable(view.thresholdEnabled);
    m_Threshold->Enable(view.thresholdEnabled);
    // ChangeValue sends no text event, where SetValue would.
    m_Threshold->GetText()->ChangeValue(view.threshold);
    for (std::size_t i = 0; i < 3; ++i) {
        const SwatchColour c = view.hasDescription ? view.swatches[i] : SwatchColour{};
        // Half a step up, so that the swatch's truncation gives the shown bytes back.
        m_Swatches[i]->SetStoredColour((c.red + 0.5f) / 255.0f, (c.green + 0.5f) / 255.0f, (c.blue + 0.5f) / 255.0f);
    }
    Refresh();
}
