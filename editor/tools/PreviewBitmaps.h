#pragma once
// Pictures the material and texture panes show: a scene texture's preview scaled to a square, and
// rows of 32-bit pixels as a bitmap.
#include <cstdint>
#include <span>

#include <wx/bitmap.h>

#include "sys/gfx/Image.h"

// A scene texture's preview (the handle a SceneTexture keeps, B, G, R, A bytes) scaled to
// size x size; an invalid bitmap without a picture.
wxBitmap TexturePreviewBitmap(const void* handle, int size);
// An image's top level (any format the image converts from) scaled to size x size; an invalid
// bitmap without pixels.
wxBitmap ImagePreviewBitmap(const sys::gfx::Image& image, int size);
// width x height pixels of B, G, R, A bytes, `pitch` bytes a row, the first row the top one.
wxBitmap RowsBitmap(std::span<const std::uint8_t> rows, int width, int height, int pitch);
