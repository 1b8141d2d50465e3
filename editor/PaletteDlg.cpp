#include "editor/PaletteDlg.h"

#include "game/EditorArguments.h"

CPaletteDlg::CPaletteDlg(wxWindow* parent, wxWindowID id, bool recordClick)
    : CBaseDlg(parent, id), m_RecordClick(recordClick) {}

std::int32_t CPaletteDlg::ClickThumbnail(int position) {
    if (!m_RecordClick) return m_ThumbnailClick(position);
    // The record lives for the call only, as the handler expects.
    TerrainPaletteRecord record;
    record.index = position;
    return m_ThumbnailClick(reinterpret_cast<std::intptr_t>(&record));
}

void CPaletteDlg::OnThumbnailClick(int position) { ClickThumbnail(position); }

CBaseDlg* CreateToolDialog(wxWindow* parent, wxWindowID id, std::string_view dialogClass) {
    if (dialogClass == "CTrackDlg" || dialogClass == "CSupportDlg" || dialogClass == "CStationDlg" ||
        dialogClass == "CPathDlg")
        return new CPaletteDlg(parent, id);
    if (dialogClass == "CTerrainDlg") return new CPaletteDlg(parent, id, true);
    return new CBaseDlg(parent, id);
}
