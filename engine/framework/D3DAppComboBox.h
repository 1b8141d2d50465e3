#pragma once
// A drop-down list of (text, data) items with its scroll bar.
#include <memory>
#include <string>
#include <vector>

#include "engine/framework/D3DAppControl.h"
#include "engine/framework/D3DAppScrollBar.h"

namespace Zelta {

struct D3DAppComboBoxItem {
    std::wstring strText;  // at most 255 characters
    std::uintptr_t pData = 0;
    sys::gfx::Rect rcActive;
    bool bVisible = false;
};

class D3DAppComboBox final : public D3DAppButton {
public:
    D3DAppComboBox(D3DAppDialog* dialog, std::int32_t id);

    // E_INVALIDARG for a null text.
    HRESULT AddItem(const wchar_t* text, std::uintptr_t data);
    void RemoveAllItems();
    std::int32_t FindItem(const wchar_t* text) const;
    bool ContainsItem(const wchar_t* text) const { return FindItem(text) >= 0; }
    HRESULT SetSelectedByIndex(std::uint32_t index);
    HRESULT SetSelectedByData(std::uintptr_t data);
    // Null (0) when nothing is selected.
    std::uintptr_t GetSelectedData() const;
    std::uint32_t GetNumItems() const { return static_cast<std::uint32_t>(m_Items.size()); }
    const D3DAppComboBoxItem* GetItem(std::uint32_t index) const {
        return index < m_Items.size() ? m_Items[index].get() : nullptr;
    }

    std::int32_t m_iSelected = -1, m_iFocused = -1;
    D3DAppScrollBar m_ScrollBar;

private:
    void SelectionChanged();
    std::vector<std::unique_ptr<D3DAppComboBoxItem>> m_Items;
};

}  // namespace Zelta
