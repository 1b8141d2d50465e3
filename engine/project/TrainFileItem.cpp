/*
 * Turns one train item into its fixed 544-byte record and back, both directions walking the fields
 * in the same order, so a change to one must be matched in the other.
 */
#include "engine/project/TrainFileItem.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

bool zeTrainFileItem::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    // Filled apart and copied over only after the name is read, so a failure midway leaves this
    // item as it was.
    zeTrainFileItem read;
    sys::os::SpanReader record;
    if (!reader.ReadRecord(kStoredSize - kNameUnits * 2, record)) return false;
    read.meshDescIndex = record.I32();
    read.offsetX = record.F32();
    read.offsetY = record.F32();
    read.offsetZ = record.F32();
    read.distance = record.F32();
    read.kindCode = record.I32();
    read.enlarge = record.U8();
    read.turn = record.U8();
    // Padding after the two flag bytes: it puts origin at byte 28 of the 32 that precede the name.
    record.Skip(2);
    read.origin = record.I32();
    if (!reader.ReadUtf16Field(kNameUnits, read.name)) return false;
    *this = read;
    return true;
}

void zeTrainFileItem::Write(sys::os::BinaryWriter& writer) const {
    sys::os::SpanWriter record = writer.WriteRecord(kStoredSize - kNameUnits * 2);
    record.I32(meshDescIndex);
    record.F32(offsetX);
    record.F32(offsetY);
    record.F32(offsetZ);
    record.F32(distance);
    record.I32(kindCode);
    record.U8(enlarge);
    record.U8(turn);
    record.Skip(2);
    record.I32(origin);
    writer.WriteUtf16Field(name, kNameUnits);
}

}  // namespace Zelta
