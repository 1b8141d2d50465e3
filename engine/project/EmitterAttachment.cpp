/*
 * Converts one emitter attachment to and from its 212 stored bytes, field by field in offset
 * order. Read and Write list the same fields in the same sequence, so a change to one needs the
 * same change in the other.
 */
#include "engine/project/EmitterAttachment.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

// 100 bytes of name, 36 of nine integers and 76 reserved make 212.
static_assert(2 * EmitterAttachment::kNameUnits + 9 * 4 + EmitterAttachment::kReservedSize ==
              EmitterAttachment::kStoredSize);

bool EmitterAttachment::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    // Fields go into a local copy, so a read that fails midway never leaves this entry half
    // filled.
    EmitterAttachment r;
    const bool ok =
        reader.ReadUtf16Field(kNameUnits, r.m_Name) &&
        ReadI32s(reader, {&r.m_CollisionFilter, &r.m_DamageLevel, &r.m_EmitterDescription, &r.m_OneShot,
                          &r.m_AiDescription, &r.m_InputTrigger, &r.m_ControllerId, &r.m_StartMode, &r.m_StartEvent}) &&
        reader.ReadBytes(r.m_Reserved136.data(), r.m_Reserved136.size());
    if (!ok) return false;
    *this = r;
    return true;
}

void EmitterAttachment::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    WriteI32s(writer, {m_CollisionFilter, m_DamageLevel, m_EmitterDescription, m_OneShot, m_AiDescription, m_InputTrigger,
                       m_ControllerId, m_StartMode, m_StartEvent});
    writer.WriteBytes(m_Reserved136.data(), m_Reserved136.size());
}

}  // namespace Zelta
