/*
 * Makes square preview bitmaps by passing pixels down a chain: the texture handle is opened to its
 * image, the image is brought to 32-bit pixels, and the rows are copied into a bitmap that is then
 * scaled. A failure at any stage comes back as an invalid bitmap.
 */
#include "editor/tools/PreviewBitmaps.h"

#include <wx/image.h>

#include "editor/TexturePreviews.h"

wxBitmap TexturePreviewBitmap(const void* handle, int size) {
    // The cast checks nothing, so the handle must be null or point to a TexturePreview.
    const auto* preview = static_cast<const TexturePreview*>(handle);
    if (!preview || preview->image.levels.empty()) return {};
    return ImagePreviewBitmap(preview->image, size);
}

wxBitmap ImagePreviewBitmap(const sys::gfx::Image& image, int size) {
    if (image.levels.empty()) return {};
    // Declared out here because bgra may point to it until the rows have been read.
    sys::gfx::Image converted;
    const sys::gfx::Image* bgra = &image;
    // These two formats differ only in the fourth byte, which RowsBitmap ignores, so they need no
    // conversion.
    if (image.format != sys::gfx::D3DFMT_A8R8G8B8 && image.format != sys::gfx::D3DFMT_X8R8G8B8) {
        if (!image.ConvertTo(sys::gfx::D3DFMT_A8R8G8B8, converted) || converted.levels.empty()) return {};
        bgra = &converted;
    }
    const int width = static_cast<int>(bgra->levels[0].width), height = static_cast<int>(bgra->levels[0].height);
    const wxBitmap picture = RowsBitmap(bgra->levels[0].data, width, height, width * 4);
    if (!picture.IsOk()) return {};
    // Width and height are scaled separately, so a picture that is not square is stretched.
    return wxBitmap(picture.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_BILINEAR));
}

wxBitmap RowsBitmap(std::span<const std::uint8_t> rows, int width, int height, int pitch) {
    // The last row needs only its pixels, not the full pitch: width 2, height 3 and pitch 16 need
    // 2 * 16 + 8 = 40 bytes.
    if (width <= 0 || height <= 0 || pitch < width * 4 ||
        rows.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height - 1) +
                          static_cast<std::size_t>(width) * 4)
        return {};
    wxImage picture(width, height);
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        for (int x = 0; x < width; ++x, rgb += 3) {
            // wxImage wants R, G, B, so the first and third bytes change places and the fourth is
            // dropped.
            rgb[0] = row[x * 4 + 2];
            rgb[1] = row[x * 4 + 1];
            rgb[2] = row[x * 4 + 0];
        }
    }
    return wxBitmap(picture);
}
