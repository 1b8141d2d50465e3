/*
 * Fills a property grid from item descriptions and translates between the grid's variants and
 * plain numbers, texts, colours and flags. Build keeps its own copy of the items and gives each
 * property the address of its item as client data; lookups, setters and OnChanged get from a
 * property to its item through that pointer. Callers name an item by its data number, which Find
 * turns into the property. The setters raise g_bRefreshingDialogs while they write, and OnChanged
 * returns while it is up, so their writes are not reported as user edits.
 */
#include "editor/tools/PropertyGridAdapter.h"

#include <set>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/valtext.h>

#include "editor/tools/ToolKit.h"

namespace {

// The grid's own range check would refuse a typed value outside the spin range with a message;
// the owner limits it instead and the grid then shows what was stored.
class SpinNumberProperty : public wxIntProperty {
public:
    SpinNumberProperty(const wxString& label, const wxString& name, long value) : wxIntProperty(label, name, value) {}
    bool ValidateValue(wxVariant&, wxPGValidationInfo&) const override { return true; }
    // Typed text is read by the item's own rules: not a number is refused, a number is held to 32
    // bits. True only for a new value.
    bool StringToValue(wxVariant& variant, const wxString& text, int flags) const override {
        const auto* item = static_cast<const GridItemSpec*>(GetClientData());
        // Build sets the client data only after construction; until then the base class does the
        // parsing.
        if (!item) return wxIntProperty::StringToValue(variant, text, flags);
        std::int32_t value = 0;
        if (!ParseGridNumber(text.ToStdWstring(), *item, value)) return false;
        // Typing 5 over a stored 5 gives false. A null variant, as for an unspecified value, is
        // not compared, so any number counts as new there.
        if (!variant.IsNull() && variant.GetType() == wxPG_VARIANT_TYPE_LONG && variant.GetLong() == value)
            return false;
        variant = static_cast<long>(value);
        return true;
    }
};

// No values are given, so wxWidgets numbers the choices by position from 0.
wxPGChoices ChoicesOf(const std::vector<std::wstring>& options) {
    wxPGChoices choices;
    for (const std::wstring& option : options) choices.Add(option);
    return choices;
}

}  // namespace

PropertyGridAdapter::PropertyGridAdapter(wxPropertyGrid* grid, wxWindow* events) : m_Grid(grid) {
    // A static initialiser runs once, however many adapters are made. Registration is what makes
    // wxPGEditor_SpinCtrl usable, and Build needs that editor for its number items.
    static const bool registered = [] {
        wxPropertyGridInterface::RegisterAdditionalEditors();
        return true;
    }();
    (void)registered;
    // A value the grid cannot read stays refused without a modal message.
    m_Grid->SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_BEEP | wxPG_VFB_MARK_CELL);
    (events ? events : m_Grid)->Bind(wxEVT_PG_CHANGED, &PropertyGridAdapter::OnChanged, this);
}

void PropertyGridAdapter::Build(const std::vector<GridItemSpec>& items) {
    // The old properties point into m_Items, so they have to go before the items are replaced.
    m_Grid->Clear();
    m_Items = items;
    wxPGProperty* category = nullptr;
    std::wstring categoryName;
    std::set<std::wstring> names;
    // Taken by reference, as the element's address becomes client data. Adding to or removing from
    // m_Items later would leave those pointers dangling.
    for (GridItemSpec& item : m_Items) {
        wxPGProperty* property = nullptr;
        // Names are the labels; a label a group repeats ("Enabled" of the accelerator and of the
        // brake) is named with its category too, and numbered when the category repeats it as
        // well (the two "Ease From" flags of a group), as the grid takes each name once.
        std::wstring name = item.name;
        if (!names.insert(name).second) {
            const std::wstring stem = item.category + L" " + item.name;
            name = stem;
            // Three items "Enabled" in a category "Brake" are named "Enabled", "Brake Enabled" and
            // "Brake Enabled 2".
            for (int n = 2; !names.insert(name).second; ++n) name = stem + L" " + std::to_wstring(n);
        }
        switch (item.kind) {
        case GridItemKind::Number: {
            property = new SpinNumberProperty(item.name, name, 0);
            break;
        }
        case GridItemKind::Options: {
            wxPGChoices choices = ChoicesOf(item.options);
            if (item.freeText)
                property = new wxEditEnumProperty(item.name, name, choices, wxString());
            else
                property = new wxEnumProperty(item.name, name, choices, 0);
            break;
        }
        case GridItemKind::Colour: property = new wxColourProperty(item.name, name, wxColour(210, 192, 254)); break;
        case GridItemKind::Check: property = new wxBoolProperty(item.name, name, false); break;
        }
        property->SetHelpString(item.description);
        property->SetClientData(&item);
        // Compared only with the last category seen, so the items of a category must stand
        // together; one that comes back later gets a second heading.
        if (!item.category.empty() && item.category != categoryName) {
            categoryName = item.category;
            category = m_Grid->Append(new wxPropertyCategory(item.category));
        }
        if (!item.category.empty())
            m_Grid->AppendIn(category, property);
        else
            m_Grid->Append(property);
        if (item.kind == GridItemKind::Number) {
            property->SetEditor(wxPGEditor_SpinCtrl);
            // The range is for the spin arrows. A typed value outside it still passes, because
            // ValidateValue accepts everything.
            property->SetAttribute(wxPG_ATTR_MIN, static_cast<long>(item.minimum));
            property->SetAttribute(wxPG_ATTR_MAX, static_cast<long>(item.maximum));
            if (!item.validChars.empty()) {
                wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
                validator.SetCharIncludes(item.validChars);
                property->SetValidator(validator);
            }
        }
        // The colour given at construction is only a filler. While unspecified, GetColour returns
        // an invalid colour and the first SetColour is written whatever its value.
        if (item.kind == GridItemKind::Colour) property->SetValueToUnspecified();
    }
    for (wxPropertyGridIterator it = m_Grid->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        m_Grid->Collapse(*it);
}

// Searches the whole grid in order, so the first match wins if two items share a number.
// Properties without client data are passed over, and null means no match.
wxPGProperty* PropertyGridAdapter::Find(std::int32_t data) const {
    // The items of collapsed categories too: the grid builds them collapsed.
    for (wxPropertyGridIterator it = m_Grid->GetIterator(wxPG_ITERATE_PROPERTIES | wxPG_ITERATE_HIDDEN); !it.AtEnd();
         ++it) {
        const auto* item = static_cast<const GridItemSpec*>((*it)->GetClientData());
        if (item && item->data == data) return *it;
    }
    return nullptr;
}

// False means that nothing was written: there is no property, or it already holds the value. An
// unspecified property has no value to compare and is always written.
bool PropertyGridAdapter::Write(wxPGProperty* property, const wxVariant& value) {
    if (!property) return false;
    if (!property->IsValueUnspecified() && property->GetValue() == value) return false;
    // The earlier state is put back rather than cleared, so a write made inside a wider refresh
    // does not end that refresh.
    const bool was = g_bRefreshingDialogs;
    g_bRefreshingDialogs = 1;
    property->SetValue(value);
    g_bRefreshingDialogs = was;
    return true;
}

bool PropertyGridAdapter::SetNumber(std::int32_t data, long value) {
    wxPGProperty* property = Find(data);
    const auto* item = property ? static_cast<const GridItemSpec*>(property->GetClientData()) : nullptr;
    // The kind is checked so that a number cannot land in a property that holds another type of
    // value.
    if (!item || item->kind != GridItemKind::Number) return false;
    return Write(property, wxVariant(value));
}

bool PropertyGridAdapter::SetText(std::int32_t data, const std::wstring& text) {
    wxPGProperty* property = Find(data);
    const auto* item = property ? static_cast<const GridItemSpec*>(property->GetClientData()) : nullptr;
    if (!item || item->kind != GridItemKind::Options) return false;
    if (item->freeText) return Write(property, wxVariant(wxString(text)));
    // A fixed list stores the choice's value and not its text, so the text is looked up first; one
    // that is not in the list is refused.
    const int index = property->GetChoices().Index(text);
    if (index < 0) return false;
    return Write(property, wxVariant(static_cast<long>(property->GetChoices().GetValue(static_cast<unsigned>(index)))));
}

bool PropertyGridAdapter::SetColour(std::int32_t data, const wxColour& colour) {
    wxPGProperty* property = Find(data);
    const auto* item = property ? static_cast<const GridItemSpec*>(property->GetClientData()) : nullptr;
    if (!item || item->kind != GridItemKind::Colour) return false;
    // Compared as colours rather than through Write, since the grid may hold a
    // wxColourPropertyValue while the new value is a plain wxColour.
    if (!property->IsValueUnspecified() && ColourOf(property->GetValue()) == colour) return false;
    wxVariant value;
    value << colour;
    const bool was = g_bRefreshingDialogs;
    g_bRefreshingDialogs = 1;
    property->SetValue(value);
    g_bRefreshingDialogs = was;
    return true;
}

bool PropertyGridAdapter::SetCheck(std::int32_t data, bool on) {
    wxPGProperty* property = Find(data);
    const auto* item = property ? static_cast<const GridItemSpec*>(property->GetClientData()) : nullptr;
    if (!item || item->kind != GridItemKind::Check) return false;
    return Write(property, wxVariant(on));
}

void PropertyGridAdapter::SetOptions(std::int32_t data, const std::vector<std::wstring>& options) {
    if (wxPGProperty* property = Find(data)) {
        // Read before the list is replaced, so that the text can be written back afterwards.
        const wxString shown = property->GetValueAsString();
        property->SetChoices(ChoicesOf(options));
        const auto* item = static_cast<const GridItemSpec*>(property->GetClientData());
        // A free-text item keeps its text; the choice list is only what it offers.
        if (item && item->freeText) Write(property, wxVariant(shown));
    }
}

// An unknown data number and an unspecified value both give 0, so the caller cannot tell them from
// a stored 0.
long PropertyGridAdapter::GetNumber(std::int32_t data) const {
    const wxPGProperty* property = Find(data);
    return property && !property->IsValueUnspecified() ? property->GetValue().GetLong() : 0;
}

std::wstring PropertyGridAdapter::GetText(std::int32_t data) const {
    const wxPGProperty* property = Find(data);
    return property ? property->GetValueAsString().ToStdWstring() : std::wstring();
}

wxColour PropertyGridAdapter::GetColour(std::int32_t data) const {
    const wxPGProperty* property = Find(data);
    return property && !property->IsValueUnspecified() ? ColourOf(property->GetValue()) : wxColour();
}

// Colour properties can hold their value as a wxColourPropertyValue, which carries a colour type
// as well, while SetColour puts in a plain wxColour. Both are unpacked here, and null gives an
// invalid colour.
wxColour PropertyGridAdapter::ColourOf(const wxVariant& value) {
    if (value.IsNull()) return wxColour();
    if (value.GetType() == wxS("wxColourPropertyValue")) {
        wxColourPropertyValue colour;
        colour << value;
        return colour.m_colour;
    }
    wxColour colour;
    colour << value;
    return colour;
}

void PropertyGridAdapter::SetAlphabetic(bool alphabetic) {
    if (alphabetic == m_Alphabetic) return;
    m_Alphabetic = alphabetic;
    m_Grid->EnableCategories(!alphabetic);
    // Sorted after the categories are off, so that the flat list is what gets ordered.
    if (alphabetic) m_Grid->Sort();
    m_Grid->Refresh();
}

void PropertyGridAdapter::OnChanged(wxPropertyGridEvent& event) {
    // Lets other handlers of the same event run too.
    event.Skip();
    if (g_bRefreshingDialogs) return;
    wxPGProperty* property = event.GetProperty();
    const auto* item = property ? static_cast<const GridItemSpec*>(property->GetClientData()) : nullptr;
    if (!item || !onChanged) return;
    Change change;
    // Points into m_Items, so a receiver must not keep it past the next Build.
    change.item = item;
    const wxVariant value = property->GetValue();
    // Only the member that belongs to the item's kind is filled; the receiver picks it by
    // item->kind. A null value is reported as 0 or as unchecked.
    switch (item->kind) {
    case GridItemKind::Number: change.number = value.IsNull() ? 0 : value.GetLong(); break;
    case GridItemKind::Options: change.text = property->GetValueAsString().ToStdWstring(); break;
    case GridItemKind::Colour: change.colour = ColourOf(value); break;
    case GridItemKind::Check: change.check = !value.IsNull() && value.GetBool(); break;
    }
    onChanged(change);
}
