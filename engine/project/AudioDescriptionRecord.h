#pragma once
// One of the scene's audio elements: the 800-byte record park files store whole. The audio tool
// names three fields (the name, the flags and the wave file's path, which is also the name of the
// engine sound the project makes for it); every other byte is carried as it was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/project/RawRecord.h"

namespace Zelta {

struct AudioDescriptionRecord : RawRecord<800> {
    static constexpr std::size_t kNameOffset = 0;
    static constexpr std::size_t kNameUnits = 50;  // 49 characters and the terminator
    static constexpr std::size_t kAudioFlagsOffset = 204;
    static constexpr std::size_t kSourcePathOffset = 288;
    static constexpr std::size_t kSourcePathUnits = 256;  // 255 characters and the terminator

    std::wstring GetName() const;
    // Cut to 49 characters.
    void SetName(const std::wstring& name);
    std::int32_t GetAudioFlags() const;
    void SetAudioFlags(std::int32_t flags);
    std::wstring GetSourcePath() const;
    // Whether the path fits the field whole (at most 255 UTF-16 units).
    static bool FitsSourcePath(const std::wstring& path);
    // Cut to 255 units.
    void SetSourcePath(const std::wstring& path);
};

static_assert(sizeof(AudioDescriptionRecord) == 800);

}  // namespace Zelta
