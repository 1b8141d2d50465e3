/*
 * Translates between a settings block kept in feet and radians and a grid that shows whole inches
 * and degrees. An edit finds its field by the item's data id, writes the limited value into
 * m_Settings and normally ends in SendChange, which passes on a pointer to that same block.
 * RefreshCarMeshLists has to run after SetScene before a car can be picked, because ChangeText
 * looks names up in the lists it fills. The block's car pointers refer to the scene's
 * descriptions, so they are checked against the scene before they are followed.
 */
#include "editor/tools/CoasterPropertiesPresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorArguments.h"

using namespace coaster_grid;

namespace {

// The grid's angles are degrees, the block's are radians: 90 is stored as about 1.5708 and shows
// as 90 again.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
// One full turn, the limit both ways: 400 degrees would be about 6.98, is held at 6.2831855 and
// then shows as 360.
constexpr float kMaxRotation = 6.2831855f;
// Limit in feet for separations and offsets, 120 inches either way. That is wider than the items'
// own -100 to 100, so it matters only for values beyond that range.
constexpr float kMaxFeet = 10.0f;
// The vehicle type "Train" of a description.
constexpr std::int32_t kTrainUsage = 1;

// Pairs an option's text with the number kept in m_TrackStyle. The numbers have gaps (1 is
// followed by 6), so an option's position cannot stand in for its value.
struct LoftType {
    const wchar_t* text;
    std::int32_t value;
};
// These texts must stay identical to the "Loft Type" options in Items(), since LoftTypeOf compares
// whole strings.
constexpr LoftType kLoftTypes[] = {{L"Steel", 0}, {L"Inverted", 1}, {L"Wood", 6}, {L"Beam", 7}, {L"Wing", 8}};

// The limits are in the grid's unit, not the block's. The kind is left at the default of
// GridItemSpec.
GridItemSpec Number(const wchar_t* name, const wchar_t* description, std::int32_t data, std::int32_t low,
                    std::int32_t high, const wchar_t* chars = L"-0123456789.") {
    GridItemSpec item;
    item.name = name;
    item.description = description;
    item.data = data;
    item.minimum = low;
    item.maximum = high;
    item.validChars = chars;
    return item;
}

// The car items get at most "Unassigned" here; the scene's mesh names are kept in m_CarMeshNames.
GridItemSpec Options(const wchar_t* name, const wchar_t* description, std::int32_t data, bool freeText,
                     std::vector<std::wstring> options = {}) {
    GridItemSpec item;
    item.name = name;
    item.description = description;
    item.data = data;
    item.kind = GridItemKind::Options;
    item.freeText = freeText;
    item.options = std::move(options);
    return item;
}

GridItemSpec Colour(const wchar_t* name, const wchar_t* description, std::int32_t data) {
    GridItemSpec item;
    item.name = name;
    item.description = description;
    item.data = data;
    item.kind = GridItemKind::Colour;
    return item;
}

// Cuts toward zero: 0.54 feet is 6.48 inches and shows as 6, and -0.54 shows as -6.
std::int32_t Inches(float feet) { return static_cast<std::int32_t>(std::trunc(feet * 12.0f)); }

}  // namespace

// Built on the first call and shared by all presenters, so nothing that depends on a scene belongs
// in it. Edits go by data id, so moving a row does not change which field it writes.
const std::vector<GridItemSpec>& CoasterPropertiesPresenter::Items() {
    static const std::vector<GridItemSpec> items{
        Options(L"Car 1 Mesh", L"Specifies Car 1", kCar1Mesh, true),
        Number(L"Car 1 Separation", L"Set Car 1 Separation", kCar1Separation, -100, 100),
        Options(L"Car 2 Mesh", L"Specifies Car 2", kCar2Mesh, true, {kUnassigned}),
        Number(L"Car 2 Separation", L"Set Car 2 Separation", kCar2Separation, -100, 100),
        Number(L"Car 2 Copies", L"Set Car 2 Copies", kCar2Copies, 1, 10, L"0123456789"),
        Options(L"Car 3 Mesh", L"Specifies Car 3", kCar3Mesh, true, {kUnassigned}),
        Number(L"Car 3 Separation", L"Set Car 3 Separation", kCar3Separation, -100, 100),
        Options(L"Loft Type", L"Specifies the track type", kLoftType, false,
                {L"Steel", L"Inverted", L"Wood", L"Beam", L"Wing"}),
        Colour(L"Rail Color", L"Specifies the rail color", kRailColour),
        Colour(L"Tie Color", L"Specifies the tie color", kTieColour),
        Colour(L"Support Color", L"Specifies the support color", kSupportColour),
        Number(L"Horiz Offset Inches", L"Set Horiz Position", kHorizOffset, -100, 100),
        Number(L"Vert Offset Inches", L"Set Vert Position", kVertOffset, -100, 100),
        Number(L"Safety Rotation", L"Set Safety Rotation", kSafetyRotation, -360, 360),
    };
    return items;
}

// Case counts: "Wood" gives 6, "wood" gives -1.
std::int32_t CoasterPropertiesPresenter::LoftTypeOf(const std::wstring& text) {
    for (const LoftType& type : kLoftTypes)
        if (text == type.text) return type.value;
    return -1;
}

const wchar_t* CoasterPropertiesPresenter::LoftTypeText(std::int32_t loftType) {
    for (const LoftType& type : kLoftTypes)
        if (loftType == type.value) return type.text;
    return nullptr;
}

// Compares addresses without reading the description, so a stale pointer is not followed. Without
// a scene the answer is false, which makes DropVanishedMeshes clear all three cars.
bool CoasterPropertiesPresenter::InScene(const Zelta::MeshDesc* mesh) const {
    if (!m_Scene || !mesh) return false;
    return std::find(m_Scene->meshDescs.begin(), m_Scene->meshDescs.end(), mesh) != m_Scene->meshDescs.end();
}

void CoasterPropertiesPresenter::DropVanishedMeshes() {
    for (Zelta::MeshDesc** car : {&m_Settings.m_Car1Mesh, &m_Settings.m_Car2Mesh, &m_Settings.m_Car3Mesh})
        if (*car && !InScene(*car)) *car = nullptr;
}

// The options and their names are pushed in pairs, so index i means the same mesh in both lists;
// ChangeText relies on this. Child descriptions are left out here and join the train through their
// root's m_ChildList.
void CoasterPropertiesPresenter::RefreshCarMeshLists() {
    m_CarMeshOptions.clear();
    m_CarMeshNames.clear();
    if (m_Scene)
        for (Zelta::MeshDesc* mesh : m_Scene->meshDescs)
            if (mesh && mesh->m_Usage == kTrainUsage && mesh->m_ParentIndex < 0) {
                m_CarMeshOptions.push_back(mesh);
                m_CarMeshNames.push_back(mesh->m_Name);
            }
    DropVanishedMeshes();
    std::erase_if(m_TrainMeshList, [this](const Zelta::MeshDesc* mesh) { return !InScene(mesh); });
}

// Lists each car followed by its parts, and stops at the first empty car: with cars 1 and 3 set
// but not 2, only car 1 and its parts are listed. It reads through the car pointers, so
// DropVanishedMeshes must have run before.
void CoasterPropertiesPresenter::RefillTrainMeshList() {
    m_TrainMeshList.clear();
    if (!m_Scene) return;
    for (Zelta::MeshDesc* car : {m_Settings.m_Car1Mesh, m_Settings.m_Car2Mesh, m_Settings.m_Car3Mesh}) {
        if (!car) break;
        m_TrainMeshList.push_back(car);
        for (std::int32_t child : car->m_ChildList) {
            // Children are indices into the scene's descriptions; one outside the list is skipped
            // and the rest still count.
            if (child < 0 || child >= static_cast<std::int32_t>(m_Scene->meshDescs.size())) continue;
            Zelta::MeshDesc* part = m_Scene->meshDescs[static_cast<std::size_t>(child)];
            if (part && part->m_Kind != Zelta::MeshDesc::kVegetationBillboard) m_TrainMeshList.push_back(part);
        }
    }
}

CoasterGridValues CoasterPropertiesPresenter::Refresh() {
    // Has to come first, because the names below and the refill at the end read through the car
    // pointers.
    DropVanishedMeshes();
    CoasterGridValues shown;
    const Zelta::zeCoasterSettings& s = m_Settings;
    shown.colours = {s.m_RailColour, s.m_TieColour, s.m_SupportColour};
    if (s.m_Car1Mesh) shown.car1 = s.m_Car1Mesh->m_Name;
    shown.car2 = s.m_Car2Mesh ? s.m_Car2Mesh->m_Name : std::wstring(kUnassigned);
    shown.car3 = s.m_Car3Mesh ? s.m_Car3Mesh->m_Name : std::wstring(kUnassigned);
    if (const wchar_t* loft = LoftTypeText(s.m_TrackStyle)) shown.loftType = loft;
    shown.car1Separation = Inches(s.m_Car1Separation);
    shown.car2Separation = Inches(s.m_Car2Separation);
    shown.car3Separation = Inches(s.m_Car3Separation);
    shown.horizOffset = Inches(s.m_HorizOffset);
    shown.vertOffset = Inches(s.m_VertOffset);
    shown.car2Copies = s.m_Car2Copies;
    // Rounding absorbs the small float error of the trip through radians, which could otherwise
    // show a degree too few.
    shown.safetyRotation = static_cast<std::int32_t>(std::round(s.m_SafetyRotation * kRadiansToDegrees));
    RefillTrainMeshList();
    return shown;
}

// The record lives on this stack frame and points at the live block, so the receiver must be done
// with the record when the callback returns.
void CoasterPropertiesPresenter::SendChange() {
    PropertyRecord record;
    record.code = 1;
    record.settings = &m_Settings;
    if (m_Send) m_Send(reinterpret_cast<std::intptr_t>(&record));
}

void CoasterPropertiesPresenter::ChangeNumber(std::int32_t data, std::int32_t value) {
    Zelta::zeCoasterSettings& s = m_Settings;
    // The cast comes before the division, which keeps fractions: 18 inches become 1.5 feet. 150
    // would be 12.5 and is held at 10.
    const auto feet = [value] { return std::clamp(static_cast<float>(value) / 12.0f, -kMaxFeet, kMaxFeet); };
    switch (data) {
    case kCar2Copies: s.m_Car2Copies = std::clamp(value, 1, 10); break;
    case kHorizOffset: s.m_HorizOffset = feet(); break;
    case kVertOffset: s.m_VertOffset = feet(); break;
    case kCar1Separation: s.m_Car1Separation = feet(); break;
    case kCar2Separation: s.m_Car2Separation = feet(); break;
    case kCar3Separation: s.m_Car3Separation = feet(); break;
    case kSafetyRotation:
        s.m_SafetyRotation = std::clamp(static_cast<float>(value) * kDegreesToRadians, -kMaxRotation, kMaxRotation);
        break;
    // An id that is not a number item changes nothing and sends nothing.
    default: return;
    }
    SendChange();
}

void CoasterPropertiesPresenter::ChangeText(std::int32_t data, const std::wstring& text) {
    if (data == kLoftType) {
        // An unknown text keeps the present style; the block is sent either way.
        if (const std::int32_t loft = LoftTypeOf(text); loft >= 0) m_Settings.m_TrackStyle = loft;
        SendChange();
        return;
    }
    Zelta::MeshDesc** car = data == kCar1Mesh   ? &m_Settings.m_Car1Mesh
                            : data == kCar2Mesh ? &m_Settings.m_Car2Mesh
                            : data == kCar3Mesh ? &m_Settings.m_Car3Mesh
                                                : nullptr;
    if (!car) return;
    m_TrainMeshList.clear();
    *car = nullptr;
    // The first option of that name wins when names repeat. "Unassigned", or a name no option has,
    // leaves the car null.
    for (std::size_t i = 0; i < m_CarMeshOptions.size(); ++i)
        if (m_CarMeshNames[i] == text && InScene(m_CarMeshOptions[i])) {
            *car = m_CarMeshOptions[i];
            break;
        }
    DropVanishedMeshes();
    RefillTrainMeshList();
    // The list is empty exactly when car 1 is, so clearing car 1 alters the block without sending
    // it, while clearing car 2 is sent.
    if (!m_TrainMeshList.empty()) SendChange();
}

void CoasterPropertiesPresenter::ChangeColour(std::int32_t data, const Zelta::zeCoasterSettings::Colour& colour) {
    Zelta::zeCoasterSettings::Colour* target = data == kRailColour      ? &m_Settings.m_RailColour
                                               : data == kTieColour     ? &m_Settings.m_TieColour
                                               : data == kSupportColour ? &m_Settings.m_SupportColour
                                                                        : nullptr;
    if (!target) return;
    *target = colour;
    SendChange();
}
