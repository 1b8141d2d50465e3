#pragma once
// Runs of 32-bit fields of the stored records, read and written in the order given. For the
// records' sources only: it brings in the binary I/O, which the project's headers do not expose.
#include <cstdint>
#include <initializer_list>

#include "engine/core/MathHelpers.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta::RecordFields {

inline bool ReadF32s(sys::os::BinaryReader& r, std::initializer_list<float*> fields) {
    for (float* f : fields)
        if (!r.ReadF32(*f)) return false;
    return true;
}

inline bool ReadI32s(sys::os::BinaryReader& r, std::initializer_list<std::int32_t*> fields) {
    for (std::int32_t* i : fields)
        if (!r.ReadI32(*i)) return false;
    return true;
}

inline bool ReadVec3(sys::os::BinaryReader& r, Vec3& v) { return ReadF32s(r, {&v.x, &v.y, &v.z}); }

inline void WriteF32s(sys::os::BinaryWriter& w, std::initializer_list<float> values) {
    for (float f : values) w.WriteF32(f);
}

inline void WriteI32s(sys::os::BinaryWriter& w, std::initializer_list<std::int32_t> values) {
    for (std::int32_t i : values) w.WriteI32(i);
}

inline void WriteVec3(sys::os::BinaryWriter& w, const Vec3& v) { WriteF32s(w, {v.x, v.y, v.z}); }

}  // namespace Zelta::RecordFields
