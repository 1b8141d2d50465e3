/*
 * Builds the controls for editing a render pass and keeps them in step with the scene. FillPage
 * takes a fresh RenderPageState and writes it into the controls. Handlers send the user's input to
 * a game operation and call InitDialog where the result can alter other controls. The handlers for
 * lists, check boxes and the threshold text do nothing while g_bRefreshingDialogs is set, so a
 * refresh is not mistaken for input.
 */
#include "editor/scenery/MeshRenderView.h"

#include <cstring>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/TexturePreviews.h"
#include "editor/scenery/MeshPartsPresenter.h"
#include "editor/scenery/MeshRenderPresenter.h"
#include "editor/tools/SpinArrows.h"
#include "editor/tools/ToolWidgets.h"
#include "game/builder/MeshRenderPage.h"
#include "game/core/CurrentScene.h"

namespace {

// These ids do not repeat within this page, but they do across pages: 1189 and 1190 are also check
// boxes on the page built by CMeshDlg_Source. A lookup by id has to start from the right page.
constexpr int kPassList = 1184, kShaderList = 1183, kBlendBox = 1189, kAlphaBox = 1190, kSourceList = 1392,
              kDestinationList = 1162, kThresholdEdit = 1393, kThresholdSpin = 1394;
// Indexed by colour number. The ids are not consecutive, so they cannot be computed from the
// index; the same holds for the texture lists below.
constexpr int kColourButtons[3] = {2081, 1855, 1856};
constexpr int kTextureLists[4] = {1196, 1200, 1202, 1204};

// A scene texture's 128 x 128 preview (B, G, R, A bytes) at the page's preview size.
wxBitmap PreviewBitmap(const void* handle) {
    // The handle carries no type, so it must point to a TexturePreview, and the caller must rule
    // out null first.
    const auto* preview = static_cast<const TexturePreview*>(handle);
    const sys::gfx::Image& image = preview->image;
    if (image.levels.empty()) return {};
    const int width = static_cast<int>(image.info.width), height = static_cast<int>(image.info.height);
    const std::vector<std::uint8_t>& bgra = image.levels[0].data;
    // The copy loop reads four bytes for each pixel, so a shorter level is refused: 128 x 128
    // needs 65536 bytes. The empty bitmap returned makes FillPage hide the preview.
    if (width <= 0 || height <= 0 || bgra.size() < static_cast<std::size_t>(width) * height * 4) return {};
    wxImage picture(width, height);
    unsigned char* rgb = picture.GetData();
    // wxImage holds three bytes per pixel in red, green, blue order, so the source bytes are
    // swapped and alpha is dropped. Pixel 1 reads bytes 6, 5 and 4 and writes bytes 3, 4 and 5.
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        rgb[i * 3 + 0] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    return wxBitmap(picture.Scale(kTexturePreviewSize, kTexturePreviewSize, wxIMAGE_QUALITY_BILINEAR));
}

}  // namespace

CMeshDlg_Render::CMeshDlg_Render(wxWindow* parent, wxWindowID id) : CMeshPage(parent, id) {
    // The controls are created as children of this window, which destroys them with itself; the
    // members are plain pointers that own nothing.
    wxWindow* page = Content();
    // Laid out as the dialog template places them: the texture previews have fixed client spots.
    new wxStaticBox(page, wxID_ANY, L"---------- Shaders ----------", wxPoint(1, 0), wxSize(238, 108));
    m_Passes = new wxChoice(page, kPassList, wxPoint(6, 16), wxSize(228, -1));
    new wxStaticText(page, wxID_ANY, L"Vertex/Pixel Shader Description", wxPoint(6, 52));
    m_Shaders = new wxChoice(page, kShaderList, wxPoint(6, 68), wxSize(228, -1));

    new wxStaticBox(page, wxID_ANY, L"---------- Diffuse Color ----------", wxPoint(1, 110), wxSize(238, 46));
    static constexpr const wchar_t* kColourCaptions[3] = {L"Color 1", L"Color 2", L"Color 3"};
    for (int i = 0; i < 3; ++i) {
        new wxStaticText(page, wxID_ANY, kColourCaptions[i], wxPoint(6 + i * 78, 130));
        CSwatch* swatch = new CSwatch(page, kColourButtons[i], wxSize(28, 18));
        swatch->SetPosition(wxPoint(50 + i * 78, 128));
        swatch->Bind(wxEVT_LEFT_UP, [this, i](wxMouseEvent&) { ClickColour(i); });
        m_Swatches[static_cast<std::size_t>(i)] = swatch;
    }

    m_Blend = new wxCheckBox(page, kBlendBox, L"Enable Blend", wxPoint(4, 160));
    m_AlphaTest = new wxCheckBox(page, kAlphaBox, L"Alpha Test", wxPoint(124, 160));
    m_SourceLabel = new wxStaticText(page, wxID_ANY, L"Source Blend", wxPoint(4, 188));
    m_Source = new wxChoice(page, kSourceList, wxPoint(86, 180), wxSize(152, -1));
    m_DestinationLabel = new wxStaticText(page, wxID_ANY, L"Dest Blend", wxPoint(4, 220));
    m_Destination = new wxChoice(page, kDestinationList, wxPoint(86, 212), wxSize(152, -1));
    m_ThresholdLabel = new wxStaticText(page, wxID_ANY, L"Threshold", wxPoint(4, 250));
    m_Threshold = new wxTextCtrl(page, kThresholdEdit, L"", wxPoint(86, 244), wxSize(60, -1));
    m_ThresholdSpin = new CSpinArrows(page, kThresholdSpin, wxPoint(148, 244), wxDefaultSize, wxSP_VERTICAL);
    // The page keeps the value; the arrows only report their direction.
    m_ThresholdSpin->SetRange(-32768, 32767);
    m_ThresholdSpin->SetValue(0);
    // The veto leaves the control at 0, so it never reaches an end of its range and both arrows
    // keep working.
    m_ThresholdSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        event.Veto();
        StepThreshold(-1);
    });
    m_ThresholdSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        event.Veto();
        StepThreshold(1);
    });

    static constexpr const wchar_t* kTextureCaptions[4] = {L"Texture 1", L"Texture 2", L"Texture 3", L"Texture 4"};
    for (std::size_t i = 0; i < 4; ++i) {
        const int x = kTexturePreviewSpots[i][0], y = kTexturePreviewSpots[i][1];
        new wxStaticBox(page, wxID_ANY, kTextureCaptions[i], wxPoint(x - 4, y - 14),
                        wxSize(kTexturePreviewSize + 2, 158));
        m_Textures[i] = new wxChoice(page, kTextureLists[i], wxPoint(x, y + kTexturePreviewSize + 2),
                                     wxSize(kTexturePreviewSize - 4, -1));
        m_Textures[i]->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTextureChoice(); });
    }
    // After the groups, so that they are drawn over them.
    for (std::size_t i = 0; i < 4; ++i) {
        // Starts blank and hidden. Being shown is the mark of a slot with a picture, which
        // GetPreview relies on.
        m_Previews[i] = new wxStaticBitmap(page, wxID_ANY, wxBitmap(kTexturePreviewSize, kTexturePreviewSize),
                                           wxPoint(kTexturePreviewSpots[i][0], kTexturePreviewSpots[i][1]),
                                           wxSize(kTexturePreviewSize, kTexturePreviewSize));
        m_Previews[i]->Hide();
    }

    m_Passes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        if (SelectRenderPass(m_Passes->GetSelection())) InitDialog(0, 0);
    });
    m_Shaders->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        if (ChooseShaderPreset(m_Shaders->GetSelection())) InitDialog(0, 0);
    });
    m_Source->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnBlendChoice(); });
    m_Destination->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnBlendChoice(); });
    m_Blend->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSwitch(); });
    m_AlphaTest->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSwitch(); });
    m_Threshold->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnThresholdText(); });
}

wxStaticBitmap* CMeshDlg_Render::GetPreview(int slot) const {
    // The slot must be 0 to 3, as the index is not checked here.
    wxStaticBitmap* preview = m_Previews[static_cast<std::size_t>(slot)];
    return preview->IsShown() ? preview : nullptr;
}

void CMeshDlg_Render::FillPage() {
    if (!CurrentScene()) return;
    // Has to live until the end of the function, so that events raised by the writes below are
    // dropped by the handlers.
    DialogRefreshScope refreshing;
    const RenderPageState state = ReadRenderPage();

    FillAddList(m_Passes, state.passes, state.currentPass);
    m_Passes->Enable(state.passChoice);
    FillChoice(m_Shaders, state.shaders, state.shader);
    m_Shaders->Enable(state.filled && state.passChoice);
    for (std::size_t i = 0; i < 4; ++i) {
        const RenderPageState::TextureSlot& slot = state.textures[i];
        FillChoice(m_Textures[i], slot.entries, slot.selected);
        m_Textures[i]->Enable(slot.enabled);
        // A missing handle and unusable image data both end in an invalid bitmap. The control then
        // keeps its old picture but is hidden, so the old picture is not seen.
        const wxBitmap picture = slot.preview ? PreviewBitmap(slot.preview) : wxBitmap();
        if (picture.IsOk()) m_Previews[i]->SetBitmap(picture);
        m_Previews[i]->Show(picture.IsOk());
    }

    m_Blend->SetValue(state.blend);
    m_AlphaTest->SetValue(state.alphaTest);
    m_Blend->Enable(state.filled);
    m_AlphaTest->Enable(state.filled);
    const bool blendLists = state.filled && state.blend;
    FillChoice(m_Source, state.blendEntries, state.sourceBlend);
    FillChoice(m_Destination, state.blendEntries, state.destinationBlend);
    for (wxWindow* control : {static_cast<wxWindow*>(m_Source), static_cast<wxWindow*>(m_Destination),
                              static_cast<wxWindow*>(m_SourceLabel), static_cast<wxWindow*>(m_DestinationLabel)})
        control->Enable(blendLists);
    const bool threshold = state.filled && state.alphaTest;
    // ChangeValue raises no text event, unlike SetValue, so a refresh does not run the edit's
    // handler.
    m_Threshold->ChangeValue(state.threshold);
    for (wxWindow* control : {static_cast<wxWindow*>(m_Threshold), static_cast<wxWindow*>(m_ThresholdSpin),
                              static_cast<wxWindow*>(m_ThresholdLabel)})
        control->Enable(threshold);
    ShowSwatches();
    Content()->Refresh();
}

// Reads the state itself instead of taking it from FillPage, because ClickColour also calls it
// alone after a colour is picked.
void CMeshDlg_Render::ShowSwatches() {
    const RenderPageState state = ReadRenderPage();
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& colour = state.colourValues[i];
        m_Swatches[i]->SetStoredColour(colour[0], colour[1], colour[2]);
        m_Swatches[i]->Enable(state.filled);
    }
}

void CMeshDlg_Render::OnTextureChoice() {
    if (g_bRefreshingDialogs) return;
    // One change sends all four positions. A list without a selection gives -1, so a pass with two
    // slots may send 3, 0, -1, -1.
    std::array<std::int32_t, 4> selections{};
    for (std::size_t i = 0; i < 4; ++i) selections[i] = m_Textures[i]->GetSelection();
    if (!SetPassTextures(selections)) return;
    InitDialog(0, 0);
}

void CMeshDlg_Render::OnBlendChoice() {
    if (g_bRefreshingDialogs) return;
    // The operation gets list positions, which are one less than the values the pass stores: entry
    // 4 stands for 5. No refresh follows, as the lists already show the choice and no other
    // control depends on it.
    SetPassBlend(m_Source->GetSelection(), m_Destination->GetSelection());
}

void CMeshDlg_Render::OnSwitch() {
    if (g_bRefreshingDialogs) return;
    // The two switches decide whether the blend lists and the threshold are filled and enabled,
    // hence the refresh.
    if (SetPassSwitches(m_Blend->GetValue(), m_AlphaTest->GetValue())) InitDialog(0, 0);
}

void CMeshDlg_Render::OnThresholdText() {
    if (g_bRefreshingDialogs) return;
    // Runs on every edit of the text, including the one made by StepThreshold. The page is not
    // refilled here, which leaves the caret alone while typing.
    SetAlphaThreshold(ReadWholeNumber(m_Threshold->GetValue().ToStdWstring()));
}

void CMeshDlg_Render::StepThreshold(int delta) {
    // A negative result means there is nothing to write. Otherwise the number must go in through
    // SetValue, because ChangeValue would show it without raising the event that stores it.
    const std::int32_t value = StepAlphaThreshold(delta);
    if (value < 0) return;
    // Written as typed: the edit's handler stores it.
    m_Threshold->SetValue(std::to_wstring(value));
}

void CMeshDlg_Render::ClickColour(int colour) {
    // This can be called without a mouse click, so the index and the enabled state are tested
    // here. The swatches are disabled while there is no current pass.
    if (colour < 0 || colour >= 3 || !m_Swatches[static_cast<std::size_t>(colour)]->IsEnabled()) return;
    if (PickPassColour(colour)) ShowSwatches();
}
