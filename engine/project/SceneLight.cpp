#include "engine/project/SceneLight.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using RecordFields::ReadVec3;
using RecordFields::WriteVec3;

bool zeSceneLight::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    zeSceneLight read;
    bool ok = reader.ReadUtf16Field(kNameUnits, read.name);
    for (float& f : read.values100) ok = ok && reader.ReadF32(f);
    ok = ok && reader.ReadBytes(read.bytes112.data(), read.bytes112.size()) && ReadVec3(reader, read.vector1) &&
         ReadVec3(reader, read.vector2) && ReadVec3(reader, read.vector3) && reader.ReadF32(read.red) &&
         reader.ReadF32(read.green) && reader.ReadF32(read.blue) && ReadVec3(reader, read.creationValue) &&
         reader.ReadI32(read.value180) && reader.ReadBytes(read.bytes184.data(), read.bytes184.size());
    if (!ok) return false;
    *this = read;
    return true;
}

void zeSceneLight::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(name, kNameUnits);
    for (float f : values100) writer.WriteF32(f);
    writer.WriteBytes(bytes112.data(), bytes112.size());
    WriteVec3(writer, vector1);
    WriteVec3(writer, vector2);
    WriteVec3(writer, vector3);
    writer.WriteF32(red);
    writer.WriteF32(green);
    writer.WriteF32(blue);
    WriteVec3(writer, creationValue);
    writer.WriteI32(value180);
    writer.WriteBytes(bytes184.data(), bytes184.size());
}

}  // namespace Zelta
