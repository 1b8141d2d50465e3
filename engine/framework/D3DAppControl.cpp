/*
 * Keeps the dialog's static focus and press pointers, the bounding boxes and the radio groups in
 * step with the controls.
 */
#include "engine/framework/D3DAppControl.h"

#include "engine/framework/D3DAppDialog.h"

namespace Zelta {

// Drops both static pointers so that neither outlives the control.
D3DAppControl::~D3DAppControl() {
    if (D3DAppDialog::s_pControlFocus == this) D3DAppDialog::s_pControlFocus = nullptr;
    if (D3DAppDialog::s_pControlPressed == this) D3DAppDialog::s_pControlPressed = nullptr;
}

void D3DAppControl::UpdateRects() { m_rcBoundingBox = {m_x, m_y, m_x + m_width, m_y + m_height}; }

void D3DAppRadioButton::SetChecked(bool checked, bool clearGroup, bool fromInput) {
    // The group is cleared before the mark is set, else the clearing could undo this button's own
    // mark.
    if (checked && clearGroup && m_pDialog) m_pDialog->ClearRadioButtonGroup(m_nButtonGroup);
    m_bChecked = checked;
    if (m_pDialog) m_pDialog->SendEvent(0x0401, fromInput, this);
}

}  // namespace Zelta
