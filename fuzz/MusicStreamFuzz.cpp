// Music from any bytes: refused, or decoded without reading outside them, one or two channels, and
// never more frames than asked for. Decoding stops after a bounded number of frames.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sys/sound/MusicDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    sys::sound::MusicDecoder music(std::span(data, size));
    if (!music.Ready()) return 0;
    if (music.Channels() < 1 || music.Channels() > 2 || music.SampleRate() <= 0) __builtin_trap();
    std::vector<std::int16_t> samples;
    constexpr std::int64_t kFrames = 4096;
    for (int pass = 0; pass < 2; ++pass) {
        for (int block = 0; block < 64; ++block) {
            const std::int64_t frames = music.Read(samples, kFrames);
            if (frames < 0 || frames > kFrames) __builtin_trap();
            if (frames == 0) break;
        }
        music.Rewind();
    }
    return 0;
}
