/*
 * Holds the rules for editing the objects lined along a path, with no controls of its own. The
 * entries live in m_Settings->m_PathObjects and the chosen one is the index behind m_Selected,
 * both reached by pointer and owned elsewhere. Each edit looks the entry up through SelectedEntry,
 * writes to it directly and then calls Changed to report it. Refresh turns the same state into the
 * values a dialog shows. Without a valid selection the edits do nothing.
 */
#include "editor/tools/PathObjectsPresenter.h"

#include <algorithm>
#include <utility>

#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorArguments.h"
#include "sys/os/ErrorSink.h"

namespace {

// One preset entry: separation, distance, random direction, origin.
struct Preset {
    float separation, distance;
    bool randomDirection;
    std::int32_t origin;
};

constexpr PathObjectsPresenter::Field kDistance = PathObjectsPresenter::Field::Distance;

// The match is exact, including case and spaces.
bool In(const std::wstring& name, std::initializer_list<const wchar_t*> names) {
    return std::any_of(names.begin(), names.end(), [&](const wchar_t* n) { return name == n; });
}

// Gives the entries a library item adds, one per line of objects. "Oak" in category 0 gives two,
// at separations -10 and 10, each with distance 100 and a random direction. An empty result means
// the item adds nothing.
std::vector<Preset> PresetsOf(std::int32_t category, const std::wstring& name) {
    using P = PathObjectsPresenter;
    switch (category) {
        case 0:
            // Each group also names the items of the Tree Library we ship, so that every one of
            // them lines a path.
            if (In(name, {L"Mesquite", L"Ginkgo Biloba", L"Purple Tree", L"Tulip Tree Medium", L"Flower Arc 2",
                          L"Flower Ring 1", L"Flower Ring 2", L"Hedge Ring", L"Shrub Large", L"Shrub"}))
                return {{-5, 30, true, P::kLeft}, {5, 30, true, P::kRight}};
            if (In(name, {L"Aspen", L"Eucalyptus 1", L"Eucalyptus 2", L"Large Tree 1", L"Hedge Arc Large",
                          L"Pine Large", L"Pine Large 2", L"Flower Arc 1", L"Flower Patch Large", L"Japanese Maple",
                          L"Medium Tree", L"Mesquite Medium", L"Shrub Extra Large", L"Birch", L"Oak", L"Palm",
                          L"Pine"}))
                return {{-10, 100, true, P::kLeft}, {10, 100, true, P::kRight}};
            if (In(name, {L"Flower Arc Small", L"Hedge", L"Shrub Medium", L"Box Hedge"}))
                return {{5, 40, false, P::kLeft}, {-5, 40, false, P::kRight}};
            // Category 0 accepts only the names listed above; the other categories have an entry
            // for any name.
            return {};
        case 1:
            if (name == L"Streetlamp") return {{7, 63, false, P::kLeft}, {-7, 63, false, P::kRight}};
            return {{7, 63, false, P::kCenter}};
        case 2: return {{7, 63, false, P::kLeft}, {-7, 63, false, P::kRight}};
        case 3:
        case 4: return {{-0.0f, 63, false, P::kLeft}};
        default: return {};
    }
}

}  // namespace

// The index is checked on every call, since the list can shrink or be replaced while it stays the
// same. The pointer goes into the vector, so it must not be kept across an insertion or an erase.
const Zelta::zeTrainFileItem* PathObjectsPresenter::SelectedEntry() const {
    const auto& entries = m_Settings->m_PathObjects;
    if (*m_Selected < 0 || *m_Selected >= static_cast<std::int32_t>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(*m_Selected)];
}

Zelta::zeTrainFileItem* PathObjectsPresenter::SelectedEntry() {
    // as_const picks the const overload; without it this method would call itself forever.
    return const_cast<Zelta::zeTrainFileItem*>(std::as_const(*this).SelectedEntry());
}

// The record is a local, so the receiver may use the pointer only during the call and must copy
// what it wants to keep.
void PathObjectsPresenter::Changed() {
    const PathCommandRecord command{1, 0};
    if (m_Send) m_Send(reinterpret_cast<std::intptr_t>(&command));
}

bool PathObjectsPresenter::Accept(const std::wstring& name) {
    // A name of exactly kNameUnits characters is already too long.
    if (name.size() < Zelta::zeTrainFileItem::kNameUnits) return true;
    sys::os::ShowError(kNameTooLong, L"Zelta Error");
    return false;
}

PathObjectsPresenter::View PathObjectsPresenter::Refresh() const {
    View view;
    const bool pathSelected = *m_PathSelected == 1;
    const Zelta::zeTrainFileItem* entry = SelectedEntry();
    view.categoriesEnabled = pathSelected;
    view.entryEnabled = entry != nullptr;
    // With no entry selected the disabled boxes show 10 and 20, which are display values only and
    // are not stored.
    view.distance = FormatField("%3.0f", entry ? entry->distance : 10.0f);
    view.separation = FormatField("%3.0f", entry ? entry->offsetX : 20.0f);
    // Rows depend on the path being selected, while the entry's values depend only on the index,
    // so a view can hold a selection and no rows.
    if (pathSelected)
        for (const Zelta::zeTrainFileItem& item : m_Settings->m_PathObjects) view.rows.push_back(item.name);
    if (entry) {
        view.selection = *m_Selected;
        view.randomScale = entry->enlarge != 0;
        view.randomDirection = entry->turn != 0;
        if (entry->origin >= kLeft && entry->origin <= kRight) view.origin = entry->origin;
    }
    return view;
}

void PathObjectsPresenter::OnCategory(std::int32_t category) {
    if (category < 0 || category >= static_cast<std::int32_t>(kCategoryButtons.size())) return;
    *m_Selected = -1;
    // The selection is already cleared when these callbacks run, and the open panes are hidden
    // before the new one is shown.
    if (hideLibraryPanes) hideLibraryPanes();
    if (showCategory) showCategory(category);
}

void PathObjectsPresenter::OnListClick(std::int32_t row) {
    *m_Selected = row >= 0 && row < static_cast<std::int32_t>(m_Settings->m_PathObjects.size()) ? row : -1;
    const Zelta::zeTrainFileItem* entry = SelectedEntry();
    if (!entry || !showCategory) return;
    // kindCode holds a category button's id, so its place in kCategoryButtons is the category to
    // show. An id that is not in the table leaves the panes alone.
    const auto* button = std::find(kCategoryButtons.begin(), kCategoryButtons.end(), entry->kindCode);
    if (button != kCategoryButtons.end()) showCategory(static_cast<std::int32_t>(button - kCategoryButtons.begin()));
}

void PathObjectsPresenter::OnRandomScale(bool on) {
    if (Zelta::zeTrainFileItem* entry = SelectedEntry()) {
        entry->enlarge = on ? 1 : 0;
        Changed();
    }
}

void PathObjectsPresenter::OnRandomDirection(bool on) {
    if (Zelta::zeTrainFileItem* entry = SelectedEntry()) {
        entry->turn = on ? 1 : 0;
        Changed();
    }
}

void PathObjectsPresenter::OnOrigin(std::int32_t origin) {
    if (origin < kLeft || origin > kRight) return;
    if (Zelta::zeTrainFileItem* entry = SelectedEntry()) {
        entry->origin = origin;
        Changed();
    }
}

// Stores the typed number and returns a text only if it was limited. A distance of 1500 becomes
// 999 and "999" is returned; 25 is stored and nothing is returned.
std::optional<std::wstring> PathObjectsPresenter::OnEditText(Field field, const std::wstring& text) {
    Zelta::zeTrainFileItem* entry = SelectedEntry();
    if (!entry || g_bRefreshingDialogs) return std::nullopt;
    double typed = 0;
    // Text that is no number counts as 0, which for a distance is then raised to the minimum of 1.
    if (!ParseField(text, typed)) typed = 0;
    float& value = field == kDistance ? entry->distance : entry->offsetX;
    const float minimum = field == kDistance ? 1.0f : -999.0f;
    value = static_cast<float>(typed);
    std::optional<std::wstring> written;
    if (value < minimum || value > 999.0f) {
        value = std::clamp(value, minimum, 999.0f);
        written = FormatField("%3.0f", value);
    }
    // Sent on every call with an entry, even when the number is the same as before.
    Changed();
    return written;
}

std::optional<std::wstring> PathObjectsPresenter::OnSpin(Field field, int delta) {
    const Zelta::zeTrainFileItem* entry = SelectedEntry();
    if (!entry) return std::nullopt;
    // The delta is subtracted because the up arrow passes -1.
    const float value = (field == kDistance ? entry->distance : entry->offsetX) - static_cast<float>(delta);
    const std::wstring text = FormatField("%3.0f", value);
    // Going through the text applies the same limits as typing and stores the rounded number that
    // is shown. A distance of 1 stepped down gives 0, which is raised to 1, and the limited text
    // replaces the one made here.
    return OnEditText(field, text).value_or(text);
}

// Adds all entries of a preset but reports them with a single Changed. The result is 1 whether or
// not anything was added.
int PathObjectsPresenter::SelectPreset(std::int32_t category, const std::wstring& name) {
    if (!Zelta::g_SceneTable) return 1;
    const std::vector<Preset> presets = PresetsOf(category, name);
    // The presets are tested first, so an item that adds nothing raises no message about its name.
    if (!presets.empty() && Accept(name)) {
        for (const Preset& preset : presets) {
            Zelta::zeTrainFileItem entry;
            entry.meshDescIndex = -1;
            entry.offsetX = preset.separation;
            entry.offsetY = 0;
            entry.offsetZ = 0;
            entry.distance = preset.distance;
            // The index is in range here because PresetsOf returns nothing for a category outside
            // 0 to 4.
            entry.kindCode = kCategoryButtons[static_cast<std::size_t>(category)];
            entry.enlarge = 0;
            entry.turn = preset.randomDirection ? 1 : 0;
            entry.origin = preset.origin;
            entry.name = name;
            m_Settings->m_PathObjects.push_back(std::move(entry));
        }
        *m_Selected = static_cast<std::int32_t>(m_Settings->m_PathObjects.size()) - 1;
        // During this call the last new entry is the selected one; the selection is dropped only
        // afterwards.
        Changed();
    }
    *m_Selected = -1;
    return 1;
}

int PathObjectsPresenter::SetSelectedName(const std::wstring& name) {
    Zelta::zeTrainFileItem* entry = Zelta::g_SceneTable ? SelectedEntry() : nullptr;
    if (!entry || !Accept(name)) return 1;
    // Cleared along with the name, as in a new entry, so the index belonging to the old name is
    // not kept. Distance, separation, origin and category stay.
    entry->meshDescIndex = -1;
    entry->name = name;
    Changed();
    return 1;
}

int PathObjectsPresenter::DeleteSelectedEntry() {
    if (!Zelta::g_SceneTable || !SelectedEntry()) return 1;
    auto& entries = m_Settings->m_PathObjects;
    entries.erase(entries.begin() + *m_Selected);
    *m_Selected = -1;
    // The selection is cleared before the report, as the old index would now mean the following
    // entry or lie past the end.
    Changed();
    return 1;
}
