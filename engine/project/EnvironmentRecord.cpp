/*
 * Converts the environment record to and from its 4744 stored bytes and extracts the names in its
 * texture slots. Read and Write pass through the same fields in the same order, so a field changed
 * in one has to change in the other and in the offsets the header asserts.
 */
#include "engine/project/EnvironmentRecord.h"

#include "engine/project/RecordFields.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace RecordFields;

bool EnvironmentRecord::Read(sys::os::BinaryReader& reader) {
    // Short input is refused before anything is consumed, so the reader stays where it was.
    if (reader.Remaining() < kStoredSize) return false;
    EnvironmentRecord read{};
    // Once `ok` is false the later reads are skipped, and the half-filled local is dropped at the
    // end.
    bool ok = reader.ReadBytes(read.reserved0, sizeof read.reserved0);
    for (float* colour : {read.lightDirection, read.lightColour, read.ambientColour})
        ok = ok && ReadF32s(reader, {&colour[0], &colour[1], &colour[2]});
    ok = ok && reader.ReadI32(read.fogEnabled) && ReadF32s(reader, {&read.fogStart, &read.fogEnd}) &&
         ReadF32s(reader, {&read.fogColour[0], &read.fogColour[1], &read.fogColour[2]}) &&
         ReadF32s(reader, {&read.horizonFogStart, &read.horizonFogEnd}) &&
         ReadF32s(reader, {&read.colour2[0], &read.colour2[1], &read.colour2[2], &read.value296}) &&
         reader.ReadI32(read.time) && reader.ReadBytes(read.reserved304, sizeof read.reserved304) &&
         reader.ReadI32(read.skyMode);
    for (auto& slot : read.textureSlots)
        for (char16_t& unit : slot) {
            std::uint16_t value = 0;
            ok = ok && reader.ReadU16(value);
            unit = static_cast<char16_t>(value);
        }
    if (!ok) return false;
    *this = read;
    return true;
}

void EnvironmentRecord::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteBytes(reserved0, sizeof reserved0);
    for (const float* colour : {lightDirection, lightColour, ambientColour})
        WriteF32s(writer, {colour[0], colour[1], colour[2]});
    writer.WriteI32(fogEnabled);
    WriteF32s(writer, {fogStart, fogEnd, fogColour[0], fogColour[1], fogColour[2], horizonFogStart, horizonFogEnd});
    WriteF32s(writer, {colour2[0], colour2[1], colour2[2], value296});
    writer.WriteI32(time);
    writer.WriteBytes(reserved304, sizeof reserved304);
    writer.WriteI32(skyMode);
    // Eight slots of 256 two-byte units are 4096 bytes, which takes the record from byte 648 to
    // its end at 4744.
    for (const auto& slot : textureSlots)
        for (char16_t unit : slot) writer.WriteU16(static_cast<std::uint16_t>(unit));
}

std::wstring EnvironmentRecord::GetSlotName(std::size_t slot) const {
    if (slot >= kSlotCount) return {};
    const char16_t* units = textureSlots[slot];
    // A name may fill all 256 units and have no terminator, so the scan is bounded and the length
    // is passed explicitly.
    std::size_t length = 0;
    while (length < kSlotUnits && units[length] != 0) ++length;
    return sys::os::Utf16ToWide(std::u16string_view(units, length));
}

}  // namespace Zelta
