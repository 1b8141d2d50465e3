// The game options applied to the park, the game's sounds, the completion of a growing piece, the
// stereo eyes and the editor's palette lists.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/audio/AudioManagerPlatform.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Group.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Zelta.h"
#include "engine/core/FileManager.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/play/BuildIndicator.h"
#include "game/track/Coaster.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/play/PlayMode.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"

namespace {

// A texture slot left null is skipped, so one absent texture does not keep the others from taking
// their colour.
void Tint(Zelta::zeITexture* texture, const Zelta::Vec3& colour) {
    if (texture) texture->SetColour(colour.x, colour.y, colour.z, 1.0f);
}

}  // namespace

// Pushes the stored options into whatever exists at the moment: textures, glider, sound, input,
// vegetation and, in the editor, the shadow map. Each target is checked on its own, so an absent
// one only loses its own setting. The result is 1 in every case, even without options.
int zeGame::ApplyOptions() {
    if (!m_Options) return 1;
    const zeOptions& options = *m_Options;
    Zelta::zeIProceduralGardensManager* trees = Zelta::GetProceduralGardensManager();
    // Options reach the managers that run; applying them makes none (a manager made here would
    // outlive the input source or sound device it was meant to find).
    Zelta::Audio::zeAudioManager* audio = Zelta::Audio::zeAudioManager::PeekInstance();
    Zelta::Input::zeInputManager* input = Zelta::Input::zeInputManager::PeekInstance();

    Tint(m_ColourTextures[kRailTexture], options.m_TrackColour);
    Tint(m_ColourTextures[kRailBridgeTexture], options.m_TrackColour);
    Tint(m_ColourTextures[kSupportTexture], options.m_SupportColour);
    Tint(m_ColourTextures[kTieTexture], options.m_BridgeColour);
    Tint(m_ColourTextures[kTieBridgeTexture], options.m_BridgeColour);
    // The cast gives null both for no glider and for an object that is no controller, so either
    // leaves the turn gain unset.
    if (auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController))
        glider->SetTurnGain(options.m_Values[0]);
    if (audio) audio->SetMasterVolume(options.m_Values[1]);
    if (input) input->SetInputFlag(options.m_Flags[2] != 0);

    // The stored byte is reduced to 0 or 1 before it is handed on.
    const std::uint8_t furniture = options.m_Flags[1] ? 1 : 0;
    if (trees) trees->SetFlag(furniture);
    ShowStreetFurniture(furniture);
    if (options.m_Flags[0]) {
        ShowDefaultVegetation();
    } else {
        // Must follow the furniture step, because the later SetFlag wins. With m_Flags[0] = 0 and
        // m_Flags[1] = 1 the trees first get 1 and then 0, so their flag stays on only when both
        // options are on.
        ReduceDefaultVegetation();
        if (trees) trees->SetFlag(0);
    }

    // Reloading the shadow map is slow: only a real change of the detail switch does it.
    if (m_ApplicationMode == kModeEditor && options.m_Flags[0] != m_ShadowOptionApplied) {
        m_ShadowOptionApplied = options.m_Flags[0];
        if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance())
            if (Zelta::zeITexture* shadow = materials->FindTexture(L"Static Shadow Depth Map"))
                shadow->Load(m_ShadowOptionApplied ? L"shadow_1_LispSM_Tropical.dds" : L"shadow_1_LispSM_Blank.dds", -1,
                             nullptr, 0);
    }
    return 1;
}

// A missing file keeps its slot empty, so every other sound keeps its index; playing an empty
// slot does nothing.
int zeGame::AddGameSound(const std::wstring& file) {
    Zelta::Audio::zeAudioManager* audio = Zelta::Audio::zeAudioManager::GetInstance();
    auto* files = Zelta::File::zeFileManager::GetInstance();
    // Null passes down from here: no audio manager, no file manager or no such file gives no
    // sound, then no instance, and the steps below skip themselves.
    Zelta::Audio::zeISound* sound =
        audio && files && files->Exists(file) ? audio->CreateSound(file, file, nullptr, 0, nullptr) : nullptr;
    Zelta::zeIInstance* made =
        sound ? sound->CreateInstance(file + L" Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0) : nullptr;
    auto* instance = dynamic_cast<Zelta::Audio::zeISoundInstance*>(made);
    if (Zelta::Audio::zeISoundElement* element = GameSoundElement(instance)) {
        // Heard from anywhere in the park.
        element->SetMinDistance(10000.0f);
        element->SetMaxDistance(10000.0f);
        element->SetLooping(0);
    }
    // Pushed even when null, since the index PlayGameSound takes is the order of the AddGameSound
    // calls.
    g_GameSounds.push_back(instance);
    if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance))
        if (m_WorldEvents) m_WorldEvents->AddProcess(process);
    return 1;
}

// Returns the first element of the sound's first group, or null as soon as a link is absent: a
// null sound, no group, an empty group or an element of another type. Callers need only the one
// test.
Zelta::Audio::zeISoundElement* GameSoundElement(Zelta::Audio::zeISoundInstance* sound) {
    auto* instance = dynamic_cast<Zelta::zeIInstance*>(sound);
    Zelta::zeIGroup* group = instance && instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
    return group && group->GetElementCount() > 0 ? dynamic_cast<Zelta::Audio::zeISoundElement*>(group->GetElement(0))
                                                 : nullptr;
}

// Sets a play request on the element. An index past the end is ignored, and the return value is 1
// whether or not there was something to play.
int PlayGameSound(std::size_t index) {
    if (index >= g_GameSounds.size()) return 1;
    if (Zelta::Audio::zeISoundElement* element = GameSoundElement(g_GameSounds[index])) element->SetPlayRequest(1);
    return 1;
}

// Ends the growth of the current coaster's last piece at the point it has reached. The spline step
// there is copied over the steps still to come, then the markers and the last spline node are
// moved onto it. With no valid current coaster or no last piece, nothing changes.
int zeGame::FinishTrackPieceGrowth() {
    if (m_CurrentCoaster < 0 || static_cast<std::size_t>(m_CurrentCoaster) >= m_CoasterList.size()) return 1;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    if (!coaster || coaster->m_TrackPieceList.empty() || !coaster->m_TrackPieceList.back()) return 1;
    zeTrackPiece& piece = *coaster->m_TrackPieceList.back();
    Zelta::Spline::zeISpline* spline = piece.m_SegmentSpline;
    const std::int32_t steps = spline ? spline->GetStepCount() : 0;
    // With no step to sample, the piece keeps its shape, but the counter still goes to 100 so that
    // the growth counts as finished.
    if (steps < 1) {
        coaster->m_GrowthStepCount = 100;
        return 1;
    }
    // A reference, so the clamp and the loop below write the coaster's own counter.
    std::int32_t& grown = coaster->m_GrowthStepCount;
    grown = std::clamp(grown, 0, 100);
    // The counter runs to 100 whatever the spline's length, so the last usable step is capped by
    // both: 60 steps give 59, 200 steps give 99.
    const std::int32_t last = std::min(steps, 100) - 1;
    // Held by value because SetStep then writes to the same spline. With 60 steps and grown = 40,
    // step 40 is copied over steps 40 to 59; with grown = 80, step 59 is taken and no step is
    // written.
    const Zelta::Spline::zeSplineStep s = *spline->GetStep(std::min(grown, last));
    for (; grown < 100; ++grown)
        if (grown <= last) spline->SetStep(grown, s);
    for (Zelta::zeIInstance* marker : piece.m_Markers)
        if (marker) marker->SetPosition(s.position.x, s.position.y, s.position.z);
    // Receives the same point as the markers, the place where the growth stopped.
    piece.m_StartPoint = s.position;
    for (Zelta::zeIInstance* marker : piece.m_Markers)
        if (marker) marker->SetDirection(s.forward.x, s.forward.y, s.forward.z);
    for (Zelta::zeIInstance* marker : piece.m_Markers)
        if (marker) marker->SetUp(s.up.x, s.up.y, s.up.z);
    Zelta::Vec3 angles{};
    Zelta::DirectionToAngles(s.forward, s.up, angles);
    // The last node is given the full frame of the sampled step, so the spline's end agrees with
    // its steps and with the markers.
    if (spline->GetNodeCount() > 0)
        if (Zelta::Spline::zeISplineNode* node = spline->GetNode(spline->GetNodeCount() - 1)) {
            node->SetPosition(s.position.x, s.position.y, s.position.z);
            node->SetYawPitchRoll(angles.x, angles.y, angles.z);
            node->SetDirection(s.forward.x, s.forward.y, s.forward.z);
            node->SetUp(s.up.x, s.up.y, s.up.z);
            node->SetRight(s.right.x, s.right.y, s.right.z);
        }
    if (auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece.m_TrackMesh)) loft->SetVisibleStepLimit(-1);
    // Comes after the markers have moved, so that their placement is checked against where they
    // now stand.
    if (m_SceneRoot)
        for (Zelta::zeIInstance* marker : piece.m_Markers)
            if (marker) m_SceneRoot->VerifyNodePlacement(marker);
    grown = 100;
    return 1;
}

// Only the view matrix moves: both eyes converge on the focal point in front of the camera.
int zeGame::ApplyStereoEyeOffset() {
    // Each call switches to the other eye, so two calls make a stereo pair. The switch comes
    // before the camera test and so happens even when there is no camera.
    m_StereoEyeFlag = m_StereoEyeFlag ? 0 : 1;
    Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera) return 1;
    zeStereoCamera& record = m_StereoCamera;
    record.position = camera->GetPosition();
    record.direction = *camera->GetDirection();
    record.up = *camera->GetUp();
    Zelta::Vec3 right;
    // Up cross direction points right in the left-handed frame: (0,1,0) x (0,0,1) = (1,0,0).
    // Normalising keeps the eye distance independent of the angle between the two.
    sys::math::Vec3Cross(&right, record.up, record.direction);
    sys::math::Vec3Normalize(&record.right, right);
    // The whole separation is applied to each side, so a value of 0.5 puts the eyes 1.0 apart.
    const Zelta::Vec3 offset = record.right * m_StereoEyeSeparation;
    const Zelta::Vec3 eye = m_StereoEyeFlag ? record.position - offset : record.position + offset;
    const Zelta::Vec3 target = record.position + record.direction * m_StereoFocalDistance;
    Zelta::Mat4 view;
    sys::math::MatrixLookAtLH(&view, eye, target, record.up);
    camera->SetViewMatrix(view);
    return 1;
}

// The editor's palettes, in button order. A track code is style x 100 + piece kind.
int zeGame::InitEditorIndexLists() {
    // The lists are appended to without being cleared, so a second call in the editor would double
    // the entries.
    if (m_ApplicationMode != kModeEditor) return 1;
    // For example, 104 is style 1, kind 4, and 21 is style 0, kind 21. Position in this list
    // decides the button, so an insertion shifts the ones after it.
    for (std::int32_t code : {104, 133, 21, 32, 3, 6, 7, 80, 79, 13, 14, 20, 15, 16, 17, 10, 11, 12, 19, 18, 25})
        m_TrackPaletteCodes.push_back(code);
    // Kinds 1 to 3 are left out: entry 0 is kind 0, entry 1 is kind 4 and entry 16 is kind 19.
    m_SupportPaletteKinds.push_back(0);
    for (std::int32_t kind = 4; kind <= 19; ++kind) m_SupportPaletteKinds.push_back(kind);
    return 1;
}

// Acts only on a change. Switching either way first completes the growing piece, so no half-grown
// one is carried into the other state, and leaves the build indicator hidden and not building.
int zeGame::SetRealtimeBuilding(std::uint8_t building) {
    if (building == m_RealtimeBuilding) return 1;
    FinishTrackPieceGrowth();
    m_RealtimeBuilding = building;
    m_RideCameraEase = 1;
    if (m_BuildIndicator) {
        m_BuildIndicator->SetBuilding(0);
        m_BuildIndicator->SetShown(0);
    }
    return 1;
}
