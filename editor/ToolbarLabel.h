#pragma once
// A toolbar button that shows one of the three diffuse colours of the tool state as a coloured
// field. It always looks enabled; a click sends wxEVT_TOOL (== wxEVT_MENU) with its identifier
// up to the frame, which picks the colour and refreshes the labels.
//
// The main frame puts its three labels into the "Materials" toolbar, in this order:
//     for (int i = 0; i < 3; ++i) {
//         m_DiffuseLabels[i] = new CToolbarLabel(materials, kDiffuseLabelCommands[i], m_ToolState, i);
//         materials->AddControl(m_DiffuseLabels[i]);   // wxAuiToolBar or wxToolBar
//     }
// The command is not the window's identifier: wx window identifiers stay below 32767.
// The label reads the colour when it paints: after changing m_ToolState.diffuseColour, Refresh()
// the labels (or the toolbar).
#include <wx/control.h>

#include "game/bridge/EditorToolState.h"

// "Pick Diffuse Color 1" to "3", whose labels show diffuse colours 1 to 3.
inline constexpr int kDiffuseLabelCommands[3] = {42896, 42897, 42898};

class CToolbarLabel : public wxControl {
public:
    // `slot` 0 shows diffuse colour 1, 1 colour 2, anything else colour 3. The tool state must
    // outlive the label.
    CToolbarLabel(wxWindow* parent, int command, const EditorToolState& tools, int slot,
                  const wxSize& size = wxSize(24, 24));

    int GetCommand() const { return m_Command; }

    // Draws the label into `rect` of any device context: the button face, as enabled whatever
    // the label's state, then the colour field, `rect` shrunk by 8 pixels on every side.
    void Draw(wxDC& dc, const wxRect& rect);
    // The field's colour now.
    wxColour GetFieldColour() const;
    // Each component x 255, truncated (and held to 0..255).
    static wxColour FieldColour(const float (&rgba)[4]);

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestClientSize() const override { return m_Size; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    int m_Command;
    const EditorToolState& m_Tools;
    int m_Slot;
    wxSize m_Size;
    bool m_Hover = false;
    bool m_Pressed = false;
};
