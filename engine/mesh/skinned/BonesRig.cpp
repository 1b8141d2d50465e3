/*
 * Advances the clock of an animation sequence, samples the current clip into the part's frames and
 * turns the result into one skinning matrix per bone. State 0 plays a sequence and state 2 fades
 * to the next one; PlaySequence only records the request, and UpdateRig carries it out over the
 * following updates. The frames are working storage that each evaluation overwrites, so PoseBones
 * must copy a pose out before the next evaluation starts.
 */
#include "engine/mesh/skinned/BonesRig.h"

#include <algorithm>

#include "engine/core/EventBits.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/skinned/AnimationSequence.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesLibrary.h"

namespace Zelta::Mesh {
namespace {

using sys::math::Mat4;

// Past this a float time no longer advances by a frame's ticks.
constexpr float kTimeLimit = 999999986991104.0f;

// Half a turn about y, then a lift of 3.33, in that order: the point (1, 0, 0) lands at about (-1,
// 3.33, 0). It is the parent of the root frame for both poses of a fade.
const Mat4& RootMatrix() {
    static const Mat4 root = [] {
        Mat4 turn, lift;
        sys::math::MatrixRotationAxis(&turn, sys::math::Vec3{0, 1, 0}, 3.14159265f);
        sys::math::MatrixTranslation(&lift, 0.0f, 3.33f, 0.0f);
        return turn * lift;
    }();
    return root;
}

}  // namespace

// A negative bone count gives an empty rig. m_Scratch has the size of m_Bones because the fade
// walks both with one index.
zeBonesRig::zeBonesRig(std::wstring name, int boneCount, const zeIBonesLibrary* library)
    : m_Library(library), m_Bones(static_cast<size_t>(std::max(boneCount, 0))) {
    m_Name = std::move(name);
    m_Scratch.resize(m_Bones.size());
}

zeBonesRig::~zeBonesRig() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeBonesRig::Reset() {
    m_CurrentSequence = 0;
    m_ListIndex = 0;
    m_State = 0;
    m_NextSequence = -1;
    m_NextListIndex = 0;
    m_Time = 0;
    m_NextTime = 0;
    m_BlendRate = 0;
    m_Blend = 0;
    m_RestartNext = 1;
    std::fill(m_Bones.begin(), m_Bones.end(), Mat4{});
    return 1;
}

int zeBonesRig::PlaySequence(int sequence) {
    if (sequence == m_CurrentSequence || m_NextSequence != -1 || !m_Library) return 1;
    const AnimationSequence* next = m_Library->GetAnimationSequence(sequence);
    if (!next) return 1;
    m_NextSequence = sequence;
    m_BlendRate = kFadeRate;
    m_State = 2;
    m_Blend = 0;
    const AnimationSequence* current = m_Library->GetAnimationSequence(m_CurrentSequence);
    // Between two sequences of kind 1 or 2 the new one starts at the matching list position and
    // time; with any other pairing it starts from its beginning.
    const auto keepsPhase = [](const AnimationSequence* s) { return s && (s->kind == 1 || s->kind == 2); };
    m_RestartNext = keepsPhase(current) && keepsPhase(next) ? 0 : 1;
    return 1;
}

int zeBonesRig::Update(zeBonesMeshPart* part) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    IZelta* root = GetZelta();
    return UpdateRig(part, root ? root->GetFrameFactor() : 1.0f);
}

// The fallback slot 0 is usable because UpdateRig returns early when the part maps no animation
// there.
int zeBonesRig::ResolveSlot(const BonesClipMap& map, const AnimationSequence& sequence, int k) const {
    if (k < 0 || k >= sequence.clipCount || !sequence.clips) return 0;
    const int slot = sequence.clips[k];
    return slot >= 0 && slot < kClipSlotCount && map.animation[static_cast<size_t>(slot)] != -1 ? slot : 0;
}

void zeBonesRig::PoseBones(const zeBonesMeshPart& part, std::vector<Mat4>& out) const {
    const size_t count = std::min(out.size(), part.bones.size());
    for (size_t i = 0; i < count; ++i) {
        const BoneBinding& bone = part.bones[i];
        // A bone the hierarchy does not hold stays where the mesh put it.
        out[i] = bone.frame ? bone.offset * bone.frame->combined : Mat4{};
    }
}

int zeBonesRig::UpdateRig(zeBonesMeshPart* part, float frameFactor) {
    if (!part || !part->clipMap || part->clipMap->animation[0] == -1) return 1;
    if (!m_Library) return 0;
    const BonesClipMap& map = *part->clipMap;
    const auto animationOf = [&](int slot) {
        return m_Library->GetBonesAnimation(map.animation[static_cast<size_t>(slot)]);
    };

    const AnimationSequence* current = m_Library->GetAnimationSequence(m_CurrentSequence);
    if (!current) return 0;
    if (m_State == 0) {
        const int slot = ResolveSlot(map, *current, m_ListIndex);
        // Rate 15 at frame factor 0.5 advances 15 / 30 * 120 * 0.5 = 30 ticks.
        m_Time += map.rate[static_cast<size_t>(slot)] / 30.0f * kTicksPerFrameAtRate30 * frameFactor;
        if (m_CurrentSequence != 0 && m_CurrentSequence != 112 && m_Time > kTimeLimit) m_Time = 0;
        const zeIBonesAnimation* animation = animationOf(slot);
        if (!animation) return 0;
        const float duration = animation->GetDuration();
        if (m_Time >= duration) {
            // The excess carries into the next clip: time 1040 in a clip of 1000 ticks starts the
            // next one at 40.
            m_Time -= duration;
            if (++m_ListIndex >= current->clipCount) {
                if (current->loopIndex == -1) {
                    // A sequence without a loop stays on its last clip, one tick before the end.
                    // Later updates run past the end again and come back here.
                    m_ListIndex = current->clipCount - 1;
                    m_Time = duration - 1.0f;
                } else {
                    m_ListIndex = current->loopIndex;
                    m_Time = current->loopTime;
                }
            }
        }
    } else if (m_State == 2) {
        // The outgoing pose holds at the moment of the switch while the fade runs.
        m_Blend += m_BlendRate * frameFactor;
        if (m_Blend >= 1.0f) {
            // The incoming sequence takes over at the time its pose had reached in the previous
            // update, so the motion does not jump. Its record is fetched again because the pose
            // below reads current.
            m_CurrentSequence = m_NextSequence;
            m_Time = m_NextTime;
            m_ListIndex = m_NextListIndex;
            m_State = 0;
            m_NextSequence = -1;
            current = m_Library->GetAnimationSequence(m_CurrentSequence);
            if (!current) return 0;
        }
    }

    const zeIBonesAnimation* animation = animationOf(ResolveSlot(map, *current, m_ListIndex));
    if (!animation) return 0;
    const zeIBonesAnimation* nextAnimation = nullptr;
    if (m_State == 2) {
        const AnimationSequence* next = m_Library->GetAnimationSequence(m_NextSequence);
        if (!next) return 0;
        m_NextListIndex = m_RestartNext ? 0 : std::min(m_ListIndex, next->clipCount - 1);
        nextAnimation = animationOf(ResolveSlot(map, *next, m_NextListIndex));
        if (!nextAnimation) return 0;
    }

    // All lookups that can fail are done by now, so the bones change only when a complete pose can
    // be made.
    EvaluateFrameHierarchy(part->rootFrame, RootMatrix(), *animation, m_Time);
    PoseBones(*part, m_Bones);
    if (nextAnimation) {
        const float duration = animation->GetDuration();
        // The same fraction of both clips is kept: 200 of 800 ticks becomes 300 of 1200. A zero
        // duration would divide by zero, so it starts at 0.
        m_NextTime = m_RestartNext || duration == 0.0f ? 0.0f : nextAnimation->GetDuration() / duration * m_Time;
        EvaluateFrameHierarchy(part->rootFrame, RootMatrix(), *nextAnimation, m_NextTime);
        PoseBones(*part, m_Scratch);
        // The blend is linear per matrix element: at 0.2 a bone takes a fifth of the new pose and
        // four fifths of the old.
        for (size_t i = 0; i < m_Bones.size(); ++i) {
            float* out = m_Bones[i].Data();
            const float* in = m_Scratch[i].Data();
            for (int e = 0; e < 16; ++e) out[e] = m_Blend * in[e] + (1.0f - m_Blend) * out[e];
        }
    }
    return 1;
}

// Parents come before children, since a child multiplies by its parent's finished combined matrix.
// Siblings are looped over, so only depth uses stack.
int zeBonesRig::EvaluateFrameHierarchy(BoneFrame* frame, const Mat4& parent, const zeIBonesAnimation& animation,
                                       float time) {
    if (!frame) return 1;
    const BoneTrack* track = animation.FindTrack(frame->name);
    if (track && track->HasKeys()) {
        zeBonesAnimation::SampleBoneKeys(*track, time, *frame);
    } else {
        // The frame still holds values from the last evaluation, perhaps of another clip, so one
        // without keys has to be put back to its bind pose.
        frame->scale = frame->bindScale;
        frame->rotation = frame->bindRotation;
        frame->translation = frame->bindTranslation;
    }
    Mat4 scaling, rotation, translation;
    sys::math::MatrixScaling(&scaling, frame->scale.x, frame->scale.y, frame->scale.z);
    const sys::math::Quat q = frame->rotation;
    // Negating w gives the inverse rotation, so the matrix turns the opposite way to the stored
    // quaternion.
    sys::math::MatrixRotationQuaternion(&rotation, sys::math::Quat{q.x, q.y, q.z, -q.w});
    sys::math::MatrixTranslation(&translation, frame->translation.x, frame->translation.y, frame->translation.z);
    frame->combined = scaling * rotation * translation * parent;
    for (BoneFrame* child = frame->firstChild; child; child = child->nextSibling)
        EvaluateFrameHierarchy(child, frame->combined, animation, time);
    return 1;
}

}  // namespace Zelta::Mesh
