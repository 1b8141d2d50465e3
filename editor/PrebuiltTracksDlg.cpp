/*
 * Shows a list of tracks as a thumbnail palette and answers a click at a position with the number
 * stored for that track, which differs from the position once an earlier track file is missing.
 */
#include "editor/PrebuiltTracksDlg.h"

CPrebuiltTracksDlg::CPrebuiltTracksDlg(wxWindow* parent, wxWindowID id) : CEntityDlg(parent, id, 3, L"") {}

void CPrebuiltTracksDlg::SetTracks(std::vector<PrebuiltTrack> tracks) {
    m_Tracks = std::move(tracks);
    std::vector<std::wstring> pictures, captions;
    for (const PrebuiltTrack& track : m_Tracks) {
        pictures.push_back(track.picture);
        captions.push_back(track.caption);
    }
    Thumbnails().clear();
    SetLibraryItems(pictures, captions, {});
}

void CPrebuiltTracksDlg::OnThumbnailClick(int position) {
    // A position outside the list, or a click before onChoose is set, is ignored.
    if (position >= 0 && static_cast<std::size_t>(position) < m_Tracks.size() && onChoose)
        onChoose(m_Tracks[static_cast<std::size_t>(position)].number);
}

void CPrebuiltTracksDlg::BuildThumbnailList(bool) { BuildThumbnailGrid(true); }
