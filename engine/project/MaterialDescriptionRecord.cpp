/*
 * Reads and writes a material description, either whole or as a render pass that begins at its
 * byte 100. Both forms go through ReadFrom100 and WriteFrom100, which differ between them only in
 * how many reserved bytes follow the 108 bytes of named fields. The readers fill a local record
 * and assign it on success, so a failed read leaves the object as it was.
 */
#include "engine/project/MaterialDescriptionRecord.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

namespace {

using namespace RecordFields;

// The named fields from byte 100: fourteen int32, the material slot and twelve floats.
constexpr std::size_t kFieldsSize = 14 * 4 + 4 + 12 * 4;
static_assert(MaterialDescriptionRecord::kPassOffset + kFieldsSize + MaterialDescriptionRecord::kReservedSize ==
              MaterialDescriptionRecord::kStoredSize);
// These keep `size - kFieldsSize` from wrapping and inside m_Reserved: a pass of 184 bytes takes
// 76 reserved bytes, one of 136 takes 28, and the array has 80.
static_assert(MaterialDescriptionRecord::kPassSize > kFieldsSize &&
              MaterialDescriptionRecord::kPassSizeVersion1 > kFieldsSize &&
              MaterialDescriptionRecord::kPassSize <= kFieldsSize + MaterialDescriptionRecord::kReservedSize);

constexpr std::size_t kWholeFromPass = MaterialDescriptionRecord::kStoredSize - MaterialDescriptionRecord::kPassOffset;

// `size` counts from byte 100: 188 for a whole record, 184 or 136 for a pass. On failure `m` may
// be partly filled, so callers pass a copy.
bool ReadFrom100(sys::os::BinaryReader& r, MaterialDescriptionRecord& m, std::size_t size) {
    std::uint32_t material = 0;
    std::int32_t* t = m.m_Textures.data();
    bool ok = ReadI32s(r, {&m.m_Kind, &m.m_ShaderValue2, &m.m_ShaderValue3, &m.m_TextureCount, &t[0], &t[1], &t[2],
                           &t[3], &m.m_AlphaBlendEnable, &m.m_SrcBlend, &m.m_DestBlend, &m.m_AlphaTestEnable,
                           &m.m_AlphaRef, &m.m_PresetIndex}) &&
              r.ReadU32(material);
    for (Vec4& c : m.m_Colours) ok = ok && ReadF32s(r, {&c.x, &c.y, &c.z, &c.w});
    // The stored handle meant something only in the program that saved it.
    m.m_Material = nullptr;
    return ok && r.ReadBytes(m.m_Reserved.data(), size - kFieldsSize);
}

void WriteFrom100(sys::os::BinaryWriter& w, const MaterialDescriptionRecord& m, std::size_t size) {
    const std::int32_t* t = m.m_Textures.data();
    WriteI32s(w,
              {m.m_Kind, m.m_ShaderValue2, m.m_ShaderValue3, m.m_TextureCount, t[0], t[1], t[2], t[3],
               m.m_AlphaBlendEnable, m.m_SrcBlend, m.m_DestBlend, m.m_AlphaTestEnable, m.m_AlphaRef, m.m_PresetIndex});
    // Zero goes in place of the material pointer, which keeps the four bytes that the reader steps
    // over.
    w.WriteU32(0);
    for (const Vec4& c : m.m_Colours) WriteF32s(w, {c.x, c.y, c.z, c.w});
    w.WriteBytes(m.m_Reserved.data(), size - kFieldsSize);
}

bool IsPassSize(std::size_t size) {
    return size == MaterialDescriptionRecord::kPassSize || size == MaterialDescriptionRecord::kPassSizeVersion1;
}

}  // namespace

bool MaterialDescriptionRecord::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    MaterialDescriptionRecord read;
    if (!reader.ReadUtf16Field(kNameUnits, read.m_Name) || !ReadFrom100(reader, read, kWholeFromPass)) return false;
    *this = read;
    return true;
}

// The name field is 50 two-byte units, 100 bytes, so the rest starts at kPassOffset.
void MaterialDescriptionRecord::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    WriteFrom100(writer, *this, kWholeFromPass);
}

bool MaterialDescriptionRecord::ReadPass(sys::os::BinaryReader& reader, std::size_t size) {
    if (!IsPassSize(size) || reader.Remaining() < size) return false;
    // Starting from a copy keeps the name and the reserved bytes beyond the pass: the last 52 for
    // a pass of 136 bytes, the last 4 for one of 184.
    MaterialDescriptionRecord read = *this;
    if (!ReadFrom100(reader, read, size)) return false;
    *this = read;
    return true;
}

// Any other size is written as a pass of 184 bytes, whereas ReadPass refuses it.
void MaterialDescriptionRecord::WritePass(sys::os::BinaryWriter& writer, std::size_t size) const {
    WriteFrom100(writer, *this, IsPassSize(size) ? size : kPassSize);
}

}  // namespace Zelta
