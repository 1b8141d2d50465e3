/*
 * Turns the bytes of a mesh part into vertices and indices and back. Load reads a file and passes
 * the bytes to Parse; Save passes the result of Encode to an atomic write. Both directions use the
 * same field order and hold every index below the vertex count. Output is handed over as the last
 * step, so a failed call leaves the caller's object or buffer as it was.
 */
#include "engine/mesh/static/StaticMeshFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/mesh/MeshPartLoad.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool Fail(std::wstring* error, std::wstring text) {
    if (error) *error = std::move(text);
    return false;
}

// A little-endian float from the file.
float LoadF32(const std::uint8_t* p) {
    // Each byte is widened before its shift, because a byte promoted to int would overflow when
    // its top bit is shifted by 24.
    const std::uint32_t bits =
        std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return std::bit_cast<float>(bits);
}

void WriteVec3(sys::os::BinaryWriter& w, const Vec3& v) {
    w.WriteF32(v.x);
    w.WriteF32(v.y);
    w.WriteF32(v.z);
}

}  // namespace

bool zeStaticMeshFile::Parse(std::span<const std::uint8_t> bytes, zeStaticMeshFile& out, std::wstring* error) {
    sys::os::BinaryReader r(bytes);
    std::uint32_t vertexCount = 0, triangleCount = 0;
    if (!r.ReadU32(vertexCount) || !r.ReadU32(triangleCount))
        return Fail(error, L"the file is shorter than its counts");
    // Both counts against what is left before anything is allocated.
    const std::uint64_t need = std::uint64_t(vertexCount) * kVertexSize + std::uint64_t(triangleCount) * 6;
    // The sum is taken in 64 bits, where two full 32-bit counts cannot wrap it. Three vertices and
    // one triangle need 3 * 60 + 6 = 186 bytes after the counts.
    if (need > r.Remaining())
        return Fail(error, sys::os::FormatW(L"%u vertices and %u triangles need %llu bytes, %llu are left", vertexCount,
                                            triangleCount, static_cast<unsigned long long>(need),
                                            static_cast<unsigned long long>(r.Remaining())));

    // Filled apart from out, which is assigned only once every check has passed.
    zeStaticMeshFile file;
    file.vertices.resize(vertexCount);
    const std::span<const std::uint8_t> vertexBytes = r.ReadSpan(std::size_t(vertexCount) * kVertexSize);
    if constexpr (std::endian::native == std::endian::little) {
        // The stored vertex is the in-memory one, fifteen little-endian floats: one copy.
        static_assert(sizeof(zeMeshVertex) == kVertexSize);
        if (!vertexBytes.empty()) std::memcpy(file.vertices.data(), vertexBytes.data(), vertexBytes.size());
    } else {
        const std::uint8_t* in = vertexBytes.data();
        for (zeMeshVertex& v : file.vertices) {
            // The order here is the stored order and must match the writes in Encode.
            float* field[15] = {&v.position.x, &v.position.y, &v.position.z, &v.w,          &v.normal.x,
                                &v.normal.y,   &v.normal.z,   &v.u,          &v.v,          &v.tangent.x,
                                &v.tangent.y,  &v.tangent.z,  &v.binormal.x, &v.binormal.y, &v.binormal.z};
            for (float* f : field) {
                *f = LoadF32(in);
                in += 4;
            }
        }
    }
    file.indices.resize(std::size_t(triangleCount) * 3);
    const std::span<const std::uint8_t> indexBytes = r.ReadSpan(file.indices.size() * 2);
    if constexpr (std::endian::native == std::endian::little) {
        if (!indexBytes.empty()) std::memcpy(file.indices.data(), indexBytes.data(), indexBytes.size());
    } else {
        const std::uint8_t* in = indexBytes.data();
        for (std::uint16_t& index : file.indices) {
            index = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
            in += 2;
        }
    }
    // One pass finds the largest index; the search for the first bad one runs only when there is
    // something to report.
    std::uint16_t largest = 0;
    for (std::uint16_t index : file.indices) largest = index > largest ? index : largest;
    // Without the empty test a file of no vertices and no triangles would fail, since largest
    // starts at 0 and 0 >= 0.
    if (!file.indices.empty() && largest >= vertexCount) {
        const std::uint16_t bad = *std::find_if(file.indices.begin(), file.indices.end(),
                                                [&](std::uint16_t index) { return index >= vertexCount; });
        return Fail(error, sys::os::FormatW(L"index %u is not below the vertex count %u", unsigned(bad), vertexCount));
    }
    if (!r.Ok()) return Fail(error, L"the file is shorter than its counts");
    out = std::move(file);
    return true;
}

bool zeStaticMeshFile::Load(const std::filesystem::path& path, zeStaticMeshFile& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    // An empty file goes to Parse as well, which reports it as shorter than its counts.
    switch (ReadMeshPartFile(sys::os::PathToWide(path), bytes, {})) {
        case zeReadResult::Read:
        case zeReadResult::Empty: return Parse(bytes, out, error);
        case zeReadResult::NotOpened: return Fail(error, L"the file cannot be opened");
        case zeReadResult::TooLong: return Fail(error, L"the file is longer than a mesh part may be");
        case zeReadResult::NotRead: break;
    }
    return Fail(error, L"the file could not be read");
}

bool zeStaticMeshFile::Encode(std::vector<std::uint8_t>& out, std::wstring* error) const {
    // 65536 vertices are still allowed, as the last one has index 65535.
    if (vertices.size() > 65536) return Fail(error, L"more vertices than 16-bit indices reach");
    // TriangleCount divides by three and rounds down, so leftover indices would be written after
    // the counted ones and lost on reading.
    if (indices.size() % 3 != 0) return Fail(error, L"the index count is not a multiple of three");
    for (std::uint16_t index : indices)
        if (index >= vertices.size()) return Fail(error, L"an index is not below the vertex count");
    sys::os::BinaryWriter w;
    w.WriteU32(VertexCount());
    w.WriteU32(TriangleCount());
    for (const zeMeshVertex& v : vertices) {
        WriteVec3(w, v.position);
        w.WriteF32(v.w);
        WriteVec3(w, v.normal);
        w.WriteF32(v.u);
        w.WriteF32(v.v);
        WriteVec3(w, v.tangent);
        WriteVec3(w, v.binormal);
    }
    for (std::uint16_t index : indices) w.WriteU16(index);
    out = w.Take();
    return true;
}

bool zeStaticMeshFile::Save(const std::filesystem::path& path, std::wstring* error) const {
    std::vector<std::uint8_t> bytes;
    // Encoding comes first, so geometry that is refused never touches the file.
    if (!Encode(bytes, error)) return false;
    std::string reason;
    if (!sys::os::SaveFileAtomic(path, bytes, &reason)) return Fail(error, sys::os::Utf8ToWide(reason));
    return true;
}

}  // namespace Zelta::Mesh
