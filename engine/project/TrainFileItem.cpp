#include "engine/project/TrainFileItem.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

bool zeTrainFileItem::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    zeTrainFileItem read;
    if (!(reader.ReadI32(read.value1) && reader.ReadF32(read.value2) && reader.ReadF32(read.value3) &&
          reader.ReadF32(read.value4) && reader.ReadF32(read.value5) && reader.ReadI32(read.value6) &&
          reader.ReadU32(read.word7) && reader.ReadU32(read.word8) && reader.ReadUtf16Field(kNameUnits, read.name)))
        return false;
    *this = read;
    return true;
}

void zeTrainFileItem::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteI32(value1);
    writer.WriteF32(value2);
    writer.WriteF32(value3);
    writer.WriteF32(value4);
    writer.WriteF32(value5);
    writer.WriteI32(value6);
    writer.WriteU32(word7);
    writer.WriteU32(word8);
    writer.WriteUtf16Field(name, kNameUnits);
}

}  // namespace Zelta
