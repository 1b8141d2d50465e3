#pragma once
// The "Animation Library" pane's dialog: the library page above a roll-up whose one page,
// "Properties", holds the animation values. The roll-up appears at the first initialisation with
// a scene.
#include "editor/tools/LibraryToolDlg.h"

class CRollupCtrl;
class CAnimationPropertiesDlg;

class CAnimationDlg : public CLibraryToolDlg {
public:
    static constexpr int kRollupTop = 670, kRollupWidth = 222, kRollupHeight = 1232 - 670;

    CAnimationDlg(wxWindow* parent, wxWindowID id);

    CRollupCtrl* Rollup() const { return m_Rollup; }
    CAnimationPropertiesDlg* PropertiesPage() const { return m_Properties; }

protected:
    void SetUp() override;
    void RefreshPages() override;

private:
    CRollupCtrl* m_Rollup = nullptr;
    CAnimationPropertiesDlg* m_Properties = nullptr;
};
