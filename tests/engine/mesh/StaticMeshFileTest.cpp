/*
 * Checks the ".stm" byte layout through its writer and reader: a small mesh is encoded, probed at
 * fixed offsets and parsed back, and damaged buffers must then be refused. Triangle() supplies the
 * good data, which the tests copy and break in one place at a time. Two tests go through files on
 * disk; one of them needs the sample data folder and is skipped without it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/mesh/static/StaticMeshFile.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"

namespace Zelta::Mesh {
namespace {

// The non-zero values sit on different vertices and fields, so a field that is lost or shifted
// between Encode and Parse reads back as a wrong number.
zeStaticMeshFile Triangle() {
    zeStaticMeshFile file;
    file.vertices.resize(3);
    file.vertices[0].position = {0, 0, 0};
    file.vertices[1].position = {2, 0, 0};
    file.vertices[2].position = {0, 4, 6};
    file.vertices[1].u = 1.0f;
    file.vertices[2].binormal = {0, 0, 1};
    file.vertices[2].w = 7.0f;
    file.indices = {0, 1, 2};
    return file;
}

TEST(StaticMeshFile, RoundTripKeepsEveryFieldAndTheStoredLength) {
    const zeStaticMeshFile source = Triangle();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(bytes));
    EXPECT_EQ(bytes.size(), 194u);  // 8 + 3 × 60 + 6
    float stored = 0;
    // 8 header bytes and vertex 0's 60 put vertex 1 at byte 68, so its u lies at byte 96. Copying
    // the bytes avoids reading a byte buffer through a float pointer.
    std::memcpy(&stored, bytes.data() + 8 + 60 + 28, 4);  // vertex 1's u
    EXPECT_EQ(stored, 1.0f);

    zeStaticMeshFile read;
    ASSERT_TRUE(zeStaticMeshFile::Parse(bytes, read));
    ASSERT_EQ(read.VertexCount(), 3u);
    EXPECT_EQ(read.TriangleCount(), 1u);
    EXPECT_EQ(read.vertices[2].position.z, 6.0f);
    EXPECT_EQ(read.vertices[2].binormal.z, 1.0f);
    EXPECT_EQ(read.vertices[2].w, 7.0f);
    EXPECT_EQ(read.indices, source.indices);
}

TEST(StaticMeshFile, BytesAfterTheIndicesAreIgnored) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Triangle().Encode(bytes));
    bytes.insert(bytes.end(), {1, 2, 3});
    zeStaticMeshFile read;
    EXPECT_TRUE(zeStaticMeshFile::Parse(bytes, read));
    EXPECT_EQ(read.TriangleCount(), 1u);
}

TEST(StaticMeshFile, BadInputFailsWithoutTouchingTheOutput) {
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(Triangle().Encode(good));
    // Leaves 193 bytes where the header's counts call for 194.
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    auto badIndex = good;
    // Indices take two bytes, low byte first, so byte 192 is the low half of the third. Three
    // vertices allow 0 to 2, which makes 3 the smallest bad value.
    badIndex[8 + 180 + 4] = 3;  // third index = V
    sys::os::BinaryWriter huge;
    // A bare header with both counts at the 32-bit maximum: the refusal has to come from comparing
    // the counts with the bytes present, before arrays are sized from them.
    huge.WriteU32(0xFFFFFFFFu);
    huge.WriteU32(0xFFFFFFFFu);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const wchar_t* reason;
    } cases[] = {
        {"empty", {}, L"shorter"},
        {"half a header", {3, 0, 0, 0}, L"shorter"},
        {"one byte short", truncated, L"need"},
        {"index equal to V", badIndex, L"index 3"},
        {"counts beyond any file", huge.Take(), L"need"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that a Parse which clears its output before it finds the fault
        // would show 0 vertices here.
        zeStaticMeshFile out = Triangle();
        std::wstring error;
        EXPECT_FALSE(zeStaticMeshFile::Parse(c.bytes, out, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << c.name;
        EXPECT_EQ(out.VertexCount(), 3u) << c.name;
    }
}

TEST(StaticMeshFile, SaveRefusesAnOutOfRangeIndexAndKeepsTheOldFile) {
    const auto path =
        std::filesystem::temp_directory_path() / ("zelta_stm_save_test_" + std::to_string(::getpid()) + ".stm");
    ASSERT_TRUE(Triangle().Save(path));
    zeStaticMeshFile bad = Triangle();
    bad.indices[1] = 9;
    std::wstring error;
    EXPECT_FALSE(bad.Save(path, &error));
    zeStaticMeshFile read;
    EXPECT_TRUE(zeStaticMeshFile::Load(path, read));
    // The first save stored 1 here and the refused one held 9, so reading 1 shows that the old
    // file survived.
    EXPECT_EQ(read.indices[1], 1);
    std::filesystem::remove(path);
}


TEST(StaticMeshFile, SampleCrateIsAClosedBoxFacingOutwards) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    if (!data) GTEST_SKIP() << "no data folder";
    zeStaticMeshFile crate;
    std::wstring error;
    ASSERT_TRUE(zeStaticMeshFile::Load(std::filesystem::path(data) / "Models" / "Static" / "Crate.stm", crate, &error));
    // Six faces with four corners of their own, since a shared corner could carry just one normal;
    // two triangles a face give the 12.
    ASSERT_EQ(crate.VertexCount(), 24u);
    ASSERT_EQ(crate.TriangleCount(), 12u);
    for (std::uint32_t t = 0; t < 12; ++t) {
        const zeMeshVertex& a = crate.vertices[crate.indices[t * 3]];
        const zeMeshVertex& b = crate.vertices[crate.indices[t * 3 + 1]];
        const zeMeshVertex& c = crate.vertices[crate.indices[t * 3 + 2]];
        Vec3 n;
        sys::math::Vec3Cross(
            &n, Vec3{b.position.x - a.position.x, b.position.y - a.position.y, b.position.z - a.position.z},
            Vec3{c.position.x - a.position.x, c.position.y - a.position.y, c.position.z - a.position.z});
        // The cross product of the two edges leaving a shows which way the winding faces. Its
        // length depends on the triangle's size, so the sign alone is tested.
        EXPECT_GT(Vec3Dot(n, a.normal), 0.0f) << "triangle " << t;
    }
}

}  // namespace
}  // namespace Zelta::Mesh
