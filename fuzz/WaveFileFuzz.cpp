// The bytes of a wave file as a sound data reads them: either the one accepted layout with its
// samples, or a message and nothing; the samples never outgrow the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::Audio::zeWaveData wave;
    const wchar_t* message = Zelta::Audio::ReadWave(std::span<const std::uint8_t>(data, size), wave);
    if (wave.samples.size() > size) __builtin_trap();
    if (message && !wave.samples.empty()) __builtin_trap();
    if (!message && (wave.format.channels != 1 || wave.format.bitsPerSample != 16)) __builtin_trap();
    return 0;
}
