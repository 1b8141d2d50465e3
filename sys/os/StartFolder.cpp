#include "sys/os/StartFolder.h"

#include <system_error>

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
        return fs::is_directory(p, ec) ? p : fs::path();
    }
    fs::path beside = ExecutableFolder() / "data";
    return fs::is_directory(beside, ec) ? beside : fs::path();
}

}  // namespace sys::os
