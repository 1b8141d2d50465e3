// The mesh-list reader on arbitrary bytes, under a short and a long base folder: a file is taken
// whole or refused with a message naming it; names and built paths stay within their fields and
// every number is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/builder/MeshFileReaders.h"
#include "sys/os/Text.h"

namespace {

bool Finite(const sys::math::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    for (const std::wstring& base : {std::wstring(), std::wstring(240, L'b') + L"\\"}) {
        std::vector<MeshListRecord> records;
        std::wstring message;
        if (!ReadMeshList(file, L"fuzz.ml", base, records, message)) {
            if (!records.empty() || message.find(L"fuzz.ml") == std::wstring::npos) __builtin_trap();
            continue;
        }
        if (!message.empty()) __builtin_trap();
        // Each record takes at least ten one-byte tokens and nine separators.
        if (records.size() > size / 19 + 1) __builtin_trap();
        for (const MeshListRecord& r : records) {
            if (r.name.empty() || sys::os::Utf16Length(r.name) > kMaxMeshListName) __builtin_trap();
            for (const std::wstring* path : {&r.modelPath, &r.diffusePath, &r.normalPath})
                if (sys::os::Utf16Length(*path) > kMaxMeshListPath) __builtin_trap();
            if (!Finite(r.position) || !Finite(r.angles) || r.line < 1) __builtin_trap();
        }
    }
    return 0;
}
