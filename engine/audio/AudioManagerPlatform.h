#pragma once
// The audio manager on sys/sound: the 32 channels of the device opened at Init, the listener, and
// music. Without a device every channel and listener operation does nothing and answers 1
// (IsChannelPlaying 0, IsChannelInUse 1), and music is silent.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioManager.h"

namespace sys::sound {
class ISoundDevice;
class IMusicStream;
}  // namespace sys::sound

namespace Zelta::Audio {

// True when an argument after the program name is "-audition", in any case.
bool HasAuditionSwitch(const std::vector<std::wstring>& arguments);

struct zeWaveBank;
struct zeSoundBank;

// What the music engine reports; delivered to the manager's callback by the music update.
struct zeMusicNotification {
    enum Kind { WaveBankPrepared, SoundBankDestroyed, CueStop } kind = WaveBankPrepared;
    std::int32_t cueIndex = -1;
    const void* cue = nullptr;  // the cue that stopped
};

class zeIAudioManagerPlatform {
public:
    virtual ~zeIAudioManagerPlatform() = default;
};

class zeAudioManagerPlatform final : public zeAudioManager, public zeIAudioManagerPlatform {
public:
    zeAudioManagerPlatform();
    ~zeAudioManagerPlatform() override;

    // Opens the default device (tests replace it through sys/sound's opener). Without one: the
    // notice "No audio device: sound is off." once per process, and E_FAIL. When the device
    // cannot stream music: a box captioned "XACT Tutorial", 0, and neither mixer nor music runs.
    int Init() override;
    int Shutdown() override;

    int StopChannel(std::int32_t channel) override;
    int IsChannelPlaying(std::int32_t channel) override;
    int SetChannelInUse(std::int32_t channel, std::int32_t flag) override;
    int IsChannelInUse(std::int32_t channel) override;
    int PauseChannel(std::int32_t channel) override;
    int SetChannelPosition(std::int32_t channel, float x, float y, float z) override;
    int CreateChannelBuffer(std::int32_t channel, zeISoundData* soundData) override;
    int RewindChannel(std::int32_t channel) override;
    int SetChannelMinDistance(std::int32_t channel, float distance) override;
    int SetChannelMaxDistance(std::int32_t channel, float distance) override;
    int PlayChannel(std::int32_t channel, std::int32_t loop) override;
    int SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override;
    int SetListenerPosition(float x, float y, float z) override;
    int CommitListener() override;
    int SetChannelVolume(std::int32_t channel, float value) override;
    int SetChannelFrequency(std::int32_t channel, float value) override;

    int LoadMusic(const std::wstring& name) override;
    int StopMusic() override;
    int RequestNextTrack() override;
    int ResumeMusic() override;
    int PlayMusic(const std::wstring& cueName) override;
    int SetMusicVolume(float value) override;

    // Finds "<name>.xwb" and "<name>.xsb" with the media search and loads them; the music cue
    // is "MenuMusic", started once the wave bank reports prepared. 1; the search's error when a
    // bank is missing, E_FAIL when one cannot be read; on failure the music stays as it was.
    int LoadMusicBanks(const std::wstring& name);
    // The music engine's callback: sets the flags the music update acts on.
    void OnMusicNotification(const zeMusicNotification& notification);

    void ForgetSoundData(zeISoundData* soundData) override;

    bool HasDevice() const { return m_Device != nullptr; }
    bool HasMusicEngine() const { return m_MusicEngine; }
    sys::sound::ISoundDevice* GetDevice() { return m_Device.get(); }
    // Whether "-audition" was on the command line at Init; it changes nothing that is heard.
    bool IsAuditioning() const { return m_Audition; }
    float GetMusicVolume() const { return m_MusicVolume; }
    // The cue now heard, or -1.
    std::int32_t GetPlayingCue() const;
    std::int32_t GetMusicCueIndex() const { return m_MusicCueIndex; }
    std::int32_t GetSongPosition();
    // Tests: the next Init without a device tells it again.
    static void ForgetNoDeviceNotice();

private:
    struct Cue;
    void ReleaseDevice();
    void UpdateMusic() override;
    void ReleaseMusic();
    std::unique_ptr<Cue> MakeCue(std::int32_t index);
    std::unique_ptr<Cue> PlayCue(std::int32_t index);
    void StopCueIndex(std::int32_t index);
    float CategoryVolume(const Cue& cue) const;
    void ApplyVolume(Cue& cue);
    // Starts the cue's next wave; false when there is none.
    bool NextWave(Cue& cue);

    std::unique_ptr<sys::sound::ISoundDevice> m_Device;
    std::array<std::uint8_t, kChannelCount> m_InUse{};
    std::unordered_map<zeISoundData*, std::uint32_t> m_Buffers;  // sample buffers on the device
    float m_MusicVolume = 1.0f;
    bool m_Audition = false;
    bool m_MusicEngine = false;  // music plays only once the device has started it

    // Music. The flags and the song position are shared with the notification callback.
    std::unique_ptr<zeWaveBank> m_WaveBank;
    std::unique_ptr<zeSoundBank> m_SoundBank;
    std::unique_ptr<Cue> m_MusicCue;     // last started by Play
    std::unique_ptr<Cue> m_PreparedCue;  // last prepared
    std::int32_t m_MusicCueIndex = -1;
    std::array<std::int16_t, 3> m_SongTable{};
    std::vector<zeMusicNotification> m_Notifications;
    std::mutex m_MusicLock;
    std::int32_t m_SongPosition = -1;
    bool m_WaveBankPrepared = false, m_PreparedCueStopped = false, m_SongStopped = false;
    bool m_NextTrack = false, m_Resume = false;
};

}  // namespace Zelta::Audio
