#pragma once
// The document of the single-document editor. It exists because the view belongs to one; the
// scene lives in the engine and the game, so it holds nothing.
#include <wx/docview.h>

class CZeltaDesignerDoc : public wxDocument {
public:
    CZeltaDesignerDoc() = default;
};
