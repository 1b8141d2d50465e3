#pragma once
// Fonts shared between dialogs, by face, height and weight. Fonts are made only once a device is
// given, which nothing in the program does; text is measured without one.
#include <memory>
#include <string>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/gfx/FontRasterizer.h"

namespace Zelta {

struct D3DAppFontNode {
    std::wstring strFace;  // at most 259 characters
    std::int32_t nHeight = 0;
    std::int32_t nWeight = 0;

    // The face opened for measuring text (advance widths), on first use; null when no font can
    // be opened for the face and height.
    sys::gfx::FontRasterizer* GetMeasuringFont();

    std::unique_ptr<sys::gfx::FontRasterizer> pMeasuringFont;
    bool bMeasuringFontTried = false;
};

class D3DAppDialogResourceManager {
public:
    // The index of a matching node (face compared over the given face's length, ignoring case),
    // or of a new one; -1 when it cannot be added.
    std::int32_t AddFont(const std::wstring& face, std::int32_t height, std::int32_t weight);
    D3DAppFontNode* GetFontNode(std::int32_t index) const {
        return index >= 0 && std::size_t(index) < m_FontCache.size() ? m_FontCache[std::size_t(index)].get() : nullptr;
    }
    std::size_t FontCount() const { return m_FontCache.size(); }

    sys::gfx::IDevice* m_pDevice = nullptr;

private:
    std::vector<std::unique_ptr<D3DAppFontNode>> m_FontCache;
};

}  // namespace Zelta
