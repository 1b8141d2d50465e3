#pragma once
// Pixels as the X server shows them, read from the root window. Reading a window through its own
// client DC is no substitute: under GTK 3 a GL canvas hands back what it showed at its last expose,
// not the frames presented since.
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace editor_test {

// The screen's pixels over `area` (screen coordinates); parts off the screen stay black.
wxImage ReadScreenArea(const wxRect& area);

}  // namespace editor_test
