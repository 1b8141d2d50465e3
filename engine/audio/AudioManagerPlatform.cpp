/*
 * Carries the mixer's channel calls to the sound device and plays music from a pair of wave and
 * sound banks. Sample buffers are made on first use and cached per sound data in m_Buffers until
 * ForgetSoundData or ReleaseDevice drops them. Without a device the channel calls return at once
 * and the mixer stays off. Loading banks queues a notification, and track and resume requests
 * raise flags; UpdateMusic acts on both at the next update, whereas PlayMusic and StopMusic act
 * immediately. m_MusicLock guards the flags and the song position, while streams are started and
 * refilled outside it.
 */
#include "engine/audio/AudioManagerPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MediaSearch.h"
#include "engine/audio/MusicBanks.h"
#include "engine/audio/SoundData.h"
#include "engine/core/FileManager.h"
#include "engine/core/FrameDevice.h"
#include "engine/framework/D3DAppState.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Result.h"
#include "sys/os/Text.h"
#include "sys/sound/MusicStream.h"
#include "sys/sound/SoundDevice.h"

namespace Zelta::Audio {
namespace {

// Shared by the whole process, so a repeated Init without a device shows the notice once until
// ForgetNoDeviceNotice.
bool g_NoDeviceTold = false;

// Music banks hold whole songs; anything longer is not read.
constexpr std::uint64_t kMaxBankBytes = 512ull << 20;

bool Valid(std::int32_t channel) { return channel >= 0 && channel < zeAudioManager::kChannelCount; }

}  // namespace

// Starts at 1 because argument 0 is the program itself. The whole argument must match, in either
// case: "-AUDITION" counts, "-audition1" does not.
bool HasAuditionSwitch(const std::vector<std::wstring>& arguments) {
    for (std::size_t a = 1; a < arguments.size(); ++a)
        if (sys::os::EqualsNoCase(arguments[a], L"-audition")) return true;
    return false;
}

zeAudioManagerPlatform::zeAudioManagerPlatform() = default;

// Music streams come from the device and must go before it. The base destructor runs after this
// one, and virtual calls made from there reach the base's empty ForgetSoundData, not the buffer
// map that is already gone.
zeAudioManagerPlatform::~zeAudioManagerPlatform() {
    ReleaseMusic();
    ReleaseDevice();
}

void zeAudioManagerPlatform::ForgetNoDeviceNotice() { g_NoDeviceTold = false; }

// Buffers are deleted through the device that made them, hence before it is reset. The in-use
// flags are cleared so that a newly opened device starts with 32 free channels.
void zeAudioManagerPlatform::ReleaseDevice() {
    if (m_Device)
        for (const auto& [data, buffer] : m_Buffers) m_Device->DeleteBuffer(buffer);
    m_Buffers.clear();
    m_Device.reset();
    m_InUse.fill(0);
}

// Can be run again: the old music and device are released before a new device is opened. Returns 1
// on success, E_FAIL without a device and 0 when music cannot be started. m_Initialised is cleared
// first, so both early returns leave the mixer off.
int zeAudioManagerPlatform::Init() {
    zeAudioManager::Init();
    FrameDevice(NoDeviceReport::EveryCall);
    ReleaseMusic();
    ReleaseDevice();
    m_Initialised = 0;
    m_MusicEngine = false;
    std::unique_ptr<sys::sound::ISoundDevice> device = sys::sound::OpenDefaultSoundDevice();
    if (!device || !device->IsPresent()) {
        if (!g_NoDeviceTold) {
            g_NoDeviceTold = true;
            sys::os::ShowNotice(L"No audio device: sound is off.");
        }
        return static_cast<int>(E_FAIL);
    }
    m_Device = std::move(device);
    m_Audition = HasAuditionSwitch(D3DAppGetCommandLine());
    // A device that cannot stream music fails the start: the mixer stays off as without one.
    if (const std::int32_t started = m_Device->StartMusic(); started < 0) {
        sys::os::ShowMessage({started == kMediaNotFound ? L"Failed to init XACT because media not found."
                                                        : L"Failed to init XACT.",
                              L"XACT Tutorial", sys::os::MessageIcon::None, sys::os::MessageButtons::Ok});
        return 0;
    }
    m_MusicEngine = true;
    m_Initialised = 1;
    return 1;
}

// The base call ends in delete this, so nothing may follow it. The destructor then releases the
// music a second time, which does no harm on emptied state.
int zeAudioManagerPlatform::Shutdown() {
    ReleaseMusic();
    return zeAudioManager::Shutdown();
}

int zeAudioManagerPlatform::StopChannel(std::int32_t channel) {
    if (!m_Device || !Valid(channel)) return 1;
    m_InUse[channel] = 0;
    return m_Device->StopChannel(channel);
}

int zeAudioManagerPlatform::IsChannelPlaying(std::int32_t channel) {
    if (!m_Device || !Valid(channel)) return 0;
    return m_Device->IsChannelPlaying(channel);
}

int zeAudioManagerPlatform::SetChannelInUse(std::int32_t channel, std::int32_t flag) {
    // Only the low byte is kept: a flag of 256 would be stored as 0, that is, free.
    if (m_Device && Valid(channel)) m_InUse[channel] = static_cast<std::uint8_t>(flag & 0xff);
    return 1;
}

int zeAudioManagerPlatform::IsChannelInUse(std::int32_t channel) {
    // Reported as taken, so that a search for a free channel does not pick one that cannot play.
    if (!m_Device || !Valid(channel)) return 1;
    return m_InUse[channel];
}

// Stops the sound but leaves the in-use flag alone, unlike StopChannel; the mixer clears the flag
// itself beforehand.
int zeAudioManagerPlatform::PauseChannel(std::int32_t channel) {
    if (!m_Device) return 1;
    return m_Device->StopChannel(channel);
}

int zeAudioManagerPlatform::SetChannelPosition(std::int32_t channel, float x, float y, float z) {
    if (!m_Device) return 1;
    return m_Device->SetChannelPosition(channel, x, y, z);
}

int zeAudioManagerPlatform::CreateChannelBuffer(std::int32_t channel, zeISoundData* soundData) {
    if (!m_Device || !Valid(channel)) return 1;
    std::uint32_t buffer = 0;
    if (soundData) {
        // The key is the object's address, so ForgetSoundData must run before sound data is
        // deleted; otherwise new data at the same address would play the old samples. Elements
        // sharing the data share one buffer.
        auto found = m_Buffers.find(soundData);
        if (found != m_Buffers.end()) {
            buffer = found->second;
        } else {
            const zeWaveFormat& format = soundData->GetBufferFormat();
            buffer = m_Device->CreateBuffer({format.channels, format.samplesPerSecond, format.bitsPerSample},
                                            soundData->GetSamples());
            // A failed creation (0) is not cached, so the next request for this data tries again.
            if (buffer) m_Buffers[soundData] = buffer;
        }
    }
    // Without samples the channel is given nothing and plays silence.
    m_Device->AttachBuffer(channel, buffer);
    return buffer ? 1 : static_cast<int>(E_FAIL);
}

int zeAudioManagerPlatform::RewindChannel(std::int32_t channel) {
    if (!m_Device) return 1;
    return m_Device->RewindChannel(channel);
}

int zeAudioManagerPlatform::SetChannelMinDistance(std::int32_t channel, float distance) {
    if (!m_Device) return 1;
    return m_Device->SetChannelMinDistance(channel, distance);
}

int zeAudioManagerPlatform::SetChannelMaxDistance(std::int32_t channel, float distance) {
    if (!m_Device) return 1;
    return m_Device->SetChannelMaxDistance(channel, distance);
}

int zeAudioManagerPlatform::PlayChannel(std::int32_t channel, std::int32_t loop) {
    if (!m_Device) return 1;
    return m_Device->PlayChannel(channel, loop == 1);
}

int zeAudioManagerPlatform::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    if (!m_Device) return 1;
    return m_Device->SetListenerOrientation(fx, fy, fz, tx, ty, tz);
}

int zeAudioManagerPlatform::SetListenerPosition(float x, float y, float z) {
    if (!m_Device) return 1;
    return m_Device->SetListenerPosition(x, y, z);
}

int zeAudioManagerPlatform::CommitListener() {
    if (!m_Device) return 1;
    return m_Device->CommitDeferred();
}

int zeAudioManagerPlatform::SetChannelVolume(std::int32_t channel, float value) {
    if (!m_Device) return 1;
    // Values outside 0..1 would leave the device's range: clamped to silence..full.
    const double t = std::trunc(-4000.0 * static_cast<double>(m_MasterVolume) * static_cast<double>(value));
    // With master 1, a value of 1 gives -4000 + 4000 = 0, full volume; 0.5 gives -2000, or 20 dB
    // down; 0 gives -4000, which is 40 dB down and not the device's minimum.
    double volume = -4000.0 - t;
    // Not-a-number would pass through the clamp, and converting it to an integer is undefined, so
    // it is caught first and becomes silence.
    volume = std::isnan(volume) ? sys::sound::kMinVolume
                                : std::clamp(volume, double(sys::sound::kMinVolume), double(sys::sound::kMaxVolume));
    return m_Device->SetChannelVolume(channel, static_cast<std::int32_t>(volume));
}

int zeAudioManagerPlatform::SetChannelFrequency(std::int32_t channel, float value) {
    if (!m_Device) return 1;
    // A value of 0 gives 44000 Hz, 0.5 gives 60500 and -1 gives 11000; -2 would give -22000 and is
    // raised to the lowest frequency allowed.
    double hz = 44000.0 + std::trunc(33000.0 * static_cast<double>(value));
    hz =
        std::isnan(hz) ? 44000.0 : std::clamp(hz, double(sys::sound::kMinFrequency), double(sys::sound::kMaxFrequency));
    return m_Device->SetChannelFrequency(channel, static_cast<std::int32_t>(hz));
}

// Data that has not been played has no buffer, and the call then does nothing.
void zeAudioManagerPlatform::ForgetSoundData(zeISoundData* soundData) {
    auto found = m_Buffers.find(soundData);
    if (found == m_Buffers.end()) return;
    if (m_Device) m_Device->DeleteBuffer(found->second);
    m_Buffers.erase(found);
}

// One playing of a cue: index refers to m_SoundBank->cues, and stream is the wave now open. The
// stream is null in a cue that is only prepared, that could open no wave, or that has ended.
struct zeAudioManagerPlatform::Cue {
    std::int32_t index = -1;
    std::size_t wave = 0;  // the next wave of the cue to start
    std::unique_ptr<sys::sound::IMusicStream> stream;
};

// Checks index and banks once, so that NextWave and CategoryVolume can use them unchecked;
// ReleaseMusic keeps this true by dropping the cues before the banks. No stream is opened here.
std::unique_ptr<zeAudioManagerPlatform::Cue> zeAudioManagerPlatform::MakeCue(std::int32_t index) {
    if (!m_Device || !m_SoundBank || !m_WaveBank || index < 0 ||
        index >= static_cast<std::int32_t>(m_SoundBank->cues.size()))
        return nullptr;
    auto cue = std::make_unique<Cue>();
    cue->index = index;
    return cue;
}

// The position moves on before the wave is tried, so a missing or unreadable wave is skipped and
// not retried. With three waves and the second missing, the second call starts the third, and the
// call after that returns false with the stream released.
bool zeAudioManagerPlatform::NextWave(Cue& cue) {
    const auto& waves = m_SoundBank->cues[static_cast<std::size_t>(cue.index)].waves;
    while (cue.wave < waves.size()) {
        const std::vector<std::uint8_t>* file = m_WaveBank->Find(waves[cue.wave++]);
        cue.stream = file ? m_Device->OpenMusic(*file) : nullptr;
        if (!cue.stream) continue;
        // Set before Play, so that the wave does not begin at the wrong loudness.
        ApplyVolume(cue);
        cue.stream->Play();
        return true;
    }
    cue.stream.reset();
    return false;
}

// Returns the cue even if none of its waves could start; its stream is then null and GetPlayingCue
// gives -1.
std::unique_ptr<zeAudioManagerPlatform::Cue> zeAudioManagerPlatform::PlayCue(std::int32_t index) {
    std::unique_ptr<Cue> cue = MakeCue(index);
    if (cue) NextWave(*cue);
    return cue;
}

// Dropping the cue destroys its stream. No CueStop is queued, so a cue stopped this way does not
// move the song position.
void zeAudioManagerPlatform::StopCueIndex(std::int32_t index) {
    if (m_MusicCue && m_MusicCue->index == index) m_MusicCue.reset();
}

float zeAudioManagerPlatform::CategoryVolume(const Cue& cue) const {
    const std::string& name = m_SoundBank->cues[static_cast<std::size_t>(cue.index)].category;
    for (const auto& category : m_SoundBank->categories)
        if (category.name == name) return category.volume;
    // A cue whose category the bank does not list plays at unchanged volume.
    return 1.0f;
}

void zeAudioManagerPlatform::ApplyVolume(Cue& cue) {
    if (!cue.stream) return;
    const float volume = CategoryVolume(cue);
    // Turns a linear factor into hundredths of a decibel: 1 gives 0, 0.5 gives -602 and 0.1 gives
    // -2000. Zero and below have no usable logarithm and become the minimum; factors above 1 are
    // clamped to the maximum.
    const double hundredths =
        volume > 0.0f ? std::round(2000.0 * std::log10(static_cast<double>(volume))) : double(sys::sound::kMinVolume);
    cue.stream->SetVolume(static_cast<std::int32_t>(
        std::clamp(hundredths, double(sys::sound::kMinVolume), double(sys::sound::kMaxVolume))));
}

std::int32_t zeAudioManagerPlatform::GetPlayingCue() const {
    return m_MusicCue && m_MusicCue->stream && m_MusicCue->stream->IsPlaying() ? m_MusicCue->index : -1;
}

std::int32_t zeAudioManagerPlatform::GetSongPosition() {
    std::lock_guard lock(m_MusicLock);
    return m_SongPosition;
}

// The cues go first, because their streams were opened from wave data held in the bank. Queued
// notifications may point at those cues and are dropped too. The lock is taken last, since
// OnMusicNotification takes it itself.
void zeAudioManagerPlatform::ReleaseMusic() {
    m_MusicCue.reset();
    m_PreparedCue.reset();
    if (m_SoundBank) OnMusicNotification({zeMusicNotification::SoundBankDestroyed, -1, nullptr});
    m_WaveBank.reset();
    m_SoundBank.reset();
    m_Notifications.clear();
    m_MusicLoaded = 0;
    m_MusicCueIndex = -1;
    std::lock_guard lock(m_MusicLock);
    m_SongPosition = -1;
    m_WaveBankPrepared = m_PreparedCueStopped = m_SongStopped = m_NextTrack = m_Resume = false;
}

void zeAudioManagerPlatform::OnMusicNotification(const zeMusicNotification& notification) {
    std::lock_guard lock(m_MusicLock);
    switch (notification.kind) {
        case zeMusicNotification::CueStop:
            // Finding the cue in the table also proves the table is not empty, so the remainder
            // below is defined. In a table of three, position 2 wraps to 0, and -1 (no song yet)
            // becomes 0.
            if (std::find(m_SongTable.begin(), m_SongTable.end(), notification.cueIndex) != m_SongTable.end()) {
                m_SongPosition = (m_SongPosition + 1) % static_cast<std::int32_t>(m_SongTable.size());
                m_SongStopped = true;
            }
            // The cue pointer is compared but not followed, so it may belong to a cue that has
            // since been replaced.
            if (m_PreparedCue && notification.cue == m_PreparedCue.get()) m_PreparedCueStopped = true;
            break;
        case zeMusicNotification::WaveBankPrepared: m_WaveBankPrepared = true; break;
        case zeMusicNotification::SoundBankDestroyed: break;  // the bank's memory is ours and goes with it
    }
}

// Works through the queued notifications, then the raised flags, then the stream. When a wave has
// run out and NextWave finds no other, CueStop is queued for the next update; NextWave has then
// left the stream null, so the end is reported once.
void zeAudioManagerPlatform::UpdateMusic() {
    if (!m_MusicEngine || !m_MusicLoaded) return;
    std::vector<zeMusicNotification> delivered;
    // Swapped out before delivery, so that a notification queued during this update waits for the
    // next one.
    delivered.swap(m_Notifications);
    for (const auto& notification : delivered) OnMusicNotification(notification);

    // Each flag is read and cleared under the lock; the music is driven outside it.
    auto take = [this](bool& flag) {
        std::lock_guard lock(m_MusicLock);
        const bool raised = flag;
        flag = false;
        return raised;
    };
    if (take(m_WaveBankPrepared)) {
        {
            std::lock_guard lock(m_MusicLock);
            m_SongPosition = 0;
        }
        // The first start after loading. m_PreparedCue is a second, unplayed cue of the same
        // index; next-track and resume requests are honoured only while it exists.
        m_MusicCue = PlayCue(m_MusicCueIndex);
        m_PreparedCue = MakeCue(m_MusicCueIndex);
    }
    take(m_PreparedCueStopped);
    take(m_SongStopped);
    // take comes first in the condition, so the request is used up even when no cue is prepared;
    // it is not saved for later.
    if (take(m_NextTrack) && m_PreparedCue) {
        std::int32_t position = 0;
        {
            std::lock_guard lock(m_MusicLock);
            position = std::clamp(m_SongPosition, 0, static_cast<std::int32_t>(m_SongTable.size()) - 1);
        }
        StopCueIndex(m_SongTable[static_cast<std::size_t>(position)]);
        m_MusicCue = PlayCue(m_MusicCueIndex);
    }
    // Acts on a paused stream alone; otherwise the request is dropped.
    if (take(m_Resume) && m_PreparedCue && m_MusicCue && m_MusicCue->stream && m_MusicCue->stream->IsPaused())
        m_MusicCue->stream->Play();

    // The periodic work: streams are refilled, and a cue that has played its last wave stops.
    if (m_MusicCue && m_MusicCue->stream && !m_MusicCue->stream->Update() && !m_MusicCue->stream->IsPlaying() &&
        !NextWave(*m_MusicCue))
        m_Notifications.push_back({zeMusicNotification::CueStop, m_MusicCue->index, m_MusicCue.get()});
}

// Returns 1, the negative result of the file search, or E_FAIL when a bank cannot be read or
// parsed. Without a music engine it returns 1 and loads nothing.
int zeAudioManagerPlatform::LoadMusicBanks(const std::wstring& name) {
    if (!m_MusicEngine) return 1;
    std::wstring waveBankFile = name + L".xwb";
    std::wstring soundBankFile = name + L".xsb";
    const std::int32_t foundWaves = FindMediaFile(waveBankFile);
    if (foundWaves < 0) return foundWaves;
    const std::int32_t foundSounds = FindMediaFile(soundBankFile);
    if (foundSounds < 0) return foundSounds;
    auto* files = File::zeFileManager::GetInstance();
    std::vector<std::uint8_t> waveBytes, soundBytes;
    auto waveBank = std::make_unique<zeWaveBank>();
    auto soundBank = std::make_unique<zeSoundBank>();
    if (files->ReadWholeFile(waveBankFile, kMaxBankBytes, waveBytes) != zeReadResult::Read ||
        files->ReadWholeFile(soundBankFile, kMaxBankBytes, soundBytes) != zeReadResult::Read ||
        !ReadWaveBank(waveBytes, *waveBank) || !ReadSoundBank(soundBytes, *soundBank))
        return static_cast<int>(E_FAIL);
    // Both new banks are complete before the old ones are released, so a failed load leaves the
    // current music playing. The fields and the notification below must come after this call,
    // which resets them and clears the queue.
    ReleaseMusic();
    m_WaveBank = std::move(waveBank);
    m_SoundBank = std::move(soundBank);
    m_MusicLoaded = 1;
    m_MusicCueIndex = m_SoundBank->FindCue("MenuMusic");
    // The engine prepares the wave bank and says so; the next music update starts the music.
    m_Notifications.push_back({zeMusicNotification::WaveBankPrepared, -1, nullptr});
    return 1;
}

int zeAudioManagerPlatform::LoadMusic(const std::wstring& name) {
    // The result is dropped: callers get 1 even when the banks could not be loaded.
    if (m_MusicEngine) LoadMusicBanks(name);
    return 1;
}

// m_MusicCueIndex is kept, so a later next-track request can start the same cue again.
int zeAudioManagerPlatform::StopMusic() {
    if (m_MusicEngine && m_SoundBank) StopCueIndex(m_MusicCueIndex);
    return 1;
}

// Raises a flag for UpdateMusic; several requests before one update count as one.
int zeAudioManagerPlatform::RequestNextTrack() {
    std::lock_guard lock(m_MusicLock);
    m_NextTrack = true;
    return 1;
}

int zeAudioManagerPlatform::ResumeMusic() {
    std::lock_guard lock(m_MusicLock);
    m_Resume = true;
    return 1;
}

int zeAudioManagerPlatform::PlayMusic(const std::wstring& cueName) {
    if (!m_MusicEngine || !m_SoundBank) return 1;
    // Cue names are narrow, at most 260 bytes.
    std::string narrow = sys::os::WideToUtf8(cueName);
    if (narrow.size() > 260) narrow.resize(260);
    // The old cue is stopped before its index is overwritten. If MakeCue refuses the new index,
    // PlayCue returns null and the music stays silent.
    StopCueIndex(m_MusicCueIndex);
    m_MusicCueIndex = m_SoundBank->FindCue(narrow);
    m_MusicCue = PlayCue(m_MusicCueIndex);
    return 1;
}

int zeAudioManagerPlatform::SetMusicVolume(float value) {
    m_MusicVolume = value;
    if (!m_SoundBank) return 1;
    // Changes the loaded bank's category, not the stream. ApplyVolume then reads the playing cue's
    // own category again, so a cue outside "Default" keeps its volume.
    if (auto* category = m_SoundBank->FindCategory("Default")) category->volume = value;
    if (m_MusicCue) ApplyVolume(*m_MusicCue);
    return 1;
}

}  // namespace Zelta::Audio
