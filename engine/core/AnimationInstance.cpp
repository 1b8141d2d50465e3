/*
 * Plays a borrowed keyframe list on a single target, on a list of nodes, or on both. Advance moves
 * the time, steps the key indices, wraps at the end time, blends the seven vector channels into
 * one pose and drives the nodes with it. One pair of indices serves the whole key and another pair
 * serves each channel; all must lie inside the list when Interpolate reads them. ResetKeyframes
 * puts them at one end of the list, and Evaluate rebuilds them from the time. Setting the time or
 * direction moves no node; that waits for Advance.
 */
#include "engine/core/AnimationInstance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Collection.h"
#include "engine/core/Element.h"
#include "engine/core/Zelta.h"
#include "engine/physics/Physics.h"

namespace Zelta {
namespace {
constexpr float kTwoPi = 2.0f * sys::math::kPi;

// Runs parallel to kChannelFields: the same index must name the same channel in both tables, and
// rotation must stay at kRotationChannel.
constexpr std::uint32_t kChannelFlags[zeAnimationInstance::kChannels] = {
    ZE_KEY_POSITION,       ZE_KEY_ROTATION,      ZE_KEY_SCALE,
    ZE_KEY_TORQUE_DAMPING, ZE_KEY_FORCE_DAMPING, ZE_KEY_TORQUE,
    ZE_KEY_FORCE};

constexpr Vec3 AnimationKeyRecord::*kChannelFields[zeAnimationInstance::kChannels] = {
    &AnimationKeyRecord::m_Position,       &AnimationKeyRecord::m_Rotation,      &AnimationKeyRecord::m_Scale,
    &AnimationKeyRecord::m_TorqueDamping, &AnimationKeyRecord::m_ForceDamping, &AnimationKeyRecord::m_Torque,
    &AnimationKeyRecord::m_Force};
constexpr int kRotationChannel = 1;

bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// m · v · (-10 · d / 100), each axis with its own damping.
Vec3 DampingForce(float mass, const Vec3& v, const Vec3& damping) {
    // The force opposes the motion: mass 2, velocity 5 and damping 10 give 2 * 5 * -1 = -10.
    return {mass * v.x * (-10.0f * damping.x / 100.0f), mass * v.y * (-10.0f * damping.y / 100.0f),
            mass * v.z * (-10.0f * damping.z / 100.0f)};
}
}  // namespace

zeAnimationInstance::zeAnimationInstance(const std::wstring& name, zeINode* target, std::vector<zeINode*> targets,
                                         std::vector<AnimationKeyRecord>* keyframes, void* userData)
    : zeInstance(name, {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0}),
      m_Target(target),
      m_Keyframes(keyframes),
      m_UserData(userData) {
    for (zeINode* node : targets) AddTarget(node);
    ResetKeyframes(false);
    // The single target takes up the first key's position and orientation at once, before any
    // playback; its scale waits for Drive.
    if (m_Target && Count() >= 1) {
        const AnimationKeyRecord& first = Key(0);
        m_Target->SetPosition(first.m_Position.x, first.m_Position.y, first.m_Position.z);
        Vec3 d, u;
        AnglesToDirection(first.m_Rotation, d, u);
        m_Target->SetDirection(d.x, d.y, d.z);
        m_Target->SetUp(u.x, u.y, u.z);
    }
}

void zeAnimationInstance::AddTarget(zeINode* node) {
    // Records the index the node is about to get, so this must come before the push_back.
    m_TargetPlaces.emplace(node, m_Targets.size());
    m_Targets.push_back(node);
}

void zeAnimationInstance::RemoveTarget(zeINode* node) {
    // Repeats until the node has no entry left, so a node listed twice loses both places. Each gap
    // is filled by the last target, which avoids shifting the rest but does not keep their order:
    // removing the first of A, B, C leaves C, B.
    for (auto found = m_TargetPlaces.find(node); found != m_TargetPlaces.end(); found = m_TargetPlaces.find(node)) {
        const std::size_t place = found->second;
        m_TargetPlaces.erase(found);
        const std::size_t last = m_Targets.size() - 1;
        if (place != last) {
            // The last target moves into the gap: its entry follows it.
            zeINode* moved = m_Targets[last];
            // The moved node may have several entries; only the one that held the last index may
            // change.
            auto [first, end] = m_TargetPlaces.equal_range(moved);
            for (; first != end; ++first)
                if (first->second == last) {
                    first->second = place;
                    break;
                }
            m_Targets[place] = moved;
        }
        m_Targets.pop_back();
    }
}

void zeAnimationInstance::ResetKeyframes(bool reversed) {
    std::fill(std::begin(m_Previous), std::end(m_Previous), 0);
    std::fill(std::begin(m_NextPerChannel), std::end(m_NextPerChannel), 0);
    const int n = Count();
    if (!reversed) {
        m_Current = 0;
        m_Next = 1;
        if (n >= 2) std::fill(std::begin(m_NextPerChannel), std::end(m_NextPerChannel), 1);
    } else {
        // With 5 keys, reversed playback starts between keys 3 and 4. The lower bound of 0 covers
        // lists of fewer than two keys.
        m_Current = std::max(n - 2, 0);
        m_Next = std::max(n - 1, 0);
        if (n - 1 > 0) {
            std::fill(std::begin(m_NextPerChannel), std::end(m_NextPerChannel), n - 1);
            std::fill(std::begin(m_Previous), std::end(m_Previous), n - 2);
        }
    }
}

int zeAnimationInstance::Update() {
    // Handlers run before the time moves, so a time or direction they set counts in this same
    // update.
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    Advance(false);
    return 1;
}

int zeAnimationInstance::Play() {
    // Starts only if there is time left in the current direction: with an end time of 90, forward
    // play at 90 does nothing, while reversed play can start.
    if (!m_Reversed ? m_Time < static_cast<float>(m_EndTime) : m_Time > 0.0f) m_Playing = 1;
    return 1;
}

int zeAnimationInstance::Stop() {
    m_Playing = 0;
    return 1;
}

int zeAnimationInstance::SetTime(float time) {
    // The time may have jumped over many keys, and Advance steps only one key per call, so the
    // indices are rebuilt from scratch.
    m_Time = time;
    return Evaluate(0);
}

int zeAnimationInstance::SetTimeInt(int time) {
    m_Time = static_cast<float>(time);
    return Evaluate(0);
}

int zeAnimationInstance::SetSpeed(float speed) {
    m_Speed = speed;
    return 1;
}

int zeAnimationInstance::ToggleDirection() {
    m_Reversed = !m_Reversed;
    return Evaluate(0);
}

int zeAnimationInstance::SetReversed(int reversed) {
    m_Reversed = reversed != 0;
    return Evaluate(0);
}

int zeAnimationInstance::SetEndTime(int endTime) {
    m_EndTime = endTime;
    return 1;
}

// With `force` the pose is applied at the present time even when stopped or paused: the time and
// indices are not stepped and play-once is not checked, but the wrap still applies.
int zeAnimationInstance::Advance(bool force) {
    if (!m_Playing && !force) return 1;
    IZelta* root = GetZelta();
    if (root->IsSimulationPaused() && !force) return 1;
    // One call moves the time by at most one frame, however large the frame factor is.
    const float f = std::min(root->GetFrameFactor(), 1.0f);
    const int n = Count();
    // Nothing is driven unless there are two keys and the second lies at frame 1 or later.
    if (n < 2 || Key(1).m_Frame < 1) return 1;
    // Keyframes taken away under a playing instance: start over rather than read past them.
    const auto outside = [n](int i) { return i < 0 || i >= n; };
    if (outside(m_Current) || outside(m_Next) || std::any_of(std::begin(m_Previous), std::end(m_Previous), outside) ||
        std::any_of(std::begin(m_NextPerChannel), std::end(m_NextPerChannel), outside))
        ResetKeyframes(m_Reversed);

    if (!force) {
        if (!m_Reversed) {
            m_Time += f;
            // With keys at 0, 30 and 60, a time going from 29.5 to 30.5 moves the pair from keys 0
            // and 1 to keys 1 and 2. Stopping at n - 2 keeps m_Next inside the list.
            if (m_Time >= static_cast<float>(Key(m_Next).m_Frame) && m_Current < n - 2) {
                ++m_Current;
                m_Next = m_Current + 1;
            }
            for (int c = 0; c < kChannels; ++c)
                if (m_Time >= static_cast<float>(Key(m_NextPerChannel[c]).m_Frame) && m_NextPerChannel[c] < n - 1) {
                    m_Previous[c] = m_NextPerChannel[c];
                    ++m_NextPerChannel[c];
                }
        } else {
            m_Time -= f / m_ReverseDivisor;
            // The mirror of the forward case: the pair steps back once the time falls below the
            // frame of its earlier key.
            if (m_Time < static_cast<float>(Key(m_Current).m_Frame) && m_Current > 0) {
                --m_Current;
                m_Next = m_Current + 1;
            }
            for (int c = 0; c < kChannels; ++c)
                if (m_Time < static_cast<float>(Key(m_Previous[c]).m_Frame) && m_Previous[c] > 0) {
                    m_NextPerChannel[c] = m_Previous[c];
                    --m_Previous[c];
                }
        }
    }

    if (m_PlayOnce && !force) {
        const auto last = static_cast<float>(Key(n - 1).m_Frame);
        if (!m_Reversed && m_Time >= last) {
            m_Time = last;
            m_Playing = 0;
        } else if (m_Reversed && m_Time <= 0.0f) {
            m_Time = 0.0f;
            m_Playing = 0;
        }
    }
    // The overshoot is kept so that looping does not lose time: with an end time of 90, 90.5
    // becomes 0.5 and -0.25 becomes 89.75. The indices must jump to the matching end as well, as
    // stepping would take one call per key.
    if (m_Time < 0.0f) {
        m_Time += static_cast<float>(m_EndTime);
        ResetKeyframes(true);
    } else if (m_Time >= static_cast<float>(m_EndTime)) {
        m_Time -= static_cast<float>(m_EndTime);
        ResetKeyframes(false);
    }

    AnimationKeyRecord pose;
    Interpolate(pose, m_Time);
    Drive(pose);
    return 1;
}

void zeAnimationInstance::Interpolate(AnimationKeyRecord& out, float time) const {
    const AnimationKeyRecord& current = Key(m_Current);
    for (int c = 0; c < kChannels; ++c) {
        const float p = static_cast<float>(Key(m_Previous[c]).m_Frame);
        const float q = static_cast<float>(Key(m_NextPerChannel[c]).m_Frame);
        // Equal frames mean there is no span to cross, and the test avoids dividing by zero.
        // Between frames 30 and 60, time 45 gives 0.5; past the later key the factor stays at 1.
        const float factor = p == q ? 0.0f : std::min((time - p) / (q - p), 1.0f);
        const Vec3& from = current.*kChannelFields[c];
        Vec3 difference = Key(m_NextPerChannel[c]).*kChannelFields[c] - from;
        // From 3.0 to -3.0 radians the difference is -6.0, which becomes about 0.28, so the turn
        // goes on through pi instead of back through zero. Only x is treated this way.
        if (c == kRotationChannel) {
            // The yaw takes the shorter way round.
            if (difference.x > sys::math::kPi) difference.x -= kTwoPi;
            if (difference.x < -sys::math::kPi) difference.x += kTwoPi;
        }
        out.*kChannelFields[c] = from + difference * factor;
    }
}

void zeAnimationInstance::Drive(const AnimationKeyRecord& pose) {
    Vec3 d, u;
    AnglesToDirection(pose.m_Rotation, d, u);
    if (m_Target) {
        m_Target->SetPosition(pose.m_Position.x, pose.m_Position.y, pose.m_Position.z);
        m_Target->SetDirection(d.x, d.y, d.z);
        m_Target->SetUp(u.x, u.y, u.z);
        m_Target->SetScale(pose.m_Scale.x, pose.m_Scale.y, pose.m_Scale.z);
        if (auto* collection = dynamic_cast<zeICollection*>(m_Target)) {
            // Its place inside a parent collection follows too.
            Vec3 angles;
            // The angles are worked back from the direction and up vectors just set, so the member
            // rotation describes the same orientation.
            DirectionToAngles(d, u, angles);
            collection->SetMemberPosition(pose.m_Position.x, pose.m_Position.y, pose.m_Position.z);
            collection->SetMemberRotation(angles.x, angles.y, angles.z);
            collection->SetMemberScale(pose.m_Scale.x, pose.m_Scale.y, pose.m_Scale.z);
        }
    }
    // The order of the casts matters: a node that is a physics body is only pushed by forces, even
    // if it also fits a later case. A null node fails every cast and is passed over.
    for (zeINode* node : m_Targets) {
        if (auto* body = dynamic_cast<zeIPhysics*>(node)) {
            if (!IsZero(pose.m_Force)) body->AddForce(pose.m_Force.x, pose.m_Force.y, pose.m_Force.z);
            if (!IsZero(pose.m_ForceDamping)) {
                const Vec3 force = DampingForce(body->GetMass(), body->GetLinearVelocity(), pose.m_ForceDamping);
                body->AddForce(force.x, force.y, force.z);
            }
            if (!IsZero(pose.m_Torque)) body->AddTorque(pose.m_Torque.x, pose.m_Torque.y, pose.m_Torque.z);
            if (!IsZero(pose.m_TorqueDamping)) {
                const Vec3* w = body->GetAngularVelocity();
                // A body that reports no angular velocity is treated as not turning, so its
                // damping torque is zero.
                const Vec3 torque = DampingForce(body->GetMass(), w ? *w : Vec3{}, pose.m_TorqueDamping);
                body->AddTorque(torque.x, torque.y, torque.z);
            }
        } else if (auto* element = dynamic_cast<zeIElement*>(node)) {
            // Elements take the pose on their pivot as it stands, with no initial pose added.
            element->SetPivotOffset(pose.m_Position.x, pose.m_Position.y, pose.m_Position.z);
            element->SetPivotScale(pose.m_Scale.x, pose.m_Scale.y, pose.m_Scale.z);
            element->SetPivotRotation(pose.m_Rotation.x, pose.m_Rotation.y, pose.m_Rotation.z);
        } else if (auto* instance = dynamic_cast<zeIInstance*>(node)) {
            // The pose is relative to the instance's initial one: positions and angles are added,
            // scales multiplied. Starting from the initial values each time keeps the motion from
            // piling up: an initial y of 5 and a key y of 2 give 7 on every call.
            const Vec3 p = *instance->GetInitialPosition() + pose.m_Position;
            instance->SetPosition(p.x, p.y, p.z);
            Vec3 id, iu;
            AnglesToDirection(*instance->GetInitialRotation() + pose.m_Rotation, id, iu);
            instance->SetDirection(id.x, id.y, id.z);
            instance->SetUp(iu.x, iu.y, iu.z);
            const Vec3& s0 = *instance->GetInitialScale();
            instance->SetScale(s0.x * pose.m_Scale.x, s0.y * pose.m_Scale.y, s0.z * pose.m_Scale.z);
        }
    }
}

int zeAnimationInstance::Evaluate(int) {
    std::fill(std::begin(m_Previous), std::end(m_Previous), 0);
    std::fill(std::begin(m_NextPerChannel), std::end(m_NextPerChannel), 0);
    m_Current = m_Next = 0;
    const int n = Count();
    if (n == 0) return 1;
    // Takes the last key at or before the time. The scan ends at the first later key, so it needs
    // the keys in ascending frame order; a time before the first key leaves index 0.
    for (int i = 0; i < n && static_cast<float>(Key(i).m_Frame) <= m_Time; ++i) m_Current = i;
    m_Next = std::min(m_Current + 1, n - 1);
    for (int c = 0; c < kChannels; ++c) {
        const std::uint32_t flag = kChannelFlags[c];
        for (int i = 0; i < n && (Key(i).m_Channels & flag) && static_cast<float>(Key(i).m_Frame) <= m_Time; ++i)
            m_Previous[c] = i;
        // Keys that do not carry this channel are passed over, so the channel blends towards the
        // next key that does.
        for (int i = m_Previous[c] + 1; i < n; ++i)
            if (Key(i).m_Channels & flag) {
                m_NextPerChannel[c] = i;
                break;
            }
        // When no later key carries the channel, both indices become equal, and Interpolate then
        // uses a factor of 0.
        if (m_NextPerChannel[c] < m_Previous[c]) m_NextPerChannel[c] = m_Previous[c];
    }
    return 1;
}

AnimationKeyRecord* zeAnimationInstance::SampleKeyframe(AnimationKeyRecord* out, float time) {
    if (!out) return nullptr;
    *out = AnimationKeyRecord{};
    // Times beyond the record's range (or not numbers) keep 0.
    if (std::fabs(time) < 2147483520.0f) out->m_Frame = static_cast<std::int32_t>(time);
    // Keys may have been removed since the indices were set; if one is now outside, the caller
    // gets a default record with only the frame filled in.
    const int n = Count();
    const auto inside = [n](int i) { return i >= 0 && i < n; };
    if (!inside(m_Current) || !std::all_of(std::begin(m_Previous), std::end(m_Previous), inside) ||
        !std::all_of(std::begin(m_NextPerChannel), std::end(m_NextPerChannel), inside))
        return out;
    // Blends between the keys the instance is at now, without looking up the ones around `time`.
    // With a span of 30 to 60, time 90 gives the same factor as 60. The instance's own time is not
    // changed.
    Interpolate(*out, time);
    return out;
}

int zeAnimationInstance::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // The delegate is bound to this object, so the registration must not outlive it.
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeAnimationInstance::OnUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta
