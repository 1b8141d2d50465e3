#pragma once
// A dialog: its controls, fonts and the callback its controls' events go to. The control that
// has the keyboard focus and the control being pressed are program-wide.
#include <functional>
#include <memory>
#include <vector>

#include "engine/framework/D3DAppControl.h"
#include "engine/framework/D3DAppDialogResourceManager.h"

namespace Zelta {

enum : std::uint32_t { EVENT_COMBOBOX_SELECTION_CHANGED = 0x0201 };

class D3DAppDialog {
public:
    using Callback = std::function<void(std::uint32_t event, std::int32_t id, D3DAppControl* control, void* user)>;

    D3DAppDialog() = default;
    ~D3DAppDialog();
    D3DAppDialog(const D3DAppDialog&) = delete;
    D3DAppDialog& operator=(const D3DAppDialog&) = delete;

    // Takes the control; returns it.
    template <class T>
    T* AddControl(std::unique_ptr<T> control) {
        T* raw = control.get();
        m_Controls.push_back(std::move(control));
        return raw;
    }
    D3DAppControl* GetControl(std::int32_t id) const;
    D3DAppControl* GetControl(std::int32_t id, D3DAppControlType type) const;
    void SetControlEnabled(std::int32_t id, bool enabled);
    void RemoveAllControls();
    HRESULT SetFont(std::uint32_t index, std::int32_t height, std::int32_t weight);
    void SetCallback(Callback callback, void* user = nullptr) {
        m_pCallbackEvent = std::move(callback);
        m_pCallbackEventUserContext = user;
    }
    void SendEvent(std::uint32_t event, bool triggeredByUser, D3DAppControl* control);
    // Radio buttons of a group: all cleared.
    void ClearRadioButtonGroup(std::uint32_t group);
    // Moves the keyboard focus to a control.
    void RequestFocus(D3DAppControl* control);

    bool m_bNonUserEvents = false;
    bool m_bLayoutSet = false;
    Callback m_pCallbackEvent;
    void* m_pCallbackEventUserContext = nullptr;
    D3DAppDialogResourceManager* m_pManager = nullptr;
    std::vector<std::int32_t> m_Fonts;  // indices into the manager's fonts, -1 for none
    std::vector<std::int32_t> m_Textures;

    static D3DAppControl* s_pControlFocus;
    static D3DAppControl* s_pControlPressed;

private:
    std::vector<std::unique_ptr<D3DAppControl>> m_Controls;
};

}  // namespace Zelta
