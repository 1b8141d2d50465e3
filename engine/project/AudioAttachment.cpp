/*
 * Loads and saves one audio entry as a fixed block, field by field. Read and Write must list the
 * fields in the same order.
 */
#include "engine/project/AudioAttachment.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

// Name 100, sound 4, offset 12, eight 4-byte values 32 and reserved 80 add up to 228; a mismatch
// stops the build.
static_assert(2 * AudioAttachment::kNameUnits + 4 + 3 * 4 + 8 * 4 + AudioAttachment::kReservedSize ==
              AudioAttachment::kStoredSize);

bool AudioAttachment::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    // Reading into a local keeps a failure halfway from leaving this entry partly changed.
    AudioAttachment r;
    const bool ok = reader.ReadUtf16Field(kNameUnits, r.m_Name) && reader.ReadI32(r.m_Sound) &&
                    ReadVec3(reader, r.m_Offset) && ReadF32s(reader, {&r.m_MinDistance, &r.m_MaxDistance}) &&
                    ReadI32s(reader, {&r.m_IgnoreDistance, &r.m_Looping}) && reader.ReadF32(r.m_Time) &&
                    ReadI32s(reader, {&r.m_PlayOnEvent, &r.m_AiProcess, &r.m_AnimationState}) &&
                    reader.ReadBytes(r.m_Reserved148.data(), r.m_Reserved148.size());
    if (!ok) return false;
    *this = r;
    return true;
}

void AudioAttachment::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    writer.WriteI32(m_Sound);
    WriteVec3(writer, m_Offset);
    WriteF32s(writer, {m_MinDistance, m_MaxDistance});
    WriteI32s(writer, {m_IgnoreDistance, m_Looping});
    writer.WriteF32(m_Time);
    WriteI32s(writer, {m_PlayOnEvent, m_AiProcess, m_AnimationState});
    // The reserved bytes go back as they were read, so loading and saving preserves them.
    writer.WriteBytes(m_Reserved148.data(), m_Reserved148.size());
}

}  // namespace Zelta
