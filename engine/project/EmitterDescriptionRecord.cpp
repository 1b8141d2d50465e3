/*
 * Converts a particle effect's settings to and from a 488-byte image, names new descriptions and
 * recomputes the values a loaded record must not take from its file. Read and Write walk the
 * fields in the same offset order, grouping neighbours of one type into a single call. The
 * grouping has no effect on the bytes, but the order does: a field moved in only one of the two
 * shifts everything after it. SettleAfterRead is not called by Read; that is left to the caller.
 */
#include "engine/project/EmitterDescriptionRecord.h"

#include <cmath>

#include "engine/project/RecordFields.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace RecordFields;

// The name, 79 words of settings (bytes 100 … 415), the reserved tail.
static_assert(2 * EmitterDescriptionRecord::kNameUnits + 79 * 4 + sizeof(EmitterDescriptionRecord::m_Reserved416) ==
              EmitterDescriptionRecord::kImageSize);
// This reserved word is counted among the 79 above, so it has to stay 4 bytes for the sum 100 +
// 316 + 72 = 488 to describe the real layout.
static_assert(sizeof(EmitterDescriptionRecord::m_Reserved116) == 4);

// Only the name is set here; the other members take their defaults from the header. The count is
// the one before this description is added, so the first is numbered 0.
EmitterDescriptionRecord::EmitterDescriptionRecord(std::int32_t descriptionCount)
    : m_Name(sys::os::FormatW(kNameFormat, descriptionCount)) {}

bool EmitterDescriptionRecord::Read(sys::os::BinaryReader& reader) {
    // Checked before anything is read, so input that is too short does not move the reader.
    if (reader.Remaining() < kImageSize) return false;
    EmitterDescriptionRecord r;
    // The && chain runs strictly left to right, which is what ties each field to its offset, and
    // it stops at the first read that fails. Everything lands in the local r, so this record is
    // replaced only as a whole.
    const bool ok =
        reader.ReadUtf16Field(kNameUnits, r.m_Name) &&
        ReadF32s(reader, {&r.m_Yaw, &r.m_Pitch, &r.m_Roll, &r.m_Attenuation}) &&
        reader.ReadBytes(r.m_Reserved116.data(), r.m_Reserved116.size()) && reader.ReadI32(r.m_CoreShape) &&
        ReadF32s(reader, {&r.m_Width, &r.m_Height, &r.m_Depth, &r.m_Radius, &r.m_SpoutDistance}) &&
        reader.ReadI32(r.m_MaxParticles) &&
        ReadF32s(reader, {&r.m_HotspotFraction, &r.m_Hotspot, &r.m_Falloff, &r.m_Variance}) &&
        reader.ReadI32(r.m_BurstCount) && reader.ReadF32(r.m_BurstInterval) &&
        ReadI32s(reader, {&r.m_ParticlesPerBurst, &r.m_Placement, &r.m_Gravity}) &&
        ReadF32s(reader,
                 {&r.m_ScaleStartMin, &r.m_ScaleStartMax, &r.m_ScaleIncrement, &r.m_ScaleTarget, &r.m_AnimationFps}) &&
        reader.ReadI32(r.m_AnimationMode) && ReadF32s(reader, {&r.m_AnimationStartMin, &r.m_AnimationStartMax}) &&
        reader.ReadI32(r.m_ParticleMesh) && ReadVec3(reader, r.m_Position) && ReadVec3(reader, r.m_Forward) &&
        ReadVec3(reader, r.m_Up) && reader.ReadU32(r.m_Termination) && reader.ReadI32(r.m_FadeInMode) &&
        ReadF32s(reader, {&r.m_FadeInStartMin, &r.m_FadeInStartMax, &r.m_FadeInEndMin, &r.m_FadeInEndMax}) &&
        reader.ReadI32(r.m_FadeOutMode) &&
        ReadF32s(reader, {&r.m_FadeOutStartMin, &r.m_FadeOutStartMax, &r.m_FadeOutEndMin, &r.m_FadeOutEndMax,
                          &r.m_WindDistance, &r.m_WindStrength}) &&
        ReadI32s(reader, {&r.m_Sync, &r.m_DamageIncrement, &r.m_AIController, &r.m_EmitLight, &r.m_LightMode}) &&
        ReadF32s(reader, {&r.m_LightStartMin, &r.m_LightStartMax, &r.m_LightEndMin, &r.m_LightEndMax}) &&
        ReadVec3(reader, r.m_LightColourStartMin) && ReadVec3(reader, r.m_LightColourStartMax) &&
        ReadVec3(reader, r.m_LightColourEndMin) && ReadVec3(reader, r.m_LightColourEndMax) &&
        ReadVec3(reader, r.m_AttenuationCoefficients) &&
        ReadI32s(reader, {&r.m_UseEmitterPosition, &r.m_DontDelete, &r.m_Bind}) &&
        reader.ReadBytes(r.m_Reserved416.data(), r.m_Reserved416.size());
    if (!ok) return false;
    *this = std::move(r);
    return true;
}

void EmitterDescriptionRecord::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    WriteF32s(writer, {m_Yaw, m_Pitch, m_Roll, m_Attenuation});
    // Bytes 116 to 119 go out as they stand in memory; it is SettleAfterRead that clears them
    // after loading.
    writer.WriteBytes(m_Reserved116.data(), m_Reserved116.size());
    writer.WriteI32(m_CoreShape);
    WriteF32s(writer, {m_Width, m_Height, m_Depth, m_Radius, m_SpoutDistance});
    writer.WriteI32(m_MaxParticles);
    WriteF32s(writer, {m_HotspotFraction, m_Hotspot, m_Falloff, m_Variance});
    writer.WriteI32(m_BurstCount);
    writer.WriteF32(m_BurstInterval);
    WriteI32s(writer, {m_ParticlesPerBurst, m_Placement, m_Gravity});
    WriteF32s(writer, {m_ScaleStartMin, m_ScaleStartMax, m_ScaleIncrement, m_ScaleTarget, m_AnimationFps});
    writer.WriteI32(m_AnimationMode);
    WriteF32s(writer, {m_AnimationStartMin, m_AnimationStartMax});
    writer.WriteI32(m_ParticleMesh);
    WriteVec3(writer, m_Position);
    WriteVec3(writer, m_Forward);
    WriteVec3(writer, m_Up);
    // Termination is a set of bits, hence the unsigned write, matched by ReadU32 in Read.
    writer.WriteU32(m_Termination);
    writer.WriteI32(m_FadeInMode);
    WriteF32s(writer, {m_FadeInStartMin, m_FadeInStartMax, m_FadeInEndMin, m_FadeInEndMax});
    writer.WriteI32(m_FadeOutMode);
    WriteF32s(writer,
              {m_FadeOutStartMin, m_FadeOutStartMax, m_FadeOutEndMin, m_FadeOutEndMax, m_WindDistance, m_WindStrength});
    WriteI32s(writer, {m_Sync, m_DamageIncrement, m_AIController, m_EmitLight, m_LightMode});
    WriteF32s(writer, {m_LightStartMin, m_LightStartMax, m_LightEndMin, m_LightEndMax});
    // Five vectors of 12 bytes fill offsets 344 to 403. The attenuation coefficients are no colour
    // but follow the four colours directly in the image, so they share the loop and must stay
    // last.
    for (const Vec3* colour : {&m_LightColourStartMin, &m_LightColourStartMax, &m_LightColourEndMin,
                               &m_LightColourEndMax, &m_AttenuationCoefficients}) {
        WriteVec3(writer, *colour);
    }
    WriteI32s(writer, {m_UseEmitterPosition, m_DontDelete, m_Bind});
    writer.WriteBytes(m_Reserved416.data(), m_Reserved416.size());
}

void EmitterDescriptionRecord::SettleAfterRead() {
    m_Reserved116 = {};
    // Half of each side gives the distance from the box's centre to a corner, replacing whatever
    // radius the file held. A box of 2 × 4 × 4 has halves 1, 2 and 2, so the radius is sqrt(9) =
    // 3; the default 1 × 1 × 1 box gives sqrt(0.75), the header's 0.8660254.
    const float x = m_Width / 2, y = m_Height / 2, z = m_Depth / 2;
    m_Radius = std::sqrt(x * x + y * y + z * z);
}

}  // namespace Zelta
