/*
 * Keeps the process-wide start folder and derives the data and dialog folders from it, the
 * program's arguments and the executable's place. The start folder is the working folder at the
 * first use of Folder(), so later changes of working folder do not move it; only SetStartFolder
 * does.
 */
#include "sys/os/StartFolder.h"

#include <system_error>

#include "sys/os/Path.h"

namespace fs = std::filesystem;

namespace sys::os {
namespace {
fs::path& Folder() {
    static fs::path folder = fs::current_path();
    return folder;
}
}  // namespace

const fs::path& StartFolder() { return Folder(); }

void SetStartFolder(const fs::path& folder) { Folder() = folder; }

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path FindDataFolder(const std::vector<std::string>& args) {
    std::error_code ec;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (a.rfind("-data:", 0) == 0)
            value = a.substr(6);
        else if (a.rfind("--data=", 0) == 0)
            value = a.substr(7);
        else if (a == "--data" && i + 1 < args.size())
            value = args[i + 1];
        else
            continue;
        fs::path p = fs::absolute(value, ec);
        // The first data argument settles the matter: if its folder does not exist the result is
        // empty, and neither later arguments nor the folder beside the executable are tried.
        return fs::is_directory(p, ec) ? p : fs::path();
    }
    fs::path beside = ExecutableFolder() / "data";
    return fs::is_directory(beside, ec) ? beside : fs::path();
}

std::wstring DialogFolder(std::wstring_view lastUsed, std::wstring_view dataFolder) {
    std::error_code ec;
    if (!lastUsed.empty()) {
        const fs::path last = fs::absolute(WideToPath(lastUsed), ec);
        if (!ec && fs::is_directory(last, ec)) return PathToWide(last);
    }
    const fs::path data = ResolvePath(dataFolder, fs::absolute(StartFolder(), ec));
    if (!dataFolder.empty() && fs::is_directory(data, ec)) return PathToWide(data);
    return PathToWide(fs::absolute(StartFolder(), ec));
}

std::wstring ChosenFolder(std::wstring_view chosen) {
    const size_t cut = LastSeparator(chosen);
    if (cut == std::wstring_view::npos) return {};
    // Drops the separator except when it is the root itself: "/x" gives "/", while "a/x" gives
    // "a".
    return std::wstring(chosen.substr(0, cut == 0 ? 1 : cut));
}

}  // namespace sys::os
