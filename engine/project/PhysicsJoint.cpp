/*
 * Converts a joint to and from its fixed 260-byte record. Read and Write walk the same fields in
 * the same order, so a change to one needs the same change in the other.
 */
#include "engine/project/PhysicsJoint.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

// 100 name bytes + 16 + 24 + 4 + 36 + 80 = 260.
static_assert(2 * PhysicsJoint::kNameUnits + 4 * 4 + 2 * 12 + 4 + sizeof(PhysicsJoint::m_MotorValues) +
                  PhysicsJoint::kReservedSize ==
              PhysicsJoint::kStoredSize);

bool PhysicsJoint::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    // Filled first and assigned only after the last read succeeds, so a failure midway cannot
    // leave half a joint.
    PhysicsJoint r;
    bool ok = reader.ReadUtf16Field(kNameUnits, r.m_Name) &&
              ReadI32s(reader, {&r.m_Type, &r.m_TargetDescription, &r.m_TargetPart, &r.m_TargetItem}) &&
              ReadVec3(reader, r.m_Position) && ReadVec3(reader, r.m_Axis) && reader.ReadI32(r.m_Motor);
    for (float& v : r.m_MotorValues) ok = ok && reader.ReadF32(v);
    ok = ok && reader.ReadBytes(r.m_Reserved180.data(), r.m_Reserved180.size());
    if (!ok) return false;
    *this = r;
    return true;
}

void PhysicsJoint::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    WriteI32s(writer, {m_Type, m_TargetDescription, m_TargetPart, m_TargetItem});
    WriteVec3(writer, m_Position);
    WriteVec3(writer, m_Axis);
    writer.WriteI32(m_Motor);
    for (float v : m_MotorValues) writer.WriteF32(v);
    // Bytes kept from Read go back unaltered, so loading and saving preserves them.
    writer.WriteBytes(m_Reserved180.data(), m_Reserved180.size());
}

}  // namespace Zelta
