/*
 * Converts the tree record to and from its fixed 208-byte stored image. Reading and writing pass
 * through the fields in the same order, so a change to one must be mirrored in the other.
 */
#include "engine/proceduralgardens/TreeDesc.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

// The stored image, field by field: name, 7 four-byte words, then the uninterpreted tail.
static_assert(2 * zeTreeDesc::kNameUnits + 4 * (1 + 1 + 5) + 80 == zeTreeDesc::kStoredSize);

bool zeTreeDesc::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    zeTreeDesc read;
    std::uint32_t rootSlot = 0;
    bool ok =
        reader.ReadUtf16Field(kNameUnits, read.m_Name) && reader.ReadI32(read.m_Value100) && reader.ReadU32(rootSlot);
    for (std::int32_t& value : read.m_Values108) ok = ok && reader.ReadI32(value);
    ok = ok && reader.ReadBytes(read.m_Bytes128.data(), read.m_Bytes128.size());
    if (!ok) return false;
    // The slot value from the image is dropped; the current root is carried over because the
    // assignment below would otherwise overwrite the pointer and lose its nodes.
    read.m_Root = m_Root;
    *this = read;
    return true;
}

void zeTreeDesc::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    writer.WriteI32(m_Value100);
    writer.WriteU32(0);
    for (std::int32_t value : m_Values108) writer.WriteI32(value);
    writer.WriteBytes(m_Bytes128.data(), m_Bytes128.size());
}

}  // namespace Zelta
