/*
 * Gives typed access to three fields inside a raw record, decoding on each get and encoding in
 * place on each set. Bytes outside the field being set stay untouched.
 */
#include "engine/project/AudioDescriptionRecord.h"

#include <cstring>

#include "sys/os/Text.h"

namespace Zelta {

namespace {

// UTF-16LE up to the terminator or the field's end.
std::wstring ReadField(const std::uint8_t* field, std::size_t units) {
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        // Low byte first, whatever the host's byte order: 0x41 0x00 gives 0x0041, the letter A.
        const auto unit = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return sys::os::Utf16ToWide(text);
}

// Cut to leave room for the terminator; the rest of the field zeroed.
void WriteField(std::uint8_t* field, std::size_t units, const std::wstring& value) {
    std::u16string text = sys::os::WideToUtf16(value);
    if (text.size() > units - 1) text.resize(units - 1);
    // Clearing the whole field supplies the terminator and removes the tail of a longer earlier
    // value.
    std::memset(field, 0, 2 * units);
    for (std::size_t i = 0; i < text.size(); ++i) {
        field[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        field[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

}  // namespace

std::wstring AudioDescriptionRecord::GetName() const { return ReadField(bytes.data() + kNameOffset, kNameUnits); }

void AudioDescriptionRecord::SetName(const std::wstring& name) {
    WriteField(bytes.data() + kNameOffset, kNameUnits, name);
}

std::int32_t AudioDescriptionRecord::GetAudioFlags() const {
    std::int32_t v;
    // Copying avoids reading an integer through a cast pointer into a byte array.
    std::memcpy(&v, bytes.data() + kAudioFlagsOffset, sizeof v);
    return v;
}

void AudioDescriptionRecord::SetAudioFlags(std::int32_t flags) {
    std::memcpy(bytes.data() + kAudioFlagsOffset, &flags, sizeof flags);
}

std::wstring AudioDescriptionRecord::GetSourcePath() const {
    // The path runs to the record's end: (800 - 288) / 2 = 256 units.
    return ReadField(bytes.data() + kSourcePathOffset, (bytes.size() - kSourcePathOffset) / 2);
}

bool AudioDescriptionRecord::FitsSourcePath(const std::wstring& path) {
    // Counted after conversion, as one character may take two units. SetSourcePath cuts silently,
    // so ask here first.
    return sys::os::WideToUtf16(path).size() <= kSourcePathUnits - 1;
}

void AudioDescriptionRecord::SetSourcePath(const std::wstring& path) {
    WriteField(bytes.data() + kSourcePathOffset, kSourcePathUnits, path);
}

}  // namespace Zelta
