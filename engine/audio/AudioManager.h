#pragma once
// The audio manager: the registries of sounds and sound data, the bank of 32 channels handed each
// frame to the sound elements that ask for one (the nearest first), the listener on the current
// camera, and music. Its platform part, zeAudioManagerPlatform, plays through sys/sound.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/DescSound.h"
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {
class zeIEventManager;
}

namespace Zelta::Audio {

class zeISound;
class zeISoundData;
class zeISoundElement;
class zeSound;
class zeAudioManagerPlatform;

class zeIAudioManager {
public:
    virtual ~zeIAudioManager() = default;
    // The sound of exactly that name, or null.
    virtual zeISound* FindSound(const std::wstring&) { return nullptr; }
    // A sound of one wave file: name, file name, user value (handed to its sound data), deferred,
    // event manager. Null when none is made.
    virtual zeISound* CreateSound(const std::wstring&, const std::wstring&, const void*, int, zeIEventManager*) {
        return nullptr;
    }
    // Deferred or at once. Returns 1.
    virtual int DestroySound(zeISound*, int) { return 1; }

    // What sound elements ask of the channel mixer; a manager without channels hears nothing.
    // A channel for the element this frame, playing the sound data. Requests beyond 100 a frame
    // are dropped.
    virtual int RequestChannel(zeISoundElement*, zeISoundData*) { return 1; }
    virtual int ChannelFinished(std::int32_t) { return 1; }
    // Frees the channel and stops it.
    virtual int StopChannel(std::int32_t) { return 1; }
    virtual int IsChannelPlaying(std::int32_t) { return 0; }
};

// Null until an audio manager is registered.
inline zeIAudioManager* GetAudioManager() { return zeServiceSlot<zeIAudioManager>::Get(); }

class zeAudioManager : public zeIAudioManager,
                       public zeProcess,
                       public zeEventManager,
                       public zeSingleton<zeAudioManager, zeAudioManagerPlatform> {
public:
    static constexpr int kChannelCount = 32;
    static constexpr int kMaxRequests = 100;

    struct zeChannelRequest {
        zeISoundElement* element = nullptr;
        zeISoundData* soundData = nullptr;
    };

    // One line, the page's heading.
    class zeAudioStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zeAudioManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    // Registers the creators of "zeSound" and "zeSoundData" and subscribes the mixer; the
    // platform part opens the channels.
    virtual int Init();
    // The mixer over the requests of the last frame, then the sounds reported since, then music.
    virtual int Update(std::uint32_t value = 0);
    virtual int Render(std::uint32_t value = 0);
    virtual int LoadWorld(const std::wstring& worldName = L"");
    virtual int Reset(std::uint32_t value = 0);
    // Deletes every sound and the manager itself.
    virtual int Shutdown();

    int RequestChannel(zeISoundElement* element, zeISoundData* soundData) override;
    int ChannelFinished(std::int32_t) override { return 1; }
    int StopChannel(std::int32_t) override { return 1; }
    virtual int Poll() { return 1; }

    // The channel bank; indices outside 0..31 are ignored.
    virtual int SetChannelInUse(std::int32_t channel, std::int32_t flag) = 0;
    virtual int IsChannelInUse(std::int32_t channel) = 0;
    virtual int PauseChannel(std::int32_t channel) = 0;
    virtual int SetChannelPosition(std::int32_t channel, float x, float y, float z) = 0;
    // 1, or E_FAIL when the sound data has no samples (the channel then plays silence).
    virtual int CreateChannelBuffer(std::int32_t channel, zeISoundData* soundData) = 0;
    virtual int RewindChannel(std::int32_t channel) = 0;
    virtual int SetChannelMinDistance(std::int32_t channel, float distance) = 0;
    virtual int SetChannelMaxDistance(std::int32_t channel, float distance) = 0;
    // Loops when `loop` is exactly 1.
    virtual int PlayChannel(std::int32_t channel, std::int32_t loop) = 0;
    virtual int SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) = 0;
    virtual int SetListenerPosition(float x, float y, float z) = 0;
    virtual int CommitListener() = 0;
    // 0..1 of the master volume: -4000 - trunc(-4000 x master x value) hundredths of a decibel,
    // clamped to -10000..0.
    virtual int SetChannelVolume(std::int32_t channel, float value) = 0;
    // 44000 + trunc(33000 x value) Hz, clamped to 100..200000.
    virtual int SetChannelFrequency(std::int32_t channel, float value) = 0;

    int SetMasterVolume(float value) {
        m_MasterVolume = value;
        return 1;
    }
    float GetMasterVolume() const { return m_MasterVolume; }

    zeISound* FindSound(const std::wstring& name) override;
    zeISound* CreateSoundFromList(const std::wstring& name, const std::vector<zeSoundFileEntry>& files, int deferred,
                                  zeIEventManager* eventManager);
    zeISound* CreateSound(const std::wstring& name, const std::wstring& fileName, const void* userValue, int deferred,
                          zeIEventManager* eventManager) override;
    int DestroySound(zeISound* sound, int deferred) override;
    zeISoundData* FindSoundData(const std::wstring& name);
    zeISoundData* CreateSoundData(const std::wstring& name, const std::wstring& fileName, const void* userValue,
                                  int deferred, zeIEventManager* eventManager);
    int DestroySoundData(zeISoundData* soundData, int deferred);

    // Music. Each does nothing without sound output.
    virtual int LoadMusic(const std::wstring& name) = 0;
    virtual int StopMusic() = 0;
    virtual int RequestNextTrack() = 0;
    virtual int ResumeMusic() = 0;
    virtual int PlayMusic(const std::wstring& cueName) = 0;
    virtual int SetMusicVolume(float value) = 0;

    // Bookkeeping of the objects that go while a frame's requests name them.
    void ArmSoundUpdate(zeSound* sound);
    void ForgetSound(zeSound* sound);
    void ForgetElement(zeISoundElement* element);
    virtual void ForgetSoundData(zeISoundData*) {}

    // For inspection (tests, statistics).
    std::int32_t GetRequestCount() const { return m_RequestCount; }
    const zeChannelRequest& GetRequest(std::int32_t index) const { return m_Requests[static_cast<std::size_t>(index)]; }
    bool IsInitialised() const { return m_Initialised != 0; }
    zeProcessList& GetSoundList() { return m_Sounds; }
    zeProcessList& GetSoundDataList() { return m_SoundData; }

protected:
    zeAudioManager();
    // Hands the channels to the requests of the frame; runs only once initialised.
    int MixChannels(std::uint32_t value = 0);
    // Stops every requested element and empties the table.
    void StopRequested();
    virtual void UpdateMusic() {}

    std::array<zeChannelRequest, kMaxRequests> m_Requests{};
    std::int32_t m_RequestCount = 0;
    zeProcessList m_Sounds;
    zeProcessList m_SoundData;
    std::vector<zeSound*> m_PendingSounds;
    std::int32_t m_MusicLoaded = 0;
    float m_MasterVolume = 1.0f;
    std::uint8_t m_Initialised = 0;

private:
    void DeleteSounds();
    static zeIProcess* FindIn(zeProcessList& list, const std::wstring& name);
    // At once, or queued with the root.
    static void DeleteFrom(zeProcessList& list, zeIProcess* process, int deferred);
};

}  // namespace Zelta::Audio
