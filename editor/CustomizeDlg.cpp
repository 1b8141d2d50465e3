/*
 * Edits the toolbar customisation reached through the host. A handler reads the chosen rows, asks
 * the model for the change and, once it is made, calls Changed, which tells the host and then
 * refills the lists from the model. Toolbar, command and button rows carry their identifier as
 * item data, so a choice is read back from the row. The check boxes take a second path, straight
 * to the host's ShowToolbar, and follow its answer on idle. m_Filling is raised while the dialog
 * itself fills lists or sets checks, so that those events are not taken for a person's.
 */
#include "editor/CustomizeDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/ActionIcons.h"
#include "editor/Actions.h"
#include "editor/ToolbarCustomisation.h"
#include "sys/os/ErrorSink.h"

namespace {

constexpr int kIconSize = 16;

// A list of one column that fills its width, without a header.
wxListCtrl* MakeList(wxWindow* parent, const wxSize& size) {
    auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, size,
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_THEME);
    list->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, size.x);
    // Follows the list's width, since a report column keeps its own. Skipping the event leaves the
    // list its normal sizing, and the lower bound of 1 covers a list with no client area.
    list->Bind(wxEVT_SIZE, [list](wxSizeEvent& event) {
        event.Skip();
        list->SetColumnWidth(0, std::max(list->GetClientSize().x, 1));
    });
    return list;
}

long Chosen(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

// Rows out of range are ignored, so callers can pass the -1 from RowOf or the last row of an empty
// list without a test.
void Choose(wxListCtrl* list, long row) {
    if (row < 0 || row >= list->GetItemCount()) return;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
}

long RowOf(const wxListCtrl* list, long data) {
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (static_cast<long>(list->GetItemData(row)) == data) return row;
    return -1;
}

bool Ask(const std::wstring& question) {
    return sys::os::ShowMessage({question, L"Customize", sys::os::MessageIcon::Question,
                                 sys::os::MessageButtons::YesNo}) == sys::os::MessageResult::Yes;
}

}  // namespace

CCustomizeDlg::CCustomizeDlg(wxWindow* parent, ICustomizeHost& host)
    : wxDialog(parent, wxID_ANY, L"Customize", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Host(host) {
    // Every command's picture, by its row in the table, for the command and button lists.
    auto* icons = new wxImageList(kIconSize, kIconSize, true);
    for (const Action& action : Actions())
        icons->Add(ActionIcon(action.icon, wxSize(kIconSize, kIconSize), action.tooltip)
                       .GetBitmap(wxSize(kIconSize, kIconSize)));

    m_Categories = MakeList(this, FromDIP(wxSize(220, 150)));
    m_Commands = MakeList(this, FromDIP(wxSize(220, 260)));
    // Both lists draw from one image list, but a single owner may delete it: AssignImageList hands
    // it to the command list, while SetImageList below only lends it to the button list.
    m_Commands->AssignImageList(icons, wxIMAGE_LIST_SMALL);
    m_Toolbars = MakeList(this, FromDIP(wxSize(220, 200)));
    m_Toolbars->EnableCheckBoxes(true);
    m_Buttons = MakeList(this, FromDIP(wxSize(220, 210)));
    m_Buttons->SetImageList(icons, wxIMAGE_LIST_SMALL);
    m_Name = new wxTextCtrl(this, wxID_ANY);
    m_TextLabels = new wxCheckBox(this, kTextLabels, L"Show text labels");
    m_Message = new wxStaticText(this, wxID_ANY, wxString());

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, L"Categories:"), 0, wxBOTTOM, 2);
    left->Add(m_Categories, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(new wxStaticText(this, wxID_ANY, L"Commands:"), 0, wxBOTTOM, 2);
    left->Add(m_Commands, 1, wxEXPAND);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(new wxButton(this, kAdd, L"Add >>"), 0, wxEXPAND | wxBOTTOM, 6);
    middle->Add(new wxButton(this, kRemove, L"<< Remove"), 0, wxEXPAND);
    middle->AddStretchSpacer();

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, L"Toolbars (checked: shown):"), 0, wxBOTTOM, 2);
    right->Add(m_Toolbars, 0, wxEXPAND | wxBOTTOM, 4);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, L"Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    nameRow->Add(m_Name, 1);
    right->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 4);
    auto* toolbarButtons = new wxGridSizer(2, 4, 4);
    toolbarButtons->Add(new wxButton(this, kNew, L"New"), 0, wxEXPAND);
    toolbarButtons->Add(new wxButton(this, kRename, L"Rename"), 0, wxEXPAND);
    toolbarButtons->Add(new wxButton(this, kDelete, L"Delete"), 0, wxEXPAND);
    toolbarButtons->Add(new wxButton(this, kReset, L"Reset"), 0, wxEXPAND);
    right->Add(toolbarButtons, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(m_TextLabels, 0, wxBOTTOM, 6);
    right->Add(new wxStaticText(this, wxID_ANY, L"Its buttons:"), 0, wxBOTTOM, 2);
    right->Add(m_Buttons, 1, wxEXPAND);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 1, wxEXPAND);
    lists->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    lists->Add(right, 1, wxEXPAND);

    auto* menus = new wxStaticBoxSizer(wxVERTICAL, this, L"Menus");
    m_MenuShadows = new wxCheckBox(menus->GetStaticBox(), kMenuShadows, L"Menu shadows");
    m_MenuAnimations = new wxCheckBox(menus->GetStaticBox(), kMenuAnimations, L"Menu animations");
    auto* menuChecks = new wxBoxSizer(wxHORIZONTAL);
    menuChecks->Add(m_MenuShadows, 0, wxRIGHT, 12);
    menuChecks->Add(m_MenuAnimations);
    menus->Add(menuChecks, 0, wxALL, 2);
    menus->Add(new wxStaticText(menus->GetStaticBox(), wxID_ANY,
                                L"Kept with the settings; GTK draws the menus itself, without these effects."),
               0, wxALL, 2);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_Message, 1, wxALIGN_CENTER_VERTICAL);
    bottom->Add(new wxButton(this, wxID_CLOSE, L"Close"));

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(lists, 1, wxEXPAND | wxALL, 8);
    page->Add(menus, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    page->Add(bottom, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(page);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAdd);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kRemove);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, kNew);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); }, kRename);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDelete);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kReset);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    // Closing only hides it: the next "Customize..." shows it as it was.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    m_TextLabels->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (m_Host.Customisation().SetTextLabels(ChosenToolbar(), event.IsChecked())) Changed(ChosenToolbar());
    });
    // The menu options belong to no toolbar, so Changed gets 0, which tells the host that only
    // options changed.
    m_MenuShadows->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_Host.Customisation().menuShadows = event.IsChecked();
        Changed(0);
    });
    m_MenuAnimations->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_Host.Customisation().menuAnimations = event.IsChecked();
        Changed(0);
    });
    m_Categories->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) {
        if (!m_Filling) FillCommands();
    });
    m_Commands->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateControls(); });
    m_Buttons->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateControls(); });
    m_Toolbars->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) {
        if (!m_Filling) OnToolbarChosen();
    });
    m_Toolbars->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) { OnToolbarChecked(event, true); });
    m_Toolbars->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& event) { OnToolbarChecked(event, false); });
    // A toolbar shown or hidden elsewhere (the View menu, a floating toolbar's close button).
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // Nothing is compared while the dialog is hidden; the first idle after it is shown again
        // brings the checks up to date.
        if (IsShown()) SyncChecks();
    });

    m_Filling = true;
    for (const CommandCategory& category : CommandCategories())
        m_Categories->InsertItem(m_Categories->GetItemCount(), category.name);
    m_Filling = false;
    Refill();
    Choose(m_Categories, 0);
    // Called directly as well, so that the first category's commands are listed whether or not
    // Choose raised a selection event.
    FillCommands();
    // Refill chose a toolbar with its handler held back, so the field starts on a free name
    // instead of that toolbar's title.
    m_Name->ChangeValue(m_Host.Customisation().NextName());
}

CCustomizeDlg::~CCustomizeDlg() {
    // The command list owns the pictures and may go first.
    m_Buttons->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

wxButton* CCustomizeDlg::GetButton(int id) const { return dynamic_cast<wxButton*>(FindWindow(id)); }

wxString CCustomizeDlg::GetMessage() const { return m_Message->GetLabel(); }

std::int32_t CCustomizeDlg::ChosenToolbar() const {
    const long row = Chosen(m_Toolbars);
    return row < 0 ? 0 : static_cast<std::int32_t>(m_Toolbars->GetItemData(row));
}

std::int32_t CCustomizeDlg::ChosenCommand() const {
    const long row = Chosen(m_Commands);
    return row < 0 ? 0 : static_cast<std::int32_t>(m_Commands->GetItemData(row));
}

// Returns a row, not a command: separators all carry 0, and the row is also the button's index in
// the toolbar, which RemoveButton is given.
long CCustomizeDlg::ChosenButton() const { return Chosen(m_Buttons); }

void CCustomizeDlg::Refill() {
    const std::int32_t chosen = ChosenToolbar();
    m_Filling = true;
    m_Toolbars->DeleteAllItems();
    for (const CustomToolbar& toolbar : m_Host.Customisation().Toolbars()) {
        const long row = m_Toolbars->InsertItem(m_Toolbars->GetItemCount(),
                                                toolbar.user ? toolbar.title + L" (yours)" : toolbar.title);
        m_Toolbars->SetItemData(row, toolbar.id);
        // The check mirrors what the host shows, not a field of the toolbar; m_Filling keeps
        // OnToolbarChecked from sending it straight back.
        m_Toolbars->CheckItem(row, m_Host.IsToolbarShown(toolbar.id));
    }
    // When the earlier toolbar is gone, RowOf gives -1 and max turns it into row 0; with no
    // toolbars at all, Choose ignores that row.
    Choose(m_Toolbars, std::max(RowOf(m_Toolbars, chosen), 0L));
    m_MenuShadows->SetValue(m_Host.Customisation().menuShadows);
    m_MenuAnimations->SetValue(m_Host.Customisation().menuAnimations);
    m_Filling = false;
    // Choosing the toolbar above did not run OnToolbarChosen, so the buttons are filled here; the
    // name field stays as it was.
    FillButtons();
}

void CCustomizeDlg::FillCommands() {
    const long category = Chosen(m_Categories);
    const std::vector<CommandCategory> categories = CommandCategories();
    m_Commands->DeleteAllItems();
    // A category's row is its index in CommandCategories(), the order the constructor inserted
    // them in; with none chosen the list stays empty.
    if (category >= 0 && static_cast<std::size_t>(category) < categories.size()) {
        const std::vector<Action>& actions = Actions();
        for (std::int32_t command : categories[static_cast<std::size_t>(category)].commands) {
            // The distance from begin() is the action's row in Actions(), which is also its
            // picture number because the constructor added the pictures in that order: the third
            // action gives 2.
            const auto icon = std::find_if(actions.begin(), actions.end(),
                                           [command](const Action& action) { return action.id == command; }) -
                              actions.begin();
            const long row =
                m_Commands->InsertItem(m_Commands->GetItemCount(), CommandText(command), static_cast<int>(icon));
            m_Commands->SetItemData(row, command);
        }
    }
    UpdateControls();
}

void CCustomizeDlg::FillButtons() {
    m_Buttons->DeleteAllItems();
    if (const CustomToolbar* toolbar = m_Host.Customisation().Find(ChosenToolbar())) {
        const std::vector<Action>& actions = Actions();
        for (std::int32_t command : toolbar->buttons) {
            // A separator takes a row like the others, without a picture and with data 0, so that
            // row numbers keep matching the indices of toolbar->buttons: for {5, 0, 7} the command
            // 7 is at row 2.
            if (command == 0) {
                m_Buttons->SetItemData(m_Buttons->InsertItem(m_Buttons->GetItemCount(), L"\u2014 separator \u2014", -1),
                                       0);
                continue;
            }
            const auto icon = std::find_if(actions.begin(), actions.end(),
                                           [command](const Action& action) { return action.id == command; }) -
                              actions.begin();
            const long row =
                m_Buttons->InsertItem(m_Buttons->GetItemCount(), CommandText(command), static_cast<int>(icon));
            m_Buttons->SetItemData(row, command);
        }
    }
    UpdateControls();
}

// Runs on idle, so it writes only the checks that differ; m_Filling keeps its own check events
// from calling ShowToolbar.
void CCustomizeDlg::SyncChecks() {
    m_Filling = true;
    for (long row = 0; row < m_Toolbars->GetItemCount(); ++row) {
        const bool shown = m_Host.IsToolbarShown(static_cast<std::int32_t>(m_Toolbars->GetItemData(row)));
        if (m_Toolbars->IsItemChecked(row) != shown) m_Toolbars->CheckItem(row, shown);
    }
    m_Filling = false;
}

// Derives the state of the toolbar controls from the current choices and the model, keeping
// nothing from the last call, so it can follow any change. The buttons must exist by then.
void CCustomizeDlg::UpdateControls() {
    const ToolbarCustomisation& model = m_Host.Customisation();
    const CustomToolbar* toolbar = model.Find(ChosenToolbar());
    GetButton(kAdd)->Enable(toolbar && ChosenCommand() != 0);
    // Tested by row, because a separator has command 0 and can still be removed.
    GetButton(kRemove)->Enable(toolbar && ChosenButton() >= 0);
    GetButton(kRename)->Enable(toolbar && toolbar->user);
    GetButton(kDelete)->Enable(toolbar && toolbar->user);
    GetButton(kReset)->Enable(toolbar && model.IsChanged(toolbar->id));
    m_TextLabels->Enable(toolbar && !toolbar->palette);
    // SetValue raises no check box event, so showing another toolbar's setting does not write it
    // back to the model.
    m_TextLabels->SetValue(toolbar && toolbar->textLabels);
}

// The host goes first: Refill asks it which toolbars are shown, so it must have made or removed
// its window by then. Refilling also drops the selection in the button list, which is why OnAdd
// and OnRemove choose a row again afterwards.
void CCustomizeDlg::Changed(std::int32_t id) {
    Say({});
    m_Host.CustomisationChanged(id);
    Refill();
}

void CCustomizeDlg::Say(const std::wstring& text) {
    m_Message->SetLabel(text);
    Layout();
}

void CCustomizeDlg::OnAdd() {
    ToolbarCustomisation& model = m_Host.Customisation();
    const std::int32_t id = ChosenToolbar(), command = ChosenCommand();
    const CustomToolbar* toolbar = model.Find(id);
    if (!toolbar || command == 0) return;
    if (!model.AddButton(id, command)) {
        // AddButton gives no reason, so the size decides: a toolbar already at kMaxButtons is
        // called full even when it holds the command too.
        Say(toolbar->buttons.size() >= ToolbarCustomisation::kMaxButtons ? L"That toolbar is full."
                                                                         : L"That command is on the toolbar already.");
        return;
    }
    Changed(id);
    Choose(m_Buttons, m_Buttons->GetItemCount() - 1);
}

void CCustomizeDlg::OnRemove() {
    const std::int32_t id = ChosenToolbar();
    const long button = ChosenButton();
    if (button < 0 || !m_Host.Customisation().RemoveButton(id, static_cast<std::size_t>(button))) return;
    Changed(id);
    // The button that moved up is chosen, so repeated clicks remove one after another. Of 3
    // buttons, removing row 2 leaves 2, and min(2, 1) chooses row 1; removing the only button
    // gives -1, which Choose ignores.
    Choose(m_Buttons, std::min(button, static_cast<long>(m_Buttons->GetItemCount()) - 1));
}

void CCustomizeDlg::OnNew() {
    ToolbarCustomisation& model = m_Host.Customisation();
    std::wstring name = m_Name->GetValue().ToStdWstring();
    // The name field still shows the chosen toolbar's name: the new one takes the next free one.
    const CustomToolbar* chosen = model.Find(ChosenToolbar());
    // With "Draw" chosen and still in the field, the name becomes NextName(); a typed "Draw 2" is
    // kept and goes on to the check.
    if (name.empty() || (chosen && name == chosen->title)) name = model.NextName();
    const std::wstring problem = model.NameProblem(name);
    if (!problem.empty()) {
        Say(problem);
        return;
    }
    const std::int32_t id = model.NewToolbar(name);
    Changed(id);
    // Refill kept the earlier toolbar chosen, so the new one is looked up by its id. The direct
    // call below puts its name in the field even if Choose raised no event.
    Choose(m_Toolbars, RowOf(m_Toolbars, id));
    OnToolbarChosen();
}

void CCustomizeDlg::OnRename() {
    ToolbarCustomisation& model = m_Host.Customisation();
    const std::int32_t id = ChosenToolbar();
    const std::wstring name = m_Name->GetValue().ToStdWstring();
    if (const std::wstring problem = model.NameProblem(name, id); !problem.empty()) {
        Say(problem);
        return;
    }
    if (model.Rename(id, name)) Changed(id);
}

void CCustomizeDlg::OnDelete() {
    ToolbarCustomisation& model = m_Host.Customisation();
    const CustomToolbar* toolbar = model.Find(ChosenToolbar());
    if (!toolbar || !toolbar->user) return;
    // Copied out before Delete, after which the pointer to the toolbar may no longer be used.
    const std::int32_t id = toolbar->id;
    if (!Ask(L"Delete the toolbar \"" + toolbar->title + L"\"?") || !model.Delete(id)) return;
    Changed(id);
    // Refill has fallen back to the first toolbar without touching the name field, which would
    // otherwise still show the deleted name.
    OnToolbarChosen();
}

void CCustomizeDlg::OnReset() {
    ToolbarCustomisation& model = m_Host.Customisation();
    const CustomToolbar* toolbar = model.Find(ChosenToolbar());
    if (!toolbar || !model.IsChanged(toolbar->id)) return;
    const std::int32_t id = toolbar->id;
    if (!Ask(L"Give the toolbar \"" + toolbar->title + L"\" its own buttons back?") || !model.Reset(id)) return;
    Changed(id);
}

void CCustomizeDlg::OnToolbarChosen() {
    if (const CustomToolbar* toolbar = m_Host.Customisation().Find(ChosenToolbar()))
        m_Name->ChangeValue(toolbar->title);
    Say({});
    FillButtons();
}

// Checks set by the dialog itself stop at m_Filling. The lists are not refilled afterwards: if the
// host ends up not showing the toolbar, SyncChecks corrects the box on idle.
void CCustomizeDlg::OnToolbarChecked(wxListEvent& event, bool checked) {
    if (m_Filling) return;
    const auto id = static_cast<std::int32_t>(m_Toolbars->GetItemData(event.GetIndex()));
    m_Host.ShowToolbar(id, checked);
}
