#pragma once
// The "Modify Pivot Point" pane's dialog: the "Pivot Position" group of three fields with arrows.
// The fields keep what is typed or stepped into them; nothing stores or reads them.
#include <array>
#include <cstdint>

#include "editor/BaseDlg.h"

class CUpDownField;

class CPivotDlg : public CBaseDlg {
public:
    enum : int { kGroup = 1109, kEditX = 1111, kEditY = 1112, kEditZ = 1113 };

    CPivotDlg(wxWindow* parent, wxWindowID id);

    // With a scene, the first call makes sure the engine root and the material and mesh managers
    // exist. Always 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    CUpDownField* Field(std::size_t axis) const { return m_Fields.at(axis); }
    bool IsSetUp() const { return m_SetUp != 0; }

private:
    std::uint8_t m_SetUp = 0;
    std::array<CUpDownField*, 3> m_Fields{};
};
