/*
 * Picks a route from the input kind and a state snapshot; the first matching rule wins.
 */
#include "editor/InputRouting.h"

InputRoute RouteInput(InputKind kind, const InputState& state) {
    if (kind == InputKind::Wheel && state.viewUsable) {
        if (!state.focusOnView) return InputRoute::FocusViewAndSwallow;
        if (!state.mouseOverView) return InputRoute::Swallow;
    }
    // Must precede the swallowing rule; docked accelerators match neither and reach Default.
    if (kind == InputKind::KeyDown && state.viewUsable && state.appActive && state.menuAccelerator &&
        state.focusFloating && !state.textInputActive && !state.textBoxFocused)
        return InputRoute::RunOnFrame;
    // Under a modal dialog the keys are the dialog's (Escape, Enter, its buttons).
    if (kind == InputKind::KeyDown && state.viewUsable && state.appActive && !state.textInputActive &&
        !state.textBoxFocused && !state.menuAccelerator)
        return InputRoute::Swallow;
    return InputRoute::Default;
}
