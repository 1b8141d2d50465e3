#include "engine/project/CoasterSettings.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

bool zeCoasterSettings::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kStoredSize) return false;
    std::array<std::int32_t, 8> ints{};
    std::array<float, 6> values{};
    zePathSettings p;
    bool ok = true;
    for (std::int32_t& v : ints) ok = ok && reader.ReadI32(v);
    for (float& v : values) ok = ok && reader.ReadF32(v);
    ok = ok && reader.ReadI32(p.value1) && reader.ReadF32(p.value2) && reader.ReadF32(p.value3) &&
         reader.ReadF32(p.value4) && reader.ReadI32(p.value5) && reader.ReadI32(p.value6) && reader.ReadI32(p.value7) &&
         reader.ReadI32(p.value8) && reader.ReadI32(p.value9) && reader.ReadI32(p.value10) &&
         reader.Skip(kListImageSize);
    if (!ok) return false;
    integers = ints;
    floats = values;
    p.items = std::move(path.items);
    path = std::move(p);
    return true;
}

void zeCoasterSettings::Write(sys::os::BinaryWriter& writer) const {
    for (std::int32_t v : integers) writer.WriteI32(v);
    for (float v : floats) writer.WriteF32(v);
    writer.WriteI32(path.value1);
    writer.WriteF32(path.value2);
    writer.WriteF32(path.value3);
    writer.WriteF32(path.value4);
    writer.WriteI32(path.value5);
    writer.WriteI32(path.value6);
    writer.WriteI32(path.value7);
    writer.WriteI32(path.value8);
    writer.WriteI32(path.value9);
    writer.WriteI32(path.value10);
    writer.WriteZeros(kListImageSize);
}

}  // namespace Zelta
