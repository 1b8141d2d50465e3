/*
 * Converts a leaf record to and from its fixed 244-byte stored image. Reading and writing walk the
 * fields in the same order, so a change to one must be made in the other.
 */
#include "engine/proceduralgardens/LeafDesc.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

// The stored image, field by field: name, 18 four-byte words, then the uninterpreted tail.
static_assert(2 * zeLeafDesc::kNameUnits + 4 * (1 + 1 + 2 + 2 + 2 + 6 + 2 + 1 + 1) + 72 == zeLeafDesc::kStoredSize);

bool zeLeafDesc::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    // Fields land in a temporary first, so a read that fails midway leaves this record untouched.
    zeLeafDesc read;
    std::uint32_t selfSlot = 0;
    bool ok = reader.ReadUtf16Field(kNameUnits, read.m_Name) && reader.ReadI32(read.m_Value100) &&
              reader.ReadU32(selfSlot) && reader.ReadF32(read.m_FirstLeafMin) && reader.ReadF32(read.m_FirstLeafMax) &&
              reader.ReadF32(read.m_SpacingMin) && reader.ReadF32(read.m_SpacingMax) &&
              reader.ReadI32(read.m_LeavesMin) && reader.ReadI32(read.m_LeavesMax);
    // Once ok is false the short circuit stops all further reading.
    for (Vec3* v : {&read.m_Vector132, &read.m_Vector144})
        ok = ok && reader.ReadF32(v->x) && reader.ReadF32(v->y) && reader.ReadF32(v->z);
    for (std::int32_t& value : read.m_Values156) ok = ok && reader.ReadI32(value);
    ok = ok && reader.ReadF32(read.m_Value164) && reader.ReadF32(read.m_LeafSize) &&
         reader.ReadBytes(read.m_Bytes172.data(), read.m_Bytes172.size());
    if (!ok) return false;
    // The stored slot is read only to step over it; the current pointer is put back before the
    // whole record is overwritten.
    read.m_Self = m_Self;
    *this = read;
    return true;
}

void zeLeafDesc::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    writer.WriteI32(m_Value100);
    // The zero still takes four bytes, which keeps the later fields at their offsets.
    writer.WriteU32(0);
    writer.WriteF32(m_FirstLeafMin);
    writer.WriteF32(m_FirstLeafMax);
    writer.WriteF32(m_SpacingMin);
    writer.WriteF32(m_SpacingMax);
    writer.WriteI32(m_LeavesMin);
    writer.WriteI32(m_LeavesMax);
    for (const Vec3* v : {&m_Vector132, &m_Vector144}) {
        writer.WriteF32(v->x);
        writer.WriteF32(v->y);
        writer.WriteF32(v->z);
    }
    for (std::int32_t value : m_Values156) writer.WriteI32(value);
    writer.WriteF32(m_Value164);
    writer.WriteF32(m_LeafSize);
    writer.WriteBytes(m_Bytes172.data(), m_Bytes172.size());
}

}  // namespace Zelta
