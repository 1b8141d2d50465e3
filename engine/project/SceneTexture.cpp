/*
 * Converts a texture entry to and from its 620-byte stored form, field by field, in one order that
 * Read and Write must share.
 */
#include "engine/project/SceneTexture.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

namespace {
constexpr std::size_t kPointerSlotSize = 4;
}  // namespace

static_assert(2 * SceneTexture::kPathUnits + 3 * 4 + kPointerSlotSize + 3 * 4 + SceneTexture::kReservedSize ==
              SceneTexture::kStoredSize);

bool SceneTexture::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    SceneTexture read;
    // Carries the entry's own preview handle through the whole-struct copy below, which would
    // otherwise reset it to null.
    read.m_Preview = m_Preview;
    const bool ok = reader.ReadUtf16Field(kPathUnits, read.m_Path) &&
                    ReadF32s(reader, {&read.m_ScaleU, &read.m_ScaleV}) && reader.ReadI32(read.m_Animated) &&
                    reader.Skip(kPointerSlotSize) &&
                    ReadI32s(reader, {&read.m_Width, &read.m_Height, &read.m_Custom}) &&
                    reader.ReadBytes(read.m_Reserved.data(), read.m_Reserved.size());
    if (!ok) return false;
    *this = read;
    return true;
}

void SceneTexture::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Path, kPathUnits);
    WriteF32s(writer, {m_ScaleU, m_ScaleV});
    writer.WriteI32(m_Animated);
    // Fills the four bytes that Read skips, so that no run-time handle ends up in a file.
    writer.WriteU32(0);
    WriteI32s(writer, {m_Width, m_Height, m_Custom});
    writer.WriteBytes(m_Reserved.data(), m_Reserved.size());
}

}  // namespace Zelta
