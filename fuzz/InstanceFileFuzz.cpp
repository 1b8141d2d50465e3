// The instance-file reader on arbitrary bytes: a file is taken whole or refused with a message
// naming it, and every number it gives is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/builder/MeshFileReaders.h"

namespace {

bool Finite(const sys::math::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<InstanceRecord> records;
    std::wstring message;
    if (!ReadInstanceFile(std::span<const std::uint8_t>(data, size), L"fuzz.mi", records, message)) {
        if (!records.empty() || message.find(L"fuzz.mi") == std::wstring::npos) __builtin_trap();
        return 0;
    }
    if (!message.empty()) __builtin_trap();
    // Each record takes at least nine one-byte numbers and eight separators.
    if (records.size() > size / 17 + 1) __builtin_trap();
    for (const InstanceRecord& r : records)
        if (!Finite(r.position) || !Finite(r.angles) || !Finite(r.scale) || r.line < 1) __builtin_trap();
    return 0;
}
