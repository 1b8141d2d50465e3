#pragma once
// Whether the X display the editor would open (DISPLAY) answers, asked before the toolkit starts
// so that a missing display is reported by its cause.
#include <string>

// False with the reason when there is no display to open.
bool CheckXDisplay(std::wstring& reason);
