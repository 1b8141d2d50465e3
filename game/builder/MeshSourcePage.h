#pragma once
// What the mesh pane's "General" page does to the records, without a window: which controls a
// description enables, the lists it fills, selecting, adding and renaming descriptions, and every
// field, box and list the page stores. Each edit rebuilds the description's engine objects at
// once. The page's view shows what these return and passes the user's input in.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zelta {
struct MeshDesc;
struct SceneRecord;
}  // namespace Zelta

inline constexpr const wchar_t* kAddMeshEntry = L"<Add Mesh>";
inline constexpr const wchar_t* kAddChildMeshEntry = L"<Add Child Mesh Description>";
inline constexpr const wchar_t* kDefaultMeshModel = L"Models\\default.x";
// No kind draws more copies: billboards stop at 16,384, static meshes at 65,536 vertices.
inline constexpr std::int64_t kMaxGridCopies = 65536;

// A name typed into a list's edit field: at most 49 UTF-16 units, never half a surrogate pair.
std::wstring CutEntryName(const std::wstring& typed);
// A number typed into a page's field: its leading decimal number in the C locale, 0 for none.
double ReadFieldNumber(const std::wstring& text);

// The scene's selected description, or null.
Zelta::MeshDesc* SourcePageDescription();

// Which of the page's controls a description enables (k kind, w wind, g grid, o object map).
struct SourceEnables {
    bool copies = false;           // g != 1
    bool billboardOffset = false;  // k = 3
    bool aiList = false;           // the scene has an AI process
    bool vegetation = false;       // k = 4 or 7
    bool windEnabled = false;      // k = 3, 4 or 7
    bool turbulence = false;       // w = 1 and k = 3, 4 or 7
    // "Real Time Enabled", "Main Stream", "Randomize", "Bend Mult", "Turb Mult": w = 1 and k = 4.
    bool windStream = false;
    bool grid = false;        // k = 2 or 3
    bool gridFields = false;  // g = 1
    bool colour = false;      // o = 1
    bool screening = false;   // g = 1 or o = 1
    bool operator==(const SourceEnables&) const = default;
};
SourceEnables SourcePageEnables(std::int32_t kind, std::int32_t wind, std::int32_t grid, std::int32_t objectMap,
                                bool hasAIProcess);

// The description names, then "<Add Mesh>".
std::vector<std::wstring> MeshDescriptionEntries(const Zelta::SceneRecord& scene);
// "Static Mesh", "Bones Mesh", "Billboard Mesh" and, with vegetation names, "Spline Mesh" and
// "Leaf Cluster"; the kind of each entry in the same order.
std::vector<std::wstring> SourceKindEntries(const Zelta::SceneRecord& scene);
std::vector<std::int32_t> SourceKindCodes(const Zelta::SceneRecord& scene);
// A wind list: six fixed entries (each with a leading blank), then the scene's winds.
std::vector<std::wstring> WindEntries(const Zelta::SceneRecord& scene);
const std::array<const wchar_t*, 3>& SortEntries();
const std::array<const wchar_t*, 5>& VehicleEntries();
// The child list: the children's names, then "<Add Child Mesh Description>".
std::vector<std::wstring> ChildEntries(const Zelta::SceneRecord& scene, const Zelta::MeshDesc& desc);

// A choice in the description list. "<Add Mesh>" adds "Mesh # n" on "Models\default.x", selected
// and built. Another description is selected, after clearing the selection unless Ctrl is held,
// and marked selected. False when nothing changed.
bool SelectMeshDescription(std::int32_t position, bool ctrl);
// The selected description's name from the typed text; the car mesh lists follow.
bool RenameMeshDescription(const std::wstring& typed);

// The copy count a kind keeps: at least 1; a one-part static mesh at most 15, a billboard at most
// 1000, a static mesh of more parts and kinds 4, 7 and 8 exactly 1.
std::int32_t ClampCopies(const Zelta::MeshDesc& desc, std::int64_t copies);
// Sections x, y times copies x, y, each at least 1, the product capped at kMaxGridCopies.
std::int32_t GridCopyCount(const Zelta::MeshDesc& desc);

// The page's number fields, in the order of the spin table.
enum class SourceField : std::int32_t {
    Copies, SectionsX, SectionsY, CopiesX, CopiesY, Red, Green, Blue,
    YawMin, PitchMin, RollMin, YawMax, PitchMax, RollMax,
    ScaleMinX, ScaleMinY, ScaleMinZ, ScaleMaxX, ScaleMaxY, ScaleMaxZ,
    BillboardOffset, BendMult, TurbMult, MinHeight, MaxHeight, MaxAngle,
    Count
};
// The field's value as its edit shows it (degrees for the angles) and its printf format.
double SourceFieldValue(const Zelta::MeshDesc& desc, SourceField field);
const char* SourceFieldFormat(SourceField field);
// An up-down click (up is -1): the value the spin writes into its edit, held to the spin's range.
double StepSourceField(const Zelta::MeshDesc& desc, SourceField field, std::int32_t delta);
// A typed field: read as a number (its leading number, 0 for none), clamped and stored; object-map
// items go where the field says, then the description is rebuilt. False without a description or
// when a removal failed.
bool SetSourceField(SourceField field, const std::wstring& text);

// The page's check boxes as the user left them.
struct SourceChecks {
    bool castShadows = false, castReflection = false, renderRefraction = false, includeInObjectMap = false,
         objectMapTerrainMask = false, wind = false, realTimeWind = false, grid = false, objectMap = false,
         hidden = false;
};
// A click on any box: stores them; the grid sets or resets the copy count (and a billboard's
// instancing mode); unchecking the object map removes its object-map items. The items' objects go
// before the rebuild when the grid changed and come back after it.
bool SetSourceChecks(const SourceChecks& checks);

enum class SourceList : std::int32_t { Sort, Vegetation, MainStream, Turbulence, Randomize, Vehicle };
// A list choice stored by position, then the rebuild; the vehicle type refreshes the car mesh lists.
bool SetSourceList(SourceList list, std::int32_t position);
// The AI list's check marks, one per AI process of the scene: the description's list rebuilt, its
// objects released and recreated, the selection kept.
bool SetAIProcessChecks(const std::vector<bool>& checks);
