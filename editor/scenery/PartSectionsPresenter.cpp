/*
 * Copies the current mesh part's emitters, AI links, lights and sounds into a plain state struct
 * of names, selections and formatted numbers. ReadPartSections starts from a default state and
 * fills one section after another, so whatever it skips stays empty, false or -1. Extra entries
 * such as an add or unassigned line go after the real names, which keeps a name's position equal
 * to its record index; the emitter's AI list is filtered and carries its indices separately. The
 * step functions only work out the text an arrow click should show and leave storing it to others.
 */
#include "editor/scenery/PartSectionsPresenter.h"

#include <algorithm>
#include <cmath>

#include "editor/tools/ToolKit.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/AudioDescriptionRecord.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "game/builder/MeshPartsPage.h"
#include "game/core/CurrentScene.h"

namespace {

// The names, then the unassigned entry; the stored index selects its entry, else the last one.
std::int32_t ListWithUnassigned(std::vector<std::wstring>& entries, std::vector<std::wstring> names, std::int32_t stored,
                                const wchar_t* unassigned) {
    entries = std::move(names);
    const auto count = static_cast<std::int32_t>(entries.size());
    entries.emplace_back(unassigned);
    // The count is taken before the extra entry is appended, so it doubles as that entry's
    // position. With 3 names, a stored 1 selects entry 1, while -1 or 7 selects entry 3.
    return stored >= 0 && stored < count ? stored : count;
}

// A null record yields an empty name instead of being left out. Skipping it would shift the later
// names away from the indices that records store.
template <class T, class Name>
std::vector<std::wstring> Names(const std::vector<T>& list, Name name) {
    std::vector<std::wstring> names;
    for (const auto& entry : list) names.push_back(entry ? name(*entry) : std::wstring());
    return names;
}

}  // namespace

std::wstring PartLightFieldText(PartLightField field, double shown) {
    // Both formats print one decimal; they differ only in minimum width, three characters for
    // angles and five for positions and attenuation.
    const bool angle = field == PartLightField::Yaw || field == PartLightField::Pitch || field == PartLightField::Roll;
    return FormatField(angle ? "%3.1f" : "%5.1f", shown);
}

std::wstring SoundFieldText(double value) { return FormatField("%5.1f", value); }

// The stepped value goes through the same formatter as ReadPartSections, so a click and a refresh
// show a number alike.
std::optional<std::wstring> PartLightStepText(PartLightField field, int delta) {
    const std::optional<double> value = StepPartLightField(field, delta);
    if (!value) return std::nullopt;
    return PartLightFieldText(field, *value);
}

std::optional<std::wstring> SoundStepText(SoundField field, int delta) {
    const std::optional<double> value = StepSoundField(field, delta);
    if (!value) return std::nullopt;
    return SoundFieldText(*value);
}

std::optional<std::wstring> EmitterNumberStepText(EmitterNumber field, int delta) {
    const Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    if (!emitter) return std::nullopt;
    // The value is widened to 64 bits before the subtraction, so a step at the 32-bit limit cannot
    // overflow before the clamp. The delta is subtracted because up arrives as -1: 5 - (-1) gives
    // 6.
    const std::int64_t value = static_cast<std::int64_t>(EmitterNumberValue(*emitter, field)) - delta;
    return std::to_wstring(ClampEmitterNumber(field, value));
}

PartSectionsState ReadPartSections() {
    PartSectionsState s;
    const Zelta::SceneRecord* scene = CurrentScene();
    const Zelta::MeshPart* part = PartsPageCurrentPart();
    // Without a scene, a description and a part, the default state goes back: all lists empty and
    // all controls disabled.
    if (!scene || !PartsPageDescription() || !part) return s;
    // Read once, because the emitter, AI and audio sections all index into this same list.
    const std::vector<AiProcessEntry> processes = AiProcesses(*scene);

    // Particles.
    s.particles = true;
    s.emitters = Names(part->m_EmitterList, [](const Zelta::EmitterAttachment& e) { return e.m_Name; });
    const Zelta::EmitterAttachment* emitter = CurrentPartEmitter();
    // Must come before the add entry is appended. With two emitters and none current, the size 2
    // is the position the add entry is about to take.
    s.emitterSelection = emitter ? part->m_SelectedEmitter : static_cast<std::int32_t>(s.emitters.size());
    s.emitters.emplace_back(kAddParticleEmitterEntry);
    if (emitter) {
        s.emitterControls = true;
        // A start mode outside 0 to 3 checks no button and leaves the trigger's own controls
        // disabled.
        s.trigger = emitter->m_StartMode >= 0 && emitter->m_StartMode <= 3 ? emitter->m_StartMode : -1;
        s.collisionControls = s.trigger == 1;
        s.aiControls = s.trigger == 2;
        s.inputControls = s.trigger == 3;
        s.description = ListWithUnassigned(
            s.descriptions,
            Names(scene->emitterDescriptions, [](const Zelta::EmitterDescriptionRecord& d) { return d.m_Name; }),
            emitter->m_EmitterDescription, L"<Unassigned>");
        s.startEvent = std::to_wstring(emitter->m_StartEvent);
        if (s.trigger == 1) {
            s.collisionMesh = ListWithUnassigned(
                s.collisionMeshes, Names(scene->meshDescs, [](const Zelta::MeshDesc& d) { return d.m_Name; }),
                emitter->m_CollisionFilter, L"All Meshes");
            s.damageLevel = std::to_wstring(emitter->m_DamageLevel);
            s.destroySource = emitter->m_OneShot == 1;
        } else if (s.trigger == 2) {
            // Only processes of the emitter kind are listed, so positions and indices differ. If
            // processes 1 and 4 match, the data becomes {1, 4, -1} and a stored 4 selects position
            // 1.
            for (std::size_t i = 0; i < processes.size(); ++i) {
                if (processes[i].kind != kEmitterAiProcessKind) continue;
                if (static_cast<std::int32_t>(i) == emitter->m_AiDescription)
                    s.aiDescription = static_cast<std::int32_t>(s.aiDescriptions.size());
                s.aiDescriptions.push_back(processes[i].name);
                s.aiDescriptionData.push_back(static_cast<std::int32_t>(i));
            }
            // Reached when the stored index is out of range or names a process of another kind. It
            // has to run before the next line grows the list.
            if (s.aiDescription < 0) s.aiDescription = static_cast<std::int32_t>(s.aiDescriptions.size());
            s.aiDescriptions.emplace_back(L"Unassigned");
            s.aiDescriptionData.push_back(-1);
        } else if (s.trigger == 3) {
            s.inputButtons = {L"Left  Trigger", L"Right Trigger", L"Special Input"};
            // Stored values and list order differ: 1 shows the left trigger at position 0, 2 the
            // special input, and 0 or anything else the right trigger at position 1.
            s.inputButton = emitter->m_InputTrigger == 2 ? 2 : emitter->m_InputTrigger == 1 ? 0 : 1;
            s.id = std::to_wstring(emitter->m_ControllerId);
        }
    }

    // AI.
    s.aiList = !processes.empty();
    for (const AiProcessEntry& process : processes) s.aiRows.push_back(process.name);
    // One flag per process row. A link past the end of the process list ticks nothing, and a
    // repeated link ticks the same row again.
    s.aiChecks.assign(processes.size(), false);
    for (std::uint32_t link : part->m_ValueList)
        if (link < s.aiChecks.size()) s.aiChecks[link] = true;

    // Lights.
    s.lightList = true;
    s.lights = Names(part->m_LightList, [](const Zelta::zeSceneLight& l) { return l.name; });
    const Zelta::zeSceneLight* light = CurrentPartLight();
    s.lightSelection = light ? part->m_SelectedLight : static_cast<std::int32_t>(s.lights.size());
    s.lights.emplace_back(kAddLightEntry);
    if (light) {
        s.lightControls = true;
        // The array slot is cast straight to PartLightField, so the enum's order must match the
        // order of the fields shown.
        for (std::size_t f = 0; f < s.lightFields.size(); ++f) {
            const auto field = static_cast<PartLightField>(f);
            s.lightFields[f] = PartLightFieldText(field, PartLightFieldValue(*light, field));
        }
        s.lightTypes = {L"Omni", L"Spotlight"};
        s.lightType = light->description.perObject != 0 ? 1 : 0;
        const SwatchColour swatch =
            SwatchOf(light->description.colour.x, light->description.colour.y, light->description.colour.z);
        s.swatch = {swatch.red, swatch.green, swatch.blue};
    }

    // Audio.
    s.soundList = true;
    s.sounds = Names(part->m_AudioList, [](const Zelta::AudioAttachment& a) { return a.m_Name; });
    const Zelta::AudioAttachment* sound = CurrentPartSound();
    s.soundSelection = sound ? part->m_SelectedAudio : static_cast<std::int32_t>(s.sounds.size());
    s.sounds.emplace_back(kAddAudioEntry);
    if (sound) {
        s.soundControls = true;
        s.soundTrigger = sound->m_PlayOnEvent >= 0 && sound->m_PlayOnEvent <= 2 ? sound->m_PlayOnEvent : -1;
        s.soundAiControls = s.soundTrigger == 1;
        s.animationControls = s.soundTrigger == 2;
        s.audioDescription = ListWithUnassigned(
            s.audioDescriptions,
            Names(scene->audioElements, [](const Zelta::AudioDescriptionRecord& a) { return a.GetName(); }),
            sound->m_Sound, L"<Unassigned>");
        // The five parameters always; the time with the animation trigger.
        for (std::size_t f = 1; f < s.soundFields.size(); ++f)
            s.soundFields[f] = SoundFieldText(SoundFieldValue(*sound, static_cast<SoundField>(f)));
        // Only a stored 1 counts as ticked here; other non-zero values show as clear.
        s.priority = sound->m_IgnoreDistance == 1;
        s.loop = sound->m_Looping == 1;
        if (s.soundTrigger == 1) {
            // This list takes every process whatever its kind, so position and process index agree
            // and no data column is needed.
            std::vector<std::wstring> names;
            for (const AiProcessEntry& process : processes) names.push_back(process.name);
            s.soundAiProcess = ListWithUnassigned(s.soundAiProcesses, std::move(names), sound->m_AiProcess, L"Unassigned");
        } else if (s.soundTrigger == 2) {
            // Slot 0 is the time. With the other triggers it stays blank.
            s.soundFields[0] = SoundFieldText(sound->m_Time);
            s.animationStates = AnimationStateNames();
            const auto states = static_cast<std::int32_t>(s.animationStates.size());
            // This list has no unassigned entry to fall back on, so an index outside it selects
            // nothing.
            s.animationState = sound->m_AnimationState >= 0 && sound->m_AnimationState < states ? sound->m_AnimationState : -1;
        }
    }
    return s;
}
