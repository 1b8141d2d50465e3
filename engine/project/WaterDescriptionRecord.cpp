/*
 * Stores a scene's water record as a 3372-byte image and supplies a first look for water that has
 * none. Read and Write go through the fields one at a time in the order of their offsets, carrying
 * the reserved blocks along as raw bytes. HasNoLook and SetStartingLook work on the record in
 * memory alone, and after the second the first returns false.
 */
#include "engine/project/WaterDescriptionRecord.h"

#include "engine/project/RecordFields.h"

namespace Zelta::Water {

using namespace RecordFields;

// Reads into a local record that replaces this one only when every field has arrived. The size
// test comes first, so a short image is refused before anything is taken from the reader.
bool zeWaterData::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kImageSize) return false;
    zeWaterData r;
    // The chain stops at the first failed read. Its order is the layout itself: 4 bytes, then 3104
    // reserved, puts the height at 3108, and a field moved here would shift all that follow it.
    const bool ok = reader.ReadI32(r.m_Enabled) && reader.ReadBytes(r.m_Reserved4.data(), r.m_Reserved4.size()) &&
                    ReadF32s(reader, {&r.m_HeightLevel, &r.m_WaterSpeed, &r.m_BumpTimeScale}) &&
                    reader.ReadI32(r.m_ReflectMeshes) && reader.ReadF32(r.m_ReflectScale) &&
                    reader.ReadI32(r.m_RefractMeshes) && reader.ReadF32(r.m_RefractScale) &&
                    reader.ReadI32(r.m_ReflectSun) && reader.ReadF32(r.m_SunBrightness) &&
                    reader.ReadI32(r.m_ReflectSky) && reader.ReadF32(r.m_FresnelAmount) &&
                    reader.ReadBytes(r.m_Reserved3152.data(), r.m_Reserved3152.size()) &&
                    ReadF32s(reader, {&r.m_SurfaceFogColour[0], &r.m_SurfaceFogColour[1], &r.m_SurfaceFogColour[2],
                                      &r.m_WaterFogColour[0], &r.m_WaterFogColour[1], &r.m_WaterFogColour[2]}) &&
                    reader.ReadBytes(r.m_Reserved3276.data(), r.m_Reserved3276.size()) &&
                    ReadF32s(reader, {&r.m_WaterScale, &r.m_WaterScaleMore[0], &r.m_WaterScaleMore[1]}) &&
                    reader.ReadBytes(r.m_Reserved3292.data(), r.m_Reserved3292.size());
    if (!ok) return false;
    *this = r;
    return true;
}

// Must stay in step with Read, reserved blocks included: leaving out the 100 bytes at 3152, say,
// would bring the fog colours forward to where Read expects reserved data.
void zeWaterData::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteI32(m_Enabled);
    writer.WriteBytes(m_Reserved4.data(), m_Reserved4.size());
    WriteF32s(writer, {m_HeightLevel, m_WaterSpeed, m_BumpTimeScale});
    writer.WriteI32(m_ReflectMeshes);
    writer.WriteF32(m_ReflectScale);
    writer.WriteI32(m_RefractMeshes);
    writer.WriteF32(m_RefractScale);
    writer.WriteI32(m_ReflectSun);
    writer.WriteF32(m_SunBrightness);
    writer.WriteI32(m_ReflectSky);
    writer.WriteF32(m_FresnelAmount);
    writer.WriteBytes(m_Reserved3152.data(), m_Reserved3152.size());
    for (float f : m_SurfaceFogColour) writer.WriteF32(f);
    for (float f : m_WaterFogColour) writer.WriteF32(f);
    writer.WriteBytes(m_Reserved3276.data(), m_Reserved3276.size());
    WriteF32s(writer, {m_WaterScale, m_WaterScaleMore[0], m_WaterScaleMore[1]});
    writer.WriteBytes(m_Reserved3292.data(), m_Reserved3292.size());
}

// The height and the enabled flag are left out of the test, so a surface that is switched on and
// raised still counts as having no look.
bool HasNoLook(const zeWaterData& water) {
    const float values[] = {water.m_WaterSpeed,          water.m_BumpTimeScale,       water.m_ReflectScale,
                            water.m_RefractScale,        water.m_SunBrightness,       water.m_FresnelAmount,
                            water.m_WaterScale,          water.m_WaterScaleMore[0],   water.m_WaterScaleMore[1],
                            water.m_SurfaceFogColour[0], water.m_SurfaceFogColour[1], water.m_SurfaceFogColour[2],
                            water.m_WaterFogColour[0],   water.m_WaterFogColour[1],   water.m_WaterFogColour[2]};
    // An exact compare: negative zero counts as zero, while a NaN differs from zero and so counts
    // as a look.
    for (float value : values)
        if (value != 0.0f) return false;
    return water.m_ReflectMeshes == 0 && water.m_RefractMeshes == 0 && water.m_ReflectSun == 0 &&
           water.m_ReflectSky == 0;
}

// Overwrites without asking whether a look is there already, so a caller wanting to keep one tests
// HasNoLook first. m_ReflectSky also keeps its value.
void SetStartingLook(zeWaterData& water) {
    water.m_WaterSpeed = 1.7f;
    water.m_BumpTimeScale = 1.0f;
    water.m_ReflectMeshes = 1;
    water.m_ReflectScale = 0.02f;
    water.m_RefractMeshes = 1;
    water.m_RefractScale = 0.02f;
    water.m_ReflectSun = 1;
    water.m_SunBrightness = 0.3f;
    water.m_FresnelAmount = 0.05f;
    // The two colours are on different scales: 110 here is a green out of 255, while 0.35 below is
    // a green out of 1.
    water.m_SurfaceFogColour = {60.0f, 110.0f, 130.0f};
    water.m_WaterFogColour = {0.1f, 0.35f, 0.45f};
    water.m_WaterScale = 20.0f;
    water.m_WaterScaleMore = {14.0f, 0.5f};
}

}  // namespace Zelta::Water
