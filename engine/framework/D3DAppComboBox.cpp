/*
 * Holds the item list and selection of a drop-down box. Adding, selecting by index and selecting
 * by data all end in one private notifier, which sends the selection event to the owning dialog,
 * if there is one. Clearing the list sends no event. The scroll bar's track range follows the item
 * count.
 */
#include "engine/framework/D3DAppComboBox.h"

#include <cwchar>

#include "engine/framework/D3DAppDialog.h"

namespace Zelta {

D3DAppComboBox::D3DAppComboBox(D3DAppDialog* dialog, std::int32_t id)
    : D3DAppButton(dialog, id, D3DAPPCONTROL_COMBOBOX), m_ScrollBar(dialog, 0) {}

HRESULT D3DAppComboBox::AddItem(const wchar_t* text, std::uintptr_t data) {
    if (!text) return E_INVALIDARG;
    auto item = std::make_unique<D3DAppComboBoxItem>();
    // Text is cut at 255 characters; wcsnlen stops counting there too, so a longer string isn't
    // walked to its end.
    item->strText.assign(text, wcsnlen(text, 255));
    item->pData = data;
    m_Items.push_back(std::move(item));
    m_ScrollBar.SetTrackRange(0, static_cast<std::int32_t>(m_Items.size()));
    // The first item of an empty list becomes the selection at once, so filling the list sends one
    // event.
    if (m_Items.size() == 1) {
        m_iSelected = 0;
        m_iFocused = 0;
        SelectionChanged();
    }
    return S_OK;
}

void D3DAppComboBox::RemoveAllItems() {
    m_Items.clear();
    m_ScrollBar.SetTrackRange(0, 1);
    m_iSelected = -1;
    m_iFocused = -1;
}

std::int32_t D3DAppComboBox::FindItem(const wchar_t* text) const {
    if (!text) return -1;
    // With duplicate texts the lowest index wins.
    for (std::size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i]->strText == text) return static_cast<std::int32_t>(i);
    return -1;
}

// The index is unsigned, so -1 arrives as a huge value and is refused, leaving the selection as it
// was.
HRESULT D3DAppComboBox::SetSelectedByIndex(std::uint32_t index) {
    if (index >= m_Items.size()) return E_INVALIDARG;
    m_iSelected = m_iFocused = static_cast<std::int32_t>(index);
    SelectionChanged();
    return S_OK;
}

HRESULT D3DAppComboBox::SetSelectedByData(std::uintptr_t data) {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i]->pData == data) {
            m_iSelected = m_iFocused = static_cast<std::int32_t>(i);
            SelectionChanged();
            return S_OK;
        }
    }
    return E_FAIL;
}

std::uintptr_t D3DAppComboBox::GetSelectedData() const {
    if (m_iSelected < 0 || std::size_t(m_iSelected) >= m_Items.size()) return 0;
    return m_Items[std::size_t(m_iSelected)]->pData;
}

void D3DAppComboBox::SelectionChanged() {
    if (m_pDialog) m_pDialog->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, false, this);
}

}  // namespace Zelta
