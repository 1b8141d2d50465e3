/*
 * Holds the steps the library file codecs share: writing, skipping and decoding the common header,
 * embedding texture files as a length followed by bytes, and moving whole files through the file
 * manager. WriteLibraryHeader and SkipLibraryHeader have to agree on the layout, as do
 * WriteEmbeddedFile and ReadEmbeddedFile. ReadLibraryHeader takes a separate path: it opens the
 * file itself and reads only as far as the preview's end. The rest hands loaded textures to the
 * scene and makes numbered names for renames.
 */
#include "engine/project/LibraryFile.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "engine/core/FileManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

// Embedded files and preview images: anything larger is not a texture and is not embedded.
constexpr std::uint64_t kMaxEmbeddedBytes = std::uint64_t(1) << 30;

bool ReadQuietly(zeIFileManager& files, const std::wstring& path, std::vector<std::uint8_t>& bytes) {
    if (path.empty()) return false;
    return files.ReadWholeFile(path, kMaxEmbeddedBytes, bytes) == zeReadResult::Read;
}

// The length is stored as an int32, so callers first make sure the size fits; a larger one would
// be stored as a wrong length.
void WriteFileBlock(sys::os::BinaryWriter& writer, const std::vector<std::uint8_t>& bytes) {
    writer.WriteI32(static_cast<std::int32_t>(bytes.size()));
    writer.WriteBytes(bytes.data(), bytes.size());
}

}  // namespace

// The extension is searched for anywhere in the text, not just at its end: "sky.jpg.dds" gives 0,
// because ".jpg" is tested first.
std::int32_t PreviewImageType(const std::wstring& imagePath) {
    const std::wstring lower = sys::os::AsciiLower(std::wstring_view(imagePath).substr(0, 256));
    if (lower.find(L".jpg") != std::wstring::npos) return 0;
    if (lower.find(L".dds") != std::wstring::npos) return 1;
    if (lower.find(L".bmp") != std::wstring::npos) return 2;
    if (lower.find(L".tga") != std::wstring::npos) return 3;
    return 0;
}

// The two text arrays are written raw at their full size, which has to come to 512 and 2048 bytes,
// since the readers step over exactly that much.
void WriteLibraryHeader(sys::os::BinaryWriter& writer, const ExportHeader& header, zeIFileManager& files) {
    writer.WriteBytes(header.name.data(), header.name.size() * sizeof(char16_t));
    writer.WriteBytes(header.description.data(), header.description.size() * sizeof(char16_t));
    std::vector<std::uint8_t> image;
    if (!ReadQuietly(files, header.previewPath, image) || image.size() > std::numeric_limits<std::int32_t>::max()) {
        writer.WriteI32(0);
        writer.WriteI32(0);
        return;
    }
    writer.WriteI32(PreviewImageType(header.previewPath));
    WriteFileBlock(writer, image);
}

bool SkipLibraryHeader(sys::os::BinaryReader& reader) {
    std::int32_t type = 0;
    std::int32_t length = 0;
    if (!reader.Skip(512 + 2048) || !reader.ReadI32(type) || !reader.ReadI32(length)) return false;
    // Tested before the cast below, which would turn a negative length into a huge skip.
    if (length < 0) {
        reader.Fail();
        return false;
    }
    return reader.Skip(static_cast<std::size_t>(length));
}

LibraryHeaderRead DecodeLibraryHeader(std::span<const std::uint8_t> bytes, LibraryHeader& header,
                                      std::size_t& previewEnd) {
    header = {};
    previewEnd = 0;
    constexpr std::size_t kFixed = 4 + kLibraryHeaderFixedSize;
    if (bytes.size() < kFixed) return LibraryHeaderRead::Short;
    // The reader is limited to the 2572 fixed bytes, which the size check has shown to be present.
    // The reads below add up to exactly that (4 + 512 + 2048 + 4 + 4), so their results need no
    // test.
    sys::os::BinaryReader reader(bytes.data(), kFixed);
    std::int32_t length = 0;
    reader.Skip(4);
    reader.ReadUtf16Field(256, header.name);
    reader.ReadUtf16Field(1024, header.description);
    reader.ReadI32(header.imageType);
    reader.ReadI32(length);
    if (length <= 0 || length > kMaxPreviewBytes) return LibraryHeaderRead::Read;
    // Example: a length of 1000 gives 2572 + 1000 = 3572. With only the fixed part in `bytes` the
    // image stays empty, and the caller learns from this value how far to read.
    previewEnd = kFixed + static_cast<std::size_t>(length);
    if (bytes.size() >= previewEnd) header.image.assign(bytes.begin() + kFixed, bytes.begin() + previewEnd);
    return LibraryHeaderRead::Read;
}

LibraryHeaderRead ReadLibraryHeader(const std::filesystem::path& path, LibraryHeader& header) {
    header = {};
    // Through the one check of what is opened: a named pipe or a device is refused at once.
    const sys::os::OpenedFile opened = sys::os::OpenRegularFile(path);
    if (opened.fd < 0) {
        sys::os::ReportIfNotRegular(opened);
        return LibraryHeaderRead::CannotOpen;
    }
    // A file smaller than the fixed part gives a smaller buffer, which the decoder then reports as
    // Short.
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(opened.size, 4 + kLibraryHeaderFixedSize));
    std::size_t previewEnd = 0;
    LibraryHeaderRead result = LibraryHeaderRead::Short;
    if (sys::os::ReadFully(opened.fd, head)) {
        result = DecodeLibraryHeader(head, header, previewEnd);
        // The file's size bounds the preview before anything is allocated for it.
        if (result == LibraryHeaderRead::Read && previewEnd > head.size() && previewEnd <= opened.size) {
            // The second read continues in the file where the first stopped and fills the buffer
            // behind the fixed part; the whole is then decoded again. If that read fails, the name
            // and description from the first pass stand and the result is still Read, without a
            // preview.
            const std::size_t fixed = head.size();
            head.resize(previewEnd);
            if (sys::os::ReadFully(opened.fd, std::span(head).subspan(fixed)))
                DecodeLibraryHeader(head, header, previewEnd);
        }
    }
    ::close(opened.fd);
    return result;
}

// The entry joins the scene even when another has the same path; only the engine texture is
// shared. That texture is looked up or created before the preview callback runs.
void AppendLoadedTexture(SceneRecord& scene, SceneTexture* entry, std::span<const std::uint8_t> embedded) {
    scene.textures.push_back(entry);
    zeIMaterialManager* materials = GetMaterialManager();
    if (materials && !materials->FindTexture(entry->m_Path))
        materials->CreateTextureFromFile(entry->m_Path, entry->m_Path, -1, embedded.empty() ? nullptr : embedded.data(),
                                         static_cast<std::uint32_t>(embedded.size()), 0, nullptr);
    if (embedded.empty()) {
        g_TexturePreviewCallbacks.fromFile(entry);
    } else {
        // This lives on the stack, so its address is valid only during the callback.
        const EmbeddedTextureData data{embedded.data(), embedded.size(), entry};
        g_TexturePreviewCallbacks.fromData(&data);
    }
}

namespace {
// Both counters are raised before use, so starting at 1 makes the first number given 2.
std::int32_t s_MeshRenameCounter = 1;
std::int32_t s_EmitterRenameCounter = 1;
}  // namespace

std::int32_t NextMeshRenameNumber() { return ++s_MeshRenameCounter; }
std::int32_t NextEmitterRenameNumber() { return ++s_EmitterRenameCounter; }

std::wstring NumberedName(const std::wstring& base, std::int32_t number, std::size_t fieldUnits) {
    const std::wstring suffix = L" " + std::to_wstring(number);
    // Example: a 60-letter base, number 12 and a field of 50 units leave 50 - 1 - 3 = 46 letters,
    // so name and terminator fill the field exactly. The comparison keeps the unsigned subtraction
    // from wrapping; without room, the suffix is returned alone.
    const std::size_t room = fieldUnits > suffix.size() + 1 ? fieldUnits - 1 - suffix.size() : 0;
    return base.substr(0, room) + suffix;
}

void WriteEmbeddedFile(sys::os::BinaryWriter& writer, const std::wstring& path, bool embed, zeIFileManager& files) {
    std::vector<std::uint8_t> bytes;
    if (embed && !path.empty() && !ReadQuietly(files, path, bytes)) {
        const std::wstring dds = sys::os::DdsSibling(path);
        // When the sibling is the path itself, a second try would only repeat the failed read.
        if (dds != path) ReadQuietly(files, dds, bytes);
    }
    if (bytes.size() > std::numeric_limits<std::int32_t>::max()) bytes.clear();
    WriteFileBlock(writer, bytes);
}

bool ReadEmbeddedFile(sys::os::BinaryReader& reader, std::span<const std::uint8_t>& bytes) {
    std::int32_t length = 0;
    if (!reader.ReadI32(length)) return false;
    // The length is checked against what is left before the span is taken, so a damaged length
    // cannot reach past the input.
    if (length < 0 || static_cast<std::size_t>(length) > reader.Remaining()) {
        reader.Fail();
        return false;
    }
    bytes = reader.ReadSpan(static_cast<std::size_t>(length));
    return reader.Ok();
}

// Whether Open worked is judged by the handle alone. Close can fail as well, so success is
// reported only after it returns 1.
std::uint32_t SaveLibraryFile(zeIFileManager& files, const std::wstring& path, std::span<const std::uint8_t> bytes) {
    zeFileHandle handle = nullptr;
    files.Open(path, &handle, false, nullptr);
    if (!handle) return kLibraryFileFailed;
    if (!bytes.empty() && files.Write(handle, bytes.data(), bytes.size()) != 1) {
        files.Discard(handle);
        return kLibraryFileFailed;
    }
    return files.Close(handle) == 1 ? 0u : kLibraryFileFailed;
}

bool ReadLibraryFile(zeIFileManager& files, const std::wstring& path, std::vector<std::uint8_t>& bytes,
                     std::uint64_t maxBytes) {
    return files.ReadWholeFile(path, maxBytes, bytes) == zeReadResult::Read;
}

}  // namespace Zelta
