/*
 * Shows a scrolling palette of thumbnails on a wxPanel. m_Palette works out rectangles, ids and
 * scroll offsets, and the code here turns its answers into wx widgets, so m_Widgets[i] has to stay
 * in step with the palette's item i. A click goes from OnButton through ThumbnailOf to
 * OnThumbnailClick as a position. CBaseDlg starts with a list and CBaseDlg2 with a grid, and each
 * builds its widgets on first initialisation unless they exist already.
 */
#include "editor/BaseDlg.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include "editor/ThumbnailPicture.h"

namespace {

wxColour ToColour(ThumbColour colour) { return wxColour(colour.red, colour.green, colour.blue); }

wxRect ToRect(const ThumbRect& rect) { return wxRect(rect.x, rect.y, rect.width, rect.height); }

// The decoder's B, G, R, A rows into a wxImage with alpha.
wxBitmap ToBitmap(const sys::gfx::Image& image) {
    // Only the first level is used, and there must be one, so call this after a successful load.
    const sys::gfx::ImageLevel& level = image.levels.front();
    wxImage picture(static_cast<int>(level.width), static_cast<int>(level.height), false);
    // GetAlpha returns null until the alpha channel exists, so this comes first.
    picture.InitAlpha();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    for (std::uint32_t y = 0; y < level.height; ++y) {
        // Source rows start rowPitch bytes apart and may be padded, while wxImage packs its
        // pixels. With width 3 and a pitch of 16, row 1 starts at byte 16 here but at pixel 3,
        // byte 9, in rgb.
        const std::uint8_t* row = level.data.data() + std::size_t(y) * level.rowPitch;
        for (std::uint32_t x = 0; x < level.width; ++x) {
            const std::size_t i = std::size_t(y) * level.width + x;
            // Red and blue change places: the bytes 10, 20, 30, 255 become rgb 30, 20, 10 and
            // alpha 255.
            rgb[3 * i] = row[4 * x + 2];
            rgb[3 * i + 1] = row[4 * x + 1];
            rgb[3 * i + 2] = row[4 * x];
            alpha[i] = row[4 * x + 3];
        }
    }
    return wxBitmap(picture);
}

// wx event types are run-time values and can't be case labels, hence the chain of tests. Both
// dialogs bind just the eight types tested here.
ScrollCode CodeOf(const wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP) return ScrollCode::LineUp;
    if (type == wxEVT_SCROLLWIN_LINEDOWN) return ScrollCode::LineDown;
    if (type == wxEVT_SCROLLWIN_PAGEUP) return ScrollCode::PageUp;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN) return ScrollCode::PageDown;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK) return ScrollCode::ThumbTrack;
    if (type == wxEVT_SCROLLWIN_THUMBRELEASE) return ScrollCode::ThumbPosition;
    if (type == wxEVT_SCROLLWIN_TOP) return ScrollCode::Top;
    if (type == wxEVT_SCROLLWIN_BOTTOM) return ScrollCode::Bottom;
    return ScrollCode::EndScroll;
}

// A picture that failed to load still gets its button, without an image, so the widgets keep their
// places beside the items.
wxBitmapButton* MakePicture(wxWindow* parent, int command, const ThumbRect& rect, const wxBitmap& bitmap) {
    return new wxBitmapButton(parent, command, bitmap.IsOk() ? wxBitmapBundle(bitmap) : wxBitmapBundle(),
                              wxPoint(rect.x, rect.y), wxSize(rect.width, rect.height), wxBU_EXACTFIT);
}

// Uses the same command id as the picture, so ThumbnailOf finds one position for a click on
// either.
wxButton* MakeTextButton(wxWindow* parent, const ThumbnailControls& item) {
    auto* button = new wxButton(parent, item.command, item.text, wxPoint(item.textButton.x, item.textButton.y),
                                wxSize(item.textButton.width, item.textButton.height), wxBORDER_NONE | wxBU_LEFT);
    // A caption is the name over the description: read from the left, the name always shows, and
    // the whole of it on hover.
    if (!item.text.empty()) button->SetToolTip(item.text);
    button->SetBackgroundColour(ToColour(item.face));
    button->SetCanFocus(false);
    return button;
}

// The vector is cleared at the end because Destroy leaves its pointers dangling.
void DestroyAll(std::vector<ThumbnailWidgets>& widgets) {
    for (ThumbnailWidgets& item : widgets) {
        if (item.picture) item.picture->Destroy();
        if (item.caption) item.caption->Destroy();
        if (item.textButton) item.textButton->Destroy();
    }
    widgets.clear();
}

}  // namespace

// A failed load gives an invalid wxBitmap, which MakePicture tests with IsOk.
wxBitmap ThumbnailBitmap(const zeThumbnail& item) {
    sys::gfx::Image image;
    return LoadThumbnailPicture(item, image) ? ToBitmap(image) : wxBitmap();
}

wxBitmap PictureFileBitmap(const std::wstring& path) {
    sys::gfx::Image image;
    return LoadPictureFile(path, image) ? ToBitmap(image) : wxBitmap();
}

wxBitmap ResourcePictureBitmap(int id) {
    sys::gfx::Image image;
    return LoadBitmapResource(id, image) ? ToBitmap(image) : wxBitmap();
}

CBaseDlg::CBaseDlg(wxWindow* parent, wxWindowID id, bool composited)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL),
      m_Composited(composited ? 1 : 0) {
    if (m_Composited) SetDoubleBuffered(true);
    SetBackgroundColour(ToColour(kPaletteBackground));
    Bind(wxEVT_SIZE, &CBaseDlg::OnSize, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CBaseDlg::OnScroll, this);
    Bind(wxEVT_BUTTON, &CBaseDlg::OnButton, this);
    Bind(wxEVT_INIT_DIALOG, &CBaseDlg::OnInitDialog, this);
    // The palette needs the visible height before its scroll range is read.
    m_Palette.SetVisibleHeight(GetClientSize().y);
    UpdateScrollBar();
}

long CBaseDlg::InitDialog(std::uintptr_t, std::intptr_t) {
    if (!m_Initialised) {
        TransferDataToWindow();
        // Items the game handed over and built before the first initialisation keep their captions.
        if (Widgets().empty()) BuildThumbnailList(false);
        m_Initialised = 1;
    }
    return 1;
}

// The event isn't skipped, so wx's own handler doesn't run; InitDialog calls TransferDataToWindow
// in its place.
void CBaseDlg::OnInitDialog(wxInitDialogEvent&) { InitDialog(0, 0); }

void CBaseDlg::DestroyWidgets() { DestroyAll(m_Widgets); }

// The controls have to come from the palette's own build call, in the order of Items(), because
// items[i] supplies the picture for controls[i].
void CBaseDlg::MakeWidgets(const std::vector<ThumbnailControls>& controls) {
    DestroyWidgets();
    const auto& items = m_Palette.Items();
    m_Widgets.reserve(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ThumbnailControls& item = controls[i];
        ThumbnailWidgets widgets;
        widgets.picture = MakePicture(this, item.command, item.picture, ThumbnailBitmap(items[i]));
        if (item.hasCaption) {
            widgets.caption = new wxStaticText(this, item.captionId, item.text, wxPoint(item.caption.x, item.caption.y),
                                               wxSize(item.caption.width, item.caption.height));
            widgets.caption->SetForegroundColour(*wxBLACK);
            widgets.caption->SetBackgroundColour(ToColour(kPaletteBackground));
        }
        if (item.hasTextButton) widgets.textButton = MakeTextButton(this, item);
        m_Widgets.push_back(widgets);
    }
    UpdateScrollBar();
}

void CBaseDlg::BuildThumbnailList(bool withCaptions) { MakeWidgets(m_Palette.BuildList(withCaptions)); }

void CBaseDlg::BuildThumbnailGrid(bool withCaptions) { MakeWidgets(m_Palette.BuildGrid(withCaptions)); }

// Stops at the shorter of the two lists, which can differ before the widgets are built: with 5
// places and 3 widgets, three items are moved.
void CBaseDlg::LayoutThumbnails(int width, int height) {
    const std::vector<ThumbnailPlacement> places = m_Palette.Layout(width, height);
    for (std::size_t i = 0; i < places.size() && i < m_Widgets.size(); ++i) {
        const ThumbnailWidgets& widgets = m_Widgets[i];
        if (widgets.picture) {
            widgets.picture->SetSize(ToRect(places[i].picture));
            widgets.picture->Show();
        }
        if (widgets.textButton) {
            widgets.textButton->SetSize(ToRect(places[i].textButton));
            widgets.textButton->Show();
        }
        if (widgets.caption) {
            widgets.caption->SetSize(ToRect(places[i].caption));
            widgets.caption->Show();
        }
    }
}

void CBaseDlg::UpdateScrollBar() {
    const ScrollBarState bar = m_Palette.ScrollBar();
    // wx wants a count of units where the palette gives the last one, so a maximum of 99 becomes a
    // range of 100. A range of 0 leaves nothing to scroll.
    SetScrollbar(wxVERTICAL, bar.position, bar.page, bar.enabled ? bar.maximum + 1 : 0);
}

// The palette returns how far the view moved, and the child windows go the other way: a change of
// 20 lifts them by 20 pixels.
void CBaseDlg::ScrollThumbnails(ScrollCode code, int value) {
    const int change = m_Palette.Scroll(code, value);
    if (change != 0) {
        ScrollWindow(0, -change);
        UpdateScrollBar();
    }
}

void CBaseDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    // The client size leaves out the scroll bar, which the event's size would include.
    const wxSize client = GetClientSize();
    LayoutThumbnails(client.x, client.y);
    m_Palette.Resize(client.y);
    // Comes after Resize, so the bar is set from the new height.
    UpdateScrollBar();
}

void CBaseDlg::OnScroll(wxScrollWinEvent& event) {
    // Derived palettes see the scroll too.
    event.Skip();
    if (event.GetOrientation() == wxVERTICAL) ScrollThumbnails(CodeOf(event), event.GetPosition());
}

void CBaseDlg::OnButton(wxCommandEvent& event) {
    const int position = m_Palette.ThumbnailOf(event.GetId());
    // Other buttons' clicks, and events raised by the panel itself, go on to further handlers; a
    // thumbnail's click stops here.
    if (position < 0 || event.GetEventObject() == this) {
        event.Skip();
        return;
    }
    OnThumbnailClick(position);
}

void CBaseDlg::OnThumbnailClick(int) {}

CBaseDlg2::CBaseDlg2(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL) {
    SetBackgroundColour(*wxWHITE);
    UpdateScrollBar();
    // A bare wxEventType carries no event class, so the tag supplies it for Bind. Unlike
    // CBaseDlg::OnScroll, these handlers don't skip the event.
    for (const wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
            if (event.GetOrientation() == wxVERTICAL) ScrollThumbnails(CodeOf(event), event.GetPosition());
        });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxSize client = GetClientSize();
        LayoutThumbnails(client.x, client.y);
    });
    Bind(wxEVT_BUTTON, &CBaseDlg2::OnButton, this);
}

// wx calls this for each child added, so static text gets its colours without the page's help.
// Other controls fail the cast and keep their own.
void CBaseDlg2::AddChild(wxWindowBase* child) {
    wxPanel::AddChild(child);
    if (auto* text = dynamic_cast<wxStaticText*>(child)) {
        const bool tinted = (text->GetWindowStyleFlag() & kTintedStatic) != 0;
        text->SetForegroundColour(*wxBLACK);
        text->SetBackgroundColour(ToColour(tinted ? kThumbFaceTinted : kThumbFaceWhite));
    }
}

bool CBaseDlg2::OnInitDialog() {
    if (!m_Initialised) {
        if (Widgets().empty()) BuildThumbnailGrid(false);
        m_Initialised = 1;
    }
    return true;
}

// Unlike in CBaseDlg, each item gets both a picture and a text button and no separate caption. The
// scroll bar needs no update because its range doesn't depend on the items.
void CBaseDlg2::BuildThumbnailGrid(bool withCaptions) {
    DestroyAll(m_Widgets);
    const std::vector<ThumbnailControls> controls = m_Palette.BuildGrid(withCaptions);
    const auto& items = m_Palette.Items();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ThumbnailWidgets widgets;
        // These pages' pictures always come from their files.
        widgets.picture =
            MakePicture(this, controls[i].command, controls[i].picture, PictureFileBitmap(items[i].imagePath));
        widgets.textButton = MakeTextButton(this, controls[i]);
        m_Widgets.push_back(widgets);
    }
}

void CBaseDlg2::LayoutThumbnails(int width, int height) {
    const std::vector<ThumbRect> pictures = m_Palette.Layout(width, height);
    for (std::size_t i = 0; i < pictures.size() && i < m_Widgets.size(); ++i) {
        if (!m_Widgets[i].picture) continue;
        m_Widgets[i].picture->SetSize(ToRect(pictures[i]));
        m_Widgets[i].picture->Show();
    }
}

// The bar is set again even when nothing moved, which puts the thumb back at the palette's own
// position.
void CBaseDlg2::ScrollThumbnails(ScrollCode code, int value) {
    const int change = m_Palette.Scroll(code, value);
    if (change != 0) ScrollWindow(0, -change);
    UpdateScrollBar();
}

// A thumb of 1 in a range of 101 lets the position run from 0 to 100, whatever the number of
// items.
void CBaseDlg2::UpdateScrollBar() { SetScrollbar(wxVERTICAL, m_Palette.ScrollPosition(), 1, 101); }

void CBaseDlg2::OnButton(wxCommandEvent& event) {
    const int position = m_Palette.ThumbnailOf(event.GetId());
    if (position < 0 || event.GetEventObject() == this) {
        event.Skip();
        return;
    }
    OnThumbnailClick(position);
}

void CBaseDlg2::OnThumbnailClick(int) {}
