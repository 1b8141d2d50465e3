/*
 * Moves an edit box's caret and, when the caret's character would fall outside the text rectangle,
 * shifts the first visible character just far enough to show it.
 */
#include "engine/framework/D3DAppEditBox.h"

namespace Zelta {

void D3DAppEditBox::PlaceCaret(std::int32_t position) {
    m_nCaret = position;
    std::int32_t firstX = 0, x = 0, trailingX = 0;
    m_Buffer.CPtoX(m_nFirstVisible, false, &firstX);
    m_Buffer.CPtoX(position, false, &x);
    if (position == m_Buffer.GetTextSize())
        trailingX = x;
    else
        m_Buffer.CPtoX(position, true, &trailingX);

    if (x < firstX) {
        m_nFirstVisible = position;
    } else if (trailingX > firstX + (m_rcText.right - m_rcText.left)) {
        // With firstX 0, a width of 100 and trailingX 130, left is 30. A character starting at 24
        // would be cut off, so the view starts at the next one.
        const std::int32_t left = trailingX - (m_rcText.right - m_rcText.left);
        std::int32_t character = 0;
        bool trailing = false;
        m_Buffer.XtoCP(left, &character, &trailing);
        std::int32_t characterX = 0;
        m_Buffer.CPtoX(character, false, &characterX);
        m_nFirstVisible = characterX < left ? character + 1 : character;
    }
}

}  // namespace Zelta
