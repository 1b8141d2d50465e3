/*
 * Lays out, draws and runs a set of tool buttons and embedded controls. Items are gathered first;
 * Realize or SetColumns then computes their rectangles, tells the wxAuiManager the new size and
 * repaints. The geometry comes from the row or column palette functions, fed with the items'
 * shapes. Hover and pressed are indexes into the item list, kept by the mouse handlers and read by
 * OnPaint, and a full click ends in a wxEVT_TOOL event. UpdateWindowUI asks the event handlers for
 * the enabled and checked states.
 */
#include "editor/ToolsPalette.h"

#include <algorithm>

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/renderer.h>
#include <wx/settings.h>

CToolsPalette::CToolsPalette(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& toolSize)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_Title(title), m_ToolSize(toolSize) {
    SetName(title);
    SetLabel(title);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_Size = CalcSize();
    Bind(wxEVT_PAINT, &CToolsPalette::OnPaint, this);
    Bind(wxEVT_MOTION, &CToolsPalette::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CToolsPalette::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CToolsPalette::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CToolsPalette::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CToolsPalette::OnLeftUp, this);
}

void CToolsPalette::AddTool(int id, const wxBitmapBundle& bitmap, const wxString& shortHelp, wxItemKind kind) {
    Item item;
    item.id = id;
    item.bitmap = bitmap;
    item.help = shortHelp;
    // Kinds other than check, radio included, behave as plain buttons.
    item.kind = kind == wxITEM_CHECK ? wxITEM_CHECK : wxITEM_NORMAL;
    m_Items.push_back(item);
}

void CToolsPalette::AddControl(wxWindow* control) {
    if (!control) return;
    // Item positions are relative to the palette, so the control must be its child.
    if (control->GetParent() != this) control->Reparent(this);
    Item item;
    item.id = control->GetId();
    item.control = control;
    m_Items.push_back(item);
}

void CToolsPalette::ClearTools() {
    // Both indexes must go with the items they point at, or the next mouse event could read past
    // the list. Embedded controls are not destroyed here.
    m_Items.clear();
    m_Hover = -1;
    m_Pressed = -1;
}

void CToolsPalette::Realize() {
    // Locations come first because TellManager passes on the m_Size they set. Tools added since
    // the last layout have no place until this runs.
    AdjustLocations();
    TellManager();
    Refresh();
}

void CToolsPalette::SetColumns(int columns) {
    m_Columns = std::max(columns, 1);
    AdjustLocations();
    TellManager();
    Refresh();
}

PaletteMetrics CToolsPalette::Metrics() const { return {m_Columns, m_ToolSize.x, m_ToolSize.y}; }

// A control gives its present width, so resizing one calls for a new layout.
std::vector<PaletteItem> CToolsPalette::Shapes() const {
    std::vector<PaletteItem> shapes;
    shapes.reserve(m_Items.size());
    for (const Item& item : m_Items)
        shapes.push_back({item.control ? item.control->GetSize().x : m_ToolSize.x, item.control != nullptr});
    return shapes;
}

wxSize CToolsPalette::CalcSize() {
    std::vector<PaletteItem> shapes = Shapes();
    const PaletteSize size =
        m_StandardLayout ? RowPaletteSize(Metrics(), shapes) : ColumnPaletteSize(Metrics(), shapes);
    return {size.width, size.height};
}

void CToolsPalette::AdjustLocations() {
    std::vector<PaletteItem> shapes = Shapes();
    // The column size first: it sets the wrap marks the placement follows.
    const PaletteSize size =
        m_StandardLayout ? RowPaletteSize(Metrics(), shapes) : ColumnPaletteSize(Metrics(), shapes);
    const std::vector<PaletteRect> rects = m_StandardLayout ? RowPaletteLocations(Metrics(), shapes, 0, 0)
                                                            : ColumnPaletteLocations(Metrics(), shapes, 0, 0);
    m_Size = wxSize(size.width, size.height);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const PaletteRect& r = rects[i];
        Item& item = m_Items[i];
        // The palette rectangles end one past the last pixel, while both of wxRect's points lie
        // inside: left 0 and right 24 make pixels 0 to 23, a width of 24.
        item.rect = wxRect(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1));
        if (item.control) {
            // Centred in its row, at its own height.
            const int height = item.control->GetSize().y;
            item.control->Move(r.left, r.top + (r.bottom - r.top - height) / 2);
        }
    }
    // wxWidgets caches the best size, so without this the old one would stay in use.
    InvalidateBestSize();
    SetMinSize(m_Size);
}

void CToolsPalette::TellManager() {
    wxAuiManager* manager = wxAuiManager::GetManager(this);
    if (!manager) return;
    wxAuiPaneInfo& pane = manager->GetPane(this);
    // GetPane answers with an invalid pane when the manager does not hold this window.
    if (!pane.IsOk()) return;
    pane.BestSize(m_Size).MinSize(m_Size);
    if (pane.IsFloating()) {
        // A floating palette's frame fits the palette (and its gripper) whenever the layout
        // changes; the manager would keep the frame's first size.
        wxSize size = m_Size;
        if (pane.HasGripper()) {
            const int gripper = manager->GetArtProvider()->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
            (pane.HasGripperTop() ? size.y : size.x) += gripper;
        }
        pane.FloatingSize(wxDefaultSize);
        if (pane.frame) {
            // The old minimum must go first, or it could keep the frame from shrinking with a
            // smaller palette.
            pane.frame->SetSizeHints(wxDefaultSize);
            pane.frame->SetClientSize(size);
            pane.frame->SetMinClientSize(size);
            // GetSize is the outer size, borders and title included, unlike the client size set
            // above.
            pane.FloatingSize(pane.frame->GetSize());
        }
    }
    // Changes to the pane take effect on screen only through Update.
    manager->Update();
}

wxSize CToolsPalette::DoGetBestClientSize() const { return m_Size; }

CToolsPalette::Item* CToolsPalette::Find(int id) {
    for (Item& item : m_Items)
        if (item.id == id) return &item;
    return nullptr;
}

const CToolsPalette::Item* CToolsPalette::Find(int id) const {
    for (const Item& item : m_Items)
        if (item.id == id) return &item;
    return nullptr;
}

wxRect CToolsPalette::GetToolRect(int id) const {
    const Item* item = Find(id);
    return item ? item->rect : wxRect();
}

void CToolsPalette::EnableTool(int id, bool enable) {
    Item* item = Find(id);
    // Equal states return early, so the repeated calls from UpdateWindowUI cause no needless
    // repaints.
    if (!item || item->enabled == enable) return;
    item->enabled = enable;
    if (item->control) item->control->Enable(enable);
    RefreshRect(item->rect);
}

bool CToolsPalette::GetToolEnabled(int id) const {
    const Item* item = Find(id);
    return item && item->enabled;
}

void CToolsPalette::ToggleTool(int id, bool checked) {
    Item* item = Find(id);
    // The kind is not tested, so a plain button can be shown checked too. Unlike Click, this sends
    // no event.
    if (!item || item->control || item->checked == checked) return;
    item->checked = checked;
    RefreshRect(item->rect);
}

bool CToolsPalette::GetToolState(int id) const {
    const Item* item = Find(id);
    return item && item->checked;
}

void CToolsPalette::UpdateWindowUI(long flags) {
    wxControl::UpdateWindowUI(flags);
    for (Item& item : m_Items) {
        if (item.control) continue;
        wxUpdateUIEvent event(item.id);
        event.SetEventObject(this);
        // Without a handler the tool keeps its state. A handler may set just one of the two
        // states, and the tests below leave the other as it is.
        if (!HandleWindowEvent(event)) continue;
        if (event.GetSetEnabled()) EnableTool(item.id, event.GetEnabled());
        if (event.GetSetChecked()) ToggleTool(item.id, event.GetChecked());
    }
}

// Gives an index, not an identifier, or -1. Disabled tools count as hits and so still show their
// help.
int CToolsPalette::HitTest(const wxPoint& point) const {
    for (std::size_t i = 0; i < m_Items.size(); ++i)
        if (!m_Items[i].control && m_Items[i].rect.Contains(point)) return static_cast<int>(i);
    return -1;
}

void CToolsPalette::Click(Item& item) {
    if (item.kind == wxITEM_CHECK) {
        // The state flips before the event goes out, so the handler's GetInt() is the new state, 1
        // or 0.
        item.checked = !item.checked;
        RefreshRect(item.rect);
    }
    wxCommandEvent event(wxEVT_TOOL, item.id);
    event.SetEventObject(this);
    event.SetInt(item.checked ? 1 : 0);
    HandleWindowEvent(event);
}

void CToolsPalette::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    wxRendererNative& renderer = wxRendererNative::Get();
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const Item& item = m_Items[i];
        if (item.control) continue;
        int flags = 0;
        if (!item.enabled) flags |= wxCONTROL_DISABLED;
        // A held button looks pressed only while the pointer is on it: dragging off lifts it, and
        // coming back presses it again.
        if (item.checked || (static_cast<int>(i) == m_Pressed && m_Pressed == m_Hover)) flags |= wxCONTROL_PRESSED;
        if (static_cast<int>(i) == m_Hover && item.enabled) flags |= wxCONTROL_CURRENT;
        // An idle, unchecked tool gets no button face, just its bitmap.
        if (flags & (wxCONTROL_PRESSED | wxCONTROL_CURRENT)) renderer.DrawPushButton(this, dc, item.rect, flags);
        if (!item.bitmap.IsOk()) continue;
        wxBitmap bitmap = item.bitmap.GetBitmapFor(this);
        if (!item.enabled) bitmap = bitmap.ConvertToDisabled();
        const wxSize size = bitmap.GetLogicalSize();
        // Centred: a 16 pixel bitmap in a 24 pixel tool starts 4 pixels in.
        dc.DrawBitmap(bitmap, item.rect.x + (item.rect.width - size.x) / 2,
                      item.rect.y + (item.rect.height - size.y) / 2, true);
    }
}

void CToolsPalette::OnMotion(wxMouseEvent& event) {
    const int hover = HitTest(event.GetPosition());
    if (hover == m_Hover) return;
    if (m_Hover >= 0) RefreshRect(m_Items[m_Hover].rect);
    m_Hover = hover;
    if (hover >= 0) {
        RefreshRect(m_Items[hover].rect);
        // The palette is one window with one tooltip, so the text has to follow the tool under the
        // pointer.
        SetToolTip(m_Items[hover].help);
    } else {
        UnsetToolTip();
    }
}

void CToolsPalette::OnLeave(wxMouseEvent&) {
    if (m_Hover >= 0) RefreshRect(m_Items[m_Hover].rect);
    m_Hover = -1;
    UnsetToolTip();
}

void CToolsPalette::OnLeftDown(wxMouseEvent& event) {
    const int hit = HitTest(event.GetPosition());
    m_Pressed = hit >= 0 && m_Items[hit].enabled ? hit : -1;
    // Setting the hover here too makes the button look pressed at once, even if no motion event
    // came first.
    m_Hover = hit;
    if (m_Pressed >= 0) RefreshRect(m_Items[m_Pressed].rect);
}

void CToolsPalette::OnLeftUp(wxMouseEvent& event) {
    const int pressed = m_Pressed;
    // Cleared before Click, so the press is already over when the event's handler runs; the local
    // copy keeps the index for the test below.
    m_Pressed = -1;
    if (pressed < 0) return;
    RefreshRect(m_Items[pressed].rect);
    // A click is a press and a release on the same enabled button.
    if (HitTest(event.GetPosition()) == pressed && m_Items[pressed].enabled) Click(m_Items[pressed]);
}
