#pragma once
// A person's input on the editor started in process (EditorAppHarness.h): the pointer through XTest
// straight away, menu items chosen from the menu bar with the pointer (GTK says where each item is
// on the screen, and where a pane's own toolbar has its tools), and the buttons of the action
// table's toolbars and palettes clicked.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#undef Success
#undef None
#undef Status
#undef Bool

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/minifram.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/OptionsDlg.h"
#include "editor/ToolbarLabel.h"
#include "editor/ToolsPalette.h"
#include "tests/editor/EditorAppHarness.h"

namespace editor_test {

// A GTK widget's centre on the screen: its allocation is relative to the window it draws in.
inline std::optional<wxPoint> ScreenCentre(GtkWidget* widget) {
    if (!widget || !gtk_widget_get_mapped(widget)) return std::nullopt;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return std::nullopt;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    return wxPoint(x + allocation.x + allocation.width / 2, y + allocation.y + allocation.height / 2);
}

inline wxPoint WindowCentre(const wxWindow* window, const wxRect& rect) {
    return window->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
}

// The toolkit's events until the condition holds; false after `seconds` and at least a hundred
// frames (which take long where the machine draws slowly).
inline bool WaitFor(const std::function<bool()>& condition, int seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int frames = 0; !condition();) {
        if (frames >= 100 && std::chrono::steady_clock::now() > end) return false;
        if (editor_test::PumpEvents()) ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The pointer through XTest straight away (the toolkit's simulator waits a fixed while after
// each step, which over some four hundred clicks adds up to minutes).
inline Display* Pointer() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
inline void Settle() {
    for (int i = 0; i < 4; ++i) {
        editor_test::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
inline void MoveTo(const wxPoint& at) {
    XTestFakeMotionEvent(Pointer(), -1, at.x, at.y, 0);
    XSync(Pointer(), False);
    Settle();
}
inline void Click(const wxPoint& at) {
    MoveTo(at);
    XTestFakeButtonEvent(Pointer(), 1, True, 0);
    XTestFakeButtonEvent(Pointer(), 1, False, 0);
    XSync(Pointer(), False);
    Settle();
}

// The vertical scroll bar GTK shows beside a window's client area (a wxScrolledWindow, or a
// window that keeps a bar of its own); none while it has none shown.
inline GtkRange* VerticalScrollBar(wxWindow* window) {
    GtkWidget* frame = window ? window->GetHandle() : nullptr;
    if (!frame || !GTK_IS_SCROLLED_WINDOW(frame)) return nullptr;
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(frame));
    return bar && gtk_widget_get_mapped(bar) ? GTK_RANGE(bar) : nullptr;
}

// A GTK range (a scroll bar, a slider's scale) on the screen: its widget's top left corner and
// width, its trough relative to that corner, its slider's start and end along it.
struct RangeGeometry {
    wxPoint origin;
    int width = 0;
    GdkRectangle trough{};
    int sliderStart = 0, sliderEnd = 0;
};
inline RangeGeometry GeometryOf(GtkRange* range) {
    RangeGeometry g;
    GtkWidget* widget = GTK_WIDGET(range);
    gtk_range_get_range_rect(range, &g.trough);
    gtk_range_get_slider_range(range, &g.sliderStart, &g.sliderEnd);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
    g.origin = wxPoint(originX + allocation.x, originY + allocation.y);
    g.width = allocation.width;
    return g;
}

// Where a vertical scroll bar's slider and trough lie on the screen.
struct ScrollBarPlace {
    wxPoint sliderCentre;
    int troughTop = 0, troughBottom = 0, sliderTop = 0, sliderBottom = 0;
};
inline ScrollBarPlace PlaceOf(GtkRange* range) {
    const RangeGeometry g = GeometryOf(range);
    const int top = g.origin.y;
    return {wxPoint(g.origin.x + g.width / 2, top + (g.sliderStart + g.sliderEnd) / 2), top + g.trough.y,
            top + g.trough.y + g.trough.height, top + g.sliderStart, top + g.sliderEnd};
}

// Drags the slider of the window's vertical scroll bar with the pointer until the bar stands
// within `near` of `wanted` (in the bar's own units), as a person does; false when the window
// shows no bar or the slider does not get there.
inline bool DragScrollBar(wxWindow* window, double wanted, double near = 0.5) {
    GtkRange* range = VerticalScrollBar(window);
    if (!range) return false;
    GtkAdjustment* adjustment = gtk_range_get_adjustment(range);
    const double travel = gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    wanted = std::clamp(wanted, 0.0, std::max(0.0, travel));
    for (int attempt = 0; attempt < 4; ++attempt) {
        const double value = gtk_adjustment_get_value(adjustment);
        if (std::abs(value - wanted) <= near) return true;
        const ScrollBarPlace place = PlaceOf(range);
        const int room = std::max(1, (place.troughBottom - place.troughTop) - (place.sliderBottom - place.sliderTop));
        const double pixels = (wanted - value) / std::max(1.0, travel) * room;
        const wxPoint from = place.sliderCentre;
        const wxPoint to(from.x, from.y + static_cast<int>(std::lround(pixels)));
        MoveTo(from);
        XTestFakeButtonEvent(Pointer(), 1, True, 0);
        XSync(Pointer(), False);
        Settle();
        for (int step = 1; step <= 4; ++step) MoveTo(wxPoint(from.x, from.y + (to.y - from.y) * step / 4));
        XTestFakeButtonEvent(Pointer(), 1, False, 0);
        XSync(Pointer(), False);
        Settle();
    }
    return std::abs(gtk_adjustment_get_value(adjustment) - wanted) <= near;
}

// Scrolls the scrolled body `window` lies in so that it stands near the body's top, as a person
// does: by dragging the slider of the body's scroll bar with the pointer. (A wheel turned over a
// tool pane goes to the 3-D view, not to the pane.) False when the body has no scroll bar to drag
// or the slider does not get there.
inline bool ScrollToShow(wxScrolledWindow* body, wxWindow* window) {
    GtkRange* range = VerticalScrollBar(body);
    if (!range) return false;
    // The bar counts in the body's scroll units.
    int unitX = 1, unitY = 1;
    body->GetScrollPixelsPerUnit(&unitX, &unitY);
    unitY = std::max(1, unitY);
    const double top = gtk_adjustment_get_value(gtk_range_get_adjustment(range)) * unitY +
                       body->ScreenToClient(window->GetScreenPosition()).y;
    return DragScrollBar(body, (top - 30.0) / unitY, std::max(1.0, 12.0 / unitY));
}

// A click with the pointer in the trough of the window's vertical scroll bar, `below` pixels under
// the slider's end (above its start when negative); false when the window shows no bar or the
// trough has no room there.
inline bool ClickScrollTrough(wxWindow* window, int below) {
    GtkRange* range = VerticalScrollBar(window);
    if (!range) return false;
    const ScrollBarPlace place = PlaceOf(range);
    const int y = below >= 0 ? place.sliderBottom + below : place.sliderTop + below;
    if (y <= place.troughTop || y >= place.troughBottom) return false;
    // An overlay bar widens under the pointer before it takes clicks.
    MoveTo(wxPoint(place.sliderCentre.x, y));
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
         std::chrono::steady_clock::now() < until;)
        Settle();
    Click(wxPoint(place.sliderCentre.x, y));
    Settle();
    return true;
}

// A key pressed and let go through XTest, with a couple of frames after it.
inline void PressKey(KeySym key) {
    Display* display = Pointer();
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    Settle();
    InProcessEditor::Pump(2);
}

// The screen centre of a toolkit toolbar's tool (a GTK tool item); none while it is not shown.
inline std::optional<wxPoint> ToolCentre(wxToolBar* toolbar, int id) {
    const int position = toolbar ? toolbar->GetToolPos(id) : wxNOT_FOUND;
    if (position == wxNOT_FOUND) return std::nullopt;
    // The toolkit's toolbar may sit in a box of its own.
    GtkWidget* widget = toolbar->GetHandle();
    if (widget && !GTK_IS_TOOLBAR(widget) && GTK_IS_BIN(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!widget || !GTK_IS_TOOLBAR(widget)) return std::nullopt;
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(widget), position);
    return item ? ScreenCentre(GTK_WIDGET(item)) : std::nullopt;
}

// Clicks the menu bar's title and the item through the submenus the path names, opening each
// submenu by hovering over its item (or, quicker, by Right once it is under the pointer); false
// when a menu or item is not there or not shown.
inline ::testing::AssertionResult ChooseMenuItem(const Action& action, bool hover = false) {
    wxMenuBar* bar = InProcessEditor::Frame()->GetMenuBar();
    const std::vector<std::wstring> path = MenuPath(action);
    const int top = bar->FindMenu(wxMenuItem::GetLabelText(path[0]));
    if (top == wxNOT_FOUND) return ::testing::AssertionFailure() << "no menu " << wxString(path[0]);
    wxMenu* menu = bar->GetMenu(static_cast<size_t>(top));
    const std::optional<wxPoint> title = ScreenCentre(menu->m_owner);
    if (!title) return ::testing::AssertionFailure() << "the menu bar's title is not shown";
    Click(*title);
    if (!WaitFor([&] { return gtk_widget_get_mapped(menu->m_menu); }))
        return ::testing::AssertionFailure() << "the menu did not open";
    wxUIActionSimulator input;
    for (std::size_t level = 1; level < path.size(); ++level) {
        wxMenuItem* sub = nullptr;
        for (wxMenuItem* item : menu->GetMenuItems())
            if (item->IsSubMenu() && item->GetItemLabel() == path[level]) sub = item;
        if (!sub) return ::testing::AssertionFailure() << "no submenu " << wxString(path[level]);
        const std::optional<wxPoint> at = ScreenCentre(sub->GetMenuItem());
        if (!at) return ::testing::AssertionFailure() << "submenu item not shown";
        MoveTo(*at);
        if (!hover) input.Char(WXK_RIGHT);
        menu = sub->GetSubMenu();
        if (!WaitFor([&] { return gtk_widget_get_mapped(menu->m_menu); }))
            return ::testing::AssertionFailure() << "the submenu " << wxString(path[level]) << " did not open";
    }
    wxMenuItem* target = nullptr;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator() && item->GetItemLabel() == MenuLabel(action)) target = item;
    if (!target) return ::testing::AssertionFailure() << "no item " << wxString(MenuLabel(action));
    const std::optional<wxPoint> at = ScreenCentre(target->GetMenuItem());
    if (!at) return ::testing::AssertionFailure() << "the item is not shown";
    Click(*at);
    wxMenu* topMenu = bar->GetMenu(static_cast<size_t>(top));
    WaitFor([&] { return !gtk_widget_get_mapped(topMenu->m_menu); });
    InProcessEditor::Pump();
    return ::testing::AssertionSuccess();
}

// The screen point of an action's button on a toolbar or palette, showing the palette first;
// none when the toolbar holds no such button.
inline std::optional<wxPoint> ButtonAt(const Action& action, const ActionPlace& place) {
    wxWindow* window = InProcessEditor::Frame()->GetToolbar(place.toolbar);
    if (!window) return std::nullopt;
    if (!InProcessEditor::Frame()->IsPaneShown(window)) InProcessEditor::Frame()->ShowPane(window, true);
    wxGetTopLevelParent(window)->Raise();
    WaitFor([&] { return window->IsShownOnScreen(); });
    Settle();
    if (auto* palette = dynamic_cast<CToolsPalette*>(window)) {
        const wxRect rect = palette->GetToolRect(action.id);
        if (rect.IsEmpty()) return std::nullopt;
        return WindowCentre(palette, rect);
    }
    if (place.toolbar == L"Materials" && place.position < 3) {
        CToolbarLabel* label = InProcessEditor::Frame()->GetDiffuseLabels()[static_cast<std::size_t>(place.position)];
        return WindowCentre(label, wxRect(label->GetClientSize()));
    }
    auto* toolbar = dynamic_cast<wxAuiToolBar*>(window);
    if (!toolbar) return std::nullopt;
    for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
        wxAuiToolBarItem* item = toolbar->FindToolByIndex(static_cast<int>(i));
        if (item && item->GetKind() != wxITEM_SEPARATOR && item->GetShortHelp() == action.tooltip)
            return WindowCentre(toolbar, toolbar->GetToolRect(item->GetId()));
    }
    return std::nullopt;
}

// Clicks the action's button on that toolbar or palette; false when there is none.
inline ::testing::AssertionResult ClickButton(std::int32_t command, const std::wstring& toolbar) {
    const Action* action = FindAction(command);
    if (!action) return ::testing::AssertionFailure() << "no command " << command;
    for (const ActionPlace& place : action->places)
        if (place.toolbar == toolbar)
            if (const std::optional<wxPoint> at = ButtonAt(*action, place)) {
                Click(*at);
                return ::testing::AssertionSuccess();
            }
    return ::testing::AssertionFailure() << "no button of " << command << " on " << wxString(toolbar);
}

// Opens a drop-down list (a wxChoice or wxComboBox: a GTK combo box) by clicking its arrow and
// clicks its item `index` in the list that drops down: what a person does, so the toolkit decides
// whether a choice is reported.
inline ::testing::AssertionResult ChooseListItem(wxWindow* list, int index) {
    GtkWidget* combo = list ? list->GetHandle() : nullptr;
    if (!combo || !GTK_IS_COMBO_BOX(combo)) return ::testing::AssertionFailure() << "not a drop-down list";
    wxGetTopLevelParent(list)->Raise();
    Settle();
    // A list without an edit field opens wherever it is clicked: its middle, clear of a scroll bar
    // laid over the right edge of the page it is on. One with a field opens by its arrow.
    const wxSize size = list->GetSize();
    const bool field = gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combo));
    Click(list->ClientToScreen(wxPoint(field ? size.x - 8 : size.x / 2, size.y / 2)));
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo));
    GtkWidget* popup = accessible ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) : nullptr;
    if (!popup || !GTK_IS_MENU(popup)) return ::testing::AssertionFailure() << "the list has no drop-down menu";
    if (!WaitFor([&] { return gtk_widget_get_mapped(popup); }))
        return ::testing::AssertionFailure() << "the list did not drop down";
    GList* items = gtk_container_get_children(GTK_CONTAINER(popup));
    GtkWidget* item = static_cast<GtkWidget*>(g_list_nth_data(items, static_cast<guint>(index)));
    g_list_free(items);
    if (!item) return ::testing::AssertionFailure() << "the list has no item " << index;
    // The menu slides into place before its items take pointer input.
    std::optional<wxPoint> at;
    WaitFor([&] { return (at = ScreenCentre(item)).has_value(); });
    if (!at) return ::testing::AssertionFailure() << "item " << index << " is not shown";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    MoveTo(*at);
    Click(*at);
    WaitFor([&] { return !gtk_widget_get_mapped(popup); });
    InProcessEditor::Pump();
    return ::testing::AssertionSuccess();
}

// The pane shown or closed from "View › Tool Panes" with the pointer (its item toggles it), as a
// person opens a pane or makes room for the next one; `inner` is a window the pane shows. Shown,
// it is raised above the frame.
inline ::testing::AssertionResult TogglePaneByMenu(const std::wstring& caption, wxWindow* inner, bool shown) {
    if (!inner) return ::testing::AssertionFailure() << "no pane " << wxString(caption);
    if (inner->IsShownOnScreen() == shown) return ::testing::AssertionSuccess();
    for (const Action& action : Actions())
        if (action.toggles == L"pane:" + caption) {
            ::testing::AssertionResult chosen = ChooseMenuItem(action);
            if (!chosen) return chosen;
            if (!WaitFor([&] { return inner->IsShownOnScreen() == shown; }))
                return ::testing::AssertionFailure() << "the pane " << wxString(caption) << " did not toggle";
            if (shown) wxGetTopLevelParent(inner)->Raise();
            InProcessEditor::Pump(2);
            return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no menu item shows " << wxString(caption);
}
inline ::testing::AssertionResult OpenPaneByMenu(const std::wstring& caption, wxWindow* inner) {
    return TogglePaneByMenu(caption, inner, true);
}
inline ::testing::AssertionResult ClosePaneByMenu(const std::wstring& caption, wxWindow* inner) {
    return TogglePaneByMenu(caption, inner, false);
}

// Clicks the tab of page `index` of a notebook with the pointer (GTK says where its label is);
// where the tabs do not all fit, the bar's arrow towards it turns page by page, as a person does.
// False when the click does not turn to it.
inline ::testing::AssertionResult ClickNotebookTab(wxNotebook* tabs, int index) {
    GtkWidget* widget = tabs ? tabs->GetHandle() : nullptr;
    if (!widget || !GTK_IS_NOTEBOOK(widget)) return ::testing::AssertionFailure() << "not a notebook";
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(widget), index);
    GtkWidget* label = page ? gtk_notebook_get_tab_label(GTK_NOTEBOOK(widget), page) : nullptr;
    wxGetTopLevelParent(tabs)->Raise();
    Settle();
    // A label scrolled out of the bar is not drawn: its centre lies outside the notebook.
    const wxRect bar(tabs->GetScreenPosition(), tabs->GetSize());
    for (int step = 0; step < static_cast<int>(tabs->GetPageCount()); ++step) {
        const std::optional<wxPoint> at = ScreenCentre(label);
        if (at && bar.Contains(*at) && gtk_widget_get_child_visible(label)) break;
        const int current = tabs->GetSelection();
        if (current == index) break;
        const std::optional<wxPoint> shown = ScreenCentre(gtk_notebook_get_tab_label(
            GTK_NOTEBOOK(widget), gtk_notebook_get_nth_page(GTK_NOTEBOOK(widget), current)));
        if (!shown) return ::testing::AssertionFailure() << "the current tab is not shown";
        // The arrows stand at the bar's ends, on the tabs' row.
        Click(wxPoint(index > current ? bar.GetRight() - 8 : bar.x + 8, shown->y));
        if (!WaitFor([&] { return tabs->GetSelection() != current; }))
            return ::testing::AssertionFailure() << "the bar's arrow did not turn the page";
    }
    if (tabs->GetSelection() == index) return ::testing::AssertionSuccess();
    const std::optional<wxPoint> at = ScreenCentre(label);
    if (!at) return ::testing::AssertionFailure() << "the tab " << index << " is not shown";
    Click(*at);
    if (!WaitFor([&] { return tabs->GetSelection() == index; }))
        return ::testing::AssertionFailure() << "the click on tab " << index << " left tab " << tabs->GetSelection();
    InProcessEditor::Pump(1);
    return ::testing::AssertionSuccess();
}

// The value cell of a grid's row clicked, `typed` typed over what it held and Enter pressed.
inline ::testing::AssertionResult TypeIntoGrid(wxPropertyGrid* grid, wxPGProperty* row, const char* typed) {
    if (!grid || !row) return ::testing::AssertionFailure() << "no such row";
    grid->EnsureVisible(row);
    const wxRect rect = grid->GetPropertyRect(row, row);
    const wxPoint cell = grid->CalcScrolledPosition(wxPoint(grid->GetSplitterPosition() + 20, rect.y + rect.height / 2));
    const wxPoint screen = grid->GetPanel()->ClientToScreen(cell);
    if (!wxRect(wxPoint(0, 0), wxGetDisplaySize()).Contains(screen) ||
        !wxRect(grid->GetScreenPosition(), grid->GetClientSize()).Contains(screen))
        return ::testing::AssertionFailure() << "the row is off the screen, at " << screen.x << ", " << screen.y;
    wxGetTopLevelParent(grid)->Raise();
    Settle();
    Click(screen);
    if (!WaitFor([&] { return grid->GetEditorControl() != nullptr; }))
        return ::testing::AssertionFailure() << "the cell's editor did not open";
    Settle();
    wxUIActionSimulator input;
    // All of it selected, however long (a colour's "(255,255,255)"), so the keys replace it. A key
    // the busy server drops is seen in the cell before Enter commits it, and the text typed again.
    auto* field = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    for (int attempt = 0; attempt < 3; ++attempt) {
        input.Char('a', wxMOD_CONTROL);
        input.Text(typed);
        if (!field || WaitFor([&] { return field->GetValue() == wxString(typed); }, 1)) break;
    }
    input.Char(WXK_RETURN);
    Settle();
    return ::testing::AssertionSuccess();
}

// A slider's GTK scale (wxGTK wraps it in a box when the slider shows its limits).
inline GtkRange* ScaleOf(wxWindow* slider) {
    GtkWidget* widget = slider ? slider->GetHandle() : nullptr;
    if (widget && GTK_IS_CONTAINER(widget) && !GTK_IS_RANGE(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        GtkWidget* found = nullptr;
        for (GList* child = children; child && !found; child = child->next)
            if (GTK_IS_RANGE(child->data)) found = GTK_WIDGET(child->data);
        g_list_free(children);
        widget = found;
    }
    return widget && GTK_IS_RANGE(widget) && gtk_widget_get_mapped(widget) ? GTK_RANGE(widget) : nullptr;
}

// Drags a horizontal slider's knob with the pointer towards `wanted`, then, the slider holding the
// focus from the drag, steps the last few units with the arrow keys, as a person lines up a
// knob whose pixels stand for more than one unit; false when it does not get there.
inline ::testing::AssertionResult DragSlider(wxSlider* slider, int wanted) {
    GtkRange* range = ScaleOf(slider);
    if (!range) return ::testing::AssertionFailure() << "the slider is not shown";
    wxGetTopLevelParent(slider)->Raise();
    Settle();
    const double span = std::max(1, slider->GetMax() - slider->GetMin());
    for (int attempt = 0; attempt < 3 && slider->GetValue() != wanted; ++attempt) {
        const RangeGeometry g = GeometryOf(range);
        const int room = std::max(1, g.trough.width - (g.sliderEnd - g.sliderStart));
        const wxPoint from(g.origin.x + (g.sliderStart + g.sliderEnd) / 2,
                           g.origin.y + g.trough.y + g.trough.height / 2);
        const int pixels = static_cast<int>(std::lround((wanted - slider->GetValue()) / span * room));
        MoveTo(from);
        XTestFakeButtonEvent(Pointer(), 1, True, 0);
        XSync(Pointer(), False);
        Settle();
        for (int step = 1; step <= 4; ++step) MoveTo(wxPoint(from.x + pixels * step / 4, from.y));
        XTestFakeButtonEvent(Pointer(), 1, False, 0);
        XSync(Pointer(), False);
        Settle();
    }
    for (int keys = 0; keys < 10 && slider->GetValue() != wanted; ++keys)
        PressKey(slider->GetValue() < wanted ? XK_Right : XK_Left);
    if (slider->GetValue() == wanted) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the slider stands at " << slider->GetValue() << ", not " << wanted;
}

// A click with the pointer at `at` in a control's client area, its window raised first, so the
// toolkit decides what the click reports; then `frames` frames.
inline ::testing::AssertionResult ClickWithin(wxWindow* control, wxPoint at, int frames) {
    if (!control || !control->IsShownOnScreen()) return ::testing::AssertionFailure() << "the control is not shown";
    wxGetTopLevelParent(control)->Raise();
    Settle();
    Click(control->ClientToScreen(at));
    InProcessEditor::Pump(frames);
    return ::testing::AssertionSuccess();
}

// A check box or radio button clicked on its box, at its left end.
inline void ClickCheck(wxWindow* box) { ClickWithin(box, wxPoint(8, box->GetClientSize().y / 2), 1); }

// Opens "Tools › Options" from the menu bar and brings the option check box `id` into sight in
// the pane, made tall enough as a person would drag it; the box, or null when it is not there or
// stays out of sight.
inline wxCheckBox* OptionInSight(int id) {
    constexpr std::int32_t kOptionsCommand = 33013;
    COptionsDlg* options = InProcessEditor::Frame()->GetOptionsDialog();
    if (!options->IsShownOnScreen() && !ChooseMenuItem(*FindAction(kOptionsCommand))) return nullptr;
    if (!InProcessEditor::PumpUntil([&] { return options->IsShownOnScreen(); })) return nullptr;
    auto* box = dynamic_cast<wxCheckBox*>(options->FindWindow(id));
    if (!box) return nullptr;
    if (wxWindow* floating = wxGetTopLevelParent(options); floating != InProcessEditor::Frame())
        floating->SetSize(700, 40, std::max(floating->GetSize().x, 320), 960);
    const bool inSight = InProcessEditor::PumpUntil([&] {
        const wxRect pane = options->GetScreenRect();
        const wxPoint centre = box->GetScreenRect().GetLeftTop() + wxPoint(8, box->GetSize().y / 2);
        return pane.Contains(centre) && centre.y < pane.GetBottom() - 8;
    });
    return inSight ? box : nullptr;
}

// A text field clicked, all it holds selected and `typed` typed over it; the caller leaves it.
inline ::testing::AssertionResult TypeIntoField(wxTextCtrl* field, const char* typed) {
    if (!field || !field->IsShownOnScreen()) return ::testing::AssertionFailure() << "the field is not shown";
    wxGetTopLevelParent(field)->Raise();
    Settle();
    Click(WindowCentre(field, wxRect(field->GetClientSize())));
    if (!WaitFor([&] { return wxWindow::FindFocus() == field; }))
        return ::testing::AssertionFailure() << "the click did not focus the field";
    wxUIActionSimulator input;
    input.Char('a', wxMOD_CONTROL);
    input.Text(typed);
    Settle();
    return ::testing::AssertionSuccess();
}

// A click on the middle of a control (a button, a radio button, a palette's picture).
inline ::testing::AssertionResult ClickControl(wxWindow* control) {
    const wxSize size = control ? control->GetClientSize() : wxSize();
    return ClickWithin(control, wxPoint(size.x / 2, size.y / 2), 0);
}

// A click on an arrow of a wxSpinButton: GTK 3 draws its "-" and "+" side by side, so up is the
// right half's middle and down the left half's.
inline ::testing::AssertionResult ClickSpinArrow(wxWindow* spin, bool up) {
    const wxSize size = spin ? spin->GetClientSize() : wxSize();
    return ClickWithin(spin, wxPoint(up ? size.x * 3 / 4 : size.x / 4, size.y / 2), 0);
}

// Whether the toolkit draws a toolbar's tool as one that takes clicks (a disabled tool is greyed
// and GTK passes it no click).
inline bool ToolShownEnabled(wxToolBar* toolbar, int id) {
    const int position = toolbar ? toolbar->GetToolPos(id) : wxNOT_FOUND;
    GtkWidget* widget = position == wxNOT_FOUND ? nullptr : toolbar->GetHandle();
    if (widget && !GTK_IS_TOOLBAR(widget) && GTK_IS_BIN(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!widget || !GTK_IS_TOOLBAR(widget)) return false;
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(widget), position);
    return item && gtk_widget_is_sensitive(GTK_WIDGET(item));
}

// Drags the vertical scroll bar of a window that moves its children itself (a thumbnail palette)
// until `child` lies wholly in its client area: aimed by the pixels it has to move, and aimed again
// by how far the last drag moved it; false when the window shows no bar or the child stays out.
inline bool DragScrollBarToShow(wxWindow* window, wxWindow* child) {
    const auto top = [&] { return window->ScreenToClient(child->GetScreenPosition()).y; };
    const int slack = (window->GetClientSize().y - child->GetSize().y) / 2;
    const auto shown = [&] { return top() >= 0 && top() <= 2 * slack; };
    if (shown()) return true;
    GtkRange* range = VerticalScrollBar(window);
    if (!range || slack < 0) return false;
    GtkAdjustment* adjustment = gtk_range_get_adjustment(range);
    double perPixel = 1.0;
    for (int attempt = 0; attempt < 4 && !shown(); ++attempt) {
        const double value = gtk_adjustment_get_value(adjustment);
        const int was = top();
        // The child's middle to the client area's.
        DragScrollBar(window, value + (was - slack) * perPixel, std::max(0.5, (slack - 1) * perPixel));
        InProcessEditor::Pump();
        if (top() != was && gtk_adjustment_get_value(adjustment) != value)
            perPixel = std::abs((gtk_adjustment_get_value(adjustment) - value) / (was - top()));
    }
    return shown();
}

// Clicks the close box a floating pane's frame draws at the right of its own small title bar (the
// toolkit's mini frame draws its title itself); fails when `inner` is not in such a frame.
inline ::testing::AssertionResult ClickCloseBox(wxWindow* inner) {
    auto* frame = dynamic_cast<wxMiniFrame*>(inner ? wxGetTopLevelParent(inner) : nullptr);
    if (!frame) return ::testing::AssertionFailure() << "not in a floating frame";
    if (!frame->HasFlag(wxCLOSE_BOX)) return ::testing::AssertionFailure() << "the frame has no close box";
    frame->Raise();
    Settle();
    Click(frame->GetScreenPosition() + wxPoint(frame->GetSize().x - 11, 11));
    InProcessEditor::Pump(2);
    return ::testing::AssertionSuccess();
}

}  // namespace editor_test
