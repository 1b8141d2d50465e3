#pragma once
// A library palette: the items of one library folder as a thumbnail palette (its thumbnails come
// with the library contents). A library pane holds one for its system folder and one for each
// custom folder and sub-folder.
#include <cstdint>
#include <string>

#include "editor/BaseDlg.h"

class CEntityDlg : public CBaseDlg {
public:
    // kind: the library kind (3 trains, 10 most libraries, 11 build sets, 12 parks, 0 the tree
    // library); subLibrary: the custom folder's last path component, empty for the main palette.
    CEntityDlg(wxWindow* parent, wxWindowID id, std::int32_t kind, std::wstring subLibrary);

    std::int32_t GetKind() const { return m_Kind; }
    void SetKind(std::int32_t kind) { m_Kind = kind; }
    const std::wstring& GetSubLibraryName() const { return m_SubLibrary; }

private:
    std::int32_t m_Kind;
    std::wstring m_SubLibrary;
};
