#include "editor/SettingsFile.h"

#include <unistd.h>

#include <wx/mstream.h>

#include "sys/os/FileIO.h"

namespace {
// Far beyond any settings the editor writes; a larger file is not the editor's.
constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t(4) << 20;

// The toolkit parses from a stream it takes by reference; this one lives for the whole parse.
wxInputStream& Held(wxMemoryInputStream&& stream) { return stream; }

std::vector<std::uint8_t> TextOf(wxFileConfig& config) {
    wxMemoryOutputStream out;
    config.Save(out);
    std::vector<std::uint8_t> bytes(out.GetLength());
    if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
}  // namespace

SettingsFile::SettingsFile(std::span<const std::uint8_t> bytes, std::filesystem::path file)
    : wxFileConfig(Held(wxMemoryInputStream(bytes.data(), bytes.size()))), m_File(std::move(file)) {
    m_Written.assign(bytes.begin(), bytes.end());
}

std::unique_ptr<SettingsFile> SettingsFile::Open(const std::filesystem::path& file, std::string* error) {
    std::vector<std::uint8_t> bytes;
    const sys::os::OpenedFile opened = sys::os::OpenRegularFile(file);
    if (opened.refusal == sys::os::ReadRefusal::Missing) return std::make_unique<SettingsFile>(bytes, file);
    std::string refused = opened.error;
    if (opened.fd >= 0) {
        // A file that cannot be read whole is left as it is rather than written over.
        if (opened.size > kMaxSettingsBytes)
            refused = "cannot read \"" + file.string() + "\": it is too large for a settings file";
        else if (bytes.resize(static_cast<std::size_t>(opened.size)); !sys::os::ReadFully(opened.fd, bytes))
            refused = "cannot read \"" + file.string() + "\": it could not be read in full";
        ::close(opened.fd);
        if (refused.empty()) return std::make_unique<SettingsFile>(bytes, file);
        bytes.clear();
    }
    if (error) *error = refused;
    return std::make_unique<SettingsFile>(bytes);
}

bool SettingsFile::Flush(bool) {
    if (m_File.empty()) return true;
    std::vector<std::uint8_t> text = TextOf(*this);
    if (text == m_Written) return true;
    if (!sys::os::SaveFileAtomic(m_File, text)) return false;
    m_Written = std::move(text);
    return true;
}
