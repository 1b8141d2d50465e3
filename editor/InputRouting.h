#pragma once
// Where the application sends mouse-wheel turns and key presses before any window sees them: the
// 3-D view reads the keyboard by polling, so while the editor is active and no text box has the
// focus its key presses stop here (after the keyboard state has taken them); only the menus'
// accelerators (Ctrl+S) go on to the menus, the view's keyboard state having seen them too. A
// wheel turned over another window first takes the focus to the view. A modal dialog keeps both.
// A floating palette or pane is a window of its own that the menus' accelerators would never
// reach: an accelerator pressed there runs its command on the frame.
enum class InputKind { Wheel, KeyDown, Other };
enum class InputRoute { Default, Swallow, FocusViewAndSwallow, RunOnFrame };

struct InputState {
    bool viewUsable = true;  // the view exists and no modal dialog has disabled it
    bool focusOnView = false;
    bool mouseOverView = false;
    bool appActive = true;
    bool textInputActive = false;  // a command or the game's focus check says text is typed
    bool textBoxFocused = false;   // a text control (a property grid's editor too) has the focus
    bool menuAccelerator = false;  // the key is a menu command's accelerator
    bool focusFloating = false;    // the focus is in a floating palette or pane
};

InputRoute RouteInput(InputKind kind, const InputState& state);
