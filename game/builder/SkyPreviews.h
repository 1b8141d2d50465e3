#pragma once
// The environment pane's sky slot pictures: each slot's image (a file, or bytes an environment
// file embedded) becomes a device texture drawn scaled into a kSize x kSize target once per load
// and read back as rows, which the pane shows. A slot whose image cannot be read has no picture.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/builder/OffscreenTarget.h"
#include "sys/os/Result.h"

namespace sys::gfx {
class Image;
}

class zeSkyPreviews {
public:
    static constexpr std::int32_t kSlotCount = 7;
    static constexpr std::int32_t kSize = 220;

    // The slot's picture from the file `path` (a stored path under the start folder), or from
    // `data` when it is not empty. 1 when the slot has a picture afterwards.
    int Load(std::int32_t slot, const std::wstring& path, std::span<const std::uint8_t> data = {});
    // kSize x kSize B, G, R, A pixels, top row first; empty without a picture.
    const std::vector<std::uint32_t>& GetRows(std::int32_t slot) const;
    // A ".dds" path is read as DDS; a ".tga" one that cannot be read falls back to the same path
    // with ".dds"; anything else as it is. Nonzero failure when no image could be read.
    static HRESULT LoadSkyImage(const std::wstring& path, sys::gfx::Image& image);

private:
    int Draw(const sys::gfx::Image& image, std::vector<std::uint32_t>& rows);

    std::array<std::vector<std::uint32_t>, kSlotCount> m_Rows;
    zeOffscreenTarget m_Target;
};
