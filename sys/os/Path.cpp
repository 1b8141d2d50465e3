/*
 * Converts between wide strings and file system paths, takes wide paths apart as text, and
 * resolves them against the disk. ResolvePath splits its input into components and walks them from
 * the root or the base, asking FindComponent for the real name of each one. The text helpers never
 * touch the disk and build on LastSeparator and ExtensionDot, so they agree on where the last
 * component starts.
 */
#include "sys/os/Path.h"

#include <system_error>
#include <vector>

#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace fs = std::filesystem;

namespace sys::os {

// Goes through the file name conversion rather than plain UTF-8, so a name with undecodable bytes
// that came from PathToWide leads back to the same file.
fs::path WideToPath(std::wstring_view path) { return fs::path(WideToFileName(path)); }
std::wstring PathToWide(const fs::path& path) { return FileNameToWide(path.string()); }

namespace {

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

// Runs of separators and those at either end yield no empty components: "\a\\b\" gives "a" and
// "b". The caller must therefore check for a leading separator itself.
std::vector<std::wstring> SplitComponents(std::wstring_view path) {
    std::vector<std::wstring> parts;
    std::wstring cur;
    for (wchar_t c : path) {
        if (IsSep(c)) {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

// Finds `name` in `folder`, exactly or else ignoring ASCII case. Names are compared as the bytes
// the folder holds: decoding them first would turn every byte that is not UTF-8 into the same
// replacement character, and names differing only there would all match.
bool FindComponent(const fs::path& folder, const std::wstring& name, fs::path& out) {
    std::error_code ec;
    const std::string wanted = WideToFileName(name);
    fs::path exact = folder / wanted;
    if (fs::exists(exact, ec)) {
        out = exact;
        return true;
    }
    // An empty folder cannot be iterated, so "." is listed in its place, while the result is still
    // built on the empty folder and gains no "./" prefix. If several entries differ only in case,
    // the first one listed wins.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return false;
    const std::string wantedLower = AsciiLower(wanted);
    for (const auto& entry : it) {
        if (AsciiLower(entry.path().filename().string()) == wantedLower) {
            out = folder / entry.path().filename();
            return true;
        }
    }
    return false;
}

}  // namespace

fs::path ResolvePath(std::wstring_view path) { return ResolvePath(path, StartFolder()); }

fs::path ResolvePath(std::wstring_view path, const fs::path& base) {
    bool absolute = !path.empty() && IsSep(path.front());
    fs::path current = absolute ? fs::path("/") : base;
    bool found = true;
    for (const std::wstring& part : SplitComponents(path)) {
        if (part == L".") continue;
        if (part == L"..") {
            // A path ending in a separator has no file name, and its first parent_path() only
            // drops that separator. "/a/b/" therefore needs two steps to reach "/a", where "/a/b"
            // needs one.
            current = current.has_filename() ? current.parent_path() : current.parent_path().parent_path();
            continue;
        }
        fs::path next;
        if (found && FindComponent(current, part, next)) {
            current = next;
        } else {
            // From here on nothing is looked up, and the remaining names are appended as written.
            // With base "/d" holding "textures" but no BumpData inside, "Textures\BumpData\1.bum"
            // becomes "/d/textures/BumpData/1.bum".
            found = false;
            current /= WideToFileName(part);
        }
    }
    return current;
}

std::wstring ToForwardSlashes(std::wstring_view path) {
    std::wstring out(path);
    for (wchar_t& c : out)
        if (c == L'\\') c = L'/';
    return out;
}

std::wstring ToBackslashes(std::wstring_view path) {
    std::wstring out(path);
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

size_t LastSeparator(std::wstring_view path) { return path.find_last_of(L"\\/"); }

std::wstring FileNamePart(std::wstring_view path) {
    size_t sep = LastSeparator(path);
    return std::wstring(sep == std::wstring_view::npos ? path : path.substr(sep + 1));
}

std::wstring DirectoryPart(std::wstring_view path) {
    size_t sep = LastSeparator(path);
    return sep == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, sep + 1));
}

namespace {
// Position of the extension's dot in the last component, or npos.
size_t ExtensionDot(std::wstring_view path) {
    size_t sep = LastSeparator(path);
    size_t start = sep == std::wstring_view::npos ? 0 : sep + 1;
    size_t dot = path.find_last_of(L'.');
    // A dot before the last component belongs to a folder: in "a\b.c\d" the dot is at 3 and the
    // name starts at 6, so there is no extension.
    if (dot == std::wstring_view::npos || dot < start) return std::wstring_view::npos;
    // "." and ".." are names, not extensions.
    std::wstring_view name = path.substr(start);
    if (name == L"." || name == L"..") return std::wstring_view::npos;
    return dot;
}
}  // namespace

std::wstring ExtensionPart(std::wstring_view path) {
    size_t dot = ExtensionDot(path);
    return dot == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(dot));
}

std::wstring RemoveExtension(std::wstring_view path) {
    size_t dot = ExtensionDot(path);
    return std::wstring(dot == std::wstring_view::npos ? path : path.substr(0, dot));
}

std::wstring ReplaceExtension(std::wstring_view path, std::wstring_view extension) {
    return RemoveExtension(path) + std::wstring(extension);
}

std::wstring DdsSibling(std::wstring_view path) {
    if (AsciiLower(ExtensionPart(path)) == L".dds") return std::wstring(path);
    return ReplaceExtension(path, L".dds");
}

bool FallsBackToDds(std::wstring_view path) { return AsciiLower(ExtensionPart(path)) == L".tga"; }

}  // namespace sys::os
