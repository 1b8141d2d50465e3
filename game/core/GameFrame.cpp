// The game's frame: the update, the overlay drawn over the view, and the pause, resume and reset
// handlers.
#include <cmath>
#include <cstdio>

#include "engine/core/Entity.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Node.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/SharedFont.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/HDR.h"
#include "engine/light/LightManager.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/SceneTable.h"
#include "engine/quadtree/SPTManager.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/play/PlayMode.h"
#include "game/play/StageChoice.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "sys/gfx/Line.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"

namespace {

// Runs one game frame and answers the render, pause, resume and reset events around it. The update
// first settles mouse, key and editor state, then serves a requested track load, and only then
// runs the editing, ride and camera work, which a paused root skips. The render handlers draw
// afterwards from what the update left in the members, above all m_Overlay, and forward their
// events to the world's hub and the global one. Each handler that takes an event argument returns
// 1 without effect until m_Started is set. Pausing and resuming mirror each other through
// m_CursorShown and PauseEntityList.
bool KeyDown(int key) { return (sys::input::GetInputSource().GetAsyncKeyState(key) & 0x8000) != 0; }

// A key that toggles `flag` once per press: the latch is re-armed only while the key is up (or
// the keyboard is not the view's).
void ToggleOnPress(bool down, std::uint8_t& flag, std::uint8_t& latch) {
    if (down) {
        // With the latch at 1, the first frame of a press flips the flag and drops the latch to 0,
        // so a key held for 30 frames still flips it once. Losing the keyboard while the key is
        // held counts as a release: if the key is still down when the keyboard comes back, the
        // flag flips again.
        if (latch) {
            flag = !flag;
            latch = 0;
        }
    } else {
        latch = 1;
    }
}

// Asynchronous key state is read whichever window has the focus, so without this test typing in a
// text field or in another program would toggle the view's flags.
bool KeyboardIsTheViews() { return Zelta::g_AppActive && !g_TextInputActive; }

const std::wstring& CurrentMenuPage() {
    // The function returns a reference, so the empty answer needs storage that outlives the call.
    // With no GUI the empty name matches none of the pages OnPausing looks for.
    static const std::wstring kNone;
    Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager();
    return gui ? gui->GetCurrentPageFile() : kNone;
}

}  // namespace

int zeGame::OnFrameUpdate(std::uint32_t) {
    if (!m_Started) return 1;
    if (!Zelta::g_MouseOverView) {
        // Nothing may keep dragging once the mouse has left the view.
        Zelta::D3DAppClearMouseButtons();
        m_MouseDrag = {};
        g_MouseOutsideView = 1;
    } else {
        // A cursor on a menu control in the last frame is not on the scene: the editors keep off.
        g_MouseOutsideView = Zelta::g_CursorOnMenu ? 1 : 0;
    }
    // Reset only after the test above has read it, so the mark must be set afresh to count in the
    // next frame.
    Zelta::g_CursorOnMenu = 0;
    // Both counters step once per frame and stop at zero. They stand before the pause test, so
    // they run down while the game is paused too.
    if (m_Countdown > 0) --m_Countdown;
    if (m_PlaceDelayFrames > 0) --m_PlaceDelayFrames;

    if (Zelta::g_AppActive) ReclaimViewFocus();
    ToggleOnPress(KeyboardIsTheViews() && KeyDown('C'), m_CKeyToggle, m_CKeyLatch);

    zeIEditorServices* editor = GetEditorServices();
    const EditorToolState* tools = editor ? editor->GetToolState() : nullptr;
    // Without an editor, or without its tool state, tools is null: snapping goes off here and the
    // selection lock is released below.
    if (tools && tools->snap == 1) {
        m_SnapFlags[0] = m_SnapFlags[1] = 1;
        m_SnapFlags[2] = 0;
    } else {
        m_SnapFlags[0] = m_SnapFlags[2] = m_SnapFlags[3] = 0;
    }
    m_SnapToGrid = m_SnapFlags[0];
    m_SelectionLock = tools && tools->lock == 1 ? 1 : 0;

    // The value -1 stands for no request; putting it back after the load keeps the same track from
    // being loaded again on the next frame.
    if (m_RequestedTrackNumber != -1) {
        NoteStep("frame/prebuilt track number");
        LoadPrebuiltTrack(m_RequestedTrackNumber);
        m_RequestedTrackNumber = -1;
    }
    if (!m_RequestedTrackPath.empty()) {
        NoteStep("frame/prebuilt track path");
        // Cleared first: the load may ask for another track.
        const std::wstring path = std::move(m_RequestedTrackPath);
        // A moved-from string has an unspecified value, so only this clear guarantees that the
        // emptiness test holds next frame.
        m_RequestedTrackPath.clear();
        LoadPrebuiltTrack(path);
    }

    auto* root = Zelta::Zelta::GetInstance();
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    // The world's hub gets housekeeping alone here, without its update event. The early return
    // also leaves m_FrameRate at its last value and skips the fountains and the terrain brush.
    if (root->IsPaused()) {
        // Editing, riding and cameras stand still; the queues of both hubs are still served.
        if (physics) physics->SetPaused(1);
        if (m_ResultsVisible) FillReportText();
        zeEventManager::Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        if (m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        return 1;
    }
    // Physics is released before the activities and the world's update run. When neither flag is
    // set its pause state is left as it was, not forced on.
    if ((m_Riding || m_PhysicsKeepsRunning) && physics) physics->SetPaused(0);
    RunFrameActivities();

    const float frameTime = root->GetFrameTime();
    // A frame of no measurable length (the first) has no rate.
    m_FrameRate = frameTime > 0.0f && std::isfinite(1.0f / frameTime)
                      ? static_cast<std::int32_t>(std::lround(1.0f / frameTime))
                      : 0;
    UpdateFountains();
    NoteStep("frame/terrain brush");
    UpdateTerrainBrush();
    return 1;
}

// The order is the contract: editing and riding change the scene, the world's hub then updates it,
// and the cameras follow the positions that result. The global hub comes last, after the cameras.
void zeGame::RunFrameActivities() {
    struct Activity {
        const char* name;
        int (zeGame::*run)();
    };
    static constexpr Activity kEditing[] = {
        {"frame/picking", &zeGame::UpdatePicking},
        {"frame/coaster editing", &zeGame::UpdateCoasterEditing},
        {"frame/crash", &zeGame::CheckCrash},
        {"frame/object manipulation", &zeGame::UpdateObjectManipulation},
        {"frame/piece manipulation", &zeGame::UpdatePieceManipulation},
        {"frame/play objectives", &zeGame::UpdatePlayObjectives},
        {"frame/track growth", &zeGame::UpdateTrackGrowth},
        {"frame/support manipulation", &zeGame::UpdateSupportManipulation},
        {"frame/keyboard drive", &zeGame::UpdateKeyboardDrive},
        {"frame/ride", &zeGame::UpdateRide},
        // Before the world's update, which puts each car part where its body stands.
        {"frame/standing trains", &zeGame::UpdateStandingTrains},
    };
    static constexpr Activity kCameras[] = {
        {"frame/play camera", &zeGame::UpdatePlayCamera},
        {"frame/camera follow", &zeGame::UpdateCameraFollow},
        {"frame/play instances", &zeGame::UpdatePlayInstances},
    };
    // The step is noted before its call, so the last noted name is that of the activity under way.
    // The returned values are dropped, so no activity can stop the later ones through its result.
    for (const Activity& a : kEditing) {
        NoteStep(a.name);
        (this->*a.run)();
    }
    if (m_WorldEvents) {
        m_WorldEvents->Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    for (const Activity& a : kCameras) {
        NoteStep(a.name);
        (this->*a.run)();
    }
    zeEventManager::Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
}

// The fountains along the first coaster spout as the first train passes beyond each of them.
void zeGame::UpdateFountains() {
    if (!m_Riding || m_CoasterList.empty() || !m_CoasterList[0]) return;
    const zeCoaster& coaster = *m_CoasterList[0];
    if (coaster.m_TrainList.empty() || !coaster.m_TrainList[0] || coaster.m_TrainList[0]->m_Parts.empty()) return;
    const zeTrainPart* part = coaster.m_TrainList[0]->m_Parts[0];
    if (!part || !part->target) return;
    // The thresholds are tested against x alone and separately: at x = -210 the white and red
    // fountains are asked for, while the blue one waits until x is below -250.
    const float x = part->target->GetPosition().x;
    Zelta::Particle::zeIParticleManager* particles = Zelta::Particle::GetParticleManager();
    if (!particles) return;
    static constexpr struct {
        float below;
        const wchar_t* emitter;
    } kFountains[] = {
        {-150.0f, L"Fountain White #1 Group 0 Element 0 Particle Emitter # 0"},
        {-200.0f, L"Fountain Red #2 Group 0 Element 0 Particle Emitter # 0"},
        {-250.0f, L"Fountain Blue #3 Group 0 Element 0 Particle Emitter # 0"},
    };
    for (const auto& fountain : kFountains)
        if (x < fountain.below)
            if (Zelta::Particle::zeIParticleEmitter* emitter = particles->FindEmitter(fountain.emitter))
                RestartEmitter(emitter);
}

int zeGame::RestartEmitter(Zelta::Particle::zeIParticleEmitter* emitter) {
    // UpdateFountains calls this in every frame the train is beyond the threshold, so an emitter
    // still active must be left alone or it would be started over each time. One that has gone
    // inactive is started again.
    if (!emitter || emitter->IsActive()) return 1;
    emitter->SetActive(1);
    emitter->SetEmissionEnabled(1);
    emitter->Update(0.0f);
    return 1;
}

int zeGame::OnRenderOverlay(std::uint32_t) {
    if (!m_Started) return 1;
    auto* root = Zelta::Zelta::GetInstance();
    if (root->IsStereoEnabled()) ApplyStereoEyeOffset();
    // The menus change page after the frame's update and draw after this: set here, a stage
    // choice page offers only its open stages from its first picture on, and to the keys of the
    // frames that follow.
    OfferOpenStages(m_ObjectiveGroups.size());
    if (m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_RENDER);
    zeEventManager::Dispatch(Zelta::ZE_EVENT_RENDER);
    // Both hubs have had their render event by now, so leaving here drops only the selection
    // rectangle, which belongs to the editor.
    if (!m_EditorActive || !m_Overlay.selectionRectShown) return 1;

    sys::gfx::IDevice* device = Zelta::FrameDevice(m_NoDeviceWarning);
    sys::gfx::Line* line = Zelta::g_SharedLine;
    if (!device || !line) return 1;
    device->SetRenderState(sys::gfx::D3DRS_ZENABLE, 1);
    device->SetRenderState(sys::gfx::D3DRS_ZWRITEENABLE, 1);
    line->SetWidth(1.0f);
    line->SetAntialias(true);
    // A failing drawing call hands its HRESULT to the caller in place of the usual 1.
    if (HRESULT hr = line->Begin(); FAILED(hr)) return hr;
    if (HRESULT hr = line->Draw(m_Overlay.selectionRect.data(),
                                static_cast<std::uint32_t>(m_Overlay.selectionRect.size()), 0xffffffffu);
        FAILED(hr))
        return hr;
    if (HRESULT hr = line->End(); FAILED(hr)) return hr;
    return 1;
}

int zeGame::DrawFrameRate(std::uint32_t) {
    if (!m_Started) return 1;
    // The F key is polled here and not in the update, so the press takes effect in the same call
    // that draws the text.
    ToggleOnPress(KeyboardIsTheViews() && KeyDown('F'), m_Overlay.frameRateShown, m_Overlay.frameRateLatch);
    if (m_Overlay.frameRateShown) {
        wchar_t text[200];
        std::swprintf(text, std::size(text), L"---------- FPS = %d ----------", m_FrameRate);
        Zelta::DrawScreenText(text, 10, 20);
    }
    if (m_Overlay.hoverNameShown && m_Overlay.hoveredInstance) {
        // The entity's own name wins; the stored name serves when an instance is hovered with no
        // entity known.
        const std::wstring& name = m_Overlay.hoveredEntity ? m_Overlay.hoveredEntity->GetName() : m_Overlay.hoveredName;
        sys::input::CursorPoint cursor;
        if (sys::input::GetInputSource().GetCursorPos(&cursor))
            Zelta::DrawScreenText(name, cursor.x + 20, cursor.y - 110);
    }
    if (m_Project) DrawSelectionBoxes();
    return 1;
}

void zeGame::DrawSelectionBoxes() {
    // A box drawer set in s_BoxDrawer takes precedence over the platform's own.
    Zelta::IZeltaPlatform* boxes = s_BoxDrawer ? s_BoxDrawer : Zelta::GetZeltaPlatform();
    if (!boxes) return;
    Zelta::SceneRecord* scene = nullptr;
    if (Zelta::g_SceneTable)
        if (Zelta::SceneRecord** slot = Zelta::g_SceneTable->CurrentSlot()) scene = *slot;
    zeIEditorServices* editor = GetEditorServices();
    const bool partPicking = editor && editor->IsPartPicking();
    const bool boxesShown = m_Overlay.boxesShown[0] || m_Overlay.boxesShown[1];
    // With part picking and both box switches off, hover naming decides: when on, only the hovered
    // instance gets a box, and nothing is drawn if none is hovered; when off, the call goes out
    // for the current scene, which may be null.
    if (!partPicking && !boxesShown) {
        if (m_Overlay.hoverNameShown) {
            if (m_Overlay.hoveredInstance) boxes->DrawBox(m_Overlay.hoveredInstance, 0);
        } else {
            boxes->DrawBoundingBoxes(scene, 0, nullptr, nullptr);
        }
        return;
    }
    // Part picking alone skips the scene's boxes and draws just the hovered part and the
    // highlighted one, whichever of them are set.
    if (boxesShown) boxes->DrawBoundingBoxes(scene, 0, nullptr, nullptr);
    if (g_pHoverPart) boxes->DrawBoundingBox(g_pHoverPart, g_JointTargetParts);
    if (m_Overlay.highlighted) boxes->DrawBoundingBox(m_Overlay.highlighted, g_JointTargetParts);
}

int zeGame::OnPostRenderEnd(std::uint32_t) {
    if (!m_Started) return 1;
    // Both flags are dropped after each render, so whatever wants them must set them again for the
    // next frame.
    Zelta::Zelta::GetInstance()->SetTerrainEditFlag(0);
    if (m_SceneRoot) m_SceneRoot->SetFlag(false);
    return 1;
}

int zeGame::OnPausing(std::uint32_t) {
    if (!m_Started) return 1;
    PauseEntityList(this, 1);
    zeEventManager::Dispatch(Zelta::ZE_EVENT_PAUSE);
    const std::wstring& page = CurrentMenuPage();
    // On this page the mouse stays captured and the cursor is left as it is. The replay page gives
    // up the capture but does not bring up the cursor.
    if (page != L"GameMenu/RacingGoal/RacingGoal6.xml") {
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->SetMouseCapture(false);
        // m_CursorShown records that the pause showed the cursor, so a repeated pause does not
        // show it twice and OnResuming hides it only if it was shown. In the editor neither
        // handler touches it.
        if (page != L"GameMenu/Replay/Replay.xml" && !m_CursorShown && !m_EditorActive) {
            m_CursorShown = 1;
            sys::input::GetInputSource().ShowCursor(true);
        }
    }
    // Reading Enter takes back a press that opened the menu, so the menu does not act on it.
    for (int i = 0; i < 20; ++i)
        if (KeyboardIsTheViews()) KeyDown(sys::input::VK_RETURN);
    return 1;
}

void zeGame::ApplyHdrStyle() {
    auto* lights = Zelta::Light::zeLightManager::PeekInstance();
    Zelta::Light::zeIHDR* hdr = lights ? lights->GetHDR() : nullptr;
    NoteStep("resume/hdr style");
    if (!hdr) return;
    // Missing options count as style 0, which turns the luminance measuring off and selects the
    // matching middle grey. The two settings are switched together so that they agree.
    const bool measure = m_Options && m_Options->m_HdrStyle != 0;
    hdr->SetMeasureLuminance(measure ? 1 : 0);
    hdr->SetMiddleGray(measure ? zeOptions::kMiddleGrayOn : zeOptions::kMiddleGrayOff);
}

int zeGame::OnResuming(std::uint32_t) {
    if (!m_Started) return 1;
    zeEventManager::Dispatch(Zelta::ZE_EVENT_RESUME);
    m_PendingIndex = -1;
    if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->SetMouseCapture(true);
    if (m_CursorShown && !m_EditorActive) {
        m_CursorShown = 0;
        sys::input::GetInputSource().ShowCursor(false);
    }
    // Only this flag also saves the profile, applies the options and rebuilds the static shadow
    // map; the flags below need just the HDR style. Each is cleared before its work, so a change
    // is handled on one resume. With several set the style is applied more than once, to the same
    // result.
    if (m_VisualOptionChanged1) {
        m_VisualOptionChanged1 = 0;
        ApplyHdrStyle();
        NoteStep("resume/save profile");
        SaveProfile(this);
        ApplyOptions();
        CreateStaticShadowMap();
    }
    if (m_VisualOptionChanged2) {
        m_VisualOptionChanged2 = 0;
        ApplyHdrStyle();
    }
    if (m_VisualOptionChangedPair[0] || m_VisualOptionChangedPair[1]) {
        m_VisualOptionChangedPair = {};
        ApplyHdrStyle();
    }
    // The entities are let go last, once the changed options are in force; pausing holds them
    // first, before its event goes out.
    PauseEntityList(this, 0);
    return 1;
}

int zeGame::OnReset(std::uint32_t) {
    if (!m_Started) return 1;
    zeEventManager::Dispatch(Zelta::ZE_EVENT_RESET);
    return 1;
}
