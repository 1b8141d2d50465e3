/*
 * Lets a user move through and key the animation of the selected description or part, and keeps
 * the pane's control states and grid values in step with it. InitDialog picks the edited animation
 * and falls back to a dummy one, so there is a timeline before the selection has keys of its own.
 * The transport handlers move m_Instances and the dummy together, the edit handlers change keys in
 * place, and both then refresh through UpdateKeyControls. Values reach the view through callbacks,
 * with unchanged grid items held back. MotionReset drops the held instance pointers and gathers
 * them anew; until InitDialog has set a target, Ready turns the handlers away.
 */
#include "editor/tools/MotionPresenter.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

#include "editor/tools/ToolKit.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Instance.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/BuilderState.h"
#include "game/core/CurrentScene.h"

using Zelta::AnimationKeyRecord;
using Zelta::Vec3;
using namespace motion_grid;

namespace {

// The grid shows degrees while keys hold radians: this factor is for typed values, the next for
// shown ones. kFullTurn caps a typed rotation before the placement is taken off.
constexpr float kRadiansPerDegree = 0.01745329238f;
constexpr float kDegreesPerRadian = 57.2957763671875f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kPartDegreesToRadians = 0.017453292f;

// Clamps instead of casting: 40000 becomes 32767, where a plain 16-bit cast would wrap it to a
// negative number.
std::int32_t Grid16(std::int32_t value) {
    return std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                    std::numeric_limits<std::int16_t>::max());
}

// Looks at the first instance only. The result is null for a null animation, for one without
// instances, and when instance 0 is of another type, so callers test just the result.
Zelta::zeIAnimationInstance* InstanceOf(Zelta::zeIAnimation* animation) {
    if (!animation || animation->GetInstanceCount() < 1) return nullptr;
    return dynamic_cast<Zelta::zeIAnimationInstance*>(animation->GetInstance(0));
}

// A time moved into an instance's own length (floating remainder); a length of 0 keeps it.
float Within(float time, Zelta::zeIAnimationInstance* instance) {
    // With a length of 100, time 130 becomes 30, so a shorter instance wraps round instead of
    // running past its end.
    const int length = instance->GetEndTime();
    return length > 0 ? std::fmod(time, static_cast<float>(length)) : time;
}

// Expects exactly one channel flag. A combination of flags matches no case and falls through to
// the position field.
Vec3& Field(AnimationKeyRecord& key, std::uint32_t channel) {
    switch (channel) {
        case Zelta::ZE_KEY_ROTATION: return key.m_Rotation;
        case Zelta::ZE_KEY_SCALE: return key.m_Scale;
        case Zelta::ZE_KEY_TORQUE_DAMPING: return key.m_TorqueDamping;
        case Zelta::ZE_KEY_FORCE_DAMPING: return key.m_ForceDamping;
        case Zelta::ZE_KEY_TORQUE: return key.m_Torque;
        case Zelta::ZE_KEY_FORCE: return key.m_Force;
        default: return key.m_Position;
    }
}

bool IsZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
// Index 0 is x, 1 is y and anything else z, so callers keep i within 0 to 2.
float& Axis(Vec3& v, std::int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
float Axis(const Vec3& v, std::int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

std::wstring Number(std::int32_t value) { return std::to_wstring(value); }

}  // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. Its order is the display order, which differs from the numbering of `data`: Torque comes
// first here but starts at 15. Look items up by `data`, not by position in the list.
const std::vector<GridItemSpec>& MotionPresenter::Items() {
    static const std::vector<GridItemSpec> items = [] {
        struct Group {
            const wchar_t* category;
            const wchar_t* names[3];
            std::int32_t data, ease, minimum, maximum;
            const wchar_t* chars;
        };
        // `data` is the id of the group's X item and `ease` that of its first flag. The loops
        // below add offsets to them, so the ids of a group must stay consecutive in motion_grid.
        const Group groups[] = {
            {L"Torque", {L"Torque X", L"Torque Y", L"Torque Z"}, kTorqueX, kTorqueEase, -10000, 10000, L"0123456789.-"},
            {L"Dampen Torque",
             {L"Dampen X", L"Dampen Y", L"Dampen Z"},
             kTorqueDampingX,
             kTorqueDampingEase,
             -10000,
             10000,
             L"0123456789.-"},
            {L"Force", {L"Force X", L"Force Y", L"Force Z"}, kForceX, kForceEase, -10000, 10000, L"0123456789.-"},
            {L"Dampen Force",
             {L"Dampen X", L"Dampen Y", L"Dampen Z"},
             kForceDampingX,
             kForceDampingEase,
             -10000,
             10000,
             L"0123456789.-"},
            {L"Position",
             {L"Position X", L"Position Y", L"Position Z"},
             kPositionX,
             kPositionEase,
             -100000,
             100000,
             L"0123456789."},
            {L"Rotation", {L"Heading", L"Pitch", L"Roll"}, kHeading, kRotationEase, 0, 360, L"0123456789."},
            {L"Scale", {L"Scale X", L"Scale Y", L"Scale Z"}, kScaleX, kScaleEase, 1, 10000, L"0123456789."},
        };
        std::vector<GridItemSpec> list;
        for (const Group& group : groups) {
            for (std::int32_t i = 0; i < 3; ++i) {
                GridItemSpec item;
                item.category = group.category;
                item.name = group.names[i];
                item.description = std::wstring(L"Set ") + group.names[i];
                item.data = group.data + i;
                item.minimum = group.minimum;
                item.maximum = group.maximum;
                item.validChars = group.chars;
                list.push_back(item);
            }
            for (std::int32_t data : {group.ease + 1, group.ease}) {  // the pair's second flag first
                // Both flags get the same name, so only `data` tells them apart. For Torque, item
                // 30 is listed before 29.
                GridItemSpec ease;
                ease.category = group.category;
                ease.name = L"Ease From";
                ease.description = L"Enables Ease From";
                ease.data = data;
                ease.kind = GridItemKind::Options;
                ease.options = {L"True", L"False"};
                list.push_back(ease);
            }
        }
        return list;
    }();
    return items;
}

// The 0 for other ids is what lets OnMotionButton ignore buttons that are not channels.
std::uint32_t MotionPresenter::ChannelOf(std::int32_t id) {
    switch (id) {
        case kPosition: return Zelta::ZE_KEY_POSITION;
        case kRotation: return Zelta::ZE_KEY_ROTATION;
        case kScale: return Zelta::ZE_KEY_SCALE;
        case kTorqueDamping: return Zelta::ZE_KEY_TORQUE_DAMPING;
        case kForceDamping: return Zelta::ZE_KEY_FORCE_DAMPING;
        case kTorque: return Zelta::ZE_KEY_TORQUE;
        case kForce: return Zelta::ZE_KEY_FORCE;
        default: return 0;
    }
}

bool MotionPresenter::HasScene() const { return Zelta::g_SceneTable != nullptr; }

bool MotionPresenter::Editing() const {
    return m_Builder && (m_Builder->m_Mode == BuilderState::kWorld || m_Builder->m_Mode == BuilderState::kEditParts);
}

// True also means that m_pAnimation and m_pInstance are both set, which the handlers rely on when
// they use them without a test of their own.
bool MotionPresenter::Ready() const {
    // After a release the instances in m_Instances may be gone until the idle pass resets them.
    return HasScene() && !g_MeshObjectsChanged && m_pAnimation && m_pInstance;
}

// Checks the builder's indices against the current scene, since they can be out of range. In world
// mode a valid description is enough; in part mode the part index must be valid too. Other modes
// count as no selection.
bool MotionPresenter::Selected() const {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !m_Builder) return false;
    const std::int32_t d = m_Builder->m_SelectedMesh;
    if (d < 0 || d >= static_cast<std::int32_t>(scene->meshDescs.size())) return false;
    if (m_Builder->m_Mode == BuilderState::kWorld) return true;
    if (m_Builder->m_Mode != BuilderState::kEditParts) return false;
    const std::int32_t p = m_Builder->m_SelectedPart;
    return p >= 0 && p < static_cast<std::int32_t>(scene->meshDescs[d]->m_PartList.size());
}

// Selected has already checked both indices, so the lookups below need no further test. Whole
// descriptions are never physical here; only a part with a collision shape is.
bool MotionPresenter::Physical() const {
    if (!Selected() || m_Builder->m_Mode != BuilderState::kEditParts) return false;
    const Zelta::MeshDesc* desc = CurrentScene()->meshDescs[m_Builder->m_SelectedMesh];
    return desc->m_PartList[m_Builder->m_SelectedPart]->m_CollisionShape != 0;
}

// On false the caller must leave `placement` unused and treat key values as absolute. That is the
// case in part mode, with no item selected (-1), and when the engine knows no such item.
bool MotionPresenter::WholeObjectPlacement(MotionPlacement& placement) const {
    if (!m_Builder || m_Builder->m_Mode != BuilderState::kWorld || m_Builder->m_SelectedItem == -1) return false;
    return m_Engine && m_Engine->ItemPlacement(m_Builder->m_SelectedItem, placement);
}

// Returns the key at the instance's current index, which need not lie on the current frame;
// callers that care compare m_Frame with the time. The pointer goes into the animation's own
// vector, so edits through it are immediate, and an insertion by InsertOrExtend can invalidate it.
AnimationKeyRecord* MotionPresenter::CurrentKey() const {
    if (!m_pAnimation || !m_pInstance) return nullptr;
    std::vector<AnimationKeyRecord>* keys = m_pAnimation->GetKeyframes();
    const int index = m_pInstance->GetCurrentKeyframe();
    if (!keys || index < 0 || index >= static_cast<int>(keys->size())) return nullptr;
    return &(*keys)[static_cast<std::size_t>(index)];
}

// For a physical part, position keys are offered only while the key has no force and no force
// damping, and rotation keys only while it has no torque and no torque damping. A force of (0, 5,
// 0) thus disables position but leaves rotation alone. With no key both are offered.
void MotionPresenter::EnableChannels(const AnimationKeyRecord* key, bool enabled, bool physical) {
    if (physical) {
        m_Controls.position = !key || (IsZero(key->m_Force) && IsZero(key->m_ForceDamping));
        m_Controls.rotation = !key || (IsZero(key->m_Torque) && IsZero(key->m_TorqueDamping));
    } else {
        m_Controls.position = m_Controls.rotation = enabled;
    }
    m_Controls.scale = enabled;
    m_Controls.physics = physical;
}

// m_Numbers remembers what the view was last given, so a refresh during playback sends only the
// items that changed. `data` must be 0 to 20, as it indexes the array directly.
void MotionPresenter::SetNumber(std::int32_t data, std::int32_t value) {
    std::int32_t& shown = m_Numbers[static_cast<std::size_t>(data)];
    if (shown == value) return;
    shown = value;
    if (onGridNumber) onGridNumber(data, value);
}

void MotionPresenter::SetEase(std::int32_t data, std::int32_t flag) {
    // Values other than 0 and 1 leave the shown text as it was.
    if (flag != 0 && flag != 1) return;
    std::wstring& shown = m_Eases[static_cast<std::size_t>(data - kTorqueDampingEase)];
    const wchar_t* text = flag ? L"True" : L"False";
    if (shown == text) return;
    shown = text;
    if (onGridEase) onGridEase(data, shown);
}

// Clears the numbers only; the ease items keep their last text.
void MotionPresenter::ZeroGrid() {
    for (std::int32_t data = 0; data < kNumberCount; ++data) SetNumber(data, 0);
}

void MotionPresenter::RefreshPropertyValues(const AnimationKeyRecord& key) {
    Vec3 position = key.m_Position, rotation = key.m_Rotation, scale = key.m_Scale;
    MotionPlacement placement;
    // Whole-object keys are relative to the item's placement, so the sum or product is shown. With
    // the item at x = 100 and a key at x = 30, the grid shows 130. ChangeNumber does the reverse,
    // and the two must stay matched.
    if (WholeObjectPlacement(placement)) {
        for (std::int32_t i = 0; i < 3; ++i) {
            Axis(position, i) += Axis(placement.position, i);
            Axis(rotation, i) += Axis(placement.rotation, i);
            Axis(scale, i) *= Axis(placement.scale, i);
        }
    }
    const auto whole = [this](std::int32_t data, const Vec3& v) {
        // The cast drops the fraction, so 2.7 shows as 2 and -2.7 as -2.
        for (std::int32_t i = 0; i < 3; ++i) SetNumber(data + i, static_cast<std::int32_t>(Axis(v, i)));
    };
    const auto pair = [this](std::int32_t data, const std::int32_t(&flags)[2]) {
        SetEase(data, flags[0]);
        SetEase(data + 1, flags[1]);
    };
    whole(kTorqueDampingX, key.m_TorqueDamping);
    pair(kTorqueDampingEase, key.m_TorqueDampingEase);
    whole(kPositionX, position);
    pair(kPositionEase, key.m_PositionEase);
    // The added half rounds positive angles to the nearest degree. Without it, an angle that comes
    // back from radians as 89.99999 would show as 89.
    for (std::int32_t i = 0; i < 3; ++i)
        SetNumber(kHeading + i, static_cast<std::int32_t>(Axis(rotation, i) * kDegreesPerRadian + 0.5f));
    pair(kRotationEase, key.m_RotationEase);
    // Scale is shown in percent: a factor of 1.5 appears as 150.
    for (std::int32_t i = 0; i < 3; ++i) SetNumber(kScaleX + i, static_cast<std::int32_t>(Axis(scale, i) * 100.0f));
    pair(kScaleEase, key.m_ScaleEase);
    whole(kForceDampingX, key.m_ForceDamping);
    pair(kForceDampingEase, key.m_ForceDampingEase);
    whole(kTorqueX, key.m_Torque);
    pair(kTorqueEase, key.m_TorqueEase);
    whole(kForceX, key.m_Force);
    pair(kForceEase, key.m_ForceEase);
}

void MotionPresenter::Publish() {
    if (onControls) onControls(m_Controls);
}

// Finds or makes the dummy, resolves the edited animation, then fills the controls from it. The
// order matters, because the target falls back to the dummy and the later steps read the key
// through m_pInstance.
int MotionPresenter::InitDialog() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!HasScene() || !m_Engine) return 1;
    // The engine may drop the dummy with its world: it is found by name on every refresh.
    m_pDummyAnimation = m_Engine->FindAnimation(kDummyName);
    if (!m_pDummyAnimation) {
        m_pDummyAnimation = m_Engine->CreateAnimation(kDummyName, {AnimationKeyRecord{}});
        if (m_pDummyAnimation) {
            Zelta::zeIInstance* instance =
                m_pDummyAnimation->CreateInstance(L"Motion Dummy Animation Instance", nullptr, nullptr);
            m_Engine->AddToWorld(instance);
        }
    }
    m_pDummyInstance = InstanceOf(m_pDummyAnimation);
    // Runs once per presenter. The remembered values are set before the grid is built, because
    // SetNumber and SetEase later send only what differs from them.
    if (!m_bDummyCreated) {
        m_bDummyCreated = true;
        for (std::int32_t data = kTorqueDampingEase; data <= kLastItem; ++data)
            m_Eases[static_cast<std::size_t>(data - kTorqueDampingEase)] = L"False";
        m_Numbers.fill(0);
        for (std::int32_t i = 0; i < 3; ++i) m_Numbers[static_cast<std::size_t>(kScaleX + i)] = 10;
        if (onBuildGrid) onBuildGrid();
    }
    // While this is set, OnEditKillFocus and OnHScroll return at once, so grid writes made below
    // cannot come back through them as user edits.
    g_bRefreshingDialogs = 1;

    Zelta::zeIAnimation* target = nullptr;
    bool enabled = false;
    const bool physical = Physical();
    if (Selected()) {
        Zelta::MeshDesc* desc = scene->meshDescs[m_Builder->m_SelectedMesh];
        target = m_Builder->m_Mode == BuilderState::kWorld ? desc->m_Animation
                                                           : desc->m_PartList[m_Builder->m_SelectedPart]->m_Animation;
        enabled = true;
        // A selection without an animation is shown through the dummy, whose key ChangeNumber can
        // have edited. Its values go back to neutral here so that edits made for one selection do
        // not show up for the next.
        if (!target && m_pDummyAnimation) {
            auto* keys = m_pDummyAnimation->GetKeyframes();
            if (keys && !keys->empty()) {
                AnimationKeyRecord& first = keys->front();
                first.m_Position = first.m_Rotation = first.m_TorqueDamping = first.m_ForceDamping = {0, 0, 0};
                first.m_Torque = first.m_Force = {0, 0, 0};
                first.m_Scale = {1, 1, 1};
            }
        }
    }
    // The dummy also serves when nothing is selected, but `enabled` is then false and the time
    // controls stay off.
    if (!target) target = m_pDummyAnimation;
    m_pAnimation = target;
    m_pInstance = InstanceOf(target);

    const AnimationKeyRecord* key = CurrentKey();
    // The instance can stand between keys, so the key counts as hit only when its frame equals the
    // time cut to a whole frame: time 12.4 is on a key at frame 12.
    m_bOnKey = key && m_pInstance && key->m_Frame == static_cast<std::int32_t>(m_pInstance->GetTime());
    EnableChannels(key, enabled, enabled && physical);
    m_Controls.timeEnabled = enabled;
    m_Controls.keyEnabled = m_bOnKey;
    if (enabled && m_pInstance) {
        m_Controls.playChecked = m_bPlaying;
        // Frames and keys count from 0 inside and from 1 in the boxes, so time 0 shows as 1.
        m_Controls.frameBox = Number(static_cast<std::int32_t>(m_pInstance->GetTime()) + 1);
    }
    if (m_bOnKey) {
        m_Controls.keyBox = Number(m_pInstance->GetCurrentKeyframe() + 1);
        m_Controls.checks = key->m_Channels & 0x7F;
        RefreshPropertyValues(*key);
    } else {
        m_Controls.keyBox.clear();
        m_Controls.checks = 0;
        ZeroGrid();
    }
    g_bRefreshingDialogs = 0;
    Publish();
    return 1;
}

// Leaves the dummy pointers alone, as InitDialog looks them up again. With m_pAnimation null,
// Ready is false until then.
int MotionPresenter::ResetMotionState() {
    if (!HasScene()) return 1;
    m_bPlaying = false;
    m_pAnimation = nullptr;
    m_pInstance = nullptr;
    m_bOnKey = false;
    m_bResumedPhysics = false;
    m_Instances.clear();
    return 1;
}

// The instances are fetched after the reset, which empties m_Instances, and before InitDialog.
void MotionPresenter::MotionReset() {
    ResetMotionState();
    if (HasScene() && m_Engine) m_Instances = m_Engine->ProjectInstances();
    InitDialog();
}

// The common last step of the transport and edit handlers. Unlike InitDialog it keeps the current
// target and only reads it again.
int MotionPresenter::UpdateKeyControls() {
    if (!Ready()) return 1;
    const float t = m_pInstance->GetTime();
    const int n = m_pInstance->GetEndTime();
    // A length of 0 or 1 has a single frame: the slider stays at its start.
    m_Controls.slider =
        n <= 1 ? 0 : static_cast<std::int32_t>(100.0f * std::clamp(t / static_cast<float>(n - 1), 0.0f, 1.0f));
    m_Controls.frameBox = Number(static_cast<std::int32_t>(t) + 1);
    const AnimationKeyRecord* key = CurrentKey();
    const bool onKey = key && key->m_Frame == static_cast<std::int32_t>(t);
    if (onKey != m_bOnKey) m_Controls.keyEnabled = onKey;
    if (onKey) {
        m_Controls.keyBox = Number(m_pInstance->GetCurrentKeyframe() + 1);
        m_Controls.checks = key->m_Channels & 0x7F;
        RefreshPropertyValues(*key);
    } else {
        m_Controls.keyBox.clear();
        m_Controls.checks = 0;
        // Between keys the grid shows the animation's sampled values at the whole frame, not
        // zeros.
        AnimationKeyRecord sample;
        m_pInstance->SampleKeyframe(&sample, static_cast<float>(static_cast<std::int32_t>(t)));
        RefreshPropertyValues(sample);
    }
    m_bOnKey = onKey;
    // Advanced from here only while stopped.
    if (!m_bPlaying)
        for (Zelta::zeIAnimationInstance* instance : m_Instances) instance->Advance(true);
    const bool selected = Selected();
    const bool physical = Physical();
    EnableChannels(key, selected, physical);
    Publish();
    return 1;
}

// Each instance wraps the time into its own length, so moving to frame 130 puts an instance of
// length 100 at frame 30. The dummy is not in m_Instances and is moved separately; it has to
// follow, since its time is used for the first key of a selection that has none.
void MotionPresenter::MoveAll(float time, bool stopPhysics) {
    for (Zelta::zeIAnimationInstance* instance : m_Instances) {
        instance->SetTime(Within(time, instance));
        if (stopPhysics)
            if (const std::vector<Zelta::zeINode*>* targets = instance->GetTargets())
                for (Zelta::zeINode* target : *targets) m_Engine->StopPhysics(target);
    }
    if (m_pDummyInstance) m_pDummyInstance->SetTime(Within(time, m_pDummyInstance));
}

void MotionPresenter::StepAll(float delta) {
    // A copy, so that the dummy can be added for this step without entering m_Instances.
    std::vector<Zelta::zeIAnimationInstance*> all = m_Instances;
    if (m_pDummyInstance) all.push_back(m_pDummyInstance);
    for (Zelta::zeIAnimationInstance* instance : all) {
        // Stepping does not wrap as MoveAll does. Going forward, an instance of length 10 at frame
        // 9 stays at 9; going back, it stops at 0. The outer max also turns the -1 of an empty
        // instance into 0.
        const float last = static_cast<float>(instance->GetEndTime() - 1);
        instance->SetTime(
            std::max(0.0f, std::min(instance->GetTime() + delta, delta > 0 ? last : instance->GetTime())));
    }
}

void MotionPresenter::JumpToKey(std::int32_t k) {
    AnimationKeyRecord key;
    // When the animation has no key k, nothing moves.
    if (!m_pAnimation->GetKeyframe(&key, k)) return;
    MoveAll(static_cast<float>(key.m_Frame), false);
}

void MotionPresenter::OnMotionButton(std::int32_t id, bool checked) {
    if (!HasScene() || g_MeshObjectsChanged) return;
    // These two buttons need no edited animation, so they are handled before the Ready test.
    // Sub-object mode changes what counts as selected, hence the InitDialog to pick the target
    // again.
    if (id == kSetPivot) {
        if (m_Engine) m_Engine->ShowPivotPane(checked);
        return;
    }
    if (id == kSubObject) {
        if (m_Engine) m_Engine->SetSubObjectMode(checked);
        InitDialog();
        return;
    }
    if (!Ready() || !Editing()) return;
    const int count = m_pInstance->GetKeyframeCount();
    const int current = m_pInstance->GetCurrentKeyframe();
    switch (id) {
        // Goes to time 0 like kFirstKey, but also stops the physics of the targets, so that bodies
        // do not carry their motion on from the start.
        case kToStart:
            for (Zelta::zeIAnimationInstance* instance : m_Instances) {
                instance->SetTimeInt(0);
                if (const std::vector<Zelta::zeINode*>* targets = instance->GetTargets())
                    for (Zelta::zeINode* target : *targets) m_Engine->StopPhysics(target);
            }
            if (m_pDummyInstance) m_pDummyInstance->SetTimeInt(0);
            break;
        case kFirstKey:
            for (Zelta::zeIAnimationInstance* instance : m_Instances) instance->SetTimeInt(0);
            if (m_pDummyInstance) m_pDummyInstance->SetTimeInt(0);
            break;
        case kBack: StepAll(-1.0f); break;
        case kForward: StepAll(1.0f); break;
        case kToEnd: MoveAll(static_cast<float>(m_pInstance->GetEndTime() - 1), true); break;
        case kPreviousKey: JumpToKey(std::max(current - 1, 0)); break;
        case kNextKey: JumpToKey(std::max(0, std::min(current + 1, count - 1))); break;
        case kLastKey: JumpToKey(std::max(count - 1, 0)); break;
        // TogglePlay publishes the controls itself and CreateKey refreshes when a key changed, so
        // both cases skip the refresh below.
        case kPlay: TogglePlay(); return;
        default:
            if (std::uint32_t channel = ChannelOf(id)) CreateKey(channel);
            return;
    }
    UpdateKeyControls();
}

void MotionPresenter::OnEditKillFocus(std::int32_t id, const std::wstring& text) {
    if (g_bRefreshingDialogs || !Ready() || !Editing()) return;
    // Text that is no number reads 0 and is then held into range.
    const float v = static_cast<float>(std::wcstod(text.c_str(), nullptr));
    if (id == kFrameBox) {
        // The box counts from 1: "25" means time 24. With a length of 100, "250" is held to 99,
        // the last frame.
        float t = v - 1.0f;
        const float length = static_cast<float>(m_pInstance->GetEndTime());
        if (t < 0) t = 0;
        if (t >= length) t = length - 1;
        MoveAll(t, false);
    } else if (id == kKeyBox) {
        float k = v - 1.0f;
        const int count = m_pInstance->GetKeyframeCount();
        if (k < 0) k = 0;
        if (k >= static_cast<float>(count)) k = static_cast<float>(count - 1);
        // The cast drops a fraction, so "2.7" goes to the second key, index 1.
        JumpToKey(static_cast<std::int32_t>(k));
    } else {
        return;
    }
    UpdateKeyControls();
}

void MotionPresenter::OnHScroll(std::int32_t position) {
    if (g_bRefreshingDialogs || !Ready() || !Editing()) return;
    // The inverse of the slider value in UpdateKeyControls: position 50 with a length of 101 gives
    // time 50.
    const float t = static_cast<float>(m_pInstance->GetEndTime() - 1) * static_cast<float>(position) / 100.0f;
    // A position that matches the current time does no work.
    if (t == m_pInstance->GetTime()) return;
    MoveAll(t, false);
    UpdateKeyControls();
}

int MotionPresenter::TogglePlay() {
    if (!Ready() || !Editing()) return 1;
    m_bPlaying = !m_bPlaying;
    if (m_bPlaying) {
        // Playback needs physics running. The flag records that it was paused before, so stopping
        // pauses it again; physics that was already running is left running.
        if (m_Engine->PhysicsPaused()) {
            m_bResumedPhysics = true;
            m_Engine->TogglePhysics();
        }
    } else if (m_bResumedPhysics) {
        m_bResumedPhysics = false;
        // Physics may have been paused by other means during playback, and toggling it then would
        // start it.
        if (!m_Engine->PhysicsPaused()) m_Engine->TogglePhysics();
    }
    std::vector<Zelta::zeIAnimationInstance*> all = m_Instances;
    if (m_pDummyInstance) all.push_back(m_pDummyInstance);
    for (Zelta::zeIAnimationInstance* instance : all) {
        if (m_bPlaying)
            instance->Play();
        else
            instance->Stop();
    }
    m_Controls.playChecked = m_bPlaying;
    Publish();
    return 1;
}

// Gives a new animation its instance and makes it the edited one. Joining m_Instances is what lets
// the transport move it along with the others. If no animation instance results, the edited target
// stays as it was.
void MotionPresenter::AdoptNew(Zelta::zeIAnimation* animation, const std::vector<Zelta::zeINode*>& targets) {
    Zelta::zeIInstance* made = animation->CreateInstanceForList(L"Animation Instance", targets, nullptr);
    auto* instance = dynamic_cast<Zelta::zeIAnimationInstance*>(made);
    if (!instance) return;
    m_Instances.push_back(instance);
    m_Engine->AddToWorld(made);
    // Length and time come from the instance edited until now, often the dummy, so this must
    // happen before m_pInstance is replaced. The new instance then stands at the frame where the
    // key is wanted.
    instance->SetEndTime(m_pInstance->GetEndTime());
    instance->SetTime(m_pInstance->GetTime());
    m_pAnimation = animation;
    m_pInstance = instance;
}

// Adds `channel` at the current frame and returns whether the keys changed. It returns false
// without an instance or keys, when the time lies at or past the animation's end, and when the key
// already has the channel.
bool MotionPresenter::InsertOrExtend(Zelta::zeIAnimation* animation, std::uint32_t channel) {
    Zelta::zeIAnimationInstance* first = InstanceOf(animation);
    std::vector<AnimationKeyRecord>* keys = animation ? animation->GetKeyframes() : nullptr;
    if (!first || !keys || static_cast<float>(first->GetEndTime()) <= m_pInstance->GetTime()) return false;
    const auto frame = static_cast<std::int32_t>(m_pInstance->GetTime());
    AnimationKeyRecord sample;
    // Sampled before the keys change, so the new key takes the value the animation already has at
    // this frame.
    first->SampleKeyframe(&sample, static_cast<float>(frame));
    sample.m_Frame = frame;
    // Finds the first key at or after the frame; inserting there keeps the keys in frame order.
    // With keys at 0, 10 and 30, frame 20 goes in before 30, while frame 10 extends the existing
    // key and avoids a duplicate.
    auto at =
        std::find_if(keys->begin(), keys->end(), [frame](const AnimationKeyRecord& k) { return k.m_Frame >= frame; });
    if (at != keys->end() && at->m_Frame == frame) {
        if (at->m_Channels & channel) return false;
        at->m_Channels |= channel;
        // Only the added channel's value is taken from the sample; the key's other channels keep
        // theirs.
        Field(*at, channel) = Field(sample, channel);
    } else {
        sample.m_Channels = channel;
        keys->insert(at, sample);
    }
    // The instances share the changed keys, so each one is evaluated again, not just the one
    // sampled.
    for (int i = 0; i < animation->GetInstanceCount(); ++i)
        if (auto* instance = dynamic_cast<Zelta::zeIAnimationInstance*>(animation->GetInstance(i)))
            instance->Evaluate(0);
    return true;
}

// Works on each selected description, or each selected part in part mode, not just the one shown
// in the pane. An animation is made on first use. At time 0 it does nothing.
int MotionPresenter::CreateKey(std::uint32_t channel) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Ready() || !Editing() || m_pInstance->GetTime() == 0.0f) return 1;
    bool changed = false;
    for (std::size_t d = 0; d < scene->meshDescs.size(); ++d) {
        Zelta::MeshDesc* desc = scene->meshDescs[d];
        if (!desc->m_Selected) continue;
        if (m_Builder->m_Mode == BuilderState::kWorld) {
            if (!desc->m_Animation) {
                // The starting key is a default record, since whole-object keys are relative to
                // the item's placement.
                desc->m_Animation = m_Engine->CreateAnimation(desc->m_Name + L" Animation", {AnimationKeyRecord{}});
                if (!desc->m_Animation) continue;
                AdoptNew(desc->m_Animation, m_Engine->DescriptionTargets(static_cast<std::int32_t>(d)));
            }
            // `|=` on the call result runs InsertOrExtend for each item; a short-circuiting `||`
            // would stop after the first change.
            changed |= InsertOrExtend(desc->m_Animation, channel);
            continue;
        }
        for (std::size_t p = 0; p < desc->m_PartList.size(); ++p) {
            Zelta::MeshPart& part = *desc->m_PartList[p];
            if (!part.m_Selected) continue;
            if (!part.m_Animation) {
                // A part's keys are not relative to a placement, so the starting key takes the
                // part's own offset, rotation and scale. Without it the part would leave its place
                // once animated.
                AnimationKeyRecord rest;
                rest.m_Position = part.m_Offset;
                // Keys hold radians; the part keeps degrees.
                rest.m_Rotation = {part.m_Rotation.x * kPartDegreesToRadians, part.m_Rotation.y * kPartDegreesToRadians,
                                   part.m_Rotation.z * kPartDegreesToRadians};
                rest.m_Scale = part.m_Scale;
                wchar_t name[160];
                std::swprintf(name, 160, L"%ls Part # %d Animation", desc->m_Name.c_str(),
                              m_Engine->NextPartAnimationNumber());
                part.m_Animation = m_Engine->CreateAnimation(name, {rest});
                if (!part.m_Animation) continue;
                AdoptNew(part.m_Animation,
                         m_Engine->PartTargets(static_cast<std::int32_t>(d), static_cast<std::int32_t>(p)));
            }
            changed |= InsertOrExtend(part.m_Animation, channel);
        }
    }
    if (changed) UpdateKeyControls();
    return 1;
}

// Writes a typed number into the current key, undoing the unit change and placement that
// RefreshPropertyValues applies. The tests go upward through the id ranges, so each branch relies
// on the ones before it.
void MotionPresenter::ChangeNumber(std::int32_t data, std::int32_t value) {
    if (!Ready() || !Editing() || data < 0 || data >= kNumberCount) return;
    AnimationKeyRecord* key = CurrentKey();
    if (!key) return;
    const std::int32_t v = Grid16(value);
    MotionPlacement placement;
    const bool relative = WholeObjectPlacement(placement);
    if (data <= kPositionZ) {
        const std::int32_t i = data - kPositionX;
        // The limits apply to the value as typed, before the placement is taken off, so the stored
        // offset can lie outside them. With the item at x = 100, typing 130 stores 30. Y has its
        // own range of 0 to 1000.
        float stored = data == kPositionY ? std::clamp(v, 0, 1000) : std::clamp(v, -10000, 10000);
        if (relative) stored -= Axis(placement.position, i);
        Axis(key->m_Position, i) = stored;
    } else if (data <= kRoll) {
        const std::int32_t i = data - kHeading;
        float stored = std::clamp(static_cast<float>(v) * kRadiansPerDegree, 0.0f, kFullTurn);
        if (relative) stored -= Axis(placement.rotation, i);
        Axis(key->m_Rotation, i) = stored;
    } else if (data <= kScaleZ) {
        const std::int32_t i = data - kScaleX;
        float stored = static_cast<float>(std::clamp(v, 1, 10000)) / 100.0f;
        // Typing 150 for an item placed at scale 2 stores 1.5 / 2 = 0.75, which is shown as 150
        // again. A placement scale of 0 cannot be divided out, so the typed factor is stored as it
        // is.
        if (relative && Axis(placement.scale, i) != 0) stored /= Axis(placement.scale, i);
        Axis(key->m_Scale, i) = stored;
    } else {
        // The remaining ids run in threes from 9, in the order of `fields`. Id 16 gives group 2
        // and axis 1, which is torque Y.
        const std::int32_t group = (data - kTorqueDampingX) / 3, i = (data - kTorqueDampingX) % 3;
        Vec3* fields[] = {&key->m_TorqueDamping, &key->m_ForceDamping, &key->m_Torque, &key->m_Force};
        Axis(*fields[group], i) = static_cast<float>(std::clamp(v, -10000, 10000));
    }
    UpdateKeyControls();
}

void MotionPresenter::ChangeEase(std::int32_t data, const std::wstring& text) {
    // The ease flags are shown, never written: the item keeps the typed text only until the next
    // refresh, which then sees a difference and shows the key's flag again.
    if (data >= kTorqueDampingEase && data <= kLastItem)
        m_Eases[static_cast<std::size_t>(data - kTorqueDampingEase)] = text;
}
