#pragma once
// The Train Library's "Pre-built Tracks" page: a library palette of the pre-built track files,
// each its picture and caption; a click asks for that track.
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/EntityDlg.h"
#include "editor/PrebuiltTracks.h"

class CPrebuiltTracksDlg : public CEntityDlg {
public:
    CPrebuiltTracksDlg(wxWindow* parent, wxWindowID id);

    // Called with the clicked track's number.
    std::function<void(std::int32_t number)> onChoose;

    // The palette's items, in place of what it showed.
    void SetTracks(std::vector<PrebuiltTrack> tracks);
    const std::vector<PrebuiltTrack>& GetTracks() const { return m_Tracks; }

    // Every build of the page shows the captions: they name the tracks.
    void BuildThumbnailList(bool withCaptions) override;

protected:
    void OnThumbnailClick(int position) override;

private:
    std::vector<PrebuiltTrack> m_Tracks;
};
