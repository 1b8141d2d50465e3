// The ride's frame: each ridden train runs the station cycle, rides the track under the piece
// rules and gravity, turns its wheels and bars, and reports its g-forces; a stopped train crashes.
#include <algorithm>
#include <limits>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/AnimationInstance.h"
#include "engine/core/Animation.h"
#include "engine/audio/SoundInstance.h"
#include "engine/project/InstanceObjects.h"
#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Page.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/Physics.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineStep.h"
#include "game/ride/AnimatedPart.h"
#include "game/track/Coaster.h"
#include "game/core/Game.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/ride/Ride.h"
#include "game/placement/Station.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"

using Zelta::Mat4;
using Zelta::Vec3;

namespace {

// Ride speeds are kept in miles per hour, while positions and lengths are in feet. 5280 / 3600 =
// 1.4667, so 60 mph is 88 feet per second.
constexpr float kFeetPerSecondPerMph = 1.4666667f;
// The angle of a fully closed safety bar: the station cycle raises m_Value to this quarter turn
// and later brings it back to zero.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Neighbouring pieces of these four kinds count as one run, even when the kinds differ. PlaceInRun
// finds where such a run starts and ends.
bool IsRunKind(std::int32_t kind) { return kind == 61 || kind == 73 || kind == 74 || kind == 76; }
// Accepts null, so callers can pass the result of a lookup that found no piece. The kind alone is
// not enough; the preset has to be 1 as well.
bool IsLift(const zeGame::zeTrackPiece* piece) {
    return piece && (piece->m_Kind == 4 || piece->m_Kind == 33) && piece->m_Preset == 1;
}
// The range is half open: with a first entry of 2 and a last of 4, the block acts on the second
// and third passes and not on the fourth. The count includes the present pass, because UpdateRide
// raises it when the train enters the piece.
bool BlockActs(const zeGame::zeTrackBlock& block, std::int32_t entries) {
    return block.m_Enabled && block.m_FirstEntry <= entries && entries < block.m_LastEntry;
}

enum class RunPlace { None, First, Inner, Last };

// The end is tested before the start, so a run of a single piece is Last and never First. For the
// kinds 2, 2, 61, 73, 74, 2 the answers are None, None, First, Inner, Last, None. A run that
// begins at index 0 or 1 has no First piece.
RunPlace PlaceInRun(const std::vector<zeGame::zeTrackPiece*>& pieces, std::size_t i, std::int32_t lastSegment) {
    // A null piece reads as kind -1, which is not a run kind, so a gap in the list ends a run.
    auto kindAt = [&pieces](std::size_t k) { return pieces[k] ? pieces[k]->m_Kind : -1; };
    if (!IsRunKind(kindAt(i))) return RunPlace::None;
    // The follower's last segment also closes a run, even if the piece list goes on after it.
    if (static_cast<std::int32_t>(i) == lastSegment || i + 1 >= pieces.size() || !IsRunKind(kindAt(i + 1)))
        return RunPlace::Last;
    if (i >= 2 && !IsRunKind(kindAt(i - 1))) return RunPlace::First;
    return RunPlace::Inner;
}

// The speed in mph above which the first piece of a run slows the train; ApplyPieceRules uses it
// as a threshold, not as a speed to set.
float RunSpeed(std::int32_t kind) {
    switch (kind) {
        case 74:
        case 76: return 70.0f;
        case 73: return 50.0f;
        default: return 10.0f;
    }
}

// A rotation whose rows are the side, up and forward axes of a frame. The up vector's length
// does not change the side's direction, so only the direction and the side are normalised.
Mat4 FrameRotation(const Vec3& direction, const Vec3& up) {
    // With up (0, 1, 0) and direction (0, 0, 1) the side comes out as (1, 0, 0) and the result is
    // the identity. The second cross product rebuilds up at right angles to both, so a slightly
    // tilted up is corrected. Up must not be parallel to the direction, since their cross product
    // would then be zero.
    Vec3 d, u, side;
    sys::math::Vec3Normalize(&d, direction);
    sys::math::Vec3Cross(&side, up, d);
    sys::math::Vec3Normalize(&side, side);
    sys::math::Vec3Cross(&u, d, side);
    return Mat4(side.x, side.y, side.z, 0, u.x, u.y, u.z, 0, d.x, d.y, d.z, 0, 0, 0, 0, 1);
}
// Matches the row order of FrameRotation: 0 is the side, 1 is up and 2 is forward.
Vec3 RowOf(const Mat4& m, int row) { return {m[row][0], m[row][1], m[row][2]}; }

// Turns the vector as a direction, so no translation takes part. The angle is in radians.
Vec3 Rotated(const Vec3& v, const Vec3& axis, float angle) {
    Mat4 turn;
    sys::math::MatrixRotationAxis(&turn, axis, angle);
    Vec3 out = v;
    Zelta::Vec3TransformNormal(out, turn);
    return out;
}

// Puts the follower 1.0 before the end of the track, stopped, and returns the piece it is on.
std::int32_t PutFollowerAtTrackEnd(const std::vector<zeGame::zeTrackPiece*>& pieces,
                                   Zelta::Spline::zeIFollowSpline& follow) {
    // Walks back from the last piece until one is long enough to hold what remains of the 1.0.
    // With a last piece 0.4 long and one of 10 before it, 0.6 remains and the follower stands at
    // 9.4 on the earlier piece. The list must not be empty, as the index would start at -1; both
    // callers check that first.
    float remaining = 1.0f;
    auto index = static_cast<std::int32_t>(pieces.size()) - 1;
    auto lengthOf = [&pieces](std::int32_t i) {
        const zeGame::zeTrackPiece* piece = pieces[static_cast<std::size_t>(i)];
        // A null piece, or one with no spline, counts as zero length, so the walk passes over it.
        return piece && piece->m_SegmentSpline ? piece->m_SegmentSpline->GetLength() : 0.0f;
    };
    while (index > 0 && lengthOf(index) < remaining) {
        remaining -= lengthOf(index);
        --index;
    }
    follow.SetSplineIndex(index);
    follow.SetDistance(lengthOf(index) - remaining);
    follow.SetStepIndex(0);
    follow.SetSpeed(0.0f);
    return index;
}

// The player may cut a crash short: the pad's first two buttons, or a click where the input is
// not a game controller.
constexpr int kSkipButtons[] = {0, 1};
constexpr int kClickButton = 19;
bool CrashSkipPressed() {
    Zelta::Input::zeInputManager* input = Zelta::Input::GetInputManager();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    if (!pad) return false;
    // Only a fresh press counts: a button already held in the previous state does not cut the
    // crash short.
    auto pressed = [pad](int b) { return pad->m_Buttons[b] && !pad->m_PreviousButtons[b]; };
    for (int b : kSkipButtons)
        if (pressed(b)) return true;
    return input->GetDeviceKind() != Zelta::kInputDeviceController && pressed(kClickButton);
}

// Hidden before the report as a menu's HidePage hides a page: no longer drawn or ticked beside the
// current one.
const wchar_t* const kResultsHiddenPages[] = {L"GameMenu/Report/Report.xml",
                                              L"GameMenu/Achievements/Achievements.xml",
                                              L"GameMenu/Achievements/Achievements2.xml",
                                              L"GameMenu/Achievements/Achievements3.xml",
                                              L"GameMenu/Workshop/Workshop.xml",
                                              L"GameMenu/WorkshopUpload/WorkshopUpload.xml"};

const wchar_t* const kSkyMeshes[] = {L"Sky Top",    L"Sky Side 1", L"Sky Side 2", L"Sky Side 3",
                                     L"Sky Side 4", L"Sky Side 5", L"Sky"};

}  // namespace

void zeGame::SwitchSky(std::int32_t on) {
    // ApplyPieceRules asks for the sky on each frame spent on a run piece, so the last value is
    // remembered and a repeated request costs one comparison.
    if (on == m_SkySwitch) return;
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    if (!meshes) return;
    // Recorded only once the mesh manager is there, so a request made without it is not taken as
    // done and the next one tries again.
    m_SkySwitch = on;
    for (const wchar_t* name : kSkyMeshes) {
        Zelta::Mesh::zeIStaticMesh* mesh = meshes->FindStaticMesh(name);
        if (!mesh || mesh->GetMeshGroupCount() < 1) continue;
        // Only group 0 of each sky mesh is switched. A name that is not found, or a group of
        // another type, is passed over.
        if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) group->SetReflection(on);
    }
}

// Gives null both for an index past the train's sounds and for an entry that is not a sound
// instance, so a train may carry fewer sounds than the code asks for as long as callers test the
// result.
Zelta::Audio::zeISoundInstance* zeGame::TrainSound(const zeTrain& train, std::size_t index) {
    return index < train.m_Sounds.size() ? dynamic_cast<Zelta::Audio::zeISoundInstance*>(train.m_Sounds[index])
                                         : nullptr;
}

// The least speed in mph at which a lift carries the train, not a cap: ApplyPieceRules and
// HoldTrainAtTrackEnd raise slower trains to it and leave faster ones alone.
float zeGame::LiftSpeed() const {
    if (m_ApplicationMode == kModeEditor) return 7.0f;
    if (m_ApplicationMode == kModeFreeRide) return 20.0f;
    return 30.0f;
}

// Takes the speed after gravity and returns it changed by the piece under the train. The rules
// build on one another in order: slowing first, then the run, then speeding up. The lift comes
// last, so no brake can hold a train below the lift's speed.
float zeGame::ApplyPieceRules(const zeCoaster& coaster, const zeTrain& train, float speed, float f) {
    Zelta::Spline::zeIFollowSpline* follow = train.m_FollowSpline;
    if (!follow) return speed;
    const std::vector<zeTrackPiece*>& pieces = coaster.m_TrackPieceList;
    // UpdateRide calls this before it moves the follower, so this is the piece the train stood on
    // at the end of the previous frame.
    const std::int32_t segment = follow->GetSplineIndex();
    const auto valid = [&pieces](std::int32_t i) {
        return i >= 0 && i < static_cast<std::int32_t>(pieces.size()) && pieces[static_cast<std::size_t>(i)];
    };
    const bool editor = m_ApplicationMode == kModeEditor;
    if (valid(segment)) {
        const std::size_t i = static_cast<std::size_t>(segment);
        const zeTrackPiece& piece = *pieces[i];
        const std::int32_t kind = piece.m_Kind;
        // The 20 is a floor as well as a stop for the slowing: with f at 1, 50 becomes 49.25,
        // while 12 is raised to 20.
        if (kind == 25 || kind == 52) speed = std::max(speed - 0.75f * f, 20.0f);
        if (editor) {
            if (BlockActs(piece.m_Brake, piece.m_EntryCounter)) {
                // A strength of 50 with f at 1 takes off 1.5 mph. A train at 41 under a limit of
                // 40 would fall to 39.5 and is set to 40 instead.
                const float x = 0.03f * static_cast<float>(piece.m_Brake.m_Strength) * f;
                const auto limit = static_cast<float>(piece.m_Brake.m_SpeedLimit);
                const std::int32_t direction = piece.m_Brake.m_Direction;
                if (direction != zeTrackBlock::kBackwards && speed > 0.0f) {
                    speed -= x;
                    if (speed < limit) speed = limit;
                }
                // Backward travel has a negative speed, so slowing adds to it and the limit is
                // mirrored. A block tied to neither direction works both ways.
                if (direction != zeTrackBlock::kForwards && speed < 0.0f) {
                    speed += x;
                    if (speed < -limit) speed = -limit;
                }
            }
        } else if (kind == 2 && piece.m_Preset == 4) {
            // In the play modes and free ride, preset 4 of kind 2 brakes with fixed numbers; the
            // block settings are read in the editor alone.
            speed = std::max(speed - 0.75f * f, 20.0f);
        }
        const auto lastSegment = static_cast<std::int32_t>(follow->GetSplines().size()) - 1;
        const RunPlace place = PlaceInRun(pieces, i, lastSegment);
        if (place == RunPlace::First && speed > RunSpeed(kind)) {
            // Kind 61 slows twice as hard: with f at 1, a train at 30 goes to 28 and then 26. The
            // second test keeps that extra step from being taken at 10 or less.
            speed -= 2.0f * f;
            if (kind == 61 && speed > 10.0f) speed -= 2.0f * f;
        }
        // Keeps a slow train moving through the run, whatever gravity or the slowing above did to
        // it.
        if (place == RunPlace::First || place == RunPlace::Inner) speed = std::max(speed, 10.0f);
        // The way out of a run brings the train back up by f each frame, to at most 60; a train
        // already faster is not touched.
        if (place == RunPlace::Last && (kind == 61 || kind == 73) && speed < 60.0f) speed = std::min(speed + f, 60.0f);
        // Under water the sky is not drawn; it comes back at the run's end.
        if (place == RunPlace::Last) {
            // The dive starts on the second piece of a run, since the piece before must be a run
            // piece too. For a run over pieces 5, 6 and 7, piece 5 changes nothing, 6 hides the
            // sky and raises the water, and 7 puts both back.
            SwitchSky(1);
            SetWater(30.0f, 1, 0.025f);
        } else if (place != RunPlace::None && i >= 2 && IsRunKind(pieces[i - 1] ? pieces[i - 1]->m_Kind : -1) &&
                   follow->GetDistance() > 0.0f) {
            SwitchSky(0);
            SetWater(kind == 76 ? 45.5f : 45.0f, 0, 0.05f);
        }
        if (kind == 43 || kind == 49) speed += 0.75f * f;
        if (editor) {
            if (BlockActs(piece.m_Accelerator, piece.m_EntryCounter)) {
                // Mirrors the brake, but the test against the limit comes first, so a train
                // already above it is not slowed. With strength 40 and f at 1 the gain is 1.2, and
                // 49 under a limit of 50 ends at 50.
                const float x = 0.03f * static_cast<float>(piece.m_Accelerator.m_Strength) * f;
                const auto limit = static_cast<float>(piece.m_Accelerator.m_SpeedLimit);
                const std::int32_t direction = piece.m_Accelerator.m_Direction;
                if (direction != zeTrackBlock::kBackwards && speed > 0.0f && speed < limit)
                    speed = std::min(speed + x, limit);
                if (direction != zeTrackBlock::kForwards && speed < 0.0f && speed > -limit)
                    speed = std::max(speed - x, -limit);
            }
        } else if (kind == 2 && piece.m_Preset == 2 && speed < 150.0f) {
            speed = std::min(speed + 0.75f * f, 150.0f);
        }
    }
    // Either of the follower's two indexes may name the lift, so the speed is held up while one of
    // them still does. A negative speed is below the lift's too, so a train rolling back on a lift
    // is sent forward again.
    const std::int32_t last = follow->GetLastSplineIndex();
    const float lift = LiftSpeed();
    if (speed < lift && valid(segment) && valid(last) &&
        (IsLift(pieces[static_cast<std::size_t>(segment)]) || IsLift(pieces[static_cast<std::size_t>(last)])))
        speed = lift;
    return speed;
}

// Each train carries its own state: 0 waits, 1 closes the bars, 2 pauses, 3 rides, 4 waits after
// arrival, 5 opens the bars and 6 ends the ride. From 100 on it has crashed: 100 asks for the
// crash, 101 lets it play out and 102 finishes it. The result is 1 on every path, and a return
// inside the loop also ends the frame for the coasters after that one.
int zeGame::UpdateRide() {
    if (!m_Riding || m_RideFrozen) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!root) return 1;
    const float dt = root->GetFrameTime();
    const float f = root->GetFrameFactor();
    // Gravity is held per step of a thirtieth of a second, squared. At 0.0357489 and f of 1 this
    // gives about 1.0725 feet per second gained in one step of free fall.
    const float g = root->GetGravity() * 30.0f * f;
    m_RideTime += dt;

    for (zeCoaster* coaster : RiddenCoasters()) {
        // Only the first train of each coaster is ridden.
        zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
        if (!train || train->m_Parts.empty()) continue;
        Zelta::Spline::zeIFollowSpline* follow = train->m_FollowSpline;
        if (!follow) continue;
        // References into the train, so what is written here lasts to the next frame. Each change
        // of state sets the timer back to zero, because the next state measures its own wait with
        // it.
        std::int32_t& state = train->m_RideState;
        float& timer = train->m_StateTimer;
        auto& bars = train->m_SafetyBars;

        switch (state) {
            case 0:
                timer += dt;
                if (timer >= 2.0f) {
                    // The timer is left above 2, so the start is tried again on the very next
                    // frame.
                    if (m_EditingBlocked) return 1;
                    timer = 0.0f;
                    state = 1;
                    if (auto* sound = TrainSound(*train, kStationSound)) sound->Play();
                    if (m_ActiveMarker) {
                        m_ActiveMarker->SetVisible(1);
                        m_ActiveMarker->SetInitialVisible(1);
                    }
                    // With no piece remembered, the follower step further down treats the station
                    // as newly entered in this same frame, so its counter stands at 1 before
                    // departure.
                    coaster->m_RidePiece = nullptr;
                    for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                        if (piece) piece->m_EntryCounter = 0;
                }
                break;
            case 1: {
                // A train without bars has nothing to close and goes straight to the pause.
                if (bars.empty()) {
                    state = 2;
                    timer = 0.0f;
                    return 1;
                }
                const bool depart = m_ApplicationMode == kModeEditor;
                // The first bar decides for all of them. The clamp stops it exactly at the quarter
                // turn, so the next frame takes the other branch, and only the editor then departs
                // by itself.
                if (bars.front()->m_Value < kHalfPi) {
                    for (zeAnimatedPart* bar : bars) bar->m_Value = std::min(bar->m_Value + bar->m_Rate * f, kHalfPi);
                } else if (depart) {
                    bars.front()->m_Value = kHalfPi;
                    state = 2;
                    timer = 0.0f;
                }
                break;
            }
            case 2:
                timer += dt;
                if (timer >= 2.0f) {
                    timer = 0.0f;
                    state = 3;
                    follow->SetSpeed(0.0f);
                }
                break;
            case 3: {
                // The timer is zero only as the ride begins, which makes the two sounds start once
                // and not on every frame.
                if (timer == 0.0f) {
                    if (auto* sound = TrainSound(*train, kDepartureSound)) sound->Play();
                    if (auto* sound = TrainSound(*train, kRunningSound)) {
                        sound->SetLooped(1);
                        sound->Play();
                    }
                }
                timer += dt;
                // Only a gliding car flies with the glider; the cross-cast is not free.
                auto* glider = m_Gliding ? dynamic_cast<Zelta::zeIController*>(m_GliderController) : nullptr;
                // In the air the follower stands still at the end of the track, so the speed has
                // to come from the glider.
                float speed = m_Gliding && glider ? glider->GetSpeed() : follow->GetSpeed();
                if (m_GliderController && m_GliderController->GetStraight()) {
                    // Here the fall is added to the velocity as a vector, and the new speed is
                    // that vector's length. At a level 60 mph, 88 feet per second with a fall of
                    // 1.0725 gives 88.0065, so the speed hardly changes while the direction tips
                    // downwards.
                    const Vec3 along =
                        m_Gliding && glider ? *glider->GetDirection() : *train->m_Parts.front()->target->GetDirection();
                    Vec3 v = along * (speed * kFeetPerSecondPerMph);
                    v.y -= g * f;
                    speed = sys::math::Vec3Length(v) / kFeetPerSecondPerMph;
                    if (m_Gliding && glider) {
                        Vec3 d, side, up;
                        // The glider is turned along its new velocity. Its up is rebuilt from the
                        // old one, so the two stay at right angles and its bank carries over.
                        sys::math::Vec3Normalize(&d, v);
                        sys::math::Vec3Cross(&side, *glider->GetUp(), d);
                        sys::math::Vec3Normalize(&side, side);
                        sys::math::Vec3Cross(&up, d, side);
                        sys::math::Vec3Normalize(&up, up);
                        glider->SetDirection(d.x, d.y, d.z);
                        glider->SetUp(up.x, up.y, up.z);
                    }
                } else {
                    // On the track, gravity is averaged over the parts that have an element. One
                    // pointing straight down adds the full g and one straight up takes it off, so
                    // a train halfway over a crest, with equal slopes on both sides, gains
                    // nothing.
                    float a = 0.0f;
                    std::size_t slopes = 0;
                    for (const zeAnimatedPart* part : train->m_AnimatedParts)
                        if (part && part->m_Element) {
                            a += -part->m_Element->GetWorldDirection()->y * g;
                            ++slopes;
                        }
                    if (slopes > 0) a /= static_cast<float>(slopes);
                    speed = (speed * kFeetPerSecondPerMph + a * f) / kFeetPerSecondPerMph;
                }
                if (m_Gliding) {
                    // The follower is held at zero speed while gliding, so the result goes to the
                    // glider and not to the follower.
                    speed = HoldTrainAtTrackEnd(*coaster, *train, speed, f);
                    if (glider) glider->SetSpeed(speed);
                } else {
                    speed = ApplyPieceRules(*coaster, *train, speed, f);
                    follow->SetSpeed(speed);
                }
                PlayRidingSounds(*coaster, *train, speed);
                // Saved before the new speed replaces it: MeasureGForces takes the difference of
                // the two as the forward acceleration.
                m_PreviousSpeed = m_RideSpeed;
                m_RideSpeed = speed;
                m_TopSpeed = std::max(m_TopSpeed, m_RideSpeed);
                break;
            }
            case 4:
                timer += dt;
                if (timer >= 2.0f) {
                    timer = 0.0f;
                    state = 5;
                    if (auto* sound = TrainSound(*train, kStationSound)) sound->Play();
                }
                break;
            case 5:
                // As when closing, the first bar decides when the whole set is done.
                for (zeAnimatedPart* bar : bars) bar->m_Value -= bar->m_Rate * f;
                if (bars.empty() || bars.front()->m_Value <= 0.0f) {
                    if (!bars.empty()) bars.front()->m_Value = 0.0f;
                    state = 6;
                    timer = 0.0f;
                }
                break;
            case 6:
                timer += dt;
                if (timer >= 2.0f) {
                    // The editor starts the cycle over from the wait in the station; the other
                    // modes end with the report.
                    if (m_ApplicationMode == kModeEditor) {
                        state = 0;
                        timer = 0.0f;
                        return 1;
                    }
                    ShowRideResults();
                    return 1;
                }
                break;
            default: break;
        }

        // A crashed train is no longer placed on the track. The pose, segment and distance are
        // saved before the follower moves, because the g-forces and the arrival test both compare
        // this frame with the last.
        if (state < 100) {
            zeTrainPart& front = *train->m_Parts.front();
            const Vec3 lastPosition = front.target ? front.target->GetPosition() : Vec3{};
            const Vec3 lastDirection = front.target ? *front.target->GetDirection() : Vec3{0, 0, 1};
            const Vec3 lastUp = front.target ? *front.target->GetUp() : Vec3{0, 1, 0};
            const std::int32_t lastSegment = follow->GetSplineIndex();
            const float lastDistance = follow->GetDistance();

            follow->Update(0);
            const std::int32_t segment = follow->GetSplineIndex();
            zeTrackPiece* under = segment >= 0 && segment < static_cast<std::int32_t>(coaster->m_TrackPieceList.size())
                                      ? coaster->m_TrackPieceList[static_cast<std::size_t>(segment)]
                                      : nullptr;
            // Counts entries and not frames: the counter rises only when the piece under the train
            // changes.
            if (under && under != coaster->m_RidePiece) {
                coaster->m_RidePiece = under;
                ++under->m_EntryCounter;
            }
            FollowNodes(*train, state == 3 && !m_Gliding);

            // Setting 100 here does not end the frame. The crash begins further down, after the
            // remaining steps, and those that require state 3 are skipped.
            if (CheckRideCollision(coaster)) state = 100;
            if (g_TrackRide == 0) {
                // Comes after the follower's move, since the take-off is recognised by where that
                // move ended, compared with the segment before it.
                if (!m_Gliding && !coaster->m_ClosedCircuit && state == 3)
                    TakeOffAtTrackEnd(*coaster, *train, lastSegment);
                if (follow->GetSpeed() < 0.0f) state = 100;
                // The play modes' limits: the track built while gliding, and the time.
                if ((m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing) &&
                    ((m_Gliding && g_TrackCounter >= GetTrackPieceLimit()) || m_RideTime > m_StageTime + 60.0f)) {
                    if (Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager())
                        gui->ShowPage(m_GuiRoot + L"MaxTrack/MaxTrack.xml", 0.0f);
                    state = 100;
                }
            }
            if (g_TrackRide != 0) {
                if (m_GliderNode && front.target) {
                    const Vec3 p = front.target->GetPosition();
                    m_GliderNode->SetPosition(p.x, p.y, p.z);
                }
                if (under && segment > 0 && under->m_MeshInstance) {
                    // A hidden piece switches the speed calculation to the falling vector from the
                    // next frame on. In the campaign and racing modes the train is also kept at 8
                    // mph or more there.
                    const bool hidden = under->m_MeshInstance->GetVisible() == 0;
                    if (m_GliderController) m_GliderController->SetStraight(hidden);
                    if (hidden && (m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing) &&
                        follow->GetSpeed() <= 8.0f)
                        follow->SetSpeed(8.0f);
                }
            }

            // Arrival: the train crossed its station's start distance slowly enough to stop there.
            // A train that has taken off is held at its track's end, though its follower may have
            // run on past that end onto the station in the frame it took off.
            if (state == 3 && !m_Gliding && under && std::fabs(follow->GetSpeed()) < 10.0f) {
                float stop = 77.0f;
                if (StationStart(*under, stop)) {
                    // The stop must lie between the last distance and this one. With a stop at 77,
                    // going from 76.8 to 77.1 arrives. A train that sets off from exactly 77 does
                    // not, because the earlier distance has to be strictly below. On a piece
                    // entered this frame the earlier distance is taken as far outside, so the
                    // entry side always qualifies.
                    const float now = follow->GetDistance();
                    const float before =
                        segment == lastSegment ? lastDistance : (follow->GetSpeed() >= 0 ? -1e9f : 1e9f);
                    const bool crossed =
                        follow->GetSpeed() >= 0.0f ? before < stop && now >= stop : before > stop && now <= stop;
                    if (crossed) {
                        m_RideSpeed = 0.0f;
                        timer = 0.0f;
                        state = 4;
                        // The train has already been placed past the stop in this frame, so the
                        // follower is set back and its nodes and bodies are placed a second time.
                        follow->SetDistance(stop);
                        follow->SetSpeed(0.0f);
                        follow->Update(0);
                        FollowNodes(*train, false);
                        for (std::size_t k = 0; k < train->m_Sounds.size(); ++k)
                            if (auto* sound = TrainSound(*train, k)) sound->Stop();
                        // The loop above stopped the lift sound too; clearing the flag lets the
                        // next lift start it again.
                        train->m_LiftSounding = 0;
                    }
                }
            }

            TurnAnimatedParts(*coaster, *train, f);
            // On the first piece of a track of more than two, the g-forces keep their earlier
            // values.
            const bool level = !m_Gliding && segment == 0 && coaster->m_TrackPieceList.size() > 2;
            if (!level && front.target) {
                MeasureGForces(front, lastPosition, lastDirection, lastUp);
                // The play modes' g limit across: 15, or 200 above 60 mph.
                const float limit = m_RideSpeed <= 60.0f ? 15.0f : 200.0f;
                // Only the whole part counts: 14.9 is read as 14 and passes, while 15.2 reaches
                // the limit of 15. The sign is dropped, so both sides are treated alike.
                if ((m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing) &&
                    std::fabs(std::trunc(m_GForces[1])) >= limit) {
                    if (Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager())
                        gui->ShowPage(m_GuiRoot + L"RacingMaxG/RacingMaxG.xml", 0.0f);
                    state = 100;
                }
            }
        }

        // Runs after the train has been moved for this frame, so the scene root checks where its
        // nodes ended up.
        if (m_SceneRoot)
            for (Zelta::zeIInstance* instance : train->m_Instances)
                if (auto* node = dynamic_cast<Zelta::zeINode*>(instance)) m_SceneRoot->VerifyNodePlacement(node);

        if (state == 100) {
            // With g_TrackRide set and the results already up, the request to crash is dropped and
            // the train goes on riding.
            if (g_TrackRide != 0 && m_ResultsShown) {
                state = 3;
                return 1;
            }
            BeginCrash();
        }
        if (state == 101) {
            timer += dt;
            // A train of three parts uses its last one, index 2. The list is not empty, as that
            // was tested at the top of the loop. A part with no body counts as being at rest.
            const zeTrainPart* fifth = train->m_Parts[std::min<std::size_t>(4, train->m_Parts.size() - 1)];
            const Vec3 v = fifth->m_Physics ? fifth->m_Physics->GetLinearVelocity() : Vec3{};
            // The two seconds are needed besides the low speed, since a wreck can be nearly still
            // for a moment, such as at the top of a bounce.
            if (timer >= 2.0f && std::fabs(v.x) < 0.1f && std::fabs(v.y) < 0.1f && std::fabs(v.z) < 0.1f) {
                state = 102;
                timer = 0.0f;
            } else if (CrashSkipPressed()) {
                state = 102;
                timer = 0.0f;
                return 1;
            } else {
                KeepCrashOnTerrain();
            }
        } else if (state == 102) {
            KeepCrashOnTerrain();
            // Both ways out of 101 leave the timer at exactly zero, which marks the first frame of
            // this state.
            const bool settling = timer == 0.0f;
            // Past settling even on a frame of no time, so the page is not brought up again.
            timer = std::max(timer + dt, std::numeric_limits<float>::min());
            if (m_ApplicationMode != kModeEditor) {
                // The replay page comes up once, as the crash settles, and the train waits on it.
                if (settling) ShowReplayPage();
                return 1;
            }
            // In the editor there is no replay page to wait for, so the objectives are reset and
            // the ride stops at once.
            ResetRideObjectives(m_ObjectiveGroups, m_World);
            StopRide(1);
            return 1;
        }

        // The ground under the gliding car, checked for each car part once this frame's crash has
        // begun: a train stopped earlier in the frame is not lifted, and one this check stops
        // crashes in the next frame.
        for (const zeTrainPart* part : train->m_Parts)
            if (part && m_Gliding && state >= 3 && state < 100) KeepGliderOffTheGround(state, dt);
    }
    return 1;
}

void zeGame::ShowReplayPage() {
    if (Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager())
        gui->ShowPage(m_GuiRoot + L"Replay/Replay.xml", 0.0f);
    // The page takes the pointer; two updates leave no press of the crash for its buttons to see.
    if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) {
        input->SetMouseCapture(false);
        input->Update();
        input->Update();
    }
}

// Called once the frame's speed is settled. The lift sound follows changes only: it starts when
// the train comes onto a lift, and on leaving it stops and the closing sound plays once. The
// running sound is adjusted on each call.
void zeGame::PlayRidingSounds(const zeCoaster& coaster, zeTrain& train, float speed) {
    const std::vector<zeTrackPiece*>& pieces = coaster.m_TrackPieceList;
    auto pieceAt = [&pieces](std::int32_t i) {
        return i >= 0 && i < static_cast<std::int32_t>(pieces.size()) ? pieces[static_cast<std::size_t>(i)] : nullptr;
    };
    const std::int32_t segment = train.m_FollowSpline ? train.m_FollowSpline->GetSplineIndex() : -1;
    const std::int32_t last = train.m_FollowSpline ? train.m_FollowSpline->GetLastSplineIndex() : -1;
    if (IsLift(pieceAt(segment)) || IsLift(pieceAt(last))) {
        if (!train.m_LiftSounding) {
            train.m_LiftSounding = 1;
            if (auto* sound = TrainSound(train, kLiftSound)) {
                sound->SetLooped(1);
                sound->Play();
            }
        }
    } else if (train.m_LiftSounding) {
        train.m_LiftSounding = 0;
        if (auto* sound = TrainSound(train, kLiftSound)) sound->Stop();
        if (auto* sound = TrainSound(train, kLiftEndSound)) sound->Play();
    }
    auto* running = TrainSound(train, kRunningSound);
    if (!running) return;
    // Half volume at 35 mph, full from 70 up, and zero for a train rolling backwards.
    const float q = std::clamp(speed / 70.0f, 0.0f, 1.0f);
    // The editor mutes the run where the track under the train is hidden.
    const zeTrackPiece* under = pieceAt(segment);
    // The first piece is exempt, so a hidden station does not mute the train.
    const bool hidden = m_ApplicationMode == kModeEditor && segment != 0 && under && under->m_MeshInstance &&
                        !under->m_MeshInstance->GetVisible();
    running->SetLevel(9, hidden ? 0.0f : q);
    // Runs from -0.85 at a standstill to -0.6 at full speed.
    running->SetLevel(13, q * 0.25f - 0.85f);
}

// True only for a piece that belongs to a listed station; otherwise the distance is left as the
// caller set it. A listed station that is null still counts and gives 77.
bool zeGame::StationStart(const zeTrackPiece& piece, float& distance) const {
    if (piece.m_AttachmentKind != 0 || piece.m_StationIndex < 0 ||
        piece.m_StationIndex >= static_cast<std::int32_t>(m_StationList.size()))
        return false;
    const zeStation* station = m_StationList[static_cast<std::size_t>(piece.m_StationIndex)];
    distance = station ? station->m_Dimensions[14] : 77.0f;
    return true;
}

// Puts each part's physics body where its scene node is, so the bodies follow the track and not
// the simulation. Parts lacking either are skipped.
void zeGame::FollowNodes(zeTrain& train, bool riding) {
    for (zeTrainPart* part : train.m_Parts) {
        if (!part || !part->m_Physics || !part->target) continue;
        Zelta::zeIPhysics* body = part->m_Physics;
        const Vec3 node = part->target->GetPosition();
        if (riding) {
            // Has to be read before the body is moved below, when the offset would be zero. A body
            // 4 feet behind its node gets 80 feet per second towards it.
            const Vec3 v = (node - body->GetPosition()) * 20.0f;
            body->SetLinearVelocity(v.x, v.y, v.z);
        } else {
            // Clears whatever the simulation gave the body since the last frame, so a train that
            // is not riding does not drift or spin.
            body->SetLinearVelocity(0, 0, 0);
            body->SetForce(0, 0, 0);
            body->SetAngularVelocity(0, 0, 0);
        }
        body->SetPosition(node.x, node.y, node.z);
        body->SetRotation(FrameRotation(*part->target->GetDirection(), *part->target->GetUp()));
        body->SetPhysicsEnabled(1);
    }
}

void zeGame::TurnAnimatedParts(const zeCoaster& coaster, zeTrain& train, float f) {
    // Zero while the train is gliding, because the follower is stopped at the end of the track, so
    // the wheels keep their angle in the air.
    const float speed = train.m_FollowSpline ? train.m_FollowSpline->GetSpeed() : 0.0f;
    auto turn = [](Zelta::zeIPhysics* body, bool directionOnly, bool aboutUp, float angle) {
        // Starts from the body's present rotation, turns its axes and builds a square frame from
        // them again. About up, only the direction moves; about the side axis, up must turn with
        // it, or the part would not pitch past the vertical correctly.
        const Mat4 r = body->GetRotation();
        Vec3 direction = RowOf(r, 2), up = RowOf(r, 1);
        if (aboutUp) {
            direction = Rotated(direction, up, angle);
        } else {
            Vec3 axis;
            sys::math::Vec3Cross(&axis, up, direction);
            sys::math::Vec3Normalize(&axis, axis);
            direction = Rotated(direction, axis, angle);
            if (!directionOnly) up = Rotated(up, axis, angle);
        }
        body->SetRotation(FrameRotation(direction, up));
    };
    for (zeAnimatedPart* wheel : train.m_Wheels) {
        if (!wheel || !wheel->m_Physics) continue;
        // The angle adds up from frame to frame and runs back when the speed is negative. The
        // kinds come in pairs turning in opposite senses: 6 and 7 about up, 4 and 5 about the side
        // axis.
        wheel->m_Value += speed * wheel->m_Rate * f;
        switch (wheel->m_Kind) {
            case 6: turn(wheel->m_Physics, true, true, -wheel->m_Value); break;
            case 7: turn(wheel->m_Physics, true, true, wheel->m_Value); break;
            case 4: turn(wheel->m_Physics, false, false, wheel->m_Value); break;
            case 5: turn(wheel->m_Physics, false, false, -wheel->m_Value); break;
            default: break;
        }
    }
    // This track style leaves the bars unturned; the wheels above have been turned already.
    if (coaster.m_Settings.m_TrackStyle == 6) return;
    for (zeAnimatedPart* bar : train.m_SafetyBars)
        if (bar && bar->m_Physics) turn(bar->m_Physics, false, false, bar->m_LastValue + bar->m_Value);
}

void zeGame::MeasureGForces(const zeTrainPart& part, const Vec3& lastPosition, const Vec3& lastDirection,
                            const Vec3& lastUp) {
    Zelta::IZelta* root = Zelta::GetZelta();
    // The factor 900 is 30 squared and turns gravity per step into feet per second squared:
    // 0.035748888 * 900 = 32.174.
    const float gravity = (root ? root->GetGravity() : 0.035748888f) * 900.0f;
    const float v = m_RideSpeed * kFeetPerSecondPerMph;
    // The part's place in the look-at frame it had before this frame's move: the frame's axes
    // dotted with the offset.
    Vec3 z, x, y;
    sys::math::Vec3Normalize(&z, lastDirection);
    sys::math::Vec3Cross(&x, lastUp, z);
    sys::math::Vec3Normalize(&x, x);
    sys::math::Vec3Cross(&y, z, x);
    const Vec3 offset = part.target->GetPosition() - lastPosition;
    const Vec3 p{sys::math::Vec3Dot(x, offset), sys::math::Vec3Dot(y, offset), sys::math::Vec3Dot(z, offset)};
    const float length = sys::math::Vec3Length(p);
    // The angle turned in the plane of (a, b); none along b ahead, as on level straight track,
    // which needs no arc tangent.
    auto curvature = [&](float a, float b) {
        // A part that has hardly moved has no measurable turn, so a standing train reports only
        // the share of gravity.
        if (length <= 0.001f || (a == 0.0f && b > 0.0f)) return 0.0f;
        const float theta = std::atan2(a, b);
        if (theta == 0.0f) return 0.0f;
        // Arc length over angle gives the radius. Moving 3 feet while turning 0.05 radians is a
        // radius of 60, and at 88 feet per second that makes 7744 / 60 = 129, or about 4 g. The
        // angle's sign carries through, so opposite bends have opposite signs.
        const float r = length / theta;
        return v * v / r / gravity;
    };
    const Vec3 direction = *part.target->GetDirection();
    const Vec3 up = *part.target->GetUp();
    Vec3 side;
    sys::math::Vec3Cross(&side, up, direction);
    sys::math::Vec3Normalize(&side, side);
    // Each value adds the part of gravity that lies along its own axis. At rest on level track the
    // three are 1.005, 0.005 and 0.005.
    m_GForces[0] = curvature(p.y, std::sqrt(p.x * p.x + p.z * p.z)) + up.y + 0.005f;
    m_GForces[1] = curvature(p.x, p.z) + side.y + 0.005f;
    // The factor 30 treats the change as made in a thirtieth of a second: gaining 1 mph gives
    // 1.4667 * 30 / 32.174, about 1.37 g.
    m_GForces[2] = (m_RideSpeed - m_PreviousSpeed) * kFeetPerSecondPerMph * 30.0f / gravity + direction.y + 0.005f;
    for (std::size_t k = 0; k < 3; ++k) m_GPeaks[k] = std::max(m_GPeaks[k], m_GForces[k]);
}

std::int32_t zeGame::RideScore(std::int32_t points, float stageTime, float rideTime) {
    // Time left over multiplies the points by up to 4. With 100 seconds allowed and 50 used the
    // factor is 2.5, so 500 points score 1250. A late ride keeps a factor of 1, and a stage time
    // of zero never reaches the division.
    const float multiplier = stageTime - rideTime > 0.0f ? 1.0f + 3.0f * (stageTime - rideTime) / stageTime : 1.0f;
    return static_cast<std::int32_t>(static_cast<float>(points) * multiplier);
}

void zeGame::ShowRideResults() {
    m_ResultsShown = 1;
    PlayGameSound(0);
    Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager();
    // Pages left drawn from an earlier report or the workshop do not stay over the new one.
    if (Zelta::GUI::zeIMenu* menu =
            gui ? (gui->GetCurrentMenu() ? gui->GetCurrentMenu() : gui->FindMenu(L"GameMenu")) : nullptr)
        for (const wchar_t* name : kResultsHiddenPages)
            if (Zelta::GUI::zeIPage* page = menu->FindPage(name)) {
                page->SetAlwaysRender(0);
                page->SetAlwaysTick(0);
            }
    Zelta::IZelta* root = Zelta::GetZelta();
    if (root) root->SetPaused(1);
    m_ResultsVisible = 1;
    if (gui) gui->ShowPage(m_GuiRoot + L"Report/Report.xml", 0.0f);
    // The report shows the peaks' whole parts halved.
    for (float& peak : m_GPeaks) peak = std::trunc(std::trunc(peak) / 2.0f);
    static const wchar_t* const kAnimations[] = {
        L"ResultsAnimation",          L"ResultsHideAnimation",      L"ResultsResumeAnimation",
        L"ResultsRideAnimation",      L"ResultsMainMenuAnimation",  L"ResultsAchievementsAnimation",
        L"ResultsScoreWingAnimation", L"ResultsStatsWingAnimation", L"Achievements1Animation",
        L"Achievements2Animation",    L"Achievements3Animation"};
    for (const wchar_t* name : kAnimations) {
        // The names are built in two steps: "ResultsAnimation" is looked up as "ResultsAnimation
        // Animation", and only its instance called "ResultsAnimation Animation Instance" is set
        // back to time zero.
        const std::wstring animationName = std::wstring(name) + L" Animation";
        Zelta::zeIAnimation* animation = root ? root->FindAnimation(animationName) : nullptr;
        if (!animation) continue;
        for (int i = 0; i < animation->GetInstanceCount(); ++i) {
            Zelta::zeIInstance* instance = animation->GetInstance(i);
            auto* playback = dynamic_cast<Zelta::zeIAnimationInstance*>(instance);
            if (playback && instance->GetName() == animationName + L" Instance") playback->SetTimeInt(0);
        }
    }
    m_RideScore = RideScore(g_RidePoints, m_StageTime, m_RideTime);
    // The ride's own score stands as the best unless the campaign finds a group for the current
    // stage. Stage 0 has none.
    std::int32_t best = m_RideScore;
    if (m_ApplicationMode == kModeCampaign) {
        if (g_CurrentStage > 0 && static_cast<std::size_t>(g_CurrentStage) < m_ObjectiveGroups.size())
            if (zeObjectiveGroup* stage = m_ObjectiveGroups[static_cast<std::size_t>(g_CurrentStage)]) {
                stage->m_BestScore = std::max(stage->m_BestScore, m_RideScore);
                best = stage->m_BestScore;
            }
        // The best score is stored before the levels are worked out, and the profile is saved
        // after both. The report text is built later still, so it shows the count of open stages
        // as these calls left it.
        UpdateUnlockedLevels();
        TakeCompletedGroup();
        SaveProfile(this);
    }
    // The page says what the ride earned: its score, the stage's best and the stages open now.
    m_ReportText = L"Ride report\nScore " + std::to_wstring(m_RideScore) + L"  Best " + std::to_wstring(best) +
                   L"\nStages open " + std::to_wstring(g_UnlockedStages);
    FillReportText();
}

void zeGame::FillReportText() {
    auto* fonts = Zelta::GUI::zeGUIManager::PeekInstance();
    Zelta::GUI::zeIFont* text = fonts ? fonts->FindFont(L"Report Text") : nullptr;
    // Compared first, so calling this again with an unchanged report does not set the text anew.
    // Without the font nothing happens, and m_ReportText keeps the report for a later call.
    if (text && !m_ReportText.empty() && text->GetText() != m_ReportText) text->SetText(m_ReportText);
}

float zeGame::HoldTrainAtTrackEnd(const zeCoaster& coaster, zeTrain& train, float speed, float f) {
    Zelta::Spline::zeIFollowSpline* follow = train.m_FollowSpline;
    const std::vector<zeTrackPiece*>& pieces = coaster.m_TrackPieceList;
    if (follow && !pieces.empty()) {
        // Looked up again on each gliding frame, because the track may have grown and its end
        // moved since the last one.
        const std::int32_t index = PutFollowerAtTrackEnd(pieces, *follow);
        const float lift = LiftSpeed();
        if (speed < lift && (IsLift(pieces[static_cast<std::size_t>(index)]))) speed = lift;
    }
    // The inner minimum keeps braking from raising a slow glider: with f at 1, 10.5 goes to 10,
    // while 8 stays at 8. The next line mirrors this at 150, so a glider already at 160 keeps its
    // speed.
    if (m_GlideThrottle == 4) speed = std::max(speed - 0.75f * f, std::min(speed, 10.0f));
    if (m_GlideThrottle == 2) speed = std::min(speed + 0.75f * f, std::max(speed, 150.0f));
    return speed;
}

void zeGame::TakeOffAtTrackEnd(zeCoaster& coaster, zeTrain& train, std::int32_t lastSegment) {
    Zelta::Spline::zeIFollowSpline* follow = train.m_FollowSpline;
    const std::vector<zeTrackPiece*>& pieces = coaster.m_TrackPieceList;
    if (!follow || pieces.empty() || !pieces.back() || !pieces.back()->m_SegmentSpline) return;
    const auto last = static_cast<std::int32_t>(pieces.size()) - 1;
    const std::int32_t segment = follow->GetSplineIndex();
    Zelta::Spline::zeISpline* spline = pieces.back()->m_SegmentSpline;
    // A fast train can run past the end within one move, and its follower then shows up on piece
    // 0. The segment from before the move tells this apart from a train that was there already.
    const bool wrapped = segment == 0 && lastSegment != 0;
    // Negative once the end has been passed: 0.5 along piece 0 gives -0.5. Otherwise it is the
    // track still ahead, and less than 1.0 of it on the last piece is enough to take off.
    const float left = wrapped ? -follow->GetDistance() : spline->GetLength() - follow->GetDistance();
    if (!wrapped && !(segment == last && left < 1.0f)) return;
    const std::int32_t steps = spline->GetStepCount();
    if (steps < 1) return;
    // Set only after all the checks, so a track without a usable last spline leaves the train
    // riding.
    m_Gliding = 1;
    // The end of the track, eased back by what was left of it.
    const Zelta::Spline::zeSplineStep& end = *spline->GetStep(steps - 1);
    // An overrun is carried on along the track's final direction, so a train 0.5 past the end
    // starts 0.5 beyond it. One that has not reached the end starts exactly there.
    const Vec3 position = end.position + end.forward * std::max(-left, 0.0f);
    if (m_GliderNode) {
        m_GliderNode->SetPosition(position.x, position.y, position.z);
        m_GliderNode->SetDirection(end.forward.x, end.forward.y, end.forward.z);
        m_GliderNode->SetUp(end.up.x, end.up.y, end.up.z);
    }
    auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController);
    if (glider) {
        glider->SetPosition(position.x, position.y, position.z);
        glider->SetDirection(end.forward.x, end.forward.y, end.forward.z);
        glider->SetUp(end.up.x, end.up.y, end.up.z);
        // Must come before the follower is put at the end below, which sets its speed to zero.
        glider->SetSpeed(follow->GetSpeed());
    }
    for (int copy = 0; copy < 2; ++copy) {
        m_GlideStart[copy * 3] = position.x;
        m_GlideStart[copy * 3 + 1] = position.y;
        m_GlideStart[copy * 3 + 2] = position.z;
    }
    coaster.m_GrowthStepCount = 100;
    // Growth measures its samples and supports from the take-off point.
    m_LastSamplePosition = m_LastSupportPosition = position;
    // Held at the end from now on, not only from the next ride update: a link made before that (the
    // link step runs first in a frame, and in the objectives' update below) would leave a follower
    // that ran on round onto the station piece there, and the train would go round again instead
    // of onto the bridge.
    PutFollowerAtTrackEnd(pieces, *follow);
    // After a wrap the follower is on piece 0, so the piece the train really left from is the one
    // before the move.
    const std::int32_t launch = wrapped ? lastSegment : segment;
    const zeTrackPiece* ramp = launch >= 0 && launch < static_cast<std::int32_t>(pieces.size())
                                   ? pieces[static_cast<std::size_t>(launch)]
                                   : nullptr;
    // The piece's kind is the index into the presets. A preset whose value is 1 sets the straight
    // flag, and UpdateRide then lets the glider fall along its velocity.
    if (ramp && m_GliderController && ramp->m_Kind >= 0 &&
        ramp->m_Kind < static_cast<std::int32_t>(m_TrackPresets.size()) &&
        m_TrackPresets[static_cast<std::size_t>(ramp->m_Kind)] &&
        m_TrackPresets[static_cast<std::size_t>(ramp->m_Kind)]->m_Value == 1)
        m_GliderController->SetStraight(true);
    UpdatePlayObjectives();
}

// Called only in flight. The state is the train's own, so writing 100 here starts the crash on the
// next frame.
void zeGame::KeepGliderOffTheGround(std::int32_t& state, float dt) {
    if (!m_GliderNode) return;
    const float clearance = m_Theme == L"Kids" ? 40.0f : 57.0f;
    const Vec3 position = m_GliderNode->GetPosition();
    const bool flag = m_GliderController && m_GliderController->GetStraight();
    if (position.y < clearance) {
        // A downward component of 0.7071 is a dive of 45 degrees, and that or anything steeper
        // crashes.
        if (m_GliderNode->GetDirection()->y <= -0.7071f) {
            state = 100;
        } else if (flag && m_SkimTime >= 5.0f) {
            // Skimming is timed only with the straight flag set, and five seconds of it ends the
            // flight.
            state = 100;
        } else {
            if (flag) m_SkimTime += dt;
            // Levels the glider and keeps its heading. A dive straight down, which would leave
            // nothing to normalise, has been turned away above. World up is then at right angles
            // to the new direction.
            Vec3 flat = *m_GliderNode->GetDirection();
            flat.y = 0.0f;
            sys::math::Vec3Normalize(&flat, flat);
            m_GliderNode->SetPosition(position.x, clearance, position.z);
            m_GliderNode->SetDirection(flat.x, flat.y, flat.z);
            m_GliderNode->SetUp(0.0f, 1.0f, 0.0f);
            if (auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController)) {
                // The controller holds a position and axes of its own, so it gets the same values
                // as the node, or the two would part.
                glider->SetPosition(position.x, clearance, position.z);
                glider->SetDirection(flat.x, flat.y, flat.z);
                glider->SetUp(0.0f, 1.0f, 0.0f);
            }
        }
    } else if (position.y > clearance + 3.0f) {
        // Between the clearance and 3 above it the skim time is neither raised nor cleared, so
        // small hops along the ground do not restart the five seconds.
        m_SkimTime = 0.0f;
    }
}

void zeGame::SetWater(float height, std::int32_t reflect, float rate) {
    if (!m_Water) return;
    m_Water->m_HeightLevel = height;
    m_Water->m_ReflectMeshes = reflect;
    m_Water->m_BumpTimeScale = rate;
}
