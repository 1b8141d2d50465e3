#pragma once
// One texture entry of a scene, stored whole (620 bytes) in park and object files: the path of
// the texture and what the texture pane shows of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct SceneTexture {
    static constexpr std::size_t kStoredSize = 620;
    static constexpr std::size_t kPathUnits = 256;
    static constexpr std::size_t kReservedSize = 80;  // bytes 540 … 619

    std::wstring m_Path;          // 0: lower-cased, relative to the start folder
    float m_ScaleU = 0.0f;        // 512
    float m_ScaleV = 0.0f;        // 516
    std::int32_t m_Animated = 0;  // 520: 1 picks the "Anim Snap" billboard shaders
    // 524: the preview bitmap, an opaque handle of the texture-preview callbacks, released through
    // them; run time only, stored as zero.
    void* m_Preview = nullptr;
    std::int32_t m_Width = 0;   // 528: of the image, filled with the preview
    std::int32_t m_Height = 0;  // 532
    // 536: 1 for a texture outside the program's own folders (embedded by exports); after a park
    // load, the size of the embedded file.
    std::int32_t m_Custom = 0;
    std::array<std::uint8_t, kReservedSize> m_Reserved{};  // 540

    // False (and the entry unchanged) when fewer than 620 bytes are left. The stored preview slot
    // is never read; the entry keeps its own handle (a new entry has none).
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
