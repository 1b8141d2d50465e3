#pragma once
// The "Joint Library" pane's dialog: its library page only.
#include "editor/tools/LibraryToolDlg.h"

class CJointDlg : public CLibraryToolDlg {
public:
    using CLibraryToolDlg::CLibraryToolDlg;
};
