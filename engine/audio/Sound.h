#pragma once
// A sound: an entity whose instances play its wave files at their places in the world. Each wave
// file is one sound data, made by the audio manager; each instance holds one group per file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeIParameters;
}

namespace Zelta::Audio {

class zeISoundData;
class zeSoundInstance;

// One wave file of a sound.
class zeISoundGroup {
public:
    virtual ~zeISoundGroup() = default;
    virtual zeISoundData* GetSoundData() = 0;
};

class zeISound : public zeIEntity {
public:
    // The record of the index-th wave file; null outside the files (and for sounds that play
    // nothing).
    virtual zeISoundGroup* GetSoundGroup(std::int32_t) { return nullptr; }
};

class zeSound : public zeISound, public zeProcess, public zeEventManager {
public:
    class zeSoundGroup final : public zeISoundGroup {
    public:
        zeSoundGroup(zeISoundData* soundData, const void* userValue) : m_SoundData(soundData), m_UserValue(userValue) {}
        zeISoundData* GetSoundData() override { return m_SoundData; }
        const void* GetUserValue() const { return m_UserValue; }

    private:
        zeISoundData* m_SoundData;
        const void* m_UserValue;
    };

    // A missing record shows "Sound constructor error" and makes nothing. Otherwise one sound
    // data "<file> SD" per file of the record.
    explicit zeSound(const zeIParameters* descriptor);
    ~zeSound() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // Groups "<name> Group <k>", each with one element "<group> Element 0".
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t value) override;
    // Shows "Unable to find instance to delete" for an instance that is not this sound's.
    int DeleteInstance(zeIInstance* instance) override;
    zeISoundGroup* GetSoundGroup(std::int32_t index) override;
    std::int32_t GetSoundGroupCount() const { return static_cast<std::int32_t>(m_Groups.size()); }

    // The per-file update over the instances updated this frame; nothing in the base class.
    virtual int UpdateGroup(std::int32_t) { return 1; }
    // An instance was updated this frame: it is mixed at the audio manager's next update.
    int ReportInstance(zeSoundInstance* instance);
    // The audio manager's update of a reported sound: every file over the updated instances,
    // then the list is emptied.
    int RunUpdate();
    bool IsUpdatePending() const { return m_UpdatePending != 0; }

protected:
    std::vector<std::unique_ptr<zeSoundGroup>> m_Groups;
    std::vector<std::unique_ptr<zeSoundInstance>> m_Instances;
    std::vector<zeSoundInstance*> m_UpdatedInstances;
    std::int32_t m_UpdatePending = 0;
};

}  // namespace Zelta::Audio
