#pragma once
// The framework's dialog controls: the base with its placement, enabled state and focus, and the
// button and radio button. Drawing and message handling belong to the host's toolkit; these keep
// the state the settings dialog's logic reads and writes.
#include <cstdint>

#include "sys/gfx/Types.h"

namespace Zelta {

class D3DAppDialog;

enum D3DAppControlType : std::int32_t {
    D3DAPPCONTROL_BUTTON = 0,
    D3DAPPCONTROL_STATIC = 1,
    D3DAPPCONTROL_CHECKBOX = 2,
    D3DAPPCONTROL_RADIOBUTTON = 3,
    D3DAPPCONTROL_COMBOBOX = 4,
    D3DAPPCONTROL_SLIDER = 5,
    D3DAPPCONTROL_EDITBOX = 6,
    D3DAPPCONTROL_SCROLLBAR = 8,
};

class D3DAppControl {
public:
    D3DAppControl(D3DAppDialog* dialog, std::int32_t id, D3DAppControlType type)
        : m_pDialog(dialog), m_ID(id), m_Type(type) {}
    virtual ~D3DAppControl();
    D3DAppControl(const D3DAppControl&) = delete;
    D3DAppControl& operator=(const D3DAppControl&) = delete;

    virtual bool CanHaveFocus() const { return false; }
    virtual void OnFocusIn() { m_bHasFocus = true; }
    virtual void OnFocusOut() { m_bHasFocus = false; }
    virtual void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual void UpdateRects();

    void SetLocation(std::int32_t x, std::int32_t y) {
        m_x = x;
        m_y = y;
        UpdateRects();
    }
    void SetSize(std::int32_t width, std::int32_t height) {
        m_width = width;
        m_height = height;
        UpdateRects();
    }

    std::int32_t GetID() const { return m_ID; }
    D3DAppControlType GetType() const { return m_Type; }
    bool GetEnabled() const { return m_bEnabled; }
    bool HasFocus() const { return m_bHasFocus; }

    D3DAppDialog* m_pDialog;
    std::int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    sys::gfx::Rect m_rcBoundingBox;
    bool m_bVisible = true, m_bEnabled = true, m_bHasFocus = false;

protected:
    std::int32_t m_ID;
    D3DAppControlType m_Type;
};

class D3DAppButton : public D3DAppControl {
public:
    D3DAppButton(D3DAppDialog* dialog, std::int32_t id, D3DAppControlType type = D3DAPPCONTROL_BUTTON)
        : D3DAppControl(dialog, id, type) {}
    bool CanHaveFocus() const override { return m_bVisible && m_bEnabled; }
};

class D3DAppRadioButton final : public D3DAppButton {
public:
    D3DAppRadioButton(D3DAppDialog* dialog, std::int32_t id, std::uint32_t group)
        : D3DAppButton(dialog, id, D3DAPPCONTROL_RADIOBUTTON), m_nButtonGroup(group) {}
    // Checking one clears the others of its group; a change from input notifies the dialog.
    void SetChecked(bool checked, bool clearGroup = true, bool fromInput = false);
    bool GetChecked() const { return m_bChecked; }
    std::uint32_t GetButtonGroup() const { return m_nButtonGroup; }

private:
    std::uint32_t m_nButtonGroup;
    bool m_bChecked = false;
};

}  // namespace Zelta
