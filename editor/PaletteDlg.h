#pragma once
// A thumbnail palette whose clicks go to the game: the track, support and terrain ("Maps")
// palettes. A click on item n calls m_ThumbnailClick with n, or, for a palette whose click record
// says so, with a pointer to {0, n}.
#include <string_view>

#include "editor/BaseDlg.h"
#include "game/EditorCallback.h"

class CPaletteDlg : public CBaseDlg {
public:
    // recordClick: the argument is a terrain palette record instead of the bare position.
    CPaletteDlg(wxWindow* parent, wxWindowID id, bool recordClick = false);

    // Filled by the game; empty until then, when a click does nothing.
    EditorCallback m_ThumbnailClick;

    // A click on item `position`, as its button sends it; the holder's result.
    std::int32_t ClickThumbnail(int position);

protected:
    void OnThumbnailClick(int position) override;

private:
    bool m_RecordClick;
};

// The dialog for a dialog class of the pane table: a CPaletteDlg for the track, support and
// terrain palettes, a plain tool dialog otherwise.
CBaseDlg* CreateToolDialog(wxWindow* parent, wxWindowID id, std::string_view dialogClass);
