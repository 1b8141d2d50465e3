/*
 * Holds the state of the light tool and applies edits to the preview light or to the scene. A grid
 * change snapshots the state, stores the clamped value and hands the snapshot to ApplyLightChange,
 * which works from the difference. The tool mode decides where a change goes: to the markers while
 * placing, to the scene's lights otherwise. The engine objects are made once, on the first
 * InitDialog with a scene, and later calls rebuild the list and refresh the values. Results reach
 * the dialog through optional callbacks.
 */
#include "editor/tools/LightToolPresenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/tools/ToolKit.h"
#include "engine/core/Instance.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kFullTurn = 6.2831855f;

// The grid hands over 16-bit values; a larger typed number is held to that range rather than
// wrapped into one of the other sign.
std::int32_t Grid16(std::int32_t value) {
    // 40000 becomes 32767, where a plain 16-bit cast would give -25536 and throw the light to the
    // opposite side.
    return std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                    std::numeric_limits<std::int16_t>::max());
}

// Adding a half before the cast rounds non-negative angles. 90 degrees stored as radians can come
// back as 89.99999, which a bare cast would show as 89.
std::int32_t WholeDegrees(float radians) { return static_cast<std::int32_t>(radians * kDegreesPerRadian + 0.5f); }

Zelta::Vec3 Minus(const Zelta::Vec3& a, const Zelta::Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Zelta::Vec3 Plus(const Zelta::Vec3& a, const Zelta::Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

// The table is built on the first call and kept, so the returned reference stays valid. Its order
// is the order of the rows. The ranges serve the grid; ChangeNumber applies its own limits, so an
// attenuation of 0 is accepted here but stored as 1.
const std::vector<GridItemSpec>& LightToolPresenter::Items() {
    using namespace light_grid;
    auto number = [](const wchar_t* name, const wchar_t* description, std::int32_t data, std::int32_t minimum,
                     std::int32_t maximum, const wchar_t* chars) {
        GridItemSpec item;
        item.name = name;
        item.description = description;
        item.data = data;
        item.minimum = minimum;
        item.maximum = maximum;
        item.validChars = chars;
        return item;
    };
    static const std::vector<GridItemSpec> items = [&] {
        GridItemSpec type;
        type.name = L"Light Type";
        type.description = L"Specifies the light type";
        type.data = kLightType;
        type.kind = GridItemKind::Options;
        type.options = {L"Omni-Fast", L"Omni-HD"};
        GridItemSpec colour;
        colour.name = L"Light Color";
        colour.description = L"Specifies the light color";
        colour.data = kLightColour;
        colour.kind = GridItemKind::Colour;
        return std::vector<GridItemSpec>{
            type,
            colour,
            number(L"Attenuation", L"Set Attenuation", kAttenuation, 0, 100, L"0123456789."),
            number(L"Enabled On Event", L"Set Event Enable", kEnableEvent, 0, 10000, L"0123456789"),
            number(L"Offset X", L"Set Position X", kOffsetX, -100000, 100000, L"-0123456789."),
            number(L"Offset Y", L"Set Position Y", kOffsetY, 0, 100000, L"0123456789."),
            number(L"Offset Z", L"Set Position Z", kOffsetZ, -100000, 100000, L"-0123456789."),
            number(L"Heading", L"Set Heading", kHeading, 0, 360, L"0123456789."),
            number(L"Pitch", L"Set Pitch", kPitch, 0, 360, L"0123456789."),
            number(L"Roll", L"Set Roll", kRoll, 0, 360, L"0123456789."),
        };
    }();
    return items;
}

void LightToolPresenter::CreateObjects() {
    // Set before the work starts, so the objects are not made a second time even if the marker
    // fails.
    m_ObjectsMade = 1;
    EditorInstanceRecord marker;
    marker.m_Position = {m_State.m_Position.x, kParkedHeight, m_State.m_Position.z};
    marker.m_Rotation = m_State.m_Rotation;
    marker.m_Scale = m_State.m_Scale;
    Zelta::zeIInstance* instance = nullptr;
    if (m_Engine && m_Engine->CreateMarker(marker)) instance = marker.m_pInstance2;
    // Added after CreateMarker, so the copy in the group carries the instance pointer. The group
    // is added on failure too, which is why the loops over markers test that pointer.
    m_State.m_MarkerGroups.push_back({marker});

    m_PreviewLight.name = L"Omni Sphere Light";
    m_PreviewLight.rotation = {m_State.m_Rotation.x, m_State.m_Rotation.y, m_State.m_Rotation.z};
    m_PreviewLight.description.offset = m_State.m_Position;
    m_State.FillLight(m_PreviewLight);
    if (m_Engine) {
        // The preview light is attached to the marker's instance, so the marker is made before it;
        // a failed marker passes null.
        m_Engine->CreatePreviewLight(m_PreviewLight, instance);
        std::vector<Zelta::zeIInstance*> instances;
        for (const auto& group : m_State.m_MarkerGroups)
            for (const EditorInstanceRecord& r : group)
                if (r.m_pInstance2) instances.push_back(r.m_pInstance2);
        m_Engine->AddToWorld(instances);
    }
}

// Safe to repeat: a call without a scene does nothing, and the engine objects are made once.
// Showing or parking follows their creation because both act on the marker groups.
int LightToolPresenter::InitDialog() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    if (!m_ObjectsMade) {
        CreateObjects();
        if (m_Shown)
            PaneShown(true);
        else
            ResetLightMarkers();
    }
    {
        DialogRefreshScope refreshing;
        m_ListNames.clear();
        // A null light still gets an empty entry, so that a list index is also an index into the
        // scene's lights.
        for (const Zelta::zeSceneLight* light : scene->lights) m_ListNames.push_back(light ? light->name : L"");
        m_ListSelection = -1;
        // A selection outside the current lights counts as none; with 3 lights, index 3 gives -1.
        if (scene->selectedLight >= 0 && scene->selectedLight < static_cast<std::int32_t>(scene->lights.size()))
            m_ListSelection = scene->selectedLight;
        if (onList) onList();
        // This switches the tool to editing, so a scene with a selected light ends placing here.
        if (m_ListSelection != -1) SelectLight(m_ListSelection);
        RefreshPropertyValues();
        ShowMarkers();
    }
    return 1;
}

// A marker is visible only while placing and only in the selected group. The mode must therefore
// be set before this is called.
void LightToolPresenter::ShowMarkers() {
    for (std::size_t g = 0; g < m_State.m_MarkerGroups.size(); ++g)
        for (EditorInstanceRecord& r : m_State.m_MarkerGroups[g]) {
            Zelta::zeIInstance* instance = r.m_pInstance2;
            if (!instance) continue;
            const bool shown =
                m_State.m_ToolMode == LightToolState::kPlacing && static_cast<std::int32_t>(g) == m_State.m_SelectedGroup;
            instance->SetVisible(shown ? 1 : 0);
            // The preview light hangs on the marker and lights the ground wherever it stands, shown
            // or not: a hidden marker goes down to the parked height, where the light goes dark.
            if (!shown) {
                const Zelta::Vec3 at = instance->GetPosition();
                instance->SetPosition(at.x, kParkedHeight, at.z);
            }
        }
}

// Copies the light's values into the tool state, which the grid then shows. An index out of range
// or a null light changes nothing, and the return value is 1 either way.
int LightToolPresenter::SelectLight(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || index < 0 || index >= static_cast<std::int32_t>(scene->lights.size()) ||
        !scene->lights[static_cast<std::size_t>(index)])
        return 1;
    const Zelta::zeSceneLight& light = *scene->lights[static_cast<std::size_t>(index)];
    // Selecting a light ends placing.
    const bool wasPlacing = m_State.m_ToolMode == LightToolState::kPlacing;
    m_State.m_ToolMode = LightToolState::kEditing;
    scene->selectedLight = index;
    m_State.m_LightType = light.description.perObject;
    m_State.m_Position = m_State.m_PositionRaw = light.description.offset;
    m_State.m_Rotation = m_State.m_RotationRaw = {light.rotation[0], light.rotation[1], light.rotation[2]};
    m_State.m_Attenuation = light.attenuation;
    m_State.m_Colour = LightToolState::ColourOf(light.description.colour);
    m_State.m_EnableEvent = light.enabledOnEvent;
    if (wasPlacing) {
        ShowMarkers();
        if (onPlacing) onPlacing(false);
    }
    RefreshPropertyValues();
    return 1;
}

// Offsets and attenuation are cut towards zero, so 12.7 shows as 12 and -3.9 as -3, while angles
// are rounded to whole degrees.
LightGridValues LightToolPresenter::Values() const {
    LightGridValues v;
    v.lightType = m_State.m_LightType == 1 ? L"Omni-HD" : L"Omni-Fast";
    v.colour = m_State.m_Colour;
    v.attenuation = static_cast<std::int32_t>(m_State.m_Attenuation);
    v.enableEvent = m_State.m_EnableEvent;
    v.offsetX = static_cast<std::int32_t>(m_State.m_Position.x);
    v.offsetY = static_cast<std::int32_t>(m_State.m_Position.y);
    v.offsetZ = static_cast<std::int32_t>(m_State.m_Position.z);
    v.heading = WholeDegrees(m_State.m_Rotation.x);
    v.pitch = WholeDegrees(m_State.m_Rotation.y);
    v.roll = WholeDegrees(m_State.m_Rotation.z);
    return v;
}

void LightToolPresenter::RefreshPropertyValues() {
    if (!onValues) return;
    // Filling the grid counts as a refresh, not as the user's input.
    DialogRefreshScope refreshing;
    onValues(Values());
}

// The state is copied before the change, since ApplyLightChange needs the old position and
// rotation to find how far the light moved or turned. Position and rotation are written to their
// raw twins as well, which keeps each pair equal.
void LightToolPresenter::ChangeNumber(std::int32_t data, std::int32_t value) {
    using namespace light_grid;
    const LightToolState old = m_State;
    const auto v = static_cast<float>(Grid16(value));
    // Degrees become radians within one full turn: 90 gives about 1.5708, 400 is held at 6.2831855
    // and -90 at 0.
    auto angle = [v] { return std::clamp(v * kRadiansPerDegree, 0.0f, kFullTurn); };
    LightToolState& s = m_State;
    switch (data) {
        case kOffsetX: s.m_Position.x = s.m_PositionRaw.x = std::clamp(v, -10000.0f, 10000.0f); break;
        case kOffsetY: s.m_Position.y = s.m_PositionRaw.y = std::clamp(v, 0.0f, 1000.0f); break;
        case kOffsetZ: s.m_Position.z = s.m_PositionRaw.z = std::clamp(v, -10000.0f, 10000.0f); break;
        case kHeading: s.m_Rotation.x = s.m_RotationRaw.x = angle(); break;
        case kPitch: s.m_Rotation.y = s.m_RotationRaw.y = angle(); break;
        case kRoll: s.m_Rotation.z = s.m_RotationRaw.z = angle(); break;
        // Below 1 the attenuation terms grow without bound.
        case kAttenuation: s.m_Attenuation = std::clamp(v, 1.0f, 100.0f); break;
        case kEnableEvent: s.m_EnableEvent = static_cast<std::int32_t>(std::clamp(v, 0.0f, 1000.0f)); break;
        // An unknown key leaves before anything is applied.
        default: return;
    }
    ApplyLightChange(old);
}

void LightToolPresenter::ChangeText(std::int32_t data, const std::wstring& text) {
    if (data != light_grid::kLightType) return;
    const LightToolState old = m_State;
    // A text that is neither of the two names keeps the present type.
    if (text == L"Omni-Fast") m_State.m_LightType = 0;
    if (text == L"Omni-HD") m_State.m_LightType = 1;
    ApplyLightChange(old);
}

void LightToolPresenter::ChangeColour(std::uint32_t colour) {
    const LightToolState old = m_State;
    // Only the three colour bytes are kept; the top byte is cleared.
    m_State.m_Colour = colour & 0xFFFFFF;
    ApplyLightChange(old);
}

// Expects m_State to hold the new values already and old the ones before the edit. Moving x from
// 10 to 25 gives a difference of 15, and an edit of the colour alone gives zero for both vectors.
int LightToolPresenter::ApplyLightChange(const LightToolState& old) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    const Zelta::Vec3 moved = Minus(m_State.m_Position, old.m_Position);
    const Zelta::Vec3 turned = Minus(m_State.m_Rotation, old.m_Rotation);
    if (m_State.m_ToolMode == LightToolState::kPlacing) {
        // While placing, the turn is added to each marker's own rotation, so markers that differ
        // keep their relative angles. PlaceLightMarkers then carries the records over to the
        // engine instances.
        if (m_State.HasSelectedGroup())
            for (EditorInstanceRecord& r : m_State.m_MarkerGroups[static_cast<std::size_t>(m_State.m_SelectedGroup)])
                r.m_Rotation = Plus(r.m_Rotation, turned);
        for (int i = 0; i < 3; ++i) m_PreviewLight.rotation[static_cast<std::size_t>(i)] += (&turned.x)[i];
        m_State.FillLight(m_PreviewLight);
        return PlaceLightMarkers();
    }
    for (Zelta::zeSceneLight* light : scene->lights) {
        if (!light) continue;
        light->description.offset = Plus(light->description.offset, moved);
        for (int i = 0; i < 3; ++i) light->rotation[static_cast<std::size_t>(i)] += (&turned.x)[i];
        m_State.FillLight(*light);
        // The engine light keeps its own copy of where the light stands.
        if (m_Engine) m_Engine->MoveSceneLight(*light);
    }
    RefreshPropertyValues();
    return 1;
}

// Ends placing and parks the markers. The hidden state is recorded even without a scene, but the
// rest needs one.
void LightToolPresenter::ResetLightMarkers() {
    m_Shown = 0;
    if (!CurrentScene()) return;
    const bool wasPlacing = m_State.m_ToolMode == LightToolState::kPlacing;
    m_State.m_ToolMode = LightToolState::kIdle;
    for (auto& group : m_State.m_MarkerGroups)
        for (EditorInstanceRecord& r : group) r.m_Position.y = kParkedHeight;
    // Called after the mode has become idle, so each marker counts as hidden and its instance is
    // lowered to the parked height.
    if (wasPlacing) ShowMarkers();
    if (onPlacing) onPlacing(false);
}

// Copies the selected group's positions and angles from the records to the engine instances. The
// records are the source, so a change has to be stored in them before this call. Markers without
// an instance are passed over.
int LightToolPresenter::PlaceLightMarkers() {
    if (!CurrentScene()) return 1;
    if (m_State.HasSelectedGroup())
        for (EditorInstanceRecord& r : m_State.m_MarkerGroups[static_cast<std::size_t>(m_State.m_SelectedGroup)])
            if (r.m_pInstance2) {
                r.m_pInstance2->SetPosition(r.m_Position.x, r.m_Position.y, r.m_Position.z);
                Zelta::Vec3 forward(0, 0, 1), up(0, 1, 0);
                Zelta::AnglesToDirection(r.m_Rotation, forward, up);
                r.m_pInstance2->SetDirection(forward.x, forward.y, forward.z);
                r.m_pInstance2->SetUp(up.x, up.y, up.z);
                r.m_pInstance2->UpdateTransform();
            }
    RefreshPropertyValues();
    return 1;
}

void LightToolPresenter::SetPlacing(bool placing) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return;
    if (placing) {
        m_State.m_ToolMode = LightToolState::kPlacing;
        // Group 0 is the one CreateObjects adds.
        m_State.m_SelectedGroup = 0;
        // The list's light is no longer the one edited.
        scene->selectedLight = -1;
        m_ListSelection = -1;
        if (onList) onList();
    } else {
        m_State.m_ToolMode = LightToolState::kIdle;
    }
    // Follows the mode change in both directions: it reveals the selected group when placing
    // begins and parks it when placing ends.
    ShowMarkers();
    if (onPlacing) onPlacing(placing);
}

void LightToolPresenter::PaneShown(bool shown) {
    if (!shown) {
        ResetLightMarkers();
        return;
    }
    // Recorded before the scene test, so a pane shown without a scene is still known as shown.
    m_Shown = 1;
    if (!CurrentScene()) return;
    ShowRecord record;
    // The record points at the live mode rather than a copy, so a receiver can follow later
    // changes through that pointer. The record itself is local and lasts only for the call.
    record.mode = &m_State.m_ToolMode;
    if (onShow) onShow(record);
}

void LightToolPresenter::OnListChoice(std::int32_t item) {
    Zelta::SceneRecord* scene = CurrentScene();
    // Choosing the present light again does nothing, which avoids reloading the state from it.
    if (!scene || item == scene->selectedLight) return;
    if (item >= 0 && item < static_cast<std::int32_t>(scene->lights.size())) {
        scene->selectedLight = item;
        m_ListSelection = item;
        SelectLight(item);
    } else {
        // An item outside the lights means the list no longer matches the scene, so it is rebuilt.
        InitDialog();
    }
}

// Renames the scene's selected light, not one passed in. The name is stored in the light and in
// the cached list names, so both agree without a rebuild; no callback is raised, and the dialog
// rewrites its own entry.
void LightToolPresenter::OnListRename(const std::wstring& text) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return;
    const std::int32_t index = scene->selectedLight;
    if (index < 0 || index >= static_cast<std::int32_t>(scene->lights.size()) ||
        !scene->lights[static_cast<std::size_t>(index)])
        return;
    const std::wstring name = AddEntryList::RenameText(text);
    scene->lights[static_cast<std::size_t>(index)]->name = name;
    if (static_cast<std::size_t>(index) < m_ListNames.size()) m_ListNames[static_cast<std::size_t>(index)] = name;
}
