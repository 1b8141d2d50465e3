#include "editor/PrebuiltTracks.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace {

// The names of the shipped tracks, as the data generator lays them out.
constexpr std::array<const wchar_t*, 4> kTrackNames{L"Lift Hill", L"Loop Run", L"Helix", L"Closed Circuit"};

}  // namespace

std::vector<PrebuiltTrack> ListPrebuiltTracks() {
    std::vector<PrebuiltTrack> tracks;
    for (std::size_t n = 0; n < kTrackNames.size(); ++n) {
        const std::wstring stem = L"Tracks\\Track" + std::to_wstring(n);
        std::error_code error;
        if (!std::filesystem::is_regular_file(sys::os::ResolvePath(stem + L".qmx"), error)) continue;
        // The palette's text buttons are narrow: the name and the file's own name.
        tracks.push_back({static_cast<std::int32_t>(n),
                          std::wstring(kTrackNames[n]) + L"\nTrack" + std::to_wstring(n) + L".qmx", stem + L".dds"});
    }
    return tracks;
}

bool IsPrebuiltTrackFile(const std::wstring& path) {
    return sys::os::AsciiLower(sys::os::ExtensionPart(path)) == L".qmx";
}
