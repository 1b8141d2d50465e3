// The bytes of a music bank, read both as a wave bank and as a sound bank: a whole bank or
// nothing, and no wave larger than the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/MusicBanks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Zelta::Audio::zeWaveBank waves;
    if (Zelta::Audio::ReadWaveBank(bytes, waves)) {
        std::size_t total = 0;
        for (const auto& wave : waves.waves) total += wave.name.size() + wave.file.size();
        if (total > size) __builtin_trap();
    } else if (!waves.waves.empty()) {
        __builtin_trap();
    }
    Zelta::Audio::zeSoundBank sounds;
    if (Zelta::Audio::ReadSoundBank(bytes, sounds)) {
        for (const auto& cue : sounds.cues)
            if (cue.waves.empty() || !sounds.FindCategory(cue.category)) __builtin_trap();
    } else if (!sounds.cues.empty() || !sounds.categories.empty()) {
        __builtin_trap();
    }
    return 0;
}
