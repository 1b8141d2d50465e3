/*
 * Turns a light record into its 264 stored bytes and back. Both methods walk the same fields in
 * the same order without naming an offset, so a field moved, added or resized in one must change
 * alike in the other, and the sizes must still sum to kStoredSize: 100 + 12 + 4 + 4 + 60 + 4 + 80.
 */
#include "engine/project/SceneLight.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using RecordFields::ReadVec3;
using RecordFields::WriteVec3;

bool zeSceneLight::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    // The fields land in a temporary, so a read that fails halfway leaves this record as it was.
    zeSceneLight read;
    bool ok = reader.ReadUtf16Field(kNameUnits, read.name);
    for (float& f : read.rotation) ok = ok && reader.ReadF32(f);
    Light::zeLightDescription& d = read.description;
    ok = ok && reader.ReadF32(read.attenuation) && reader.ReadI32(d.perObject) &&
         ReadVec3(reader, d.offset) && ReadVec3(reader, d.direction) && ReadVec3(reader, d.up) &&
         ReadVec3(reader, d.colour) && ReadVec3(reader, d.attenuation) && reader.ReadI32(read.enabledOnEvent) &&
         reader.ReadBytes(read.bytes184.data(), read.bytes184.size());
    if (!ok) return false;
    *this = read;
    return true;
}

void zeSceneLight::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(name, kNameUnits);
    for (float f : rotation) writer.WriteF32(f);
    writer.WriteF32(attenuation);
    writer.WriteI32(description.perObject);
    WriteVec3(writer, description.offset);
    WriteVec3(writer, description.direction);
    WriteVec3(writer, description.up);
    WriteVec3(writer, description.colour);
    WriteVec3(writer, description.attenuation);
    writer.WriteI32(enabledOnEvent);
    writer.WriteBytes(bytes184.data(), bytes184.size());
}

}  // namespace Zelta
