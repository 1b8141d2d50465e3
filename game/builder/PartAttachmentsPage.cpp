/*
 * Edits the emitters, lights, sounds and AI links of the mesh part selected on the parts page. An
 * edit finds the current part and its selected attachment, checks and stores the value, then
 * brings the engine objects up to date. Emitter edits refresh the whole description through
 * RefreshCurrent, while light and sound edits only re-create the objects of the items that show
 * it, through RebuildDescriptionItems. Selecting and renaming rebuild nothing. A false result can
 * mean no selection, a refused or unchanged value, or a rebuild that failed after the value was
 * already stored.
 */
#include "game/builder/PartAttachmentsPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/MathHelpers.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/core/CurrentScene.h"
#include "sys/os/Text.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// Typed angles stop at 359.9 degrees, but a step may reach the full turn in kMaxLightRadians.
constexpr double kMaxLightDegrees = 359.9;
constexpr float kMaxLightRadians = 6.2831855f;
// Counted in UTF-16 units, so a character stored as a surrogate pair uses two of the 49.
constexpr std::size_t kMaxName = 49;

template <class T>
T* Selected(std::vector<std::unique_ptr<T>>& list, std::int32_t index) {
    // A selection of -1, or one left past the end of the list, gives null. The list keeps
    // ownership, so the pointer must not be held after the entry is removed.
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

template <class T>
bool SelectIn(std::vector<std::unique_ptr<T>>& list, std::int32_t& selected, std::int32_t n) {
    // True means the selection really changed; choosing the selected entry again reports false.
    if (n == selected || n < 0 || n >= static_cast<std::int32_t>(list.size())) return false;
    selected = n;
    return true;
}

// A list choice whose last entry is the unassigned one: positions past the scene's entries are -1.
std::int32_t ChoiceIndex(std::int32_t position, std::size_t entries) {
    // With 4 entries, position 2 stays 2 and position 4, the unassigned entry, becomes -1. A
    // negative position, as when nothing is chosen, also becomes -1.
    return position >= 0 && static_cast<std::size_t>(position) < entries ? position : -1;
}

bool RefreshCurrent() {
    Zelta::SceneRecord* scene = CurrentScene();
    // Only a missing scene gives false; the outcome of the refresh itself is not reported.
    if (!scene) return false;
    RefreshMeshDescription(scene->GetCurrentMeshDesc());
    return true;
}

// Calls `add` with the current scene, description and part indices.
template <class Add>
bool AddToCurrentPart(Add add) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::MeshDesc* desc = PartsPageDescription();
    if (!scene || !desc || !PartsPageCurrentPart()) return false;
    // The add functions return 0 on success, which is turned into true here.
    return add(Zelta::g_SceneTable->current, scene->GetCurrentMeshDesc(), desc->m_SelectedPart) == 0;
}

// Derives the light's direction and up vector from its yaw, pitch and roll, held in radians. All
// angles at zero leave it facing +Z with +Y up. It must run after every change of rotation,
// because the description keeps the vectors and not the angles.
void TurnLight(Zelta::zeSceneLight& light) {
    Zelta::Mat4 turn;
    sys::math::MatrixRotationYawPitchRoll(&turn, light.rotation[0], light.rotation[1], light.rotation[2]);
    Zelta::Vec3 forward(0, 0, 1), up(0, 1, 0);
    Zelta::Vec3TransformNormal(forward, turn);
    Zelta::Vec3TransformNormal(up, turn);
    light.description.direction = forward;
    light.description.up = up;
}

// One mapping serves both reading and writing, so the two cannot disagree on a field. Angles come
// back as stored, in radians. Attenuation leaves the switch and uses the final return, which also
// covers any value outside the enum.
float& LightSlot(Zelta::zeSceneLight& light, PartLightField field) {
    switch (field) {
        case PartLightField::PosX: return light.description.offset.x;
        case PartLightField::PosY: return light.description.offset.y;
        case PartLightField::PosZ: return light.description.offset.z;
        case PartLightField::Yaw: return light.rotation[0];
        case PartLightField::Pitch: return light.rotation[1];
        case PartLightField::Roll: return light.rotation[2];
        case PartLightField::Attenuation: break;
    }
    return light.attenuation;
}

bool IsAngle(PartLightField field) {
    return field == PartLightField::Yaw || field == PartLightField::Pitch || field == PartLightField::Roll;
}

// Works like LightSlot, with MaxDistance as the field that reaches the final return.
float& SoundSlot(Zelta::AudioAttachment& sound, SoundField field) {
    switch (field) {
        case SoundField::Time: return sound.m_Time;
        case SoundField::OffsetX: return sound.m_Offset.x;
        case SoundField::OffsetY: return sound.m_Offset.y;
        case SoundField::OffsetZ: return sound.m_Offset.z;
        case SoundField::MinDistance: return sound.m_MinDistance;
        case SoundField::MaxDistance: break;
    }
    return sound.m_MaxDistance;
}

// NaN and the infinities become 0, and a finite value too large for a float is held at the float
// limit: 1e300 gives about 3.4e38. Converting it unclamped would be undefined behaviour.
float AsFloat(double value) {
    if (!std::isfinite(value)) return 0.0f;
    const double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -most, most));
}

}  // namespace

// Returns one entry per process, with a default entry for a null one, so that positions in the
// result equal indices in scene.kindedItems. SetEmitterAiDescription depends on this match.
std::vector<AiProcessEntry> AiProcesses(const Zelta::SceneRecord& scene) {
    std::vector<AiProcessEntry> entries;
    for (const Zelta::SceneKindedItem* process : scene.kindedItems) {
        AiProcessEntry entry;
        if (process) {
            // The name: UTF-16 up to its terminator within the bytes before the kind code.
            const std::uint8_t* bytes = process->head.bytes.data();
            std::u16string name;
            for (std::size_t at = 0; at + 1 < Zelta::SceneKindedItem::kKindOffset; at += 2) {
                // Units are stored low byte first: bytes 0x41 0x00 give 'A'. Assembling them by
                // hand works on any byte order and needs no alignment. A name without a terminator
                // ends at the kind code.
                const char16_t unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
                if (unit == 0) break;
                name.push_back(unit);
            }
            entry.name = sys::os::Utf16ToWide(name);
            // Copied bytewise because the kind sits inside a raw byte record and may not be
            // aligned for a direct read.
            std::memcpy(&entry.kind, bytes + Zelta::SceneKindedItem::kKindOffset, sizeof entry.kind);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Null when no part is current or the part has no valid emitter selection. The part owns the
// result, as it does for the light and sound lookups below.
Zelta::EmitterAttachment* CurrentPartEmitter() {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    return part ? Selected(part->m_EmitterList, part->m_SelectedEmitter) : nullptr;
}

Zelta::zeSceneLight* CurrentPartLight() {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    return part ? Selected(part->m_LightList, part->m_SelectedLight) : nullptr;
}

Zelta::AudioAttachment* CurrentPartSound() {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    return part ? Selected(part->m_AudioList, part->m_SelectedAudio) : nullptr;
}

bool RebuildDescriptionItems() { return RebuildDescriptionItems(CreateSceneItemObject); }

// Works in two passes, releasing the objects of every item that shows the current description
// before creating any new ones. The first negative result from either pass ends the work with
// false and leaves the remaining items untouched. Passing the creator in lets a caller replace the
// creation step; the overload without arguments uses CreateSceneItemObject.
bool RebuildDescriptionItems(const ItemCreator& create) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !PartsPageDescription()) return false;
    const std::int32_t desc = scene->GetCurrentMeshDesc();
    zeISceneryBuilderTools* tools = GetSceneryBuilderTools();
    for (Zelta::SceneItem* item : scene->items)
        if (item && item->m_MeshDescIndex == desc && tools && tools->ReleaseSceneItemObject(item->m_Objects.get()) < 0)
            return false;
    // Goes by index because the creator takes the item's position, not its pointer.
    for (std::int32_t i = 0; i < scene->GetItemCount(); ++i) {
        const Zelta::SceneItem* item = scene->items[static_cast<std::size_t>(i)];
        if (item && item->m_MeshDescIndex == desc && create(i, desc) < 0) return false;
    }
    return true;
}

// ---- Emitters ----

bool AddEmitterToCurrentPart() { return AddToCurrentPart(AddPartEmitter); }

bool SelectPartEmitter(std::int32_t n) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    return part && SelectIn(part->m_EmitterList, part->m_SelectedEmitter, n);
}

bool RenameCurrentEmitter(const std::wstring& text) {
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!emitter) return false;
    // Only the label changes, so no refresh follows.
    emitter->m_Name = sys::os::CutToUtf16Units(text, kMaxName);
    return true;
}

bool SetEmitterDescriptionChoice(std::int32_t position) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!scene || !emitter) return false;
    const std::int32_t value = ChoiceIndex(position, scene->emitterDescriptions.size());
    // Compared after the mapping, so choosing the unassigned entry when the emitter already holds
    // -1 causes no refresh.
    if (value == emitter->m_EmitterDescription) return false;
    emitter->m_EmitterDescription = value;
    return RefreshCurrent();
}

bool SetEmitterCollisionMeshChoice(std::int32_t position) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!scene || !emitter) return false;
    // m_CollisionFilter holds an index into the scene's mesh descriptions, or -1 when none is
    // chosen. SetEmitterTrigger puts -2 there for triggers other than 1.
    const std::int32_t value = ChoiceIndex(position, scene->meshDescs.size());
    if (value == emitter->m_CollisionFilter) return false;
    emitter->m_CollisionFilter = value;
    return RefreshCurrent();
}

// Choosing a trigger resets the fields that go with the triggers, even when the same one is chosen
// again. Trigger 1 gives filter -1, with AI, input and controller also -1. Trigger 3 gives filter
// -2, AI -1, and input and controller 0. Triggers 0 and 2 give filter -2 and -1 for the rest.
bool SetEmitterTrigger(std::int32_t trigger) {
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!emitter || trigger < 0 || trigger > 3) return false;
    emitter->m_StartMode = trigger;
    emitter->m_CollisionFilter = trigger == 1 ? -1 : -2;
    emitter->m_AiDescription = -1;
    emitter->m_InputTrigger = trigger == 3 ? 0 : -1;
    emitter->m_ControllerId = trigger == 3 ? 0 : -1;
    return RefreshCurrent();
}

bool SetEmitterInputButtonChoice(std::int32_t position) {
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!emitter || position < 0 || position > 2) return false;
    // The list order differs from the stored codes: positions 0, 1 and 2 store 1, 0 and 2. The
    // input value 0 that trigger 3 sets therefore corresponds to position 1.
    static constexpr std::int32_t kStored[3] = {1, 0, 2};
    const std::int32_t value = kStored[position];
    if (value == emitter->m_InputTrigger) return false;
    emitter->m_InputTrigger = value;
    // A new button also puts the controller id back to 0, overwriting a number entered through
    // SetEmitterNumber.
    emitter->m_ControllerId = 0;
    return RefreshCurrent();
}

bool SetEmitterAiDescription(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!scene || !emitter) return false;
    // Only a kind-103 process can start an emitter; anything else is none.
    const std::vector<AiProcessEntry> processes = AiProcesses(*scene);
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < processes.size() &&
                       processes[static_cast<std::size_t>(index)].kind == kEmitterAiProcessKind;
    // An index out of range or of another kind is not refused: it clears the link to -1.
    const std::int32_t value = valid ? index : -1;
    if (value == emitter->m_AiDescription) return false;
    emitter->m_AiDescription = value;
    return RefreshCurrent();
}

bool SetEmitterDestroySource(bool on) {
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!emitter) return false;
    // Stored without comparing, so setting the same state again still refreshes the description.
    emitter->m_OneShot = on ? 1 : 0;
    return RefreshCurrent();
}

// Takes 64 bits so that an oversized number saturates instead of wrapping. A start event of 250
// becomes 100, a damage level of 5000000000 becomes 2147483647, and -7 becomes -1 for any field.
std::int32_t ClampEmitterNumber(EmitterNumber field, std::int64_t value) {
    const std::int64_t most = field == EmitterNumber::StartEvent ? 100 : std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -1, most));
}

// Id reads m_ControllerId, the same field that the trigger and input button setters write.
std::int32_t EmitterNumberValue(const Zelta::EmitterAttachment& emitter, EmitterNumber field) {
    switch (field) {
        case EmitterNumber::StartEvent: return emitter.m_StartEvent;
        case EmitterNumber::DamageLevel: return emitter.m_DamageLevel;
        case EmitterNumber::Id: break;
    }
    return emitter.m_ControllerId;
}

bool SetEmitterNumber(EmitterNumber field, std::int64_t value) {
    Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!emitter) return false;
    // This choice of field must stay in step with EmitterNumberValue, or the page would show a
    // different number from the one it edits.
    std::int32_t& slot = field == EmitterNumber::StartEvent    ? emitter->m_StartEvent
                         : field == EmitterNumber::DamageLevel ? emitter->m_DamageLevel
                                                               : emitter->m_ControllerId;
    slot = ClampEmitterNumber(field, value);
    return RefreshCurrent();
}

// ---- AI links ----

bool SetPartAiLinks(std::int32_t row, bool wasChecked, bool checked, const std::vector<bool>& checks) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::MeshPart* part = PartsPageCurrentPart();
    // Only a real change of the row's tick goes on, so a notification that leaves it as it was
    // rebuilds nothing.
    if (!scene || !part || wasChecked == checked) return false;
    const std::size_t processes = scene->kindedItems.size();
    // The links are rebuilt from scratch in ascending process order, which rules out duplicates
    // and drops indices past the end of the scene's process list.
    part->m_ValueList.clear();
    for (std::size_t i = 0; i < processes; ++i) {
        // For the changed row `checked` wins, because `checks` may still hold its earlier state.
        // With 4 processes, row 2 newly ticked and checks of {true, false, false, true}, the list
        // becomes {0, 2, 3}. Rows beyond the end of `checks` count as unticked.
        const bool ticked = static_cast<std::int32_t>(i) == row ? checked : i < checks.size() && checks[i];
        if (ticked) part->m_ValueList.push_back(static_cast<std::uint32_t>(i));
    }
    const std::int32_t desc = scene->GetCurrentMeshDesc();
    // The selection is remembered before the description's objects are released and re-created,
    // and put back afterwards. Without a current description there is no item to remember, hence
    // -1.
    const std::int32_t item = desc == -1 ? -1 : scene->selectedItem;
    if (zeISceneryBuilderTools* tools = GetSceneryBuilderTools()) {
        tools->ReleaseMeshDescriptionObjects(desc);
        tools->RecreateMeshDescriptionObjects(desc);
    }
    scene->SetCurrentMeshDesc(desc);
    // Written after SetCurrentMeshDesc so that the remembered item is what remains, whatever that
    // call does to the selection.
    scene->selectedItem = item;
    return true;
}

// ---- Lights ----

bool AddLightToCurrentPart() { return AddToCurrentPart(AddPartLight) && (RebuildDescriptionItems(), true); }

bool SelectPartLight(std::int32_t n) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    return part && SelectIn(part->m_LightList, part->m_SelectedLight, n);
}

double PartLightFieldValue(const Zelta::zeSceneLight& light, PartLightField field) {
    // The const_cast only lets the shared mapping be reused; the light is read, not changed.
    const float stored = LightSlot(const_cast<Zelta::zeSceneLight&>(light), field);
    // Angles are shown in degrees: a stored 1.5707964 reads as about 90.
    return IsAngle(field) ? stored / kRadiansPerDegree : stored;
}

bool SetPartLightField(PartLightField field, double typed) {
    Zelta::zeSceneLight* light = CurrentPartLight();
    if (!light) return false;
    const float value = AsFloat(typed);
    if (IsAngle(field)) {
        // Angles are clamped, not wrapped: 400 becomes 359.9 degrees, stored as about 6.2814
        // radians, and -10 becomes 0.
        LightSlot(*light, field) = static_cast<float>(std::clamp<double>(value, 0.0, kMaxLightDegrees)) * kRadiansPerDegree;
        // The light is drawn from its vectors, so they must follow the new angle before the items
        // are rebuilt.
        TurnLight(*light);
    } else if (field == PartLightField::Attenuation) {
        // The typed value is kept beside its reciprocal, which goes into the description: 4 gives
        // 0.25. The floor of 1 rules out division by zero and keeps the reciprocal at 1 or below.
        light->attenuation = std::max(value, 1.0f);
        light->description.attenuation.x = 1.0f / light->attenuation;
    } else {
        LightSlot(*light, field) = value;
    }
    return RebuildDescriptionItems();
}

// Works out the value after a step without storing it; it takes a SetPartLightField call to apply
// it. A positive delta lowers the value, by 0.1 per unit. The result is in the units that setter
// expects, so angles come back in degrees.
std::optional<double> StepPartLightField(PartLightField field, std::int32_t delta) {
    Zelta::zeSceneLight* light = CurrentPartLight();
    if (!light) return std::nullopt;
    const float stored = LightSlot(*light, field);
    if (IsAngle(field)) {
        // The step is 0.1 degree, taken in radians: from 90 degrees a delta of 3 gives 89.7. At
        // either end the angle stops instead of turning over.
        const float turned = std::clamp(stored - static_cast<float>(delta) * 0.1f * kRadiansPerDegree, 0.0f, kMaxLightRadians);
        return turned / kRadiansPerDegree;
    }
    const double stepped = static_cast<double>(stored) - delta * 0.1;
    // Attenuation keeps the setter's floor: 1.05 with a delta of 1 would be 0.95 and becomes 1.
    // Positions have no limit.
    return field == PartLightField::Attenuation ? std::max(stepped, 1.0) : stepped;
}

bool SetPartLightType(std::int32_t type) {
    Zelta::zeSceneLight* light = CurrentPartLight();
    // The type is stored directly as the description's perObject value, so only 0 and 1 are
    // accepted.
    if (!light || type < 0 || type > 1 || type == light->description.perObject) return false;
    light->description.perObject = type;
    return RebuildDescriptionItems();
}

bool SetPartLightColour(std::optional<std::array<std::uint8_t, 3>> colour) {
    Zelta::zeSceneLight* light = CurrentPartLight();
    if (!light) return false;
    // Without a colour the light keeps the one it has, but the items are still rebuilt. Bytes are
    // scaled to the range 0 to 1, so 255 gives 1.0 and 51 gives 0.2.
    if (colour)
        light->description.colour = Zelta::Vec3((*colour)[0] / 255.0f, (*colour)[1] / 255.0f, (*colour)[2] / 255.0f);
    return RebuildDescriptionItems();
}

// ---- Sounds ----

bool AddSoundToCurrentPart() { return AddToCurrentPart(AddPartAudio) && (RebuildDescriptionItems(), true); }

bool SelectPartSound(std::int32_t n) {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    return part && SelectIn(part->m_AudioList, part->m_SelectedAudio, n);
}

bool RenameCurrentSound(const std::wstring& text) {
    Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!sound) return false;
    sound->m_Name = sys::os::CutToUtf16Units(text, kMaxName);
    return true;
}

bool SetSoundDescriptionChoice(std::int32_t position) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!scene || !sound) return false;
    const std::int32_t value = ChoiceIndex(position, scene->audioElements.size());
    // m_Sound is an index into the scene's audio elements, or -1 for the unassigned entry.
    if (value == sound->m_Sound) return false;
    sound->m_Sound = value;
    return RebuildDescriptionItems();
}

double SoundFieldValue(const Zelta::AudioAttachment& sound, SoundField field) {
    return SoundSlot(const_cast<Zelta::AudioAttachment&>(sound), field);
}

bool SetSoundField(SoundField field, double typed) {
    Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!sound) return false;
    // No conversion or limit applies beyond AsFloat, so every sound field is stored in the units
    // typed.
    SoundSlot(*sound, field) = AsFloat(typed);
    return RebuildDescriptionItems();
}

std::optional<double> StepSoundField(SoundField field, std::int32_t delta) {
    const Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!sound) return std::nullopt;
    // As with lights, the result is only returned: from 2.0 a delta of -5 gives 2.5. No lower
    // limit is applied.
    return SoundFieldValue(*sound, field) - delta * 0.1;
}

bool SetSoundFlags(bool priority, bool loop) {
    Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!sound) return false;
    // The priority choice is what sets m_IgnoreDistance.
    sound->m_IgnoreDistance = priority ? 1 : 0;
    sound->m_Looping = loop ? 1 : 0;
    return RebuildDescriptionItems();
}

bool SetSoundTrigger(std::int32_t trigger) {
    Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!sound || trigger < 0 || trigger > 2) return false;
    // A new trigger starts from clean settings: time 0, no AI process and animation state 0.
    // Choosing the current trigger again resets them too.
    sound->m_PlayOnEvent = trigger;
    sound->m_Time = 0.0f;
    sound->m_AiProcess = -1;
    sound->m_AnimationState = 0;
    return RebuildDescriptionItems();
}

bool SetSoundAiProcessChoice(std::int32_t position) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::AudioAttachment* sound = CurrentPartSound();
    if (!scene || !sound) return false;
    // Unlike the emitter's AI link, a sound accepts a process of any kind.
    const std::int32_t value = ChoiceIndex(position, scene->kindedItems.size());
    if (value == sound->m_AiProcess) return false;
    sound->m_AiProcess = value;
    return RebuildDescriptionItems();
}

bool SetSoundAnimationState(std::int32_t state) {
    Zelta::AudioAttachment* sound = CurrentPartSound();
    const auto states = static_cast<std::int32_t>(AnimationStateNames().size());
    // The state is a position in AnimationStateNames, whose size therefore sets the upper limit.
    if (!sound || state < 0 || state >= states || state == sound->m_AnimationState) return false;
    sound->m_AnimationState = state;
    return RebuildDescriptionItems();
}

// The list is built on the first call and shared afterwards. A name's position is the number
// stored in a sound's m_AnimationState, so inserting or reordering names would change the meaning
// of stored sounds. The written-out names take 0 to 38, the four weapon groups 39 to 114, and the
// last entry is 115.
const std::vector<std::wstring>& AnimationStateNames() {
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> list = {
            L"Stand - Pause", L"Stand - Walk Forward", L"Stand - Walk Backward", L"Stand - Run Forward",
            L"Stand - Run Backward", L"Stand - Walk In Place", L"Stand - Fire Pause", L"Stand - Fire Recoil",
            L"Stand - Crawl To Stand Pause", L"Crouch - Pause", L"Crouch - Walk Forward", L"Crouch - Walk Backward",
            L"Crouch - Crawl To Crouch Pause", L"Crawl - Pause", L"Crawl - Walk Forward", L"Crawl - Walk Backward",
            L"Crawl - Walk Right", L"Crawl - Walk Left", L"Crawl - Stand To Crawl Pause",
            L"Crawl - Crouch To Crawl Pause", L"Jump - Stand To In Air", L"Jump - Crouch To In Air",
            L"Jump - Crawl To In Air", L"Jump - In Air Loop", L"Jump - In Air To Stand Pause",
            L"Jump - In Air To Crouch Pause", L"Jump - In Air To Crawl Pause", L"Double Jump - Stand To In Air",
            L"Double Jump - Crouch To In Air", L"Double Jump - Crawl To In Air", L"Double Jump - In Air Loop",
            L"Double Jump - In Air To Stand Pause", L"Double Jump - In Air To Crouch Pause",
            L"Double Jump - In Air To Crawl Pause", L"Gameover - Stand To Gameover", L"Gameover - Crouch To Gameover",
            L"Gameover - Crawl To Gameover", L"Gameover - Loop", L"Vehicle - Enter Hover Tank"};
        static constexpr const wchar_t* kGroups[4] = {L"Fire Weapon - Run", L"Fire Weapon - Walk",
                                                      L"Fire Weapon - Idle", L"Fire Weapon - Flying Idle"};
        static constexpr const wchar_t* kCells[9] = {L"(Upper Left)",  L"(Upper Middle)",  L"(Upper Right)",
                                                     L"(Middle Left)", L"(Middle Middle)", L"(Middle Right)",
                                                     L"(Lower Left)",  L"(Lower Middle)",  L"(Lower Right)"};
        // Each group adds 19 names: nine directions, the same nine with recoil, then the weapon
        // change. Group g starts at 39 + 19 * g, so "Fire Weapon - Walk Recoil (Middle Middle)" is
        // 39 + 19 + 9 + 4 = 71.
        for (const wchar_t* group : kGroups) {
            for (const wchar_t* recoil : {L"", L"Recoil "})
                for (const wchar_t* cell : kCells) list.push_back(std::wstring(group) + L" " + recoil + cell);
            list.push_back(std::wstring(group) + L" Change Weapon");
        }
        list.emplace_back(L"Fly - Pause");
        return list;
    }();
    return names;
}
