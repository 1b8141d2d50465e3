/*
 * Keeps a small model of live buffer ids and per-channel attached and playing state, with one
 * ordered log of the calls it accepts. A mutating call first checks its channel or format, then
 * updates the model, and last appends to the log through Record, so the log holds the values after
 * validation and clamping. Calls turned away by those checks leave neither state nor log entry,
 * and asking whether a channel plays is not logged.
 */
#include "sys/sound/RecordingSoundDevice.h"

#include <algorithm>

namespace sys::sound {

// The constant 1 lets a caller log and answer in one return statement; it is also what the channel
// calls answer for an index out of range, so the result does not tell the two apart.
int RecordingSoundDevice::Record(std::string op, int channel, std::vector<double> values) {
    calls.push_back(Call{std::move(op), channel, std::move(values)});
    return 1;
}

// Returns copies, so the result stays valid after Clear or further recording.
std::vector<RecordingSoundDevice::Call> RecordingSoundDevice::Calls(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& call : calls)
        if (call.op == op) out.push_back(call);
    return out;
}

BufferId RecordingSoundDevice::CreateBuffer(const SampleFormat& format, std::span<const std::uint8_t> samples) {
    if (samples.empty() || (format.channels != 1 && format.channels != 2) || (format.bits != 8 && format.bits != 16))
        return 0;
    buffers.push_back(nextBuffer);
    // Logged before the increment below, so the entry carries the id that is returned: the first
    // buffer logs 1 and returns 1. A rejected format uses up no id.
    Record("CreateBuffer", -1, {double(nextBuffer), double(format.rate), double(samples.size())});
    return nextBuffer++;
}

void RecordingSoundDevice::DeleteBuffer(BufferId buffer) {
    std::erase(buffers, buffer);
    // Channels still holding the deleted id are detached and stopped, so none keeps a reference to
    // a dead buffer.
    for (int c = 0; c < kChannelCount; ++c)
        if (attached[c] == buffer) attached[c] = 0, playing[c] = false;
    Record("DeleteBuffer", -1, {double(buffer)});
}

int RecordingSoundDevice::AttachBuffer(int channel, BufferId buffer) {
    if (!IsChannel(channel)) return 1;
    // An id that was never created or is already deleted attaches as 0, and 0 is also what gets
    // logged: attaching 7 when only 1 and 2 live records 0.
    const bool live = std::find(buffers.begin(), buffers.end(), buffer) != buffers.end();
    attached[channel] = live ? buffer : 0;
    playing[channel] = false;
    return Record("AttachBuffer", channel, {double(attached[channel])});
}

int RecordingSoundDevice::StopChannel(int channel) {
    if (!IsChannel(channel)) return 1;
    playing[channel] = false;
    return Record("StopChannel", channel);
}

int RecordingSoundDevice::PlayChannel(int channel, bool loop) {
    if (!IsChannel(channel)) return 1;
    playing[channel] = true;
    return Record("PlayChannel", channel, {loop ? 1.0 : 0.0});
}

int RecordingSoundDevice::RewindChannel(int channel) {
    if (!IsChannel(channel)) return 1;
    return Record("RewindChannel", channel);
}

int RecordingSoundDevice::IsChannelPlaying(int channel) { return IsChannel(channel) && playing[channel] ? 1 : 0; }

int RecordingSoundDevice::SetChannelVolume(int channel, std::int32_t volume) {
    if (!IsChannel(channel)) return 1;
    // The log gets the clamped volume: 500 is recorded as 0 and -20000 as -10000.
    return Record("SetChannelVolume", channel, {double(ClampVolume(volume))});
}

int RecordingSoundDevice::SetChannelFrequency(int channel, std::int32_t frequency) {
    if (!IsChannel(channel)) return 1;
    // Clamped like the volume, so 50 is recorded as 100.
    return Record("SetChannelFrequency", channel, {double(ClampFrequency(frequency))});
}

int RecordingSoundDevice::SetChannelPosition(int channel, float x, float y, float z) {
    if (!IsChannel(channel)) return 1;
    return Record("SetChannelPosition", channel, {x, y, z});
}

int RecordingSoundDevice::SetChannelMinDistance(int channel, float distance) {
    if (!IsChannel(channel)) return 1;
    return Record("SetChannelMinDistance", channel, {distance});
}

int RecordingSoundDevice::SetChannelMaxDistance(int channel, float distance) {
    if (!IsChannel(channel)) return 1;
    return Record("SetChannelMaxDistance", channel, {distance});
}

int RecordingSoundDevice::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    return Record("SetListenerOrientation", -1, {fx, fy, fz, tx, ty, tz});
}

int RecordingSoundDevice::SetListenerPosition(float x, float y, float z) {
    return Record("SetListenerPosition", -1, {x, y, z});
}

int RecordingSoundDevice::CommitDeferred() { return Record("CommitDeferred", -1); }

}  // namespace sys::sound
