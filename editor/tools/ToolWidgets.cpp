/*
 * Implements the panes' shared controls and keeps a program's own writes apart from the user's.
 * Writes that must stay silent run under DialogRefreshScope or use ChangeValue, while the arrows
 * write with SetValue on purpose, so that a step travels through the same text handler as typing.
 * The add-entry list remembers its entry count and selected index itself, because the toolkit's
 * selection may stand on the add item or on nothing.
 */
#include "editor/tools/ToolWidgets.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "editor/BaseDlg.h"
#include "editor/tools/SpinArrows.h"

CSwatch::CSwatch(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE) {
    SetStoredColour(0, 0, 0);
}

void CSwatch::SetStoredColour(float red, float green, float blue) {
    m_Swatch = SwatchOf(red, green, blue);
    SetBackgroundColour(wxColour(m_Swatch.red, m_Swatch.green, m_Swatch.blue));
    Refresh();
}

CImageButton::CImageButton(wxWindow* parent, wxWindowID id, const wxBitmap& normal, const wxBitmap& hot,
                           const wxBitmap& checked)
    : wxBitmapButton(parent, id, normal, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_Normal(normal),
      m_Checked_(checked) {
    // The hot and checked pictures are optional; without one the toolkit falls back to the normal
    // picture for that state.
    if (hot.IsOk()) SetBitmapCurrent(hot);
    if (checked.IsOk()) SetBitmapPressed(checked);
}

void CImageButton::SetChecked(bool checked) {
    m_Checked = checked;
    SetBitmapLabel(checked && m_Checked_.IsOk() ? m_Checked_ : m_Normal);
}

void CImageButton::SetImages(const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& checked) {
    if (normal.IsOk()) m_Normal = normal;
    if (checked.IsOk()) m_Checked_ = checked;
    if (hot.IsOk()) SetBitmapCurrent(hot);
    if (checked.IsOk()) SetBitmapPressed(checked);
    // Reapplies the current state, since the label may still be the old normal or checked picture.
    SetChecked(m_Checked);
}

void InitImageButton(int image, int hotImage, CImageButton& button, int checkedImage) {
    button.SetImages(ResourcePictureBitmap(image), ResourcePictureBitmap(hotImage), ResourcePictureBitmap(checkedImage));
    button.SetSize(button.GetBestSize());
}

CAddEntryCombo::CAddEntryCombo(wxWindow* parent, wxWindowID id, std::wstring addText)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN),
      m_List(std::move(addText)) {
    Bind(wxEVT_COMBOBOX, &CAddEntryCombo::OnChoice, this);
    Bind(wxEVT_TEXT, &CAddEntryCombo::OnText, this);
}

void ShowAddListChoice(wxItemContainerImmutable& list, int selection) {
    DialogRefreshScope refreshing;
    // An empty list gives -1 here, which fails the test below for each selection and later leaves
    // the edit field blank.
    const int addItem = static_cast<int>(list.GetCount()) - 1;
    if (selection >= 0 && selection < addItem) {
        list.SetSelection(selection);
        return;
    }
    list.SetSelection(wxNOT_FOUND);
    // A wxComboBox has a text entry and passes this cast; a wxChoice does not and simply shows no
    // choice.
    if (auto* field = dynamic_cast<wxTextEntry*>(&list))
        field->ChangeValue(addItem >= 0 ? list.GetString(static_cast<unsigned>(addItem)) : wxString());
}

void FillChoice(wxChoice* choice, const std::vector<std::wstring>& texts, int selected) {
    choice->Clear();
    for (const std::wstring& text : texts) choice->Append(text);
    if (selected >= 0 && static_cast<unsigned>(selected) < choice->GetCount()) choice->SetSelection(selected);
}

void FillAddList(wxChoice* choice, const std::vector<std::wstring>& texts, int selected) {
    // Passing -1 keeps FillChoice from selecting the add item: with three names its index is 3,
    // which FillChoice would accept as in range.
    FillChoice(choice, texts, -1);
    ShowAddListChoice(*choice, selected);
}

void CAddEntryCombo::SetEntries(const std::vector<std::wstring>& names, int selected) {
    DialogRefreshScope refreshing;
    Clear();
    for (const std::wstring& text : m_List.Texts(names)) Append(text);
    // Both members must be set before SetSelection below, which checks the index against m_Count.
    // With three names the count is 3, which is also the add item's index.
    m_Count = names.size();
    m_Selected = selected >= 0 && static_cast<std::size_t>(selected) < m_Count ? selected : -1;
    SetSelection(m_Selected);
}

// Changes only what is shown. m_Selected stays as it is, so a caller that wants a new entry to
// receive renames goes through SetEntries or a user's choice.
void CAddEntryCombo::SetSelection(int n) {
    DialogRefreshScope refreshing;
    if (n >= 0 && static_cast<std::size_t>(n) < m_Count && static_cast<unsigned>(n) < GetCount()) {
        wxComboBox::SetSelection(n);
        return;
    }
    wxComboBox::SetSelection(wxNOT_FOUND);
    ChangeValue(m_List.AddText());
}

void CAddEntryCombo::OnChoice(wxCommandEvent& event) {
    if (g_bRefreshingDialogs) return;
    const int choice = event.GetSelection();
    if (AddEntryList::IsAddItem(choice, m_Count)) {
        // onAdd may refill the list through SetEntries, which changes m_Count and m_Selected and
        // moves the choice off the add item. The test that follows therefore reads both afresh
        // instead of reusing `choice`.
        if (onAdd) onAdd();
        // Nothing added (a cancelled dialog): the entry chosen before stays the choice.
        if (AddEntryList::IsAddItem(wxComboBox::GetSelection(), m_Count)) SetSelection(m_Selected);
    } else if (choice >= 0) {
        // Stored before the callback, so that text typed later renames this entry.
        m_Selected = choice;
        if (onSelect) onSelect(choice);
    }
}

void CAddEntryCombo::OnText(wxCommandEvent& event) {
    // With no entry selected the field shows the add item's text, and typing there has nothing to
    // rename.
    if (g_bRefreshingDialogs || m_Selected < 0) return;
    const std::wstring typed = event.GetString().ToStdWstring();
    // The list's own writes of a choice's text are no renames.
    if (typed == m_List.AddText() || static_cast<unsigned>(m_Selected) >= GetCount()) return;
    // Text of 60 characters is cut to 49 and written back under the refresh flag, so the
    // correction does not enter this handler as a second rename. An empty text passes through as
    // an empty name.
    const std::wstring name = AddEntryList::RenameText(typed);
    if (name != typed) {
        DialogRefreshScope refreshing;
        ChangeValue(name);
    }
    SetInsertionPoint(static_cast<long>(AddEntryList::CaretAfterRename(typed)));
    {
        DialogRefreshScope refreshing;
        // The drop-down's own copy of the name has to follow the edit field. The flag covers this
        // write because replacing an item can make the toolkit report a text change.
        SetString(static_cast<unsigned>(m_Selected), name);
    }
    if (onRename) onRename(m_Selected, name);
}

namespace {
constexpr int kSpinMiddle = 50;  // of the arrows' default range 0 … 100
}  // namespace

CUpDownField::CUpDownField(wxWindow* parent, wxWindowID id, double step, double minimum, double maximum,
                           const char* format)
    : wxPanel(parent, id),
      m_Text(new wxTextCtrl(this, wxID_ANY)),
      m_Spin(new CSpinArrows(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL)),
      m_Step(step),
      m_Minimum(minimum),
      m_Maximum(maximum),
      m_Format(format) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_Text, 1, wxEXPAND);
    sizer->Add(m_Spin, 0, wxEXPAND);
    SetSizer(sizer);
    // Laid out at once: a field its parent's layout never sizes would keep its controls at the
    // toolkit's first 20 x 20, narrower than the arrows can be drawn.
    sizer->Fit(this);
    // Up reports -1, as the step expects. The toolkit's arrows stop at the ends of their range,
    // so they go back to its middle once each click is handled: both arrows always answer.
    m_Spin->SetValue(kSpinMiddle);
    // CallAfter runs once the current event is done; setting the middle inside the handler could
    // be overwritten by the toolkit finishing the click.
    const auto recentre = [this] {
        m_Spin->CallAfter([spin = m_Spin] { spin->SetValue(kSpinMiddle); });
    };
    m_Spin->Bind(wxEVT_SPIN_UP, [this, recentre](wxSpinEvent&) {
        recentre();
        Step(-1);
    });
    m_Spin->Bind(wxEVT_SPIN_DOWN, [this, recentre](wxSpinEvent&) {
        recentre();
        Step(1);
    });
    m_Text->Bind(wxEVT_TEXT, &CUpDownField::OnText, this);
    SetValue(0);
}

// Stores the value as given, without holding it to the minimum and maximum; only the arrows apply
// those.
void CUpDownField::SetValue(double value) {
    DialogRefreshScope refreshing;
    m_Value = value;
    m_Text->ChangeValue(FormatField(m_Format, value));
}

void CUpDownField::Step(int delta) {
    if (onStep) {
        // SetValue, unlike ChangeValue, sends wxEVT_TEXT, so the text continues into OnText.
        if (const std::optional<std::wstring> text = onStep(delta)) m_Text->SetValue(*text);
        return;
    }
    // The buddy's own change handler stores the value.
    m_Text->SetValue(FormatField(m_Format, UpDownStep(m_Value, delta, m_Step, m_Minimum, m_Maximum)));
}

void CUpDownField::OnText(wxCommandEvent&) {
    if (g_bRefreshingDialogs) return;
    if (onText) {
        onText(m_Text->GetValue().ToStdWstring());
        return;
    }
    double value = 0;
    // Half-typed text such as "-" leaves m_Value and the field alone, so the user can go on
    // typing.
    if (!ParseField(m_Text->GetValue().ToStdWstring(), value)) return;
    m_Value = value;
    if (onChange) onChange(value);
}

void AddSliderRow(wxSizer* group, wxWindow* label, wxWindow* slider, wxWindow* edit, wxWindow* spin) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    // The label takes the spare width, which pushes the edit box and arrows to the right edge.
    line->Add(label, 1, wxALIGN_CENTRE_VERTICAL);
    line->Add(edit, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 2);
    line->Add(spin, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 2);
    group->Add(line, 0, wxEXPAND | wxTOP, 2);
    group->Add(slider, 0, wxEXPAND);
}
