#pragma once
// The pose of one skinned element: plays an animation sequence on its part's frame hierarchy and
// keeps one skinning matrix per bone (offset x the frame's combined matrix). Switching sequences
// cross-fades the matrices over five frames.
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/skinned/BoneFrame.h"
#include "engine/mesh/skinned/BonesMeshPart.h"
#include "sys/math/Math.h"

namespace Zelta::Mesh {

struct AnimationSequence;
class zeIBonesAnimation;
class zeIBonesLibrary;

class zeIBonesRig {
public:
    virtual ~zeIBonesRig() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Update(zeBonesMeshPart* part) = 0;
    virtual int GetBoneCount() const = 0;
    virtual float GetTime() const = 0;
    virtual int SetTime(float time) = 0;
    virtual int PlaySequence(int sequence) = 0;
};

class zeBonesRig : public zeIBonesRig, public zeProcess, public zeEventManager {
public:
    // Clip rate 30 plays 120 ticks per frame-factor unit.
    static constexpr float kTicksPerFrameAtRate30 = 120.0f;
    static constexpr float kFadeRate = 0.2f;

    zeBonesRig(std::wstring name, int boneCount, const zeIBonesLibrary* library);
    ~zeBonesRig() override;

    const std::wstring& GetName() const override { return m_Name; }
    // Dispatches update with housekeeping on the rig's hub, then poses the part at the engine's
    // frame factor.
    int Update(zeBonesMeshPart* part) override;
    int GetBoneCount() const override { return static_cast<int>(m_Bones.size()); }
    float GetTime() const override { return m_Time; }
    int SetTime(float time) override {
        m_Time = time;
        return 1;
    }
    // 1; a request for the playing sequence, during a fade or for a sequence the table does not
    // hold changes nothing.
    int PlaySequence(int sequence) override;
    int Nothing(int) { return 1; }
    // Bone matrix number index; null outside the rig.
    const sys::math::Mat4* GetBone(int index) const {
        return index >= 0 && index < GetBoneCount() ? &m_Bones[static_cast<size_t>(index)] : nullptr;
    }

    int RegisterEvents(zeIEventManager*) override { return 1; }
    int Clear() override { return Reset(); }
    int Reset();

    // One frame of animation: 1, or 0 when a clip's animation is missing (the bones then keep
    // their previous matrices).
    int UpdateRig(zeBonesMeshPart* part, float frameFactor);
    static int EvaluateFrameHierarchy(BoneFrame* frame, const sys::math::Mat4& parent,
                                      const zeIBonesAnimation& animation, float time);

    int GetCurrentSequence() const { return m_CurrentSequence; }
    int GetListIndex() const { return m_ListIndex; }
    int GetState() const { return m_State; }
    int GetNextSequence() const { return m_NextSequence; }
    int GetNextListIndex() const { return m_NextListIndex; }
    float GetNextTime() const { return m_NextTime; }
    float GetBlend() const { return m_Blend; }
    int GetRestartNext() const { return m_RestartNext; }

private:
    // The clip slot of position k of a sequence, falling back to slot 0 where the part maps none.
    int ResolveSlot(const BonesClipMap& map, const AnimationSequence& sequence, int k) const;
    // The skinning matrix of every bone from the part's current combined matrices.
    void PoseBones(const zeBonesMeshPart& part, std::vector<sys::math::Mat4>& out) const;

    const zeIBonesLibrary* m_Library;
    int m_CurrentSequence = 0;
    int m_ListIndex = 0;
    int m_State = 0;
    int m_NextSequence = -1;
    int m_NextListIndex = 0;
    float m_Time = 0;
    float m_NextTime = 0;
    float m_BlendRate = 0;
    float m_Blend = 0;
    int m_RestartNext = 1;
    std::vector<sys::math::Mat4> m_Bones;
    std::vector<sys::math::Mat4> m_Scratch;  // the next sequence's pose while fading
};

}  // namespace Zelta::Mesh
