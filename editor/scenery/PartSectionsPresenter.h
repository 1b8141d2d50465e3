#pragma once
// What the "Parts" page's Particles, AI, Lights and Audio sections show, read from the current part
// without a window, and the texts their number fields are rewritten with. Stored indices outside
// their lists show the list's unassigned entry.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/builder/MeshSourcePage.h"
#include "game/builder/PartAttachmentsPage.h"

struct PartSectionsState {
    // Particles. `emitters` ends with "<Add Particle Emitter>"; the selected position is the
    // current emitter or that last entry.
    bool particles = false;  // a description with a part: the list is enabled
    std::vector<std::wstring> emitters;
    std::int32_t emitterSelection = -1;
    bool emitterControls = false;  // a current emitter
    std::int32_t trigger = -1;     // the checked radio button, -1 none
    // Enabled by the trigger: collision mesh, damage, destroy source / AI description / input, ID.
    bool collisionControls = false, aiControls = false, inputControls = false;
    std::vector<std::wstring> descriptions;  // then "<Unassigned>"
    std::int32_t description = -1;
    std::wstring startEvent;
    std::vector<std::wstring> collisionMeshes;  // then "All Meshes"
    std::int32_t collisionMesh = -1;
    std::wstring damageLevel;
    bool destroySource = false;
    // Kind-103 processes with their whole-list index as item data, then "Unassigned" (data -1).
    std::vector<std::wstring> aiDescriptions;
    std::vector<std::int32_t> aiDescriptionData;
    std::int32_t aiDescription = -1;
    std::vector<std::wstring> inputButtons;
    std::int32_t inputButton = -1;
    std::wstring id;

    // AI: one row per AI process, ticked where the part links it.
    bool aiList = false;
    std::vector<std::wstring> aiRows;
    std::vector<bool> aiChecks;

    // Lights. `lights` ends with "<Add Light Description>".
    bool lightList = false;
    std::vector<std::wstring> lights;
    std::int32_t lightSelection = -1;
    bool lightControls = false;
    // Pos X, Y, Z, Yaw, Pitch, Roll, Attenuation.
    std::array<std::wstring, 7> lightFields;
    std::vector<std::wstring> lightTypes;
    std::int32_t lightType = -1;
    std::array<std::uint8_t, 3> swatch{0, 0, 0};

    // Audio. `sounds` ends with "<Add Audio>".
    bool soundList = false;
    std::vector<std::wstring> sounds;
    std::int32_t soundSelection = -1;
    bool soundControls = false;
    std::int32_t soundTrigger = -1;
    bool soundAiControls = false, animationControls = false;
    std::vector<std::wstring> audioDescriptions;  // then "<Unassigned>"
    std::int32_t audioDescription = -1;
    // Time, Offset X, Y, Z, Min Distance, Max Distance.
    std::array<std::wstring, 6> soundFields;
    bool priority = false, loop = false;
    std::vector<std::wstring> soundAiProcesses;  // every process, then "Unassigned"
    std::int32_t soundAiProcess = -1;
    std::vector<std::wstring> animationStates;
    std::int32_t animationState = -1;
};

PartSectionsState ReadPartSections();

// The texts the number fields show: light position and attenuation "%5.1f", angles in degrees
// "%3.1f", sound fields "%5.1f", emitter numbers "%d".
std::wstring PartLightFieldText(PartLightField field, double shown);
std::wstring SoundFieldText(double value);
// An arrow click's text for the field (nothing without a current record).
std::optional<std::wstring> PartLightStepText(PartLightField field, int delta);
std::optional<std::wstring> SoundStepText(SoundField field, int delta);
std::optional<std::wstring> EmitterNumberStepText(EmitterNumber field, int delta);
