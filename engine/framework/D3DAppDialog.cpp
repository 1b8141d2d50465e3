/*
 * Implements a dialog's control list, font slots and event delivery, together with the font cache
 * that dialogs share. A dialog owns its controls but holds fonts as indices into the manager's
 * cache, so its manager must be set before SetFont can succeed. The focused and pressed controls
 * are static raw pointers shared by all dialogs, so they have to be dropped before the control
 * they point to is destroyed.
 */
#include "engine/framework/D3DAppDialog.h"

#include <algorithm>

#include "sys/os/Text.h"

namespace Zelta {

D3DAppControl* D3DAppDialog::s_pControlFocus = nullptr;
D3DAppControl* D3DAppDialog::s_pControlPressed = nullptr;

std::int32_t D3DAppDialogResourceManager::AddFont(const std::wstring& face, std::int32_t height, std::int32_t weight) {
    // A cached face matches when it starts with the requested one: with "Arial Black" cached, a
    // request for "Arial" at the same height and weight returns that node's index.
    for (std::size_t i = 0; i < m_FontCache.size(); ++i) {
        const D3DAppFontNode& node = *m_FontCache[i];
        if (node.strFace.size() >= face.size() &&
            sys::os::EqualsNoCase(std::wstring_view(node.strFace).substr(0, face.size()), face) &&
            node.nHeight == height && node.nWeight == weight)
            return static_cast<std::int32_t>(i);
    }
    auto node = std::make_unique<D3DAppFontNode>();
    node->strFace = face.substr(0, 259);
    node->nHeight = height;
    node->nWeight = weight;
    m_FontCache.push_back(std::move(node));
    // A device would make the font now; none is ever given.
    return static_cast<std::int32_t>(m_FontCache.size() - 1);
}

sys::gfx::FontRasterizer* D3DAppFontNode::GetMeasuringFont() {
    if (!bMeasuringFontTried) {
        // Set before the attempt, so a face that fails to open is not tried again and later calls
        // return null.
        bMeasuringFontTried = true;
        auto font = std::make_unique<sys::gfx::FontRasterizer>();
        sys::gfx::FontDesc desc;
        desc.face = strFace;
        desc.height = nHeight;
        desc.weight = nWeight > 0 ? static_cast<unsigned>(nWeight) : 0u;
        if (font->Open(desc)) pMeasuringFont = std::move(font);
    }
    return pMeasuringFont.get();
}

D3DAppDialog::~D3DAppDialog() { RemoveAllControls(); }

D3DAppControl* D3DAppDialog::GetControl(std::int32_t id) const {
    for (const auto& c : m_Controls)
        if (c->GetID() == id) return c.get();
    return nullptr;
}

D3DAppControl* D3DAppDialog::GetControl(std::int32_t id, D3DAppControlType type) const {
    for (const auto& c : m_Controls)
        if (c->GetID() == id && c->GetType() == type) return c.get();
    return nullptr;
}

void D3DAppDialog::SetControlEnabled(std::int32_t id, bool enabled) {
    if (D3DAppControl* control = GetControl(id)) control->SetEnabled(enabled);
}

void D3DAppDialog::RemoveAllControls() {
    // These tests read the control's dialog pointer, so they must run before the list is cleared.
    // Focus held by another dialog's control is left alone.
    if (s_pControlFocus && s_pControlFocus->m_pDialog == this) s_pControlFocus = nullptr;
    if (s_pControlPressed && s_pControlPressed->m_pDialog == this) s_pControlPressed = nullptr;
    m_Controls.clear();
}

HRESULT D3DAppDialog::SetFont(std::uint32_t index, std::int32_t height, std::int32_t weight) {
    if (!m_pManager) return E_INVALIDARG;
    // Skipped slots get -1: setting index 2 on an empty list leaves -1, -1 and the new font.
    if (m_Fonts.size() <= index) m_Fonts.resize(index + 1, -1);
    m_Fonts[index] = m_pManager->AddFont(L"Arial", height, weight);
    return S_OK;
}

void D3DAppDialog::SendEvent(std::uint32_t event, bool triggeredByUser, D3DAppControl* control) {
    if (!m_pCallbackEvent) return;
    if (!triggeredByUser && !m_bNonUserEvents) return;
    m_pCallbackEvent(event, control ? control->GetID() : 0, control, m_pCallbackEventUserContext);
}

void D3DAppDialog::ClearRadioButtonGroup(std::uint32_t group) {
    for (const auto& c : m_Controls) {
        if (c->GetType() != D3DAPPCONTROL_RADIOBUTTON) continue;
        auto* radio = static_cast<D3DAppRadioButton*>(c.get());
        if (radio->GetButtonGroup() == group) radio->SetChecked(false, false);
    }
}

void D3DAppDialog::RequestFocus(D3DAppControl* control) {
    if (s_pControlFocus == control || !control || !control->CanHaveFocus()) return;
    // Both handlers run while the static pointer still names the old control. A refused request
    // leaves the present focus as it was.
    if (s_pControlFocus) s_pControlFocus->OnFocusOut();
    control->OnFocusIn();
    s_pControlFocus = control;
}

}  // namespace Zelta
