#pragma once
// The pictures of the editor's buttons, drawn at the size asked for: a pictogram per icon name of
// the action table, on a rounded tile of its family's colour. A name without a pictogram of its
// own gets the tile with the first letters of `fallbackText`.
#include <string>

#include <wx/bmpbndl.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Whether `name` has a pictogram of its own.
bool HasActionIcon(const std::string& name);
wxBitmapBundle ActionIcon(const std::string& name, const wxSize& size, const wxString& fallbackText = {});
