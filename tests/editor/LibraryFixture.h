#pragma once
// Library item files for tests, written as the exporters write them: the file's version, then the
// library header through its one writer (the preview read from an image file), then the content.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/LibraryFile.h"
#include "sys/gfx/ImageIO.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"

namespace fixture {

// A solid image of the colour, encoded in the format.
inline std::vector<std::uint8_t> SolidImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                            sys::gfx::ImageFileFormat format, std::uint32_t size = 8) {
    sys::gfx::Image image;
    image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, size, size, 1, 1);
    auto& data = image.levels[0].data;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        data[i] = blue;
        data[i + 1] = green;
        data[i + 2] = red;
        data[i + 3] = 255;
    }
    std::vector<std::uint8_t> bytes;
    sys::gfx::ImageIO::Save(image, format, bytes);
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    sys::os::SaveFileAtomic(path, bytes);
}

// Writes `folder / name` with the header's name and description and, when `previewPath` names an
// image file (under the start folder), that preview; `padding` bytes of content follow.
inline void WriteLibraryItem(const std::filesystem::path& file, const std::u16string& name,
                             const std::u16string& description, const std::wstring& previewPath,
                             std::size_t padding = 16) {
    Zelta::ExportHeader header;
    std::copy_n(name.begin(), std::min(name.size(), header.name.size()), header.name.begin());
    std::copy_n(description.begin(), std::min(description.size(), header.description.size()),
                header.description.begin());
    header.previewPath = previewPath;
    sys::os::BinaryWriter writer;
    writer.WriteF32(Zelta::kLibraryFileVersion);
    Zelta::WriteLibraryHeader(writer, header, *Zelta::File::zeFileManager::GetInstance());
    writer.WriteZeros(padding);
    WriteBytes(file, writer.Take());
}

}  // namespace fixture
