/*
 * Plays sample blocks on a fixed bank of OpenAL sources, one for each channel. The two Open
 * functions fill a State, and Start gives it a context and its sources before a device is built
 * around it. Playing, volume and pitch act at once, while 3-D settings wait in the State until
 * CommitDeferred sends them together. OpenAL works on whichever context is current, so methods
 * call MakeCurrent before they touch a source or buffer. The sample rate noted in CreateBuffer
 * passes to the channel in AttachBuffer, where SetChannelFrequency needs it.
 */
#include "sys/sound/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "sys/os/Result.h"

namespace sys::sound {
namespace {

// World units are feet: the speed of sound in feet per second, for the Doppler shift.
constexpr float kSpeedOfSoundFeet = 343.3f / 0.3048f;

// The cast checks nothing, so F must be the type that belongs to `name`. A missing function comes
// back null.
template <class F>
F Proc(ALCdevice* device, const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

struct Vec {
    float x, y, z;
};

}  // namespace

// Owns the device, the context and what was made in it. It may be destroyed half filled, which is
// how a failed opening cleans up.
struct OpenAlDevice::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    LPALDEFERUPDATESSOFT defer = nullptr;
    LPALPROCESSUPDATESSOFT process = nullptr;
    std::array<ALuint, kChannelCount> sources{};
    // Rate of the block attached to each channel, 0 when there is none.
    std::array<std::uint32_t, kChannelCount> sourceRates{};
    // Also the list of live buffers: an id without an entry is treated as unknown, and the
    // destructor deletes those still here.
    std::unordered_map<ALuint, std::uint32_t> bufferRates;
    // 3-D settings waiting for the commit.
    std::array<std::optional<Vec>, kChannelCount> position;
    // An empty optional means no change since the last commit.
    std::array<std::optional<float>, kChannelCount> minDistance, maxDistance;
    std::optional<std::array<float, 6>> orientation;
    std::optional<Vec> listener;

    // The order matters: a buffer cannot be deleted while a source holds it, the context must be
    // released before it is destroyed, and the device closes last.
    ~State() {
        if (context) {
            if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
            alSourceStopv(kChannelCount, sources.data());
            alDeleteSources(kChannelCount, sources.data());
            for (const auto& [buffer, rate] : bufferRates) alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {

// Expects `device` to be open already. On failure it returns null and the State, owned here, is
// destroyed with everything opened so far.
std::unique_ptr<OpenAlDevice::State> Start(std::unique_ptr<OpenAlDevice::State> state, const ALCint* attributes) {
    state->context = alcCreateContext(state->device, attributes);
    if (!state->context || !alcMakeContextCurrent(state->context)) return nullptr;
    // Extensions and their functions are looked up in the current context, so this has to follow
    // alcMakeContextCurrent.
    if (!alIsExtensionPresent("AL_SOFT_deferred_updates")) return nullptr;
    state->defer = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
    state->process = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    if (!state->defer || !state->process) return nullptr;
    // Drops any older error, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(kChannelCount, state->sources.data());
    if (alGetError() != AL_NO_ERROR) {
        state->sources.fill(0);
        return nullptr;
    }
    // With a rolloff of 1 the gain is reference / distance between the two limits: a reference of
    // 10 heard from 40 gives 10 / (10 + 30) = 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // About 1126.3; OpenAL's default of 343.3 is meant for metres.
    alSpeedOfSound(kSpeedOfSoundFeet);
    for (ALuint source : state->sources) {
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
    }
    ALCint rate = 0;
    // Asked only now, as creating the context can change the rate of the device.
    alcGetIntegerv(state->device, ALC_FREQUENCY, 1, &rate);
    state->rate = rate;
    return state;
}

}  // namespace

OpenAlDevice::OpenAlDevice(std::unique_ptr<State> state) : m_State(std::move(state)) {}
OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenDefault() {
    auto state = std::make_unique<State>();
    state->device = alcOpenDevice(nullptr);
    if (!state->device) return nullptr;
    const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    state = Start(std::move(state), attributes);
    if (!state) return nullptr;
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int rate) {
    // Asked without a device, since the loopback functions are needed to open one.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = Proc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto state = std::make_unique<State>();
    state->render = Proc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (!open || !state->render) return nullptr;
    state->device = open(nullptr);
    if (!state->device) return nullptr;
    state->loopback = true;
    // A loopback device has no output to take a format from, so the context must be told.
    // RenderSamples relies on this layout: 16-bit, two samples a frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    state = Start(std::move(state), attributes);
    if (!state) return nullptr;
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

// The current context is shared by the whole process, so another device may have replaced this one
// since the last call.
void OpenAlDevice::MakeCurrent() {
    if (alcGetCurrentContext() != m_State->context) alcMakeContextCurrent(m_State->context);
}

int OpenAlDevice::GetRate() const { return m_State->rate; }

// `out` needs room for 2 * frames samples: 441 frames are 882 samples, 10 ms at 44100. Playback on
// a loopback device advances only by what is rendered.
bool OpenAlDevice::RenderSamples(std::int16_t* out, int frames) {
    if (!m_State->loopback || frames <= 0) return false;
    MakeCurrent();
    m_State->render(m_State->device, out, frames);
    return true;
}

// Returns 0 for a layout other than 8 or 16 bits in mono or stereo, a zero rate, less than one
// frame, too many bytes, or an OpenAL error.
BufferId OpenAlDevice::CreateBuffer(const SampleFormat& format, std::span<const std::uint8_t> samples) {
    ALenum layout = 0;
    if (format.channels == 1 && format.bits == 8) layout = AL_FORMAT_MONO8;
    if (format.channels == 1 && format.bits == 16) layout = AL_FORMAT_MONO16;
    if (format.channels == 2 && format.bits == 8) layout = AL_FORMAT_STEREO8;
    if (format.channels == 2 && format.bits == 16) layout = AL_FORMAT_STEREO16;
    // 16-bit stereo gives 2 * 2 = 4, so 1002 bytes are cut to 1000 below. Zero channels would give
    // 0, but `layout` is 0 then too and the function returns before dividing by it.
    const std::size_t frameBytes = std::size_t{format.channels} * (format.bits / 8u);
    if (!layout || format.rate == 0 || samples.size() < frameBytes ||
        samples.size() > static_cast<std::size_t>(INT32_MAX))
        return 0;
    MakeCurrent();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Whole frames only: OpenAL refuses a block that ends inside one.
    const auto bytes = static_cast<ALsizei>(samples.size() - samples.size() % frameBytes);
    // OpenAL copies the samples, so the caller's memory is free again afterwards.
    alBufferData(buffer, layout, samples.data(), bytes, static_cast<ALsizei>(format.rate));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    m_State->bufferRates[buffer] = format.rate;
    return buffer;
}

// Ids not in `bufferRates`, such as 0 or one already deleted, are ignored.
void OpenAlDevice::DeleteBuffer(BufferId buffer) {
    auto found = m_State->bufferRates.find(buffer);
    if (found == m_State->bufferRates.end()) return;
    MakeCurrent();
    // A source still holding the buffer would make the deletion fail.
    for (int c = 0; c < kChannelCount; ++c) {
        ALint attached = 0;
        alGetSourcei(m_State->sources[c], AL_BUFFER, &attached);
        if (static_cast<ALuint>(attached) == buffer) {
            alSourceStop(m_State->sources[c]);
            alSourcei(m_State->sources[c], AL_BUFFER, 0);
            // Keeps SetChannelFrequency from using the rate of a block that is gone.
            m_State->sourceRates[c] = 0;
        }
    }
    alDeleteBuffers(1, &buffer);
    m_State->bufferRates.erase(found);
}

// An unknown id leaves the channel empty. Volume, position and distances carry over from the
// previous sound; pitch does not.
int OpenAlDevice::AttachBuffer(int channel, BufferId buffer) {
    if (!IsChannel(channel)) return 1;
    MakeCurrent();
    const ALuint source = m_State->sources[channel];
    // OpenAL refuses to change the buffer of a playing or paused source.
    alSourceStop(source);
    auto found = m_State->bufferRates.find(buffer);
    const bool known = found != m_State->bufferRates.end();
    alSourcei(source, AL_BUFFER, known ? static_cast<ALint>(buffer) : 0);
    m_State->sourceRates[channel] = known ? found->second : 0;
    alSourcef(source, AL_PITCH, 1.0f);
    return 1;
}

// Pauses instead of stopping, so that PlayChannel goes on from the same place. Starting over takes
// RewindChannel as well.
int OpenAlDevice::StopChannel(int channel) {
    if (!IsChannel(channel)) return 1;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(m_State->sources[channel], AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(m_State->sources[channel]);
    return 1;
}

int OpenAlDevice::PlayChannel(int channel, bool loop) {
    if (!IsChannel(channel)) return 1;
    MakeCurrent();
    const ALuint source = m_State->sources[channel];
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // alSourcePlay would restart a source that is already playing; here such a call changes only
    // the looping.
    if (state != AL_PLAYING) alSourcePlay(source);
    return 1;
}

// A playing channel carries on from its first sample without a stop.
int OpenAlDevice::RewindChannel(int channel) {
    if (!IsChannel(channel)) return 1;
    MakeCurrent();
    const ALuint source = m_State->sources[channel];
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED)
        alSourceRewind(source);  // back to the start, still not playing
    else
        alSourcei(source, AL_SAMPLE_OFFSET, 0);
    return 1;
}

int OpenAlDevice::IsChannelPlaying(int channel) {
    if (!IsChannel(channel)) return 0;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(m_State->sources[channel], AL_SOURCE_STATE, &state);
    // A paused channel counts as not playing, just like one that has run out.
    return state == AL_PLAYING ? 1 : 0;
}

int OpenAlDevice::SetChannelVolume(int channel, std::int32_t volume) {
    if (!IsChannel(channel)) return 1;
    MakeCurrent();
    alSourcef(m_State->sources[channel], AL_GAIN, VolumeToGain(volume));
    return 1;
}

// Pitch is the wanted rate over the block's own: 44100 on a block of 22050 gives 2.0, if
// ClampFrequency lets it through. Call it after AttachBuffer, which sets the pitch back to 1;
// without a block it does nothing, which also avoids a division by zero.
int OpenAlDevice::SetChannelFrequency(int channel, std::int32_t frequency) {
    if (!IsChannel(channel)) return 1;
    const std::uint32_t rate = m_State->sourceRates[channel];
    if (rate == 0) return 1;
    MakeCurrent();
    alSourcef(m_State->sources[channel], AL_PITCH,
              static_cast<float>(ClampFrequency(frequency)) / static_cast<float>(rate));
    return 1;
}

// Kept in engine space until the commit, which negates z. A second call before then replaces the
// first.
int OpenAlDevice::SetChannelPosition(int channel, float x, float y, float z) {
    if (IsChannel(channel)) m_State->position[channel] = Vec{x, y, z};
    return 1;
}

int OpenAlDevice::SetChannelMinDistance(int channel, float distance) {
    if (IsChannel(channel)) m_State->minDistance[channel] = distance;
    return 1;
}

int OpenAlDevice::SetChannelMaxDistance(int channel, float distance) {
    if (IsChannel(channel)) m_State->maxDistance[channel] = distance;
    return 1;
}

int OpenAlDevice::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    // Unlike the positions, z is negated here already and the commit passes the six values on as
    // they are. Forward (0, 0, 1) becomes (0, 0, -1), the way an OpenAL listener faces by default.
    m_State->orientation = std::array<float, 6>{fx, fy, -fz, tx, ty, -tz};
    return 1;
}

int OpenAlDevice::SetListenerPosition(float x, float y, float z) {
    m_State->listener = Vec{x, y, z};
    return 1;
}

// Sends only what was set since the last commit. A minimum distance of -5 becomes 5 and 0 becomes
// 0.001.
int OpenAlDevice::CommitDeferred() {
    MakeCurrent();
    State& s = *m_State;
    // Applied together, so the mixer never hears half a frame's settings.
    s.defer();
    for (int c = 0; c < kChannelCount; ++c) {
        const ALuint source = s.sources[c];
        if (s.position[c]) alSource3f(source, AL_POSITION, s.position[c]->x, s.position[c]->y, -s.position[c]->z);
        // OpenAL wants positive, finite distances.
        if (s.minDistance[c] && std::isfinite(*s.minDistance[c]))
            alSourcef(source, AL_REFERENCE_DISTANCE, std::max(std::fabs(*s.minDistance[c]), 1e-3f));
        if (s.maxDistance[c] && std::isfinite(*s.maxDistance[c]))
            alSourcef(source, AL_MAX_DISTANCE, std::fabs(*s.maxDistance[c]));
        // Cleared even when a distance was not finite: that value is dropped and the source keeps
        // its earlier one.
        s.position[c].reset();
        s.minDistance[c].reset();
        s.maxDistance[c].reset();
    }
    if (s.orientation) alListenerfv(AL_ORIENTATION, s.orientation->data());
    if (s.listener) alListener3f(AL_POSITION, s.listener->x, s.listener->y, -s.listener->z);
    s.orientation.reset();
    s.listener.reset();
    // Ends the deferral; until then the changes above stay pending.
    s.process();
    return 1;
}

// Makes a source beyond the channels' own and deletes it again. Nothing is reserved, so OpenMusic
// can still fail later.
std::int32_t OpenAlDevice::StartMusic() {
    MakeCurrent();
    alGetError();
    ALuint probe = 0;
    alGenSources(1, &probe);
    if (alGetError() != AL_NO_ERROR) return E_FAIL;
    alDeleteSources(1, &probe);
    return S_OK;
}

}  // namespace sys::sound
