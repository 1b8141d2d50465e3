/*
 * Turns typed text into the path dialog's width and shows the result.
 */
#include "game/bridge/ToolWindows.h"

#include "sys/os/Text.h"

bool zeIToolWindows::EnterPathWidth(const std::wstring& text) {
    const std::optional<double> width = sys::os::ParseDouble(text);
    // Written as a negated range so that a NaN is refused too.
    if (!width || !(*width >= 1.0 && *width <= 200.0)) return false;
    PathDialogSettings().m_Width = static_cast<float>(*width);
    RefreshPathPropertiesDialog();
    return true;
}
