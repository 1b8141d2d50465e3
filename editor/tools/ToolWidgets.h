#pragma once
// The small controls the tool panes share, thin over ToolKit's logic: a colour swatch, a flat
// image button with normal, hot and checked pictures, a description list ending in its add item
// whose edit field renames the selected entry, and an edit box with up-down arrows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "editor/tools/ToolKit.h"

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

// A solid swatch of a colour stored as floats 0 to 1 (x 255, truncated).
class CSwatch : public wxPanel {
public:
    CSwatch(wxWindow* parent, wxWindowID id, const wxSize& size = wxSize(24, 16));
    void SetStoredColour(float red, float green, float blue);
    SwatchColour GetSwatch() const { return m_Swatch; }

private:
    SwatchColour m_Swatch;
};

// A flat picture button: its normal picture, the one shown under the pointer and the one shown
// while checked.
class CImageButton : public wxBitmapButton {
public:
    CImageButton(wxWindow* parent, wxWindowID id, const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& checked);
    void SetChecked(bool checked);
    bool IsChecked() const { return m_Checked; }
    // New pictures; invalid ones are left as they were.
    void SetImages(const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& checked);

private:
    wxBitmap m_Normal, m_Checked_;
    bool m_Checked = false;
};

// Gives `button` its pictures from the resources' PNG images (normal, under the pointer, checked)
// and sizes it to them. An image the resources lack leaves the button's picture as it was.
void InitImageButton(int image, int hotImage, CImageButton& button, int checkedImage);

// A drop-down list of entries ending in its add item. Choosing the add item calls onAdd; choosing
// an entry calls onSelect with its index; typing renames the selected entry (at most 49
// characters, the caret kept at the end) through onRename. Nothing is reported while
// g_bRefreshingDialogs is set.
// Makes `selection` the choice of a list whose last item adds an entry, unless it is that add
// item: the toolkit reports no choice of the item already chosen, so an add item left chosen
// could not be chosen again, and the first entry of an empty list never be made. A list with an
// edit field then shows the add item's text there.
void ShowAddListChoice(wxItemContainerImmutable& list, int selection);

// Fills a drop-down list with `texts` and makes `selected` its choice (none when out of range),
// reporting nothing.
void FillChoice(wxChoice* choice, const std::vector<std::wstring>& texts, int selected);

// Fills a drop-down list that ends in its add item with `texts`, leaving the add item unchosen
// (see ShowAddListChoice).
void FillAddList(wxChoice* choice, const std::vector<std::wstring>& texts, int selected);

class CAddEntryCombo : public wxComboBox {
public:
    CAddEntryCombo(wxWindow* parent, wxWindowID id, std::wstring addText);
    // The entries and the selected one (-1 none: the add item's text shows), written without
    // reporting.
    void SetEntries(const std::vector<std::wstring>& names, int selected);
    // The add item is shown, never made the choice (see ShowAddListChoice).
    using wxComboBox::SetSelection;
    void SetSelection(int n) override;

    std::function<void()> onAdd;
    std::function<void(int index)> onSelect;
    std::function<void(int index, const std::wstring& name)> onRename;

private:
    void OnChoice(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);

    AddEntryList m_List;
    std::size_t m_Count = 0;
    int m_Selected = -1;
};

// The least width of a tool pane's slider: it spans what the pane gives it, so that at a pane's
// least width nothing sticks out past the pane's edge.
inline constexpr int kLeastSliderWidth = 32;

// A labelled number row of a narrow pane: the label, its edit box and arrows on one line, the
// slider on the next across the whole width. On one line the theme's edit box and arrows left the
// slider no track to click at a docked pane's width.
void AddSliderRow(wxSizer* group, wxWindow* label, wxWindow* slider, wxWindow* edit, wxWindow* spin);

// An edit box with up-down arrows: the arrows step the value by `step` within [minimum, maximum]
// and write it in `format` (C locale); a typed number that parses reaches onChange.
class CUpDownField : public wxPanel {
public:
    CUpDownField(wxWindow* parent, wxWindowID id, double step, double minimum, double maximum, const char* format);
    void SetValue(double value);  // written without reporting
    double GetValue() const { return m_Value; }
    wxTextCtrl* GetText() const { return m_Text; }
    wxSpinButton* GetSpin() const { return m_Spin; }
    // An arrow's click as the control reports it: up is -1.
    void Step(int delta);

    std::function<void(double value)> onChange;
    // When set, the arrows ask it for the text to write (nothing: no change) instead of stepping
    // the value themselves; the text then reaches the change handlers as typed.
    std::function<std::optional<std::wstring>(int delta)> onStep;
    // When set, every text typed or written reaches it as it stands, numbers or not, in place of
    // onChange.
    std::function<void(const std::wstring& text)> onText;

private:
    void OnText(wxCommandEvent& event);

    wxTextCtrl* m_Text;
    wxSpinButton* m_Spin;
    double m_Step, m_Minimum, m_Maximum;
    const char* m_Format;
    double m_Value = 0;
};
