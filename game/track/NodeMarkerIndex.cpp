/*
 * A call compares the lifetime count before the whole piece list and rebuilds the array on a
 * mismatch; a null piece keeps its slot, so marker i belongs to piece i.
 */
#include "game/track/NodeMarkerIndex.h"

#include "game/track/TrackPiece.h"

const std::vector<Zelta::zeIInstance*>& zeNodeMarkerIndex::Markers(const std::vector<zeGame::zeTrackPiece*>& track) {
    const std::uint64_t lifetimes = zeGame::zeTrackPiece::LifetimeEvents();
    if (m_Built && lifetimes == m_Lifetimes && m_Pieces == track) return m_Markers;
    m_Pieces = track;
    m_Markers.clear();
    m_Markers.reserve(track.size());
    for (zeGame::zeTrackPiece* piece : track)
        m_Markers.push_back(piece ? piece->m_Markers[zeGame::kMarkerNormal] : nullptr);
    m_Lifetimes = lifetimes;
    m_Built = true;
    return m_Markers;
}
