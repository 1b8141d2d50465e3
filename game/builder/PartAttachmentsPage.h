#pragma once
// What the "Parts" page's emitter, AI, light and sound sections do to the current part's records,
// without a window. Emitter edits rebuild the description; AI links release and recreate its
// objects keeping the scene's selection; light and sound edits release every placed item of the
// description and then build each again.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Zelta {
struct AudioAttachment;
struct EmitterAttachment;
struct SceneRecord;
class zeSceneLight;
}  // namespace Zelta

inline constexpr const wchar_t* kAddParticleEmitterEntry = L"<Add Particle Emitter>";
inline constexpr const wchar_t* kAddLightEntry = L"<Add Light Description>";
inline constexpr const wchar_t* kAddAudioEntry = L"<Add Audio>";
// The kind of AI process an emitter can be started by.
inline constexpr std::int32_t kEmitterAiProcessKind = 103;

// One of the scene's AI process descriptions: its name and kind code (100 … 105).
struct AiProcessEntry {
    std::wstring name;
    std::int32_t kind = 0;
};
std::vector<AiProcessEntry> AiProcesses(const Zelta::SceneRecord& scene);

// The current part's selected records; null without one or for a stale index.
Zelta::EmitterAttachment* CurrentPartEmitter();
Zelta::zeSceneLight* CurrentPartLight();
Zelta::AudioAttachment* CurrentPartSound();

// Releases the scene object of every item of the current description, then builds each again
// through `create` (item, description); a failed release stops everything, a failed build the
// rest. False when it stopped.
using ItemCreator = std::function<std::int32_t(std::int32_t item, std::int32_t desc)>;
bool RebuildDescriptionItems();
bool RebuildDescriptionItems(const ItemCreator& create);

// ---- Emitters ----

// Appends "Particle Emitter # n" (Collision, all meshes, no description) and makes it current.
bool AddEmitterToCurrentPart();
// True when emitter n became the current one.
bool SelectPartEmitter(std::int32_t n);
// At most 49 characters; nothing is rebuilt.
bool RenameCurrentEmitter(const std::wstring& text);
// List positions: the scene's entries, then the unassigned entry (any position past the entries).
bool SetEmitterDescriptionChoice(std::int32_t position);
bool SetEmitterCollisionMeshChoice(std::int32_t position);
// 0 Startup, 1 Collision, 2 AI, 3 Input: the trigger's fields reset (also for the trigger it had).
bool SetEmitterTrigger(std::int32_t trigger);
// "Left  Trigger" 0 stores 1, "Right Trigger" 1 stores 0, "Special Input" 2 stores 2; a change
// sets the ID to 0.
bool SetEmitterInputButtonChoice(std::int32_t position);
// An index into the whole AI process list, -1 none.
bool SetEmitterAiDescription(std::int32_t index);
bool SetEmitterDestroySource(bool on);
enum class EmitterNumber { StartEvent, DamageLevel, Id };
std::int32_t ClampEmitterNumber(EmitterNumber field, std::int64_t value);
std::int32_t EmitterNumberValue(const Zelta::EmitterAttachment& emitter, EmitterNumber field);
bool SetEmitterNumber(EmitterNumber field, std::int64_t value);

// ---- AI links ----

// A row's tick changed from `wasChecked` to `checked`; `checks` holds every row's box as it stands
// (the changed row's own entry is read from `checked`). The link list becomes the ticked rows in
// ascending order and the description's objects are released and recreated, the scene's selected
// description and item kept. A row whose tick did not change does nothing (false).
bool SetPartAiLinks(std::int32_t row, bool wasChecked, bool checked, const std::vector<bool>& checks);

// ---- Lights ----

bool AddLightToCurrentPart();
bool SelectPartLight(std::int32_t n);
enum class PartLightField { PosX, PosY, PosZ, Yaw, Pitch, Roll, Attenuation };
// The value a field shows: the position and attenuation as stored, the angles in degrees.
double PartLightFieldValue(const Zelta::zeSceneLight& light, PartLightField field);
// A typed value (degrees for the angles): angles held to 0 … 359.9° and the direction and up
// turned with them, attenuation 1.0 or more with its inverse. Then the items are rebuilt.
bool SetPartLightField(PartLightField field, double typed);
// One arrow click (up is -1): the value the field is rewritten with; nothing without a light.
std::optional<double> StepPartLightField(PartLightField field, std::int32_t delta);
bool SetPartLightType(std::int32_t type);
// The colour dialog's answer (bytes), or nothing when cancelled: the items are rebuilt either way.
bool SetPartLightColour(std::optional<std::array<std::uint8_t, 3>> colour);

// ---- Sounds ----

bool AddSoundToCurrentPart();
bool SelectPartSound(std::int32_t n);
bool RenameCurrentSound(const std::wstring& text);
bool SetSoundDescriptionChoice(std::int32_t position);
enum class SoundField { Time, OffsetX, OffsetY, OffsetZ, MinDistance, MaxDistance };
double SoundFieldValue(const Zelta::AudioAttachment& sound, SoundField field);
bool SetSoundField(SoundField field, double typed);
std::optional<double> StepSoundField(SoundField field, std::int32_t delta);
bool SetSoundFlags(bool priority, bool loop);
// 0 Startup, 1 AI, 2 Animation: time 0, no AI process, animation state 0.
bool SetSoundTrigger(std::int32_t trigger);
// A position in the whole AI process list; past its end is "Unassigned" (-1).
bool SetSoundAiProcessChoice(std::int32_t position);
bool SetSoundAnimationState(std::int32_t state);

// The 116 character animation states, in stored order.
const std::vector<std::wstring>& AnimationStateNames();
