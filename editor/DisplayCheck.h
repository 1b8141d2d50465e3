#pragma once
// Whether the X display the editor would open (DISPLAY) answers, asked before the toolkit starts
// so that a missing display is reported by its cause.
#include <memory>
#include <string>

// The display's connection, or empty with the reason when there is no display to open. Keep it
// until the toolkit has opened its own: a server with no other client (a bare Xvfb) resets when
// its last client leaves and refuses new ones while it does.
std::shared_ptr<void> HoldXDisplay(std::wstring& reason);
