#pragma once
// The picture of a palette item, decoded through the engine's image reader into 32-bit B, G, R, A
// pixels. An item with image data is read as its format code says; one without, from its file by
// the extension its lower-cased path contains (".dds", then ".bmp", then ".tga"). Anything else,
// or bytes that are not an image of the named format, give no picture.
#include <cstdint>
#include <optional>
#include <string>

#include "sys/gfx/Image.h"

struct zeThumbnail;

// The library header's preview codes: 0 JPEG, 1 DDS, 2 BMP, 3 TGA (the writer's preview-type
// table numbers them so); none for any other code.
std::optional<sys::gfx::ImageFileFormat> PreviewCodeFormat(std::int32_t code);
// The format a picture path names; none for a path with no ".dds", ".bmp" or ".tga".
std::optional<sys::gfx::ImageFileFormat> PicturePathFormat(const std::wstring& path);

// The top level as A8R8G8B8; false when the item has no picture.
bool LoadThumbnailPicture(const zeThumbnail& item, sys::gfx::Image& out);
// The same from a path alone (the roll-up pages' palette ignores image data).
bool LoadPictureFile(const std::wstring& path, sys::gfx::Image& out);
// A compiled-in picture of type "Bitmaps" (a dialog's background); false when the program holds
// no such resource or it does not decode.
bool LoadBitmapResource(int id, sys::gfx::Image& out);
