#pragma once
// A one-line text field: its buffer, caret, selection start and first visible character.
#include "engine/framework/D3DAppControl.h"
#include "engine/framework/D3DAppTextBuffer.h"

namespace Zelta {

class D3DAppEditBox final : public D3DAppControl {
public:
    D3DAppEditBox(D3DAppDialog* dialog, std::int32_t id) : D3DAppControl(dialog, id, D3DAPPCONTROL_EDITBOX) {}

    bool CanHaveFocus() const override { return m_bVisible && m_bEnabled; }
    // Keeps the caret inside the visible part of the text.
    void PlaceCaret(std::int32_t position);

    D3DAppTextBuffer m_Buffer;
    sys::gfx::Rect m_rcText;
    std::int32_t m_nCaret = 0, m_nSelStart = 0, m_nFirstVisible = 0;
};

}  // namespace Zelta
