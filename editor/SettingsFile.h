#pragma once
// The editor's settings file, in the toolkit's own text format. Its bytes are read through the one
// non-blocking open of regular files, and parsed from those bytes; a flush writes it back through
// a temporary file and a rename, and only when the text changed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <wx/fileconf.h>

class SettingsFile : public wxFileConfig {
public:
    // Settings from a file's bytes; `file` is where a flush writes them (none: kept in memory).
    explicit SettingsFile(std::span<const std::uint8_t> bytes, std::filesystem::path file = {});

    // The settings of `file`: a missing file gives none. Anything there that is not a readable regular
    // file (a folder, a named pipe) is named in `error`, and the settings then last this session only.
    static std::unique_ptr<SettingsFile> Open(const std::filesystem::path& file, std::string* error);

    bool Flush(bool currentOnly = false) override;

private:
    std::filesystem::path m_File;
    std::vector<std::uint8_t> m_Written;
};
