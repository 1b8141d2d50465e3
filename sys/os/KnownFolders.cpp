/*
 * Works out the user's folders afresh on each call from environment variables, the user-dirs file
 * and fallbacks under the home folder; the first usable source wins. A variable that is set but
 * empty counts as unset throughout. The only state kept is the override, which DocumentsFolder
 * checks before anything else and which leaves the settings and dump folders alone.
 */
#include "sys/os/KnownFolders.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "sys/os/FileIO.h"

namespace fs = std::filesystem;

namespace sys::os {
namespace {

fs::path& Override() {
    static fs::path folder;
    return folder;
}

fs::path Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::current_path();
}

fs::path ConfigHome() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    return cfg && *cfg ? fs::path(cfg) : Home() / ".config";
}

// Expands "$HOME/Documents" as user-dirs.dirs writes it.
fs::path ExpandHome(std::string value) {
    // The slash after $HOME is dropped with it, because appending a path that begins with a slash
    // would replace the home folder. "$HOME/Documents" keeps "Documents" from index 6, and a bare
    // "$HOME" keeps an empty rest from index 5.
    if (value.rfind("$HOME", 0) == 0) return Home() / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
    return fs::path(value);
}

fs::path FromUserDirs() {
    // Through the one read of whole files: a named pipe in its place does not hold up start-up.
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(ConfigHome() / "user-dirs.dirs", bytes, nullptr, std::uint64_t(1) << 20)) return {};
    return DocumentsFromUserDirs(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

fs::path DocumentsFromUserDirs(std::string_view text) {
    const std::string_view key = "XDG_DOCUMENTS_DIR=";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.starts_with(key)) continue;
        std::string value(line.substr(key.size()));
        // The length check stops a lone quote from counting as both ends. A value of just two
        // quotes becomes empty, and the search goes on to later lines.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (!value.empty()) return ExpandHome(value);
    }
    return {};
}

fs::path DocumentsFolder() {
    if (!Override().empty()) return Override();
    if (const char* env = std::getenv("ZELTA_DOCUMENTS_DIR"); env && *env) return fs::path(env);
    if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) return ExpandHome(env);
    fs::path fromFile = FromUserDirs();
    if (!fromFile.empty()) return fromFile;
    std::error_code ec;
    fs::path docs = Home() / "Documents";
    return fs::is_directory(docs, ec) ? docs : Home();
}

void SetDocumentsFolderOverride(const fs::path& folder) { Override() = folder; }

fs::path SettingsFolder() { return ConfigHome() / "ZeltaDesigner"; }

fs::path DebugDumpFolder() {
    const char* env = std::getenv("ZELTA_DEBUG_DUMP_DIR");
    return env && *env ? fs::path(env) : fs::path();
}

}  // namespace sys::os
