/*
 * Turns a media file name into the path of an existing regular file. The name is tried as given
 * first, then the search climbs from the starting folder and stops at the first hit. The short
 * overload supplies the working folder and the executable's name to the full one.
 */
#include "engine/audio/MediaSearch.h"

#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"

namespace Zelta::Audio {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxPath = 259;

bool IsFile(const std::wstring& path) {
    std::error_code ec;
    return fs::is_regular_file(sys::os::WideToPath(sys::os::ToForwardSlashes(path)), ec);
}

}  // namespace

std::int32_t FindMediaFile(std::wstring& name, const fs::path& folder, const std::wstring& moduleName) {
    // As given: relative names are taken from the working folder.
    const fs::path given = sys::os::WideToPath(sys::os::ToForwardSlashes(name));
    std::error_code ec;
    // An absolute name ignores the folder; a hit here leaves `name` as the caller wrote it.
    if (fs::is_regular_file(given.is_absolute() ? given : folder / given, ec)) return 1;
    // Normalised so that each parent step is a real climb: "/a/b/../c" becomes "/a/c", whose
    // parent is "/a".
    fs::path at = fs::absolute(folder, ec).lexically_normal();
    for (;;) {
        std::wstring base = sys::os::PathToWide(at);
        while (base.size() > 1 && (base.back() == L'/' || base.back() == L'\\')) base.pop_back();
        for (const std::wstring& candidate :
             {base + L"\\" + name, base + L"\\Tutorials\\" + moduleName + L"\\" + name}) {
            if (candidate.size() > kMaxPath || !IsFile(candidate)) continue;
            name = sys::os::PathToWide(sys::os::WideToPath(sys::os::ToForwardSlashes(candidate)));
            return 0;
        }
        // Tested after the candidates, so the root folder itself is searched too.
        if (!at.has_relative_path() || at.parent_path() == at) break;
        at = at.parent_path();
    }
    return kMediaNotFound;
}

std::int32_t FindMediaFile(std::wstring& name) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return FindMediaFile(name, fs::current_path(ec), ec ? L"" : sys::os::PathToWide(exe.stem()));
}

}  // namespace Zelta::Audio
