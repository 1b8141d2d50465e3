#pragma once
// Paths as stored files and callers write them: backslashes, Windows casing, relative to the start folder
// ("Textures\BumpData\1.bum"). The resolver turns them into real paths, matching each component
// case-insensitively where the exact name is missing. No fixed-size buffers anywhere.
#include <filesystem>
#include <string>
#include <string_view>

namespace sys::os {

std::filesystem::path WideToPath(std::wstring_view path);
std::wstring PathToWide(const std::filesystem::path& path);

// Resolves a stored path against `base` (the start folder when omitted). Both separators are
// accepted; "." and ".." are honoured; an absolute path ignores the base. Each component that
// does not exist as written is looked up case-insensitively in its folder; the first component
// that cannot be found is kept as written, so the result names where the file would be.
std::filesystem::path ResolvePath(std::wstring_view path);
std::filesystem::path ResolvePath(std::wstring_view path, const std::filesystem::path& base);

// String helpers on the last component; both separators count.
std::wstring ToForwardSlashes(std::wstring_view path);
std::wstring ToBackslashes(std::wstring_view path);
size_t LastSeparator(std::wstring_view path);          // npos when there is none
std::wstring FileNamePart(std::wstring_view path);     // "a\b\c.x" -> "c.x"
std::wstring DirectoryPart(std::wstring_view path);    // "a\b\c.x" -> "a\b\" (keeps the separator)
std::wstring ExtensionPart(std::wstring_view path);    // "a\b.c\d.xml" -> ".xml"; "" when none
std::wstring RemoveExtension(std::wstring_view path);  // "a\b.c\d.xml" -> "a\b.c\d"
// Replaces (or adds) the extension of the last component only: ".x" inside a folder name or
// inside ".xml" is never touched. `extension` includes its dot (".dds").
std::wstring ReplaceExtension(std::wstring_view path, std::wstring_view extension);
// Where a texture may be stored as DDS instead: the path with ".dds" for its extension; a ".dds"
// path, in any letter case, as it is.
std::wstring DdsSibling(std::wstring_view path);
// A ".tga" (any case) that cannot be read is looked for as its DdsSibling; other files are not.
bool FallsBackToDds(std::wstring_view path);

}  // namespace sys::os
