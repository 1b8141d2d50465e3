#pragma once
// The library page of the "Animation Library" and "Joint Library" panes: a column of thumbnail
// buttons over the tiled dialog picture 428, whose rows start (8 x scroll position) mod 128 pixels
// higher so the pattern moves with the scrolling. Nothing fills it yet; a caller that does sets
// m_ThumbnailClick, which a click then calls with the item's index (an empty one does nothing).
#include <cstdint>

#include "editor/BaseDlg.h"
#include "game/bridge/EditorCallback.h"

class wxPaintEvent;

class CLibraryPageDlg : public CBaseDlg2 {
public:
    static constexpr int kBackgroundBitmap = 428;

    CLibraryPageDlg(wxWindow* parent, wxWindowID id);

    EditorCallback m_ThumbnailClick;

    // The first call builds the grid; with a scene the background is loaded once. Ends the refresh
    // of the tool dialogs and repaints.
    bool OnInitDialog() override;
    bool HasBackground() const { return m_BackgroundLoaded != 0; }
    const wxBitmap& GetBackgroundPicture() const { return m_Background; }
    int GetBackgroundPhase() const;

protected:
    void OnThumbnailClick(int position) override;

private:
    void OnPaint(wxPaintEvent& event);

    std::uint8_t m_BackgroundLoaded = 0;
    wxBitmap m_Background;
};
