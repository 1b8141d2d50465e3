#include "game/track/SegmentSplines.h"

#include <algorithm>

#include "game/track/TrackPiece.h"

const std::vector<Zelta::Spline::zeISpline*>& zeSegmentSplines::Of(const std::vector<zeGame::zeTrackPiece*>& track) {
    std::vector<const zeGame::zeTrackPiece*> deleted;
    const bool known = m_Built && zeGame::zeTrackPiece::DeletedSince(m_Deletions, deleted);
    if (known && deleted.empty() && std::equal(track.begin(), track.end(), m_Pieces.begin(), m_Pieces.end()))
        return m_Splines;
    auto gone = [&deleted](const zeGame::zeTrackPiece* piece) {
        return std::find(deleted.begin(), deleted.end(), piece) != deleted.end();
    };

    // The known pieces are met in their old order, with new ones among them and deleted ones left
    // out; a piece at a known address that was deleted since is a new one.
    std::vector<Zelta::Spline::zeISpline*> pieceSplines(track.size(), nullptr);
    std::size_t j = 0;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const zeGame::zeTrackPiece* piece = track[i];
        while (known && j < m_Pieces.size() && m_Pieces[j] != piece && gone(m_Pieces[j])) ++j;
        const bool same = known && j < m_Pieces.size() && m_Pieces[j] == piece;
        if (same && !gone(piece))
            pieceSplines[i] = m_PieceSplines[j];
        else if (piece)
            pieceSplines[i] = piece->m_SegmentSpline;
        if (same) ++j;
    }
    m_Pieces.assign(track.begin(), track.end());
    m_PieceSplines = std::move(pieceSplines);
    m_Splines.clear();
    for (Zelta::Spline::zeISpline* spline : m_PieceSplines)
        if (spline) m_Splines.push_back(spline);
    m_Deletions = zeGame::zeTrackPiece::Deletions();
    m_Built = true;
    return m_Splines;
}
