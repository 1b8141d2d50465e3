/*
 * Holds a list's texts, selection and scroll, and copies them into rows whose controls, fonts and
 * materials belong to others. The setters store a value and raise m_Changed; the rows follow at
 * the next Refresh, which Update runs before it dispatches to the list's own hub. Selection and
 * scroll are floats cut down to whole entry indices when used, and row i stands for entry scroll +
 * i.
 */
#include "engine/gui/List.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/gui/Font.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"

namespace Zelta::GUI {

namespace {

void ShowFirstInstance(zeIFont* font, bool visible) {
    // A font without instances is passed over, so rows may be given a null or still empty font.
    if (!font || font->GetInstanceCount() < 1) return;
    if (zeIInstance* instance = font->GetInstance(0)) instance->SetVisible(visible ? 1 : 0);
}

}  // namespace

zeList::zeList(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescList*>(descriptor);
    if (!record) {
        ShowEngineError(L"StopWatch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
}

zeList::~zeList() {
    // The three hubs are members and still alive here, so whoever registered on them hears of the
    // shutdown before they go.
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Highlighted.Dispatch(ZE_EVENT_SHUTDOWN);
    m_Selected.Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeList::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeList::Update>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeList::Render>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    return 1;
}

int zeList::Update() {
    // The rows are filled first, so handlers on the list's hub run against this frame's texts and
    // states.
    Refresh();
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeList::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeList::SetState(std::int32_t state) {
    // Repeating the current state returns early; otherwise the previous state would be overwritten
    // with the current one.
    if (state == m_State) return 1;
    m_PreviousState = m_State;
    m_State = state;
    m_Changed = 1;
    return 1;
}

int zeList::SetSelection(float selection) {
    m_Selection = selection;
    const std::int32_t last = GetEntryCount() - 1;
    // With three entries a selection of 7 becomes 2, while 2.6 stays and picks entry 2. In an
    // empty list last is -1, so 0 becomes -1, the value for no selection.
    if (static_cast<std::int32_t>(m_Selection) > last) m_Selection = static_cast<float>(last);
    m_Changed = 1;
    return 1;
}

int zeList::AddRow(zeIControl* control, zeIFont* font, zeIFont* highlightFont, zeIMaterial* material) {
    m_Rows.push_back(std::make_unique<zeListControl>(control, font, highlightFont, material));
    m_Changed = 1;
    return 1;
}

zeIControl* zeList::GetRow(std::int32_t index) {
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return m_Rows[static_cast<std::size_t>(index)]->m_Control;
}

int zeList::AddEntry(const std::wstring& text) {
    m_Entries.push_back(text);
    // The first entry added to a list without a selection becomes the selected one.
    if (m_Selection == -1.0f) m_Selection = 0;
    m_Changed = 1;
    return 1;
}

const std::wstring& zeList::GetEntry(std::int32_t index) {
    static const std::wstring kNone;
    if (index < 0 || index >= GetEntryCount()) return kNone;
    return m_Entries[static_cast<std::size_t>(index)];
}

int zeList::SetEntry(std::int32_t index, const std::wstring& text) {
    if (index < 0 || index >= GetEntryCount()) return 0;
    m_Entries[static_cast<std::size_t>(index)] = text;
    m_Changed = 1;
    return 1;
}

int zeList::ClearEntries() {
    m_Entries.clear();
    // Back to -1, so the next AddEntry selects entry 0 again. The textures stay, matched to
    // entries by index.
    m_Selection = -1.0f;
    m_Scroll = 0;
    m_Changed = 1;
    return 1;
}

int zeList::SetScroll(float scroll) {
    m_Scroll = scroll;
    m_Changed = 1;
    return 1;
}

int zeList::AddTexture(zeITexture* texture) {
    m_Textures.push_back(texture);
    m_Changed = 1;
    return 1;
}

void zeList::ShowRow(const zeListControl& row, bool selected) {
    ShowFirstInstance(row.m_HighlightFont, selected);
    ShowFirstInstance(row.m_Font, !selected);
}

// With scroll 2 and selection 4, row 0 shows entry 2 and row 2 is the highlighted one.
int zeList::Refresh() {
    const auto selected = static_cast<std::int32_t>(m_Selection);
    const auto top = static_cast<std::int32_t>(m_Scroll);
    const std::int32_t entries = GetEntryCount();
    auto shown = [&](std::int32_t entry) { return top >= 0 && entry >= 0 && entry < entries; };
    // With nothing changed, the font visibility is still set again for rows that hold an entry;
    // texts, states and textures are left alone.
    if (!m_Changed) {
        for (std::int32_t i = 0; i < GetRowCount(); ++i)
            if (shown(top + i)) ShowRow(*m_Rows[static_cast<std::size_t>(i)], top + i == selected);
        return 1;
    }
    // Cleared before the rows are written, so a change flagged during the loop is handled by the
    // next refresh.
    m_Changed = 0;
    for (std::int32_t i = 0; i < GetRowCount(); ++i) {
        const zeListControl& row = *m_Rows[static_cast<std::size_t>(i)];
        const std::int32_t entry = top + i;
        if (entry == selected) {
            // A control that has just gone from another state to selected keeps that state; in
            // other cases the selected row is set to highlighted.
            if (row.m_Control &&
                !(row.m_Control->GetState() == kControlSelected && row.m_Control->GetPreviousState() != kControlSelected))
                row.m_Control->SetState(kControlHighlighted);
            // Row 0 shows the chosen entry's picture, whichever row holds it; a texture list
            // shorter than the entries leaves it as it is.
            zeIMaterial* first = m_Rows[0]->m_Material;
            if (first && selected >= 0 && selected < static_cast<std::int32_t>(m_Textures.size()))
                first->SetTexture(m_Textures[static_cast<std::size_t>(selected)], 0);
        } else if (row.m_Control) {
            row.m_Control->SetState(kControlDefault);
        }
        if (shown(entry)) {
            const std::wstring& text = m_Entries[static_cast<std::size_t>(entry)];
            if (row.m_Font) row.m_Font->SetText(text);
            if (row.m_HighlightFont) row.m_HighlightFont->SetText(text);
            ShowRow(row, entry == selected);
        } else {
            // Rows past the last entry keep their fonts' visibility and get a single space as
            // text, plus the blank texture where they have a material.
            if (row.m_Font) row.m_Font->SetText(L" ");
            if (row.m_HighlightFont) row.m_HighlightFont->SetText(L" ");
            if (row.m_Material)
                if (zeIMaterialManager* materials = Material::zeMaterialManager::PeekInstance())
                    row.m_Material->SetTexture(materials->FindTexture(L"Common/Textures/Blanklist.tga"), 0);
        }
    }
    return 1;
}

}  // namespace Zelta::GUI
