#pragma once
// One playing copy of an animation: a play position, a direction and per-channel keyframe
// indices, driving one node or a list of nodes each frame. Playback loops over [0, end time) in
// either direction; steps scale with the root's frame factor.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"
#include "engine/core/Instance.h"

namespace Zelta {

class zeIAnimationInstance {
public:
    virtual ~zeIAnimationInstance() = default;
    virtual int Update() = 0;
    // Starts when time is left in the playing direction.
    virtual int Play() = 0;
    virtual int Stop() = 0;
    virtual int IsPlaying() = 0;
    virtual float GetTime() = 0;
    virtual int SetTime(float time) = 0;
    virtual int SetTimeInt(int time) = 0;
    virtual int GetKeyframeCount() = 0;
    // One frame's step and the pose it gives; forced, the pose at the current time only.
    virtual int Advance(bool force) = 0;
    virtual int SetSpeed(float speed) = 0;
    virtual int ToggleDirection() = 0;
    virtual zeINode* GetTargetNode() = 0;
    // The nodes driven besides the target node. Their order means nothing: a removal moves the
    // last one into the gap.
    virtual const std::vector<zeINode*>* GetTargets() = 0;
    // Once per placed copy that it stands for: a node shared by two copies is driven twice.
    virtual void AddTarget(zeINode* node) = 0;
    // Every entry of the node, each in constant time: a description shared by thousands of placed
    // items drives them all.
    virtual void RemoveTarget(zeINode* node) = 0;
    virtual std::uint8_t IsReversed() = 0;
    virtual int SetReversed(int reversed) = 0;
    virtual int GetEndTime() = 0;
    virtual int SetEndTime(int endTime) = 0;
    virtual int GetCurrentKeyframe() = 0;
    // Seeks the keyframe indices for the current time, honouring the channel flags.
    virtual int Evaluate(int unused) = 0;
    // The interpolated keyframe at a time; nothing is driven.
    virtual AnimationKeyRecord* SampleKeyframe(AnimationKeyRecord* out, float time) = 0;
};

class zeAnimationInstance : public zeIAnimationInstance, public zeInstance {
public:
    static constexpr int kChannels = 7;  // position, rotation, scale, angular and linear damping, torque, force

    zeAnimationInstance(const std::wstring& name, zeINode* target, std::vector<zeINode*> targets,
                        std::vector<AnimationKeyRecord>* keyframes, void* userData);

    int Update() override;
    int Play() override;
    int Stop() override;
    int IsPlaying() override { return m_Playing; }
    float GetTime() override { return m_Time; }
    int SetTime(float time) override;
    int SetTimeInt(int time) override;
    int GetKeyframeCount() override { return Count(); }
    int Advance(bool force) override;
    int SetSpeed(float speed) override;
    int ToggleDirection() override;
    zeINode* GetTargetNode() override { return m_Target; }
    const std::vector<zeINode*>* GetTargets() override { return &m_Targets; }
    void AddTarget(zeINode* node) override;
    void RemoveTarget(zeINode* node) override;
    std::uint8_t IsReversed() override { return m_Reversed; }
    int SetReversed(int reversed) override;
    int GetEndTime() override { return m_EndTime; }
    int SetEndTime(int endTime) override;
    int GetCurrentKeyframe() override { return m_Current; }
    int Evaluate(int unused) override;
    AnimationKeyRecord* SampleKeyframe(AnimationKeyRecord* out, float time) override;

    int RegisterEvents(zeIEventManager* manager) override;

    int GetNext() const { return m_Next; }
    int GetPreviousIndex(int channel) const { return m_Previous[channel]; }
    int GetNextIndex(int channel) const { return m_NextPerChannel[channel]; }
    void* GetUserData() const { return m_UserData; }
    float GetSpeed() const { return m_Speed; }
    // Played once, the instance stops on its last keyframe forwards and at time 0 backwards
    // instead of wrapping round (off: it loops).
    void SetPlayOnce(bool once) { m_PlayOnce = once; }
    bool GetPlayOnce() const { return m_PlayOnce; }

private:
    int Count() const { return m_Keyframes ? static_cast<int>(m_Keyframes->size()) : 0; }
    const AnimationKeyRecord& Key(int index) const { return (*m_Keyframes)[static_cast<size_t>(index)]; }
    void ResetKeyframes(bool reversed);
    // Interpolates every channel at `time` from the current keyframe toward each channel's next.
    void Interpolate(AnimationKeyRecord& out, float time) const;
    void Drive(const AnimationKeyRecord& pose);
    void OnUpdate(std::uint32_t) { Update(); }

    zeINode* m_Target = nullptr;
    std::vector<zeINode*> m_Targets;
    std::unordered_multimap<const zeINode*, std::size_t> m_TargetPlaces;  // each entry's index in m_Targets
    std::vector<AnimationKeyRecord>* m_Keyframes = nullptr;  // the animation's, shared
    int m_Current = 0;
    int m_Previous[kChannels] = {};
    int m_Next = 0;
    int m_NextPerChannel[kChannels] = {};
    float m_Time = 0;
    int m_Playing = 0;
    float m_Speed = 5.0f;  // stored only
    std::uint8_t m_Reversed = 0;
    void* m_UserData = nullptr;
    float m_ReverseDivisor = 30.0f;
    int m_EndTime = 3000;
    bool m_PlayOnce = false;
};

}  // namespace Zelta
