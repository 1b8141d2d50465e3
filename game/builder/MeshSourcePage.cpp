/*
 * Edits the selected mesh description's source settings: its name, numeric fields, check boxes,
 * lists and AI processes. An edit finds the description through the scene's current index,
 * converts and limits the input, writes it to the record, and then usually rebuilds the engine
 * objects with RefreshMeshDescription. Items generated from an object map have to be removed
 * before that rebuild when a change makes them out of date, and a failed removal stops the edit
 * early. The number helpers sort fields into whole numbers, angles and other floats, partly by
 * their order in SourceField, so that order matters here.
 */
#include "game/builder/MeshSourcePage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "game/editing/SceneItemSelection.h"
#include "sys/os/Text.h"

namespace {

using Zelta::MeshDesc;

// Angles are stored in radians and shown in degrees; this one factor is used both ways so that a
// value shown and typed back stays the same apart from rounding.
constexpr double kDegreesToRadians = 0.017453292;
// The limit for typed angles, just short of a full turn. Stepping with the up-down control is
// limited by kTwoPi instead, so it can reach 360.
constexpr double kMaxDegrees = 359.9;
constexpr double kTwoPi = 6.283185307179586;
// Applied to the three minimum scales only, which keeps them above zero. The maximum scales are
// taken as typed.
constexpr double kMinScale = 0.01;

bool IsWindKind(std::int32_t kind) {
    return kind == MeshDesc::kBillboard || kind == MeshDesc::kVegetation || kind == MeshDesc::kVegetationBillboard;
}

// Gives -1 without a scene. The index is not checked against the descriptions here;
// SourcePageDescription does that.
std::int32_t CurrentIndex() {
    const Zelta::SceneRecord* scene = CurrentScene();
    return scene ? scene->GetCurrentMeshDesc() : -1;
}

// Called after a change to a description's name or usage has been stored, so that the lists are
// refreshed from the new value. Without editor services it does nothing.
void CarMeshListsFollow() {
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshCarMeshLists();
}

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before the
// cast because converting a double that does not fit the integer type is undefined; 3e9 gives
// 2147483647.
std::int64_t WholeNumber(double value) {
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

float& Component(Zelta::Vec3& v, std::int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Holds only while the six angle fields stay next to each other in SourceField, from YawMin to
// RollMax.
bool IsAngle(SourceField field) { return field >= SourceField::YawMin && field <= SourceField::RollMax; }

// The stored float of a float field (angles in radians), or null for the whole-number fields.
float* FloatField(MeshDesc& desc, SourceField field) {
    const auto f = static_cast<std::int32_t>(field);
    if (IsAngle(field)) {
        // The offset picks both vector and axis: 0 to 2 are x, y and z of the minimum, 3 to 5
        // those of the maximum. Offset 4 is the maximum's y. Reordering the angle fields would
        // send values to the wrong component.
        const std::int32_t i = f - static_cast<std::int32_t>(SourceField::YawMin);
        return &Component(i < 3 ? desc.m_OrientationMin : desc.m_OrientationMax, i % 3);
    }
    if (field >= SourceField::ScaleMinX && field <= SourceField::ScaleMaxZ) {
        // Laid out like the angles: offset 2 is the minimum's z and offset 3 the maximum's x.
        const std::int32_t i = f - static_cast<std::int32_t>(SourceField::ScaleMinX);
        return &Component(i < 3 ? desc.m_ScaleMin : desc.m_ScaleMax, i % 3);
    }
    switch (field) {
        case SourceField::BillboardOffset: return &desc.m_BillboardOffset;
        case SourceField::BendMult: return &desc.m_BendMultiplier;
        case SourceField::TurbMult: return &desc.m_TurbulenceMultiplier;
        case SourceField::MinHeight: return &desc.m_AutoMinHeight;
        case SourceField::MaxHeight: return &desc.m_AutoMaxHeight;
        case SourceField::MaxAngle: return &desc.m_AutoMaxAngle;
        default: return nullptr;
    }
}

// The returned pointer leads into the description itself, so writing through it changes the
// record. Null means the field is not a whole number, and callers then turn to FloatField.
std::int32_t* IntField(MeshDesc& desc, SourceField field) {
    switch (field) {
        case SourceField::Copies: return &desc.m_Copies;
        case SourceField::SectionsX: return &desc.m_SectionsX;
        case SourceField::SectionsY: return &desc.m_SectionsY;
        case SourceField::CopiesX: return &desc.m_CopiesX;
        case SourceField::CopiesY: return &desc.m_CopiesY;
        case SourceField::Red: return &desc.m_AutoInstancingColour[0];
        case SourceField::Green: return &desc.m_AutoInstancingColour[1];
        case SourceField::Blue: return &desc.m_AutoInstancingColour[2];
        default: return nullptr;
    }
}

// When the description uses the object map, its generated items go first.
bool RemoveObjectMapItemsIfMapped(const MeshDesc& desc, std::int32_t index) {
    // True when there is nothing to remove or the removal succeeded; a negative result from
    // RemoveObjectMapItems counts as failure.
    return desc.m_AutoInstancing != 1 || RemoveObjectMapItems(index) >= 0;
}

}  // namespace

// Counts length in 16-bit units, at most 49. A character above 0xFFFF takes two, so after 48 units
// such a character is left out whole instead of being halved.
std::wstring CutEntryName(const std::wstring& typed) {
    constexpr std::size_t kUnits = 49;
    std::size_t units = 0, end = 0;
    for (; end < typed.size(); ++end) {
        const std::size_t width = static_cast<std::uint32_t>(typed[end]) > 0xFFFF ? 2 : 1;
        if (units + width > kUnits) break;
        units += width;
    }
    return typed.substr(0, end);
}

double ReadFieldNumber(const std::wstring& text) {
    std::string narrow;
    // Each character outside ASCII becomes a question mark, so it cannot pass for a digit once
    // narrowed to char.
    for (const wchar_t c : text) narrow.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    const double value = sys::os::ParseLeadingDouble(narrow);
    // Infinity and NaN become 0, so the clamps and casts that follow get an ordinary number.
    return std::isfinite(value) ? value : 0.0;
}

// Finds the description afresh on each call and gives null for an index outside the list. An entry
// in range may itself be null, so callers test the result.
MeshDesc* SourcePageDescription() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return nullptr;
    const std::int32_t d = scene->GetCurrentMeshDesc();
    if (d < 0 || d >= scene->GetMeshDescCount()) return nullptr;
    return scene->meshDescs[static_cast<std::size_t>(d)];
}

SourceEnables SourcePageEnables(std::int32_t kind, std::int32_t wind, std::int32_t grid, std::int32_t objectMap,
                                bool hasAIProcess) {
    SourceEnables e;
    // With the grid on, the copy count is worked out by GridCopyCount, so typing it is switched
    // off.
    e.copies = grid != 1;
    e.billboardOffset = kind == MeshDesc::kBillboard;
    e.aiList = hasAIProcess;
    e.vegetation = kind == MeshDesc::kVegetation || kind == MeshDesc::kVegetationBillboard;
    e.windEnabled = IsWindKind(kind);
    // These choices need wind switched on as well as a fitting kind; the wind stream is narrower
    // still and is offered for kVegetation alone.
    e.turbulence = wind == 1 && IsWindKind(kind);
    e.windStream = wind == 1 && kind == MeshDesc::kVegetation;
    e.grid = kind == MeshDesc::kStaticMesh || kind == MeshDesc::kBillboard;
    e.gridFields = grid == 1;
    e.colour = objectMap == 1;
    e.screening = grid == 1 || objectMap == 1;
    return e;
}

std::vector<std::wstring> MeshDescriptionEntries(const Zelta::SceneRecord& scene) {
    std::vector<std::wstring> entries;
    // A null description keeps an empty entry, so a list position is also the description index
    // that SelectMeshDescription expects. The add entry then lands at the position equal to the
    // count.
    for (const MeshDesc* desc : scene.meshDescs) entries.push_back(desc ? desc->m_Name : std::wstring());
    entries.emplace_back(kAddMeshEntry);
    return entries;
}

std::vector<std::wstring> SourceKindEntries(const Zelta::SceneRecord& scene) {
    std::vector<std::wstring> entries{L"Static Mesh", L"Bones Mesh", L"Billboard Mesh"};
    // The last two kinds appear only when the scene has vegetation names. SourceKindCodes uses the
    // same test and order, so that entry i here has code i there; change both together.
    if (!scene.vegetationNames.empty()) entries.insert(entries.end(), {L"Spline Mesh", L"Leaf Cluster"});
    return entries;
}

std::vector<std::int32_t> SourceKindCodes(const Zelta::SceneRecord& scene) {
    // For example, position 2 is Billboard Mesh in SourceKindEntries and kBillboard here.
    std::vector<std::int32_t> codes{MeshDesc::kStaticMesh, MeshDesc::kBones, MeshDesc::kBillboard};
    if (!scene.vegetationNames.empty()) codes.insert(codes.end(), {MeshDesc::kVegetation, MeshDesc::kVegetationBillboard});
    return codes;
}

std::vector<std::wstring> WindEntries(const Zelta::SceneRecord& scene) {
    std::vector<std::wstring> entries{L" Grass Turbulence", L" Tree/Leaf Turbulence", L" Tree Stream",
                                      L" Tree Randomize",   L" Random 1",             L" Random 2"};
    // The scene's own winds follow the six fixed entries, so scene wind 0 is at position 6.
    // SetSourceList stores the position as it is, so adding a fixed entry would change what stored
    // values point to.
    entries.insert(entries.end(), scene.windNames.begin(), scene.windNames.end());
    return entries;
}

const std::array<const wchar_t*, 3>& SortEntries() {
    static const std::array<const wchar_t*, 3> kEntries{L"No Sort", L"Back To Front", L"Front To Back"};
    return kEntries;
}

const std::array<const wchar_t*, 5>& VehicleEntries() {
    static const std::array<const wchar_t*, 5> kEntries{L"Default", L"Train", L"Pad - Round", L"Pad - Square",
                                                        L"Light"};
    return kEntries;
}

std::vector<std::wstring> ChildEntries(const Zelta::SceneRecord& scene, const MeshDesc& desc) {
    std::vector<std::wstring> entries;
    // Children with an index out of range or a null description are left out, so a position in
    // this list can be lower than the child's position in m_ChildList.
    for (const std::int32_t child : desc.m_ChildList)
        if (child >= 0 && child < scene.GetMeshDescCount() && scene.meshDescs[static_cast<std::size_t>(child)])
            entries.push_back(scene.meshDescs[static_cast<std::size_t>(child)]->m_Name);
    entries.emplace_back(kAddChildMeshEntry);
    return entries;
}

bool SelectMeshDescription(std::int32_t position, bool ctrl) {
    Zelta::SceneRecord* scene = CurrentScene();
    // The position equal to the count is let through because it is the add entry; choosing the
    // current description again is no change.
    if (!scene || position < 0 || position > scene->GetMeshDescCount() || position == scene->GetCurrentMeshDesc())
        return false;
    if (position == scene->GetMeshDescCount()) {
        static const ShaderPresetTable presets;
        // A result other than 0 means nothing was added, and the page is not refreshed.
        if (AddMeshDescription(presets, Zelta::g_SceneTable->current, nullptr, -1, -1, -1, -1, kDefaultMeshModel) != 0)
            return false;
        // Listed and selected even when the engine could not build it.
        RecreateMeshDescriptionMesh(scene->GetCurrentMeshDesc());
        return true;
    }
    // Ctrl keeps the earlier selection and adds to it. The clearing comes before the new
    // description is marked, so it cannot take that mark away again.
    if (!ctrl) ClearSceneSelection(1);
    scene->SetCurrentMeshDesc(position);
    if (MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(position)]) desc->m_Selected = 1;
    return true;
}

bool RenameMeshDescription(const std::wstring& typed) {
    MeshDesc* desc = SourcePageDescription();
    if (!desc) return false;
    desc->m_Name = CutEntryName(typed);
    CarMeshListsFollow();
    return true;
}

// Limits a copy count by kind, with 1 as the lowest. A static mesh may have several copies only
// while it has at most one part, vegetation and bones get a single copy, and a kind not named here
// is bounded only by the 32-bit range.
std::int32_t ClampCopies(const MeshDesc& desc, std::int64_t copies) {
    std::int64_t most = std::numeric_limits<std::int32_t>::max();
    if (desc.m_Kind == MeshDesc::kStaticMesh)
        most = desc.GetPartCount() <= 1 ? MeshDesc::kMaxStaticCopies : 1;
    else if (desc.m_Kind == MeshDesc::kBillboard)
        most = MeshDesc::kMaxBillboardCopies;
    else if (desc.m_Kind == MeshDesc::kVegetation || desc.m_Kind == MeshDesc::kVegetationBillboard ||
             desc.m_Kind == MeshDesc::kBones)
        most = 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(copies, 1, most));
}

std::int32_t GridCopyCount(const MeshDesc& desc) {
    std::int64_t product = 1;
    for (const std::int32_t factor : {desc.m_SectionsX, desc.m_SectionsY, desc.m_CopiesX, desc.m_CopiesY})
        product = std::min<std::int64_t>(product * std::max<std::int64_t>(factor, 1), kMaxGridCopies);
    return static_cast<std::int32_t>(product);
}

double SourceFieldValue(const MeshDesc& desc, SourceField field) {
    // The const is cast away only because the field helpers return writable pointers; nothing is
    // written through them here.
    auto& writable = const_cast<MeshDesc&>(desc);
    if (const std::int32_t* value = IntField(writable, field)) return *value;
    const float* value = FloatField(writable, field);
    if (!value) return 0.0;
    return IsAngle(field) ? *value / kDegreesToRadians : *value;
}

const char* SourceFieldFormat(SourceField field) {
    // These tests lean on the order in SourceField: the whole-number fields come first and end at
    // Blue, and the format must suit the type, since %d with a floating value would be undefined
    // in printf.
    if (field <= SourceField::Blue) return "%d";
    if (IsAngle(field) || field == SourceField::BillboardOffset) return "%3.1f";
    if (field >= SourceField::MinHeight) return "%4.2f";
    return "%2.2f";
}

// Works out the value an up-down click leads to without storing it. Delta is subtracted, so a
// positive one lowers the value: 5 copies with delta 1 give 4.
double StepSourceField(const MeshDesc& desc, SourceField field, std::int32_t delta) {
    auto& writable = const_cast<MeshDesc&>(desc);
    if (const std::int32_t* value = IntField(writable, field))
        return static_cast<double>(static_cast<std::int64_t>(*value) - delta);
    const float* stored = FloatField(writable, field);
    if (!stored) return 0.0;
    if (IsAngle(field)) {
        // One step is a tenth of a degree, taken in radians: 90 degrees with delta 1 gives 89.9.
        // The result is held within one turn and returned in degrees, the unit SetSourceField
        // reads.
        const double radians = std::clamp(*stored - delta * 0.1 * kDegreesToRadians, 0.0, kTwoPi);
        return radians / kDegreesToRadians;
    }
    double step = 0.01;
    if (field == SourceField::BillboardOffset) step = 0.1;
    const double value = *stored - delta * step;
    // Uses the same floor as SetSourceField, so stepping a minimum scale down stops at 0.01.
    if (field >= SourceField::ScaleMinX && field <= SourceField::ScaleMinZ) return std::max(value, kMinScale);
    return value;
}

// Stores one typed field. The order is fixed: write the value, remove generated items where
// needed, then rebuild. A failed removal returns false before the rebuild.
bool SetSourceField(SourceField field, const std::wstring& text) {
    MeshDesc* desc = SourcePageDescription();
    if (!desc || field < SourceField::Copies || field >= SourceField::Count) return false;
    const std::int32_t index = CurrentIndex();
    const double typed = ReadFieldNumber(text);
    // Stays true for fields whose change makes the generated items out of date. It is cleared
    // where they are unaffected or have already been removed.
    bool mapCheck = true;
    if (std::int32_t* value = IntField(*desc, field)) {
        const std::int64_t whole = WholeNumber(typed);
        if (field == SourceField::Copies) {
            *value = ClampCopies(*desc, whole);
            mapCheck = false;
        } else if (field >= SourceField::Red) {
            *value = static_cast<std::int32_t>(whole);
            // A new colour is a new map: every item the old one made goes.
            if (RemoveObjectMapItems(index) < 0) return false;
            mapCheck = false;
        } else {
            *value = static_cast<std::int32_t>(whole);
            if (field == SourceField::CopiesX || field == SourceField::CopiesY) desc->m_Copies = GridCopyCount(*desc);
        }
    } else {
        float* stored = FloatField(*desc, field);
        // Typed degrees are clamped first and then converted: 400 becomes 359.9 and is stored as
        // about 6.281 radians.
        if (IsAngle(field))
            *stored = static_cast<float>(std::clamp(typed, 0.0, kMaxDegrees) * kDegreesToRadians);
        else if (field >= SourceField::ScaleMinX && field <= SourceField::ScaleMinZ)
            *stored = static_cast<float>(std::max(typed, kMinScale));
        else
            *stored = static_cast<float>(typed);
        // Fields from BillboardOffset to TurbMult leave the generated items in place; the other
        // float fields have them removed before the rebuild.
        mapCheck = field < SourceField::BillboardOffset || field > SourceField::TurbMult;
    }
    if (mapCheck && !RemoveObjectMapItemsIfMapped(*desc, index)) return false;
    RefreshMeshDescription(index);
    return true;
}

bool SetSourceChecks(const SourceChecks& checks) {
    Zelta::SceneRecord* scene = CurrentScene();
    MeshDesc* desc = SourcePageDescription();
    if (!scene || !desc) return false;
    const std::int32_t index = scene->GetCurrentMeshDesc();
    desc->m_CastShadows = checks.castShadows ? 1 : 0;
    desc->m_CastReflection = checks.castReflection ? 1 : 0;
    desc->m_RenderRefraction = checks.renderRefraction ? 1 : 0;
    const std::int16_t include = checks.includeInObjectMap ? 1 : 0;
    if (desc->m_IncludeInObjectMap != include) desc->m_IncludeInObjectMap = include;
    desc->m_ObjectMapTerrainMask = checks.objectMapTerrainMask ? 1 : 0;
    // For other kinds the wind settings keep their stored values, whatever the check boxes say.
    if (IsWindKind(desc->m_Kind)) {
        desc->m_WindEnabled = checks.wind ? 1 : 0;
        // Uses the wind flag just stored above, so real-time wind changes only while wind is on;
        // otherwise the earlier choice is kept.
        if (desc->m_WindEnabled == 1 && desc->m_Kind == MeshDesc::kVegetation)
            desc->m_RealTimeWind = checks.realTimeWind ? 1 : 0;
    }

    bool gridToggled = false, removeMapped = false;
    // Acts only when the box differs from the record. Applying the page again with the grid
    // unchanged therefore does not reset m_Copies.
    if (checks.grid && desc->m_GridAligned == 0) {
        desc->m_GridAligned = 1;
        desc->m_Copies = GridCopyCount(*desc);
        if (desc->m_Kind == MeshDesc::kBillboard) desc->m_S1 = 1;
        gridToggled = true;
    } else if (!checks.grid && desc->m_GridAligned == 1) {
        desc->m_GridAligned = 0;
        // Leaving the grid drops the product of its factors and goes back to a single copy.
        desc->m_Copies = 1;
        if (desc->m_Kind == MeshDesc::kBillboard) desc->m_S1 = 0;
        gridToggled = true;
    }
    // Must be read before the object map box is applied below, because it asks whether the map was
    // in use until now.
    if (gridToggled && desc->m_AutoInstancing == 1) removeMapped = true;

    // Switching the map on only sets the flag here. Switching it off also removes the items
    // generated from it.
    if (checks.objectMap) {
        desc->m_AutoInstancing = 1;
    } else if (desc->m_AutoInstancing == 1) {
        desc->m_AutoInstancing = 0;
        if (RemoveObjectMapItems(index) < 0) return false;
    }
    desc->m_Hidden = checks.hidden ? 1 : 0;

    if (removeMapped && RemoveObjectMapItems(index) < 0) return false;
    std::vector<Zelta::SceneItem*> items;
    // The description's items have their objects released before the rebuild and are remembered,
    // so that those still without an instance afterwards can be given one.
    if (gridToggled) {
        zeISceneryBuilderTools* tools = GetSceneryBuilderTools();
        for (Zelta::SceneItem* item : scene->items)
            if (item && item->m_MeshDescIndex == index) {
                items.push_back(item);
                // Without builder tools the release is skipped; a negative result ends the edit
                // before the rebuild.
                if (tools && tools->ReleaseSceneItemObject(item->m_Objects.get()) < 0) return false;
            }
    }
    RefreshMeshDescription(index);
    // The rebuild has made the objects of the description's items already (it builds every item of
    // the root); an item still without one is built here, never a second time.
    for (Zelta::SceneItem* item : items) {
        if (item->m_Objects && item->m_Objects->m_Instance) continue;
        // CreateSceneItemObject takes an index, so the item's present position is searched for
        // after the rebuild instead of using one noted before it.
        const auto at = std::find(scene->items.begin(), scene->items.end(), item);
        if (at != scene->items.end()) CreateSceneItemObject(static_cast<std::int32_t>(at - scene->items.begin()), index);
    }
    return true;
}

bool SetSourceList(SourceList list, std::int32_t position) {
    MeshDesc* desc = SourcePageDescription();
    // A negative position means no selection in the list, and the stored choice is kept.
    if (!desc || position < 0) return false;
    switch (list) {
        case SourceList::Sort: desc->m_SortObjects = position; break;
        case SourceList::Vegetation: desc->m_TreeDefinition = position; break;
        case SourceList::MainStream: desc->m_WindStream = position; break;
        case SourceList::Turbulence: desc->m_WindTurbulence = position; break;
        case SourceList::Randomize: desc->m_WindRandomize = position; break;
        case SourceList::Vehicle: desc->m_Usage = position; break;
    }
    RefreshMeshDescription(CurrentIndex());
    // Only the usage matters to the car mesh lists, so the other lists do not refresh them.
    if (list == SourceList::Vehicle) CarMeshListsFollow();
    return true;
}

bool SetAIProcessChecks(const std::vector<bool>& checks) {
    Zelta::SceneRecord* scene = CurrentScene();
    MeshDesc* desc = SourcePageDescription();
    if (!scene || !desc) return false;
    // The list is built again from the ticks, not patched: true, false, true stores 0 and 2. The
    // indices come out in rising order without duplicates.
    desc->m_AIProcessList.clear();
    const std::size_t processes = scene->aiProcessNames.size();
    // Stops at the shorter of the two, so ticks beyond the scene's processes are ignored and
    // processes without a tick count as off.
    for (std::size_t i = 0; i < processes && i < checks.size(); ++i)
        if (checks[i]) desc->m_AIProcessList.push_back(static_cast<std::int32_t>(i));
    // Released and rebuilt whole, with the scene's selection kept.
    RefreshMeshDescription(scene->GetCurrentMeshDesc());
    return true;
}
