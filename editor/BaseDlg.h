#pragma once
// The bases of the thumbnail palettes, the tool dialogs' common form: a panel that turns its
// items into picture buttons with the command 100 + position, optionally with captions, and
// scrolls them vertically. CBaseDlg lives in a docking pane; the main frame calls InitDialog for
// every tool dialog after each scene change, the first call building the dialog and later ones
// letting a derived dialog refresh. CBaseDlg2 is the same palette on the pages of roll-up controls.
// Where things go is ThumbnailPalette's arithmetic; these classes make and move the controls.
#include <cstdint>
#include <vector>

#include <wx/panel.h>

#include "editor/ThumbnailPalette.h"

class wxBitmapButton;
class wxButton;
class wxStaticText;
class wxScrollWinEvent;
class wxCommandEvent;
class wxInitDialogEvent;

// A palette item's picture as a bitmap; an invalid bitmap when it has none.
wxBitmap ThumbnailBitmap(const zeThumbnail& item);
wxBitmap PictureFileBitmap(const std::wstring& path);
// A compiled-in dialog picture (resource type "Bitmaps"); an invalid bitmap when there is none.
wxBitmap ResourcePictureBitmap(int id);

// The controls made for one item; each may be absent.
struct ThumbnailWidgets {
    wxBitmapButton* picture = nullptr;
    wxStaticText* caption = nullptr;
    wxButton* textButton = nullptr;
};

class CBaseDlg : public wxPanel {
public:
    using zeThumbnail = ::zeThumbnail;

    // composited: the window paints double-buffered; a derived dialog passes false to draw
    // straight to the screen.
    CBaseDlg(wxWindow* parent, wxWindowID id, bool composited = true);
    bool IsComposited() const { return m_Composited != 0; }
    // Always 1.
    virtual long InitDialog(std::uintptr_t wParam, std::intptr_t lParam);
    // A row of pictures, with captions below them when asked.
    virtual void BuildThumbnailList(bool withCaptions);
    // A column of 64-pixel pictures with text buttons; the size every later layout keeps.
    virtual void BuildThumbnailGrid(bool withCaptions);
    virtual void LayoutThumbnails(int width, int height);
    bool IsInitialised() const { return m_Initialised != 0; }

    std::vector<zeThumbnail>& Thumbnails() { return m_Palette.Items(); }
    const ThumbnailPalette& Palette() const { return m_Palette; }
    const std::vector<ThumbnailWidgets>& Widgets() const { return m_Widgets; }
    // A scroll-bar request as the bar sends it.
    void ScrollThumbnails(ScrollCode code, int value);

protected:
    // A click on item `position` (its picture or text button). The base does nothing.
    virtual void OnThumbnailClick(int position);

    std::uint8_t m_Initialised = 0;

private:
    // The dialog-initialisation message: the dialog's own InitDialog with (0, 0).
    void OnInitDialog(wxInitDialogEvent& event);
    void DestroyWidgets();
    void MakeWidgets(const std::vector<ThumbnailControls>& controls);
    void UpdateScrollBar();
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnButton(wxCommandEvent& event);

    ThumbnailPalette m_Palette;
    std::vector<ThumbnailWidgets> m_Widgets;
    std::uint8_t m_Composited;
};

class CBaseDlg2 : public wxPanel {
public:
    // The style bit that puts a page's static text on the tinted face (0xF9F1FD) instead of white;
    // static texts have no vertical alignment of their own, so the bit is free to mark them.
    static constexpr long kTintedStatic = wxALIGN_CENTRE_VERTICAL;

    CBaseDlg2(wxWindow* parent, wxWindowID id);
    // Static texts made on the page get black text on their face colour.
    void AddChild(wxWindowBase* child) override;
    // The first call builds the grid without captions. Returns true.
    virtual bool OnInitDialog();
    virtual void BuildThumbnailGrid(bool withCaptions);
    virtual void LayoutThumbnails(int width, int height);
    bool IsInitialised() const { return m_Initialised != 0; }

    std::vector<zeThumbnail>& Thumbnails() { return m_Palette.Items(); }
    const ThumbnailPalette2& Palette() const { return m_Palette; }
    const std::vector<ThumbnailWidgets>& Widgets() const { return m_Widgets; }
    void ScrollThumbnails(ScrollCode code, int value);

protected:
    virtual void OnThumbnailClick(int position);

    std::uint8_t m_Initialised = 0;

private:
    // The page's bar always spans 0..100, shown from the start so that a person can scroll it.
    void UpdateScrollBar();
    void OnButton(wxCommandEvent& event);

    ThumbnailPalette2 m_Palette;
    std::vector<ThumbnailWidgets> m_Widgets;
};
