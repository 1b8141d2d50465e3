/*
 * Keeps a position inside a range and derives the thumb rectangle from it. Each setter stores its
 * value, clamps the position through Cap and then rebuilds the thumb, which relies on a clamped
 * position.
 */
#include "engine/framework/D3DAppScrollBar.h"

#include <algorithm>

namespace Zelta {

void D3DAppScrollBar::SetTrackRange(std::int32_t start, std::int32_t end) {
    m_nStart = start;
    m_nEnd = end;
    Cap();
    UpdateThumbRect();
}

void D3DAppScrollBar::SetPageSize(std::int32_t pageSize) {
    m_nPageSize = pageSize;
    Cap();
    UpdateThumbRect();
}

void D3DAppScrollBar::SetTrackPos(std::int32_t position) {
    m_nPosition = position;
    Cap();
    UpdateThumbRect();
}

void D3DAppScrollBar::Cap() {
    if (m_nPosition < m_nStart || m_nEnd - m_nStart <= m_nPageSize)
        m_nPosition = m_nStart;
    else if (m_nPosition + m_nPageSize > m_nEnd)
        m_nPosition = m_nEnd - m_nPageSize;
}

void D3DAppScrollBar::UpdateThumbRect() {
    const std::int32_t range = m_nEnd - m_nStart;
    if (range > m_nPageSize) {
        const std::int32_t trackHeight = m_rcTrack.bottom - m_rcTrack.top;
        // With a track 100 high, a range of 50 and a page of 10, the thumb is 20 high; at offset
        // 20 its top lies 20 * 80 / 40 = 40 below the track's top. The thumb is at least 8 high.
        const std::int32_t thumbHeight = std::max(trackHeight * m_nPageSize / range, 8);
        const std::int32_t maxPosition = range - m_nPageSize;
        m_rcThumb.top = m_rcTrack.top + (m_nPosition - m_nStart) * (trackHeight - thumbHeight) / maxPosition;
        m_rcThumb.bottom = m_rcThumb.top + thumbHeight;
        m_bShowThumb = true;
    } else {
        m_rcThumb.bottom = m_rcThumb.top;
        m_bShowThumb = false;
    }
}

}  // namespace Zelta
