// The material-file decoder on arbitrary bytes: a file decodes whole or not at all, its embedded
// files lie inside the input and its texture indices name its own textures or none.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/project/MaterialFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Zelta::MaterialFile file;
    file.material.m_Name = L"untouched";
    if (!Zelta::DecodeMaterialFile(input, file)) {
        if (!file.textures.empty() || file.material.m_Name != L"untouched") __builtin_trap();
        return 0;
    }
    const auto count = static_cast<std::int32_t>(file.textures.size());
    for (const Zelta::MaterialFileTexture& texture : file.textures)
        if (!texture.data.empty() &&
            (texture.data.data() < data || texture.data.data() + texture.data.size() > data + size))
            __builtin_trap();
    for (std::int32_t index : file.material.m_Textures)
        if (index < -1 || index >= count) __builtin_trap();
    if (file.material.m_Material != nullptr) __builtin_trap();
    return 0;
}
