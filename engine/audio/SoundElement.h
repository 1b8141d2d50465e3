#pragma once
// The element of a sound instance that plays one wave file: how far it carries, where it sits on
// the node it follows, whether it loops, and what the channel mixer last gave its channel.
#include <cstdint>

#include "engine/core/Element.h"
#include "engine/core/MathHelpers.h"

namespace Zelta {
class zeINode;
}

namespace Zelta::Audio {

class zeISoundElement {
public:
    virtual ~zeISoundElement() = default;
    // Setters return 1.
    virtual int SetMinDistance(float distance) = 0;
    virtual int SetMaxDistance(float distance) = 0;
    // From the attached node's position.
    virtual int SetOffset(const Vec3& offset) = 0;
    virtual int SetLooping(std::int32_t looping) = 0;
    // Non-zero: heard at full volume whatever the distance.
    virtual int SetIgnoreDistance(std::int32_t ignore) = 0;
    // The node whose world position the element follows; null for none.
    virtual int SetAttachedNode(zeINode* node) = 0;

    // What the channel mixer reads and writes. An element that does not play answers as an idle
    // one that is never heard.
    virtual int SetDistance(float) { return 1; }
    virtual float GetDistance() { return 0.0f; }
    virtual std::int32_t GetIgnoreDistance() { return 0; }
    // The world position given to the channel, and the one before the last move.
    virtual int SetSoundPosition(const Vec3&) { return 1; }
    virtual const Vec3* GetSoundPosition() { return nullptr; }
    virtual int SetPreviousPosition(const Vec3&) { return 1; }
    virtual const Vec3* GetPreviousPosition() { return nullptr; }
    // 0..1, scaled by the master volume.
    virtual int SetVolume(float) { return 1; }
    virtual float GetVolume() { return 1.0f; }
    virtual int SetAppliedVolume(float) { return 1; }
    virtual float GetAppliedVolume() { return 1.0f; }
    // 0 plays at the wave's own rate; see the audio manager's frequency.
    virtual int SetFrequency(float) { return 1; }
    virtual float GetFrequency() { return 0.0f; }
    virtual int SetAppliedFrequency(float) { return 1; }
    virtual float GetAppliedFrequency() { return 0.0f; }
    virtual int SetRewind(std::int32_t) { return 1; }
    virtual std::int32_t GetRewind() { return 0; }
    virtual float GetMinDistance() { return 10.0f; }
    virtual float GetMaxDistance() { return 100.0f; }
    virtual const Vec3* GetOffset() { return nullptr; }
    virtual std::int32_t GetLooping() { return 0; }
    virtual std::int32_t GetChannel() { return 0; }
    virtual int SetChannel(std::int32_t) { return 1; }
    virtual int SetPlaying(std::int32_t) { return 1; }
    virtual std::int32_t IsPlaying() { return 0; }
    virtual zeINode* GetAttachedNode() { return nullptr; }
    virtual int SetPlayRequest(std::int32_t) { return 1; }
    virtual std::int32_t GetPlayRequest() { return 0; }
    // Frees the channel of a playing element.
    virtual int Stop() { return 1; }
};

// The element that plays: an engine element with the fields the mixer works on.
class zeSoundElement final : public zeISoundElement, public zeElement {
public:
    zeSoundElement(const std::wstring& name, zeIGroup* owner, const BoundingBox& box);
    ~zeSoundElement() override;

    int SetMinDistance(float distance) override { return Keep(m_MinDistance, distance); }
    int SetMaxDistance(float distance) override { return Keep(m_MaxDistance, distance); }
    int SetOffset(const Vec3& offset) override { return Keep(m_Offset, offset); }
    int SetLooping(std::int32_t looping) override { return Keep(m_Looping, looping); }
    int SetIgnoreDistance(std::int32_t ignore) override { return Keep(m_IgnoreDistance, ignore); }
    int SetAttachedNode(zeINode* node) override { return Keep(m_AttachedNode, node); }

    int SetDistance(float distance) override { return Keep(m_Distance, distance); }
    float GetDistance() override { return m_Distance; }
    std::int32_t GetIgnoreDistance() override { return m_IgnoreDistance; }
    int SetSoundPosition(const Vec3& position) override { return Keep(m_SoundPosition, position); }
    const Vec3* GetSoundPosition() override { return &m_SoundPosition; }
    int SetPreviousPosition(const Vec3& position) override { return Keep(m_PreviousPosition, position); }
    const Vec3* GetPreviousPosition() override { return &m_PreviousPosition; }
    int SetVolume(float volume) override { return Keep(m_Volume, volume); }
    float GetVolume() override { return m_Volume; }
    int SetAppliedVolume(float volume) override { return Keep(m_AppliedVolume, volume); }
    float GetAppliedVolume() override { return m_AppliedVolume; }
    int SetFrequency(float frequency) override { return Keep(m_Frequency, frequency); }
    float GetFrequency() override { return m_Frequency; }
    int SetAppliedFrequency(float frequency) override { return Keep(m_AppliedFrequency, frequency); }
    float GetAppliedFrequency() override { return m_AppliedFrequency; }
    int SetRewind(std::int32_t rewind) override { return Keep(m_Rewind, rewind); }
    std::int32_t GetRewind() override { return m_Rewind; }
    float GetMinDistance() override { return m_MinDistance; }
    float GetMaxDistance() override { return m_MaxDistance; }
    const Vec3* GetOffset() override { return &m_Offset; }
    std::int32_t GetLooping() override { return m_Looping; }
    std::int32_t GetChannel() override { return m_Channel; }
    int SetChannel(std::int32_t channel) override { return Keep(m_Channel, channel); }
    int SetPlaying(std::int32_t playing) override { return Keep(m_Playing, playing); }
    std::int32_t IsPlaying() override { return m_Playing; }
    zeINode* GetAttachedNode() override { return m_AttachedNode; }
    int SetPlayRequest(std::int32_t request) override { return Keep(m_PlayRequest, request); }
    std::int32_t GetPlayRequest() override { return m_PlayRequest; }
    int Stop() override;

private:
    template <class T>
    static int Keep(T& field, const T& value) {
        field = value;
        return 1;
    }

    zeINode* m_AttachedNode = nullptr;
    Vec3 m_SoundPosition{0, 0, 0};
    Vec3 m_PreviousPosition{0, 0, 0};
    float m_Volume = 1.0f;
    float m_AppliedVolume = 1.0f;
    float m_Frequency = 0.0f;
    float m_AppliedFrequency = 0.0f;
    std::int32_t m_Rewind = 0;
    float m_Distance = 0.0f;
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 100.0f;
    Vec3 m_Offset{0, 0, 0};
    std::int32_t m_Looping = 0;
    std::int32_t m_IgnoreDistance = 0;
    std::int32_t m_PlayRequest = 0;
    std::int32_t m_Playing = 0;
    std::int32_t m_Channel = 0;
};

}  // namespace Zelta::Audio
