// The environment-file decoder on arbitrary bytes: a file decodes whole or not at all, carries
// exactly the sky textures of its mode, inside the input, and what a load makes of it keeps the
// names of the slots the file does not carry; the record writes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/project/EnvironmentFile.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Zelta::EnvironmentFile file;
    file.record.time = 77;
    if (!Zelta::DecodeEnvironmentFile(input, file)) {
        if (!file.skyFiles.empty() || file.record.time != 77) __builtin_trap();
        return 0;
    }
    const std::span<const std::size_t> slots = Zelta::SkyTextureSlots(file.record.skyMode);
    if (file.skyFiles.size() != slots.size()) __builtin_trap();
    for (const auto& sky : file.skyFiles)
        if (!sky.empty() && (sky.data() < data || sky.data() + sky.size() > data + size)) __builtin_trap();

    Zelta::EnvironmentRecord current{};
    for (auto& slot : current.textureSlots) slot[0] = u'k';
    const Zelta::EnvironmentRecord loaded = Zelta::EnvironmentFromFile(file, current);
    for (std::size_t slot = 0; slot < Zelta::EnvironmentRecord::kSlotCount; ++slot) {
        bool carried = slot == 1;
        for (std::size_t s : slots) carried = carried || s == slot;
        const auto& expected = carried ? file.record.textureSlots[slot] : current.textureSlots[slot];
        if (std::memcmp(loaded.textureSlots[slot], expected, sizeof expected) != 0) __builtin_trap();
    }

    sys::os::BinaryWriter writer;
    file.record.Write(writer);
    sys::os::BinaryReader reader(writer.Bytes());
    Zelta::EnvironmentRecord again{};
    if (!again.Read(reader) || !reader.AtEnd()) __builtin_trap();
    sys::os::BinaryWriter second;
    again.Write(second);
    if (second.Bytes() != writer.Bytes()) __builtin_trap();
    return 0;
}
