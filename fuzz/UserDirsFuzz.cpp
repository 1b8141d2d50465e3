// The documents folder a user-dirs.dirs file names, from any text: found or not, never read past.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sys/os/KnownFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = sys::os::DocumentsFromUserDirs(text);
    if (text.find("XDG_DOCUMENTS_DIR=") == std::string_view::npos && !folder.empty()) __builtin_trap();
    return 0;
}
