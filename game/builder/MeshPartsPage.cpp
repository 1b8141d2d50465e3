/*
 * Reads and edits the parts and joints of the current mesh description. Calls start from the
 * current scene and go down through description, selected part and selected joint, checking the
 * index at each level, so a stale selection ends in a null pointer and a false result. Setters
 * that affect the built scene write the record first and then refresh the description, while
 * names, selections, weight and terminal velocity are only stored. The two file dialogs share the
 * last model folder, and both hand the chosen files to functions that also work without a dialog.
 */
#include "game/builder/MeshPartsPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace {

// The part keeps ownership of the joint, so the pointer is good only while the joint stays in the
// list.
Zelta::PhysicsJoint* CurrentJoint(Zelta::MeshPart& part) {
    if (part.m_SelectedJoint < 0 || part.m_SelectedJoint >= static_cast<std::int32_t>(part.m_JointList.size()))
        return nullptr;
    return part.m_JointList[static_cast<std::size_t>(part.m_SelectedJoint)].get();
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The part's stored path field holds 255 characters and a terminator.
constexpr std::size_t kMaxStoredPath = Zelta::MeshPart::kPathUnits - 1;

void RefreshCurrentDescription() {
    if (Zelta::SceneRecord* scene = CurrentScene()) RefreshMeshDescription(scene->GetCurrentMeshDesc());
}

}  // namespace

Zelta::MeshDesc* PartsPageDescription() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return nullptr;
    const std::int32_t d = scene->GetCurrentMeshDesc();
    if (d < 0 || d >= scene->GetMeshDescCount()) return nullptr;
    // The slot itself may be empty, so callers must check the result for null even when the index
    // is valid.
    return scene->meshDescs[static_cast<std::size_t>(d)];
}

Zelta::MeshPart* PartsPageCurrentPart() {
    Zelta::MeshDesc* desc = PartsPageDescription();
    if (!desc || desc->m_SelectedPart < 0 || desc->m_SelectedPart >= desc->GetPartCount()) return nullptr;
    return desc->m_PartList[static_cast<std::size_t>(desc->m_SelectedPart)].get();
}

std::wstring PartFileName(const std::wstring& path) {
    // A backslash wins over a forward slash wherever the two stand: "a/b\c.x" gives "c.x", while
    // "a/b/c.x" falls back to the second search and also gives "c.x".
    std::size_t at = path.rfind(L'\\');
    if (at == std::wstring::npos) at = path.rfind(L'/');
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

std::vector<std::wstring> PartListEntries(const Zelta::MeshDesc& desc) {
    std::vector<std::wstring> entries;
    // An empty slot still gets a blank entry, so that list positions stay equal to part indices
    // and the add entry stands at the part count.
    for (const auto& part : desc.m_PartList) entries.push_back(part ? PartFileName(part->m_FilePath) : std::wstring());
    entries.emplace_back(kAddPartEntry);
    return entries;
}

// Parts added before a failing file stay in the description; nothing is rolled back.
bool AddPartsFromFiles(std::int32_t sceneIndex, std::int32_t descIndex, const std::vector<std::wstring>& files) {
    for (const std::wstring& file : files)
        if (AddMeshPart(sceneIndex, descIndex, file) != 0) return false;
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene || descIndex < 0 || descIndex >= scene->GetMeshDescCount()) return false;
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
    if (desc && desc->m_GridAligned == 0) desc->m_Copies = 1;
    return true;
}

bool AddPartsFromDialog() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !PartsPageDescription()) return false;
    sys::os::FileRequest request;
    request.title = L"Open Direct X File";
    request.filterText = L"Direct X Files (.x)";
    request.filterPattern = L"*.x";
    request.folder = sys::os::DialogFolder(g_LastModelFolder, L"Models");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::vector<std::wstring>> files = sys::os::AskFiles(request);
    if (!files || files->empty()) return false;
    // The folder is remembered before the parts are added, so it is kept even when an addition
    // fails.
    g_LastModelFolder = sys::os::ChosenFolder(files->front());
    return AddPartsFromFiles(Zelta::g_SceneTable->current, scene->GetCurrentMeshDesc(), *files);
}

std::wstring StoredPartPath(const std::wstring& chosen, const std::wstring& dataRoot) {
    // Trailing separators are dropped so that a root given with or without one behaves the same. A
    // root made of nothing but separators becomes empty, and the chosen path is then kept whole.
    std::wstring root = dataRoot;
    while (!root.empty() && IsSeparator(root.back())) root.pop_back();
    // "…\Data2\m.x" is not under "…\Data": the root must end at a separator of the chosen path.
    if (root.empty() || chosen.size() <= root.size() + 1 || !IsSeparator(chosen[root.size()]) ||
        sys::os::AsciiLower(chosen.substr(0, root.size())) != sys::os::AsciiLower(root))
        return chosen;
    // The extra one skips the separator: with root "C:\Game\Data", the file
    // "C:\Game\Data\Models\Car.X" is stored as "models\car.x".
    return sys::os::AsciiLower(chosen.substr(root.size() + 1));
}

bool SetPartModelFile(const std::wstring& chosen, const std::wstring& dataRoot) {
    Zelta::MeshDesc* desc = PartsPageDescription();
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!desc || !part || chosen.empty()) return false;
    const std::wstring stored = StoredPartPath(chosen, dataRoot);
    // The length is tested before anything is changed, so a refusal leaves the part, its animation
    // set and its cached levels as they were.
    if (stored.size() > kMaxStoredPath) {
        sys::os::ShowError(L"The file path is too long: a part's model file is at most 255 characters.",
                           L"Zelta Error");
        return false;
    }
    // With more than one part the bones ID and the animation set are kept, since the ID belongs to
    // the description and not to this part alone.
    if (desc->m_Kind == Zelta::MeshDesc::kBones && desc->GetPartCount() == 1) {
        desc->m_BonesId.clear();
        part->m_BonesRig = -1;
    }
    part->m_FilePath = stored;
    // Every level was made from the old model: none of them may be saved with the new one.
    for (Zelta::MeshPart::Geometry& cached : part->m_Levels) {
        cached.vertices = {};
        cached.indices = {};
    }
    RefreshCurrentDescription();
    return true;
}

bool ChoosePartModelFile(const std::wstring& dataRoot) {
    const Zelta::MeshDesc* desc = PartsPageDescription();
    // Checked before the dialog opens, so that the user is not asked for a file that no part could
    // take.
    if (!desc || !PartsPageCurrentPart()) return false;
    const bool bones = desc->m_Kind == Zelta::MeshDesc::kBones;
    sys::os::FileRequest request;
    request.title = bones ? L"Open Bone Mesh File" : L"Open Mesh File";
    request.filterText = bones ? L"Bone Mesh Files (.bnm)" : L"Mesh Files (.x;.stm)";
    request.filterPattern = bones ? L"*.bnm" : L"*.x;*.stm";
    request.folder = sys::os::DialogFolder(g_LastModelFolder, L"Models");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return false;
    g_LastModelFolder = sys::os::ChosenFolder(*chosen);
    return SetPartModelFile(*chosen, dataRoot);
}

float ReadMassValue(const std::wstring& text) {
    wchar_t* end = nullptr;
    // Parsing stops at the first character that is not part of the number, so "12.7" reads 12.
    // Values too large for long long are held at its limit by wcstoll and then brought into range
    // by the clamp.
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    // An unmoved end pointer means no digits were found, as with "abc" or an empty field.
    if (end == text.c_str()) return 0.0f;
    return static_cast<float>(std::clamp<long long>(value, 0, 2147483647LL));
}

std::wstring MassText(float value) {
    const double truncated = std::trunc(static_cast<double>(value));
    // The clamp keeps the value within what the integer casts can hold. Going through 64 bits
    // makes the step to unsigned well defined for negatives too; 12.9 gives "12".
    const auto whole = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::clamp(truncated, -2147483648.0, 4294967295.0)));
    return std::to_wstring(whole);
}

float StepMassValue(float value, std::int32_t delta) {
    // The delta is subtracted: 5 with -1 becomes 6, and 0 with 1 stays 0.
    return std::max(0.0f, value - static_cast<float>(delta));
}

std::int32_t CollisionFlagsFromBoxes(const std::array<bool, 4>& boxes) {
    // The bits are in the order of the boxes, not in numeric order. First and third box ticked
    // give 0x20 | 0x04 = 0x24.
    static constexpr std::array<std::int32_t, 4> kBits{0x20, 0x02, 0x04, 0x08};
    std::int32_t flags = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]) flags |= kBits[i];
    return flags;
}

std::int32_t ScrollPagePosition(std::int32_t position, PageScroll code, std::int32_t thumb) {
    switch (code) {
        case PageScroll::LineUp: position -= 1; break;
        case PageScroll::LineDown: position += 1; break;
        case PageScroll::ThumbTrack:
        case PageScroll::ThumbPosition: position = thumb; break;
        default: break;
    }
    // The thumb position passes through the same clamp as the line steps, so a thumb value of 130
    // ends at 100.
    return std::clamp(position, 0, 100);
}

// The index of a name is the value stored in the part, and SetPartType takes its upper limit from
// this array. Reordering the names would change the meaning of stored types.
const std::array<const wchar_t*, 11>& PartTypeNames() {
    static const std::array<const wchar_t*, 11> kNames{L"Default",      L"Frame",       L"Seat",        L"Axel",
                                                       L"Wheel Top",    L"Wheel Bottom", L"Wheel Outer", L"Wheel Inner",
                                                       L"Safety Bar",   L"Guest Sitting", L"Guest Standing"};
    return kNames;
}

bool SetPartType(std::int32_t type) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part || type < 0 || type >= static_cast<std::int32_t>(PartTypeNames().size())) return false;
    part->m_PartType = type;
    RefreshCurrentDescription();
    // The lists are refreshed after the type is stored and the description rebuilt, so they can
    // pick up the new type. Without editor services this step is skipped.
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshCarMeshLists();
    return true;
}

bool SelectPart(std::int32_t n) {
    Zelta::MeshDesc* desc = PartsPageDescription();
    if (!desc || n < 0 || n >= desc->GetPartCount() || n == desc->m_SelectedPart) return false;
    desc->m_SelectedPart = n;
    return true;
}

std::vector<std::wstring> AnimationSetNames(const Zelta::SceneRecord& scene) {
    std::vector<std::wstring> names;
    // A null record yields an empty name instead of being skipped, so that a name's position stays
    // the index SetPartAnimationSet expects.
    for (const auto* set : scene.records1808) {
        std::wstring name;
        // The record opens with its UTF-16 name.
        for (std::size_t at = 0; set && at + 1 < set->bytes.size(); at += 2) {
            // Units are stored low byte first: 0x41 0x00 gives "A". The name ends at a zero unit
            // or at the end of the record, and an odd last byte is not read.
            const auto unit = static_cast<wchar_t>(set->bytes[at] | (set->bytes[at + 1] << 8));
            if (unit == 0) break;
            name.push_back(unit);
        }
        names.push_back(std::move(name));
    }
    return names;
}

bool SetPartAnimationSet(std::int32_t set) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!scene || !part) return false;
    // Done before the comparison, so an out-of-range choice on a part that already has no set
    // counts as no change and causes no rebuild.
    if (set < 0 || set >= static_cast<std::int32_t>(scene->records1808.size())) set = -1;
    if (set == part->m_BonesRig) return false;
    part->m_BonesRig = set;
    RefreshCurrentDescription();
    return true;
}

bool SelectJoint(std::int32_t n) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part || n < 0 || n >= static_cast<std::int32_t>(part->m_JointList.size()) || n == part->m_SelectedJoint)
        return false;
    part->m_SelectedJoint = n;
    return true;
}

bool SetJointType(std::int32_t position) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    Zelta::PhysicsJoint* joint = part ? CurrentJoint(*part) : nullptr;
    // Positions outside 0 to 2, such as -1 for no choice, are folded into type 3 and not refused.
    const std::int32_t type = position >= 0 && position <= 2 ? position : 3;
    if (!joint || joint->m_Type == type) return false;
    joint->m_Type = type;
    RefreshCurrentDescription();
    return true;
}

// The mass comes in as 64 bits and is clamped before narrowing, so a huge input cannot wrap: 0
// becomes 1 and 5000000000 becomes 100000.
std::int32_t ClampMass(std::int64_t mass) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(mass, 1, kMaxMass));
}

bool AddJointToCurrentPart() {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::MeshDesc* desc = PartsPageDescription();
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!scene || !desc || !part) return false;
    if (part->m_JointList.size() >= static_cast<std::size_t>(Zelta::PhysicsJoint::kMaxPerPart)) return false;
    // AddPartJoint reports success as 0, which is turned into true here.
    return AddPartJoint(Zelta::g_SceneTable->current, scene->GetCurrentMeshDesc(), desc->m_SelectedPart) == 0;
}

bool RenameCurrentJoint(const std::wstring& text) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    Zelta::PhysicsJoint* joint = part ? CurrentJoint(*part) : nullptr;
    if (!joint) return false;
    // The cut leaves one of the name's units for the terminator.
    joint->m_Name = text.substr(0, Zelta::PhysicsJoint::kNameUnits - 1);
    return true;
}

float JointComponent(const Zelta::PhysicsJoint& joint, std::int32_t component) {
    const Zelta::Vec3& v = component < 3 ? joint.m_Position : joint.m_Axis;
    // Components 3 to 5 map to x, y, z of the axis, so 4 reads the axis y.
    const std::int32_t c = component % 3;
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

bool SetJointComponent(std::int32_t component, float value) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    Zelta::PhysicsJoint* joint = part ? CurrentJoint(*part) : nullptr;
    if (!joint || component < 0 || component > 5) return false;
    // The change is made on a copy, so a refused axis leaves the joint untouched.
    Zelta::Vec3 v = component < 3 ? joint->m_Position : joint->m_Axis;
    const float clamped = std::clamp(value, -kMaxJointComponent, kMaxJointComponent);
    (component % 3 == 0 ? v.x : component % 3 == 1 ? v.y : v.z) = clamped;
    // The check covers the whole axis after the change. From 0, 0, 1, clearing z is refused, so
    // turning the axis to x means setting x to 1 first and clearing z afterwards.
    if (component >= 3) {
        // A zero axis gives the hinge no direction to turn about.
        if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return false;
        joint->m_Axis = v;
    } else {
        joint->m_Position = v;
    }
    RefreshCurrentDescription();
    return true;
}

std::wstring JointTargetText(const Zelta::SceneRecord& scene, const Zelta::PhysicsJoint& joint) {
    const std::int32_t d = joint.m_TargetDescription;
    // The target is held as indices that may no longer fit the lists, so the description, its slot
    // and the part number are checked before use.
    if (d < 0 || d >= scene.GetMeshDescCount() || joint.m_TargetPart < 0) return L"Unassigned";
    const Zelta::MeshDesc* target = scene.meshDescs[static_cast<std::size_t>(d)];
    if (!target || joint.m_TargetPart >= target->GetPartCount()) return L"Unassigned";
    // The part number is shown as stored, counting from 0.
    return target->m_Name + L" Part # " + std::to_wstring(joint.m_TargetPart);
}

bool SetCollisionBoxes(const std::array<bool, 4>& boxes, bool receivesCollisions) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part) return false;
    // The whole collision word is replaced, so bits that have no box do not survive this call.
    part->m_CollisionFlags = CollisionFlagsFromBoxes(boxes);
    part->m_ReceivesCollisions = receivesCollisions ? 1 : 0;
    RefreshCurrentDescription();
    return true;
}

bool SetPartWeight(const std::wstring& text) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part) return false;
    part->m_Weight = ReadMassValue(text);
    return true;
}

bool SetPartTerminalVelocity(const std::wstring& text) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part) return false;
    part->m_TerminalVelocity = ReadMassValue(text);
    return true;
}

bool SetPartShape(std::int32_t shape) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    // A shape outside the range is refused and the old one kept, unlike the mass, which is
    // clamped.
    if (!part || shape < 0 || shape > 2) return false;
    part->m_CollisionShape = shape;
    RefreshCurrentDescription();
    return true;
}

bool SetPartMass(std::int64_t mass) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part) return false;
    part->m_Mass = ClampMass(mass);
    RefreshCurrentDescription();
    return true;
}

bool SetPartGravity(bool on) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part) return false;
    part->m_Gravity = on ? 1 : 0;
    RefreshCurrentDescription();
    return true;
}

void SetJointPicking(std::uint8_t& picking, bool on) {
    picking = on ? 1 : 0;
    // The hovered part is forgotten when picking starts as well as when it stops, so that no part
    // from an earlier pick stays marked.
    g_pHoverPart = nullptr;
}
