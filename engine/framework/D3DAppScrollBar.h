#pragma once
// The scroll bar of a combo box: a position within a range, a page, and the thumb that shows them
// on the track.
#include "engine/framework/D3DAppControl.h"

namespace Zelta {

class D3DAppScrollBar final : public D3DAppControl {
public:
    D3DAppScrollBar(D3DAppDialog* dialog, std::int32_t id) : D3DAppControl(dialog, id, D3DAPPCONTROL_SCROLLBAR) {}

    void SetTrackRange(std::int32_t start, std::int32_t end);
    void SetPageSize(std::int32_t pageSize);
    void SetTrackPos(std::int32_t position);
    void UpdateThumbRect();

    sys::gfx::Rect m_rcTrack, m_rcThumb;
    bool m_bShowThumb = true;
    std::int32_t m_nPosition = 0, m_nPageSize = 1, m_nStart = 0, m_nEnd = 1;

private:
    void Cap();
};

}  // namespace Zelta
