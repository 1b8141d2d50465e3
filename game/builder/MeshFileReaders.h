#pragma once
// Readers of the two scenery text files, from a byte span: mesh lists (".ml": ten fields per
// record, name, model, diffuse texture, normal map, position, angles) and instance files (".mi":
// nine numbers per record, position, angles, scale factors). Fields are whole tokens separated by
// white space, of any length; a last record needs no line break. A file is taken whole or not at
// all: a field that is not a finite decimal number, a last record cut short, a built path longer
// than a stored path field or a file over kMaxMeshFileBytes refuses it, with a message that names
// the file and the line. Text is UTF-8; a file that is not valid UTF-8 is read as Latin-1.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys/math/Math.h"

inline constexpr std::uint64_t kMaxMeshFileBytes = std::uint64_t(16) << 20;
// A description's name field holds 49 UTF-16 units and a terminator; a stored path 255.
inline constexpr std::size_t kMaxMeshListName = 49;
inline constexpr std::size_t kMaxMeshListPath = 255;
inline constexpr std::size_t kMeshListFields = 10;
inline constexpr std::size_t kInstanceFields = 9;

struct MeshListRecord {
    std::wstring name;  // cut at kMaxMeshListName UTF-16 units, never inside a pair
    // File names (the text after the last separator of fields 2-4); the normal map's is
    // "blank_normal.tga" for "UNDEFINED".
    std::wstring modelFile, diffuseFile, normalFile;
    // base + "Models\" + model file, base + "Textures\" + texture file; "UNDEFINED" stands for
    // "Textures\blank_normal.tga" without the base.
    std::wstring modelPath, diffusePath, normalPath;
    sys::math::Vec3 position{0, 0, 0};
    sys::math::Vec3 angles{0, 0, 0};  // degrees, fields 8, 9, 10 as written
    std::int32_t line = 0;            // where the record's first field stands
};

struct InstanceRecord {
    sys::math::Vec3 position{0, 0, 0};
    sys::math::Vec3 angles{0, 0, 0};  // degrees, fields 4, 5, 6 as written
    sys::math::Vec3 scale{1, 1, 1};   // factors, fields 7, 8, 9
    std::int32_t line = 0;
};

// The folder a mesh list's paths are built from, ending with a backslash or empty: the file's own
// folder relative to the start folder when it lies below it, else its own folder as it stands
// (absolute, ending with its separator).
std::wstring MeshListBaseFolder(std::wstring_view path, std::wstring_view startFolder);

// Replace `records` with the file's records and return true, or leave them empty, set `message`
// ("<file>, line <n>: …") and return false. `file` only names the file in the message.
bool ReadMeshList(std::span<const std::uint8_t> bytes, std::wstring_view file, std::wstring_view base,
                  std::vector<MeshListRecord>& records, std::wstring& message);
bool ReadInstanceFile(std::span<const std::uint8_t> bytes, std::wstring_view file, std::vector<InstanceRecord>& records,
                      std::wstring& message);
