/*
 * Fills a palette with thumbnails, paints a background picture behind them and turns a click into
 * a request for the game. Both Set functions store the callback, add thumbnails and extend
 * m_ItemOfThumbnail in step, then build the grid; OnThumbnailClick reads that table back.
 * InitDialog can run before or after them, and loads the picture once a scene table exists.
 */
#include "editor/EntityDlg.h"

#include <wx/dcbuffer.h>

#include "editor/LibraryContents.h"
#include "engine/project/SceneTable.h"

CEntityDlg::CEntityDlg(wxWindow* parent, wxWindowID id, std::int32_t kind, std::wstring subLibrary)
    : CBaseDlg(parent, id), m_Kind(kind), m_SubLibrary(std::move(subLibrary)) {
    SetBackgroundColour(*wxWHITE);
    // wxAutoBufferedPaintDC in OnPaint needs this style, which leaves the whole background to the
    // paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CEntityDlg::OnPaint, this);
    Bind(wxEVT_UPDATE_UI, &CEntityDlg::OnUpdateCommand, this);
    // Scrolling moves the pixels, the picture with them; the whole palette is drawn again so the
    // picture stays at the top. The base scrolls the items.
    for (const wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
            // Skip lets the base scroll the items, and Refresh only queues a repaint, so the
            // picture is drawn after the scroll.
            event.Skip();
            if (event.GetOrientation() == wxVERTICAL) Refresh();
        });
}

int CEntityDlg::SetLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback) {
    m_ThumbnailClick = callback;
    // Only the pointer is kept and each click passes it on, so the caller's vector must outlive
    // its use here.
    m_Files = files;
    // The game binds each palette once; what it appends stays.
    if (files) {
        // Positions and file indices part when a file gives no thumbnail: with file 1 of three
        // unreadable the table gains 0 and 2, so a click at position 1 means item 2.
        const std::vector<int> items = AppendLibraryThumbnails(*files, Thumbnails());
        m_ItemOfThumbnail.insert(m_ItemOfThumbnail.end(), items.begin(), items.end());
    }
    BuildThumbnailGrid(true);
    return 1;
}

int CEntityDlg::SetLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                                const EditorCallback& callback) {
    m_ThumbnailClick = callback;
    for (std::size_t i = 0; i < imagePaths.size() && i < captions.size(); ++i) {
        m_ItemOfThumbnail.push_back(static_cast<int>(i));
        Thumbnails().emplace_back(captions[i], imagePaths[i]);
    }
    BuildThumbnailGrid(true);
    return 1;
}

long CEntityDlg::InitDialog(std::uintptr_t, std::intptr_t) {
    if (!m_Initialised) {
        TransferDataToWindow();
        // The game may bind and build the items before the first initialisation: they keep their captions.
        if (Widgets().empty()) BuildThumbnailList(false);
        m_Initialised = 1;
    }
    if (Zelta::g_SceneTable) {
        if (!m_BackgroundLoaded) {
            m_Background = ResourcePictureBitmap(kBackgroundBitmap);
            m_BackgroundWidth = m_Background.IsOk() ? m_Background.GetWidth() : 0;
            m_BackgroundHeight = m_Background.IsOk() ? m_Background.GetHeight() : 0;
            // Set even when the picture did not load, so a failed load is not tried again.
            m_BackgroundLoaded = 1;
        }
        Refresh();
    }
    return 1;
}

void CEntityDlg::PaintBackground(wxDC& dc) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (m_Background.IsOk()) dc.DrawBitmap(m_Background, 0, 0, true);
}

void CEntityDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(dc);
}

void CEntityDlg::OnUpdateCommand(wxUpdateUIEvent& event) {
    for (const wxWindow* control : GetChildren()) {
        if (control->GetId() == event.GetId()) {
            event.Enable(control->IsEnabled());
            return;
        }
    }
    event.Skip();
}

void CEntityDlg::OnThumbnailClick(int position) {
    // A position beyond the table stands for itself.
    const int item =
        static_cast<std::size_t>(position) < m_ItemOfThumbnail.size() ? m_ItemOfThumbnail[position] : position;
    // The request lives on the stack, so its address is good only until the callback returns.
    zeLibraryRequest request = LibraryClickRequest(m_Kind, item, m_Files);
    m_ThumbnailClick(reinterpret_cast<std::intptr_t>(&request));
}
