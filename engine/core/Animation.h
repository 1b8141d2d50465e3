#pragma once
// A named list of keyframes kept by the root, and the instances that play it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeINode;
class zeIInstance;
class zeAnimationInstance;

class zeIAnimation {
public:
    virtual ~zeIAnimation() = default;
    virtual const std::wstring& GetName() const = 0;
    // An instance driving the nodes of the list (copied), owned by the animation.
    virtual zeIInstance* CreateInstanceForList(const std::wstring& name, const std::vector<zeINode*>& nodes,
                                               void* userData) = 0;
    // An instance driving one node (which may be null).
    virtual zeIInstance* CreateInstance(const std::wstring& name, zeINode* target, void* userData) = 0;
    virtual int GetInstanceCount() = 0;
    virtual zeIInstance* FindInstance(const std::wstring& name) = 0;
    // Null when the index is out of range.
    virtual zeIInstance* GetInstance(int index) = 0;
    virtual int DeleteInstance(zeIInstance* instance) = 0;
    virtual int AddKeyframe(const AnimationKeyRecord& keyframe) = 0;
    // Null (and the record untouched) when the index is out of range.
    virtual AnimationKeyRecord* GetKeyframe(AnimationKeyRecord* out, int index) = 0;
    virtual int GetKeyframeCount() = 0;
    virtual std::vector<AnimationKeyRecord>* GetKeyframes() = 0;
    virtual int Reserved(int, int) = 0;
};

class zeAnimation : public zeIAnimation, public zeProcess, public zeEventManager {
public:
    // From a zeDescAnimation: its keyframes, then those of its key file. Without a record the
    // animation reports it and stays empty.
    explicit zeAnimation(const zeIParameters* descriptor);
    ~zeAnimation() override;

    const std::wstring& GetName() const override { return m_Name; }
    zeIInstance* CreateInstanceForList(const std::wstring& name, const std::vector<zeINode*>& nodes,
                                       void* userData) override;
    zeIInstance* CreateInstance(const std::wstring& name, zeINode* target, void* userData) override;
    int GetInstanceCount() override { return static_cast<int>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(int index) override;
    int DeleteInstance(zeIInstance* instance) override;
    int AddKeyframe(const AnimationKeyRecord& keyframe) override;
    AnimationKeyRecord* GetKeyframe(AnimationKeyRecord* out, int index) override;
    int GetKeyframeCount() override { return static_cast<int>(m_Keyframes.size()); }
    std::vector<AnimationKeyRecord>* GetKeyframes() override { return &m_Keyframes; }
    int Reserved(int, int) override { return 1; }

    const std::wstring& GetKeyFileName() const { return m_KeyFileName; }

    // A key file's bytes: a count, then entries of six floats (position, rotation) whose keys are
    // one second of target frames apart. A count beyond the data takes only the complete entries
    // there. Appends to `keys`; false when there is no positive count.
    static bool ParseKeyFile(std::span<const std::uint8_t> bytes, std::vector<AnimationKeyRecord>& keys);

private:
    zeIInstance* Adopt(std::unique_ptr<zeAnimationInstance> instance);
    // Reads the key file through the file manager and appends its keys.
    void LoadKeyFile();

    std::wstring m_KeyFileName;
    std::vector<std::unique_ptr<zeAnimationInstance>> m_Instances;
    std::vector<AnimationKeyRecord> m_Keyframes;
};

}  // namespace Zelta
