#pragma once
// What every exchange file of the libraries shares with park files: the library header (name,
// description, preview image) at its head, texture files embedded after their entries, and the
// one way such a file is written: built in memory, then put in place whole or not at all.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeIFileManager;
struct ExportHeader;
struct SceneRecord;
struct SceneTexture;

inline constexpr std::uint32_t kLibraryFileFailed = 0x80004005u;  // E_FAIL
inline constexpr float kLibraryFileVersion = 2.0f;
// Bytes of the header before the preview image: name, description, type, length.
inline constexpr std::size_t kLibraryHeaderFixedSize = 512 + 2048 + 4 + 4;

// 0 ".jpg", 1 ".dds", 2 ".bmp", 3 ".tga", tested in that order on the lower-cased path (its
// first 256 characters); 0 for anything else.
std::int32_t PreviewImageType(const std::wstring& imagePath);

// Name, description, preview type, length and image bytes. An image that cannot be read is
// written as type 0 and length 0, so the file stays readable.
void WriteLibraryHeader(sys::os::BinaryWriter& writer, const ExportHeader& header, zeIFileManager& files);

// Reads past the header; false (and the reader failed) when it is short or its image length is
// negative or beyond the input.
bool SkipLibraryHeader(sys::os::BinaryReader& reader);

// What a library pane shows of an item file: the header's name and description and its preview.
struct LibraryHeader {
    std::wstring name;
    std::wstring description;
    std::int32_t imageType = 0;
    std::vector<std::uint8_t> image;  // empty when the header holds none
};
enum class LibraryHeaderRead { Read, CannotOpen, Short };
// Previews larger than this are not thumbnails and are not read.
inline constexpr std::int32_t kMaxPreviewBytes = 64 << 20;
// Reads the header at the start of a library file (its leading 32-bit value, then the fields
// above) and nothing more. A preview length that is negative, runs past the end of the file or
// exceeds kMaxPreviewBytes gives no preview; the header still counts as read. Names without a
// terminator end at their field.
LibraryHeaderRead ReadLibraryHeader(const std::filesystem::path& path, LibraryHeader& header);
// The same from a file's first bytes: Short when they end before the fixed part; the preview is
// taken when `bytes` hold it whole. `previewEnd` gets where a preview the header gives ends (0 for
// none), so a reader of the file knows how much more to read.
LibraryHeaderRead DecodeLibraryHeader(std::span<const std::uint8_t> bytes, LibraryHeader& header,
                                      std::size_t& previewEnd);

// A texture file embedded after its entry: length and bytes when `embed` is set, else length 0.
// A path that cannot be read is retried with the extension ".dds"; neither (or no path) gives
// length 0.
void WriteEmbeddedFile(sys::os::BinaryWriter& writer, const std::wstring& path, bool embed, zeIFileManager& files);

// Length and bytes of an embedded file; false (the reader failed) for a negative length or one
// beyond the input. `bytes` views the input.
bool ReadEmbeddedFile(sys::os::BinaryReader& reader, std::span<const std::uint8_t>& bytes);

// Writes the bytes through a file-manager write handle and puts the file in place. Any failure
// discards the handle: the previous file stays and no temporary file is left. 0 or E_FAIL.
std::uint32_t SaveLibraryFile(zeIFileManager& files, const std::wstring& path, std::span<const std::uint8_t> bytes);

// The one whole-file read of a library file; false (nothing read) when it cannot be read or is
// larger than `maxBytes`.
bool ReadLibraryFile(zeIFileManager& files, const std::wstring& path, std::vector<std::uint8_t>& bytes,
                     std::uint64_t maxBytes = std::uint64_t(1) << 31);

// Appends a texture entry read from an exchange file to the scene (which takes it), makes its
// engine texture unless the material manager has one of that path, from the embedded bytes or else
// from the file, and hands it to the editor's texture previews.
void AppendLoadedTexture(SceneRecord& scene, SceneTexture* entry, std::span<const std::uint8_t> embedded);

// The numbers "Auto Rename" appends, from 2 on, as long as the program runs: one counter for
// mesh descriptions (shared with material renames) and one for emitters.
std::int32_t NextMeshRenameNumber();
std::int32_t NextEmitterRenameNumber();
// `base` followed by " <number>", the base cut so that the whole fits a field of `fieldUnits`
// units with its terminator.
std::wstring NumberedName(const std::wstring& base, std::int32_t number, std::size_t fieldUnits);

}  // namespace Zelta
