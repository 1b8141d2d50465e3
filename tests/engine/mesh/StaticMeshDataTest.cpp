/*
 * Builds static mesh data from small models and checks what comes out: vertices, indices, bounds,
 * tangent frames, settings, shader constants and reported errors. A typical test writes its models
 * with WriteStm or fills a description, calls Build, then reads the buffers back through Vertices
 * and Indices. Most expected values are worked out by hand from tiny shapes; the flat frame test
 * instead recomputes them with the one-triangle function. Errors collect in the fixture's sink, so
 * a test that runs several failing cases has to clear it between them.
 */
#include <cmath>

#include "engine/project/GameTheme.h"
#include "sys/os/FileIO.h"
#include "tests/engine/mesh/StaticMeshFixture.h"
#include "tests/engine/project/ImageFixture.h"

namespace Zelta::Mesh::testing {
namespace {

// The second corner gets u = 1 and the third v = 1, so u runs along a to b and v along a to c.
// That makes the expected tangent and binormal easy to read off the positions.
zeStaticMeshFile Triangle(Vec3 a, Vec3 b, Vec3 c) {
    zeStaticMeshFile file;
    file.vertices.resize(3);
    file.vertices[0].position = a;
    file.vertices[1].position = b;
    file.vertices[2].position = c;
    file.vertices[1].u = 1.0f;
    file.vertices[2].v = 1.0f;
    file.indices = {0, 1, 2};
    return file;
}

// The tolerance absorbs rounding from centring and normalising; `what` tells which vector failed.
void ExpectVec(const Vec3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

using StaticMeshDataTest = StaticMeshTest;

// The corners span (0,0,0) to (2,4,6), so the centre is (1,2,3) and the third corner (0,4,6) is
// stored as (-1,2,3). The part's box is relative to that centre, while the data's box is not
// shifted.
TEST_F(StaticMeshDataTest, PartIsCentredOnItsBoxWhileTheDataBoxKeepsModelCoordinates) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {2, 0, 0}, {0, 4, 6}));
    auto data = Build({L"Models\\Tri.stm"});
    ASSERT_EQ(data->IsValid(), 1);
    EXPECT_EQ(data->GetPartVertexCount(0), 3);
    EXPECT_EQ(data->GetPartTriangleCount(0), 1);
    ExpectVec(*data->GetPartCentre(0), 1, 2, 3, "centre");
    ExpectVec(data->GetPartBoundingBox(0)->min, -1, -2, -3, "part min");
    ExpectVec(data->GetPartBoundingBox(0)->max, 1, 2, 3, "part max");
    ExpectVec(data->GetBoundingBox()->min, 0, 0, 0, "data min");
    ExpectVec(data->GetBoundingBox()->max, 2, 4, 6, "data max");

    const auto vertices = Vertices(*data);
    ASSERT_EQ(vertices.size(), 3u);
    ExpectVec(vertices[2].position, -1, 2, 3, "centred vertex");
    EXPECT_EQ(vertices[0].w, 1.0f);  // copy 0 of part 0
    EXPECT_EQ(Indices(*data), (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_TRUE(Errors().empty());

    // Loading again starts over rather than adding to what is there.
    ASSERT_EQ(data->Rebuild(), 1);
    // Three vertices, not six, and a position shifted by the centre once, not twice.
    EXPECT_EQ(data->GetTotalVertices(), 3);
    ASSERT_EQ(Vertices(*data).size(), 3u);
    ExpectVec(Vertices(*data)[2].position, -1, 2, 3, "centred once");
}

// The tag in w tells the copies and parts of one buffer apart, starting at 1 and wrapping after 14
// or 30 values depending on the kind. Part 2 of copy 4 has running number 2 + 4 × 3 = 14, which
// wraps to tag 1 for kind 2 but gives 15 for kind 1.
TEST_F(StaticMeshDataTest, CopiesCarryBatchTagsOfTheirKind) {
    for (int q = 0; q < 3; ++q) WriteStm(L"Models\\P" + std::to_wstring(q) + L".stm", Strip(3));
    struct {
        std::int32_t tagKind;
        float copy4Part2;  // ((2 + 4 × 3) mod M) + 1
    } cases[] = {{2, 1.0f}, {1, 15.0f}};
    for (const auto& c : cases) {
        MeshDesc desc;
        desc.m_Copies = 5;
        desc.m_Kind = c.tagKind;
        auto data = Build({L"Models\\P0.stm", L"Models\\P1.stm", L"Models\\P2.stm"}, &desc);
        ASSERT_EQ(data->GetCopyCount(), 5);
        const auto vertices = Vertices(*data);
        // Three parts of three vertices make nine vertices a copy, so part q of copy k starts at
        // vertex k * 9 + q * 3.
        ASSERT_EQ(vertices.size(), 5u * 9u);
        const int modulo = c.tagKind == 2 ? 14 : 30;
        for (int k = 0; k < 5; ++k)
            for (int q = 0; q < 3; ++q)
                EXPECT_EQ(vertices[static_cast<std::size_t>(k * 9 + q * 3)].w,
                          static_cast<float>((q + k * 3) % modulo + 1))
                    << "kind " << c.tagKind << " copy " << k << " part " << q;
        EXPECT_EQ(vertices[4 * 9 + 2 * 3].w, c.copy4Part2);
        EXPECT_EQ(Indices(*data).size(), 5u * 3u * 3u);
    }
}

// Copies follow one another whole, with their parts in order. One copy holds 10 + 20 = 30
// vertices, so the second part of the second copy starts at vertex 30 + 10 = 40 and its indices
// are raised by that much.
TEST_F(StaticMeshDataTest, IndexBufferOffsetsEachPartOfEachCopy) {
    WriteStm(L"Models\\Ten.stm", Strip(10));
    WriteStm(L"Models\\Twenty.stm", Strip(20));
    MeshDesc desc;
    desc.m_Copies = 2;
    auto data = Build({L"Models\\Ten.stm", L"Models\\Twenty.stm"}, &desc);
    const auto indices = Indices(*data);
    const auto ten = Strip(10).indices, twenty = Strip(20).indices;
    ASSERT_EQ(indices.size(), 2 * (ten.size() + twenty.size()));
    std::vector<std::uint16_t> expected;
    for (int offset : {0, 30})
        for (const auto& [part, add] : {std::pair{&ten, 0}, std::pair{&twenty, 10}})
            for (std::uint16_t i : *part) expected.push_back(static_cast<std::uint16_t>(i + offset + add));
    EXPECT_EQ(indices, expected);
}

TEST_F(StaticMeshDataTest, AStoredDescriptionImageReachesTheSettings) {
    using ::Zelta::testing::Hex;
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // Writes the description as an image, overlays the given bytes at their offsets, and reads the
    // result back into the same description. Fields that are not poked therefore keep the values
    // they had.
    const auto read = [](const std::vector<::Zelta::testing::Poke>& pokes, MeshDesc& desc) {
        const std::vector<std::uint8_t> image = ::Zelta::testing::ImageOf(
            desc, [](const MeshDesc& d, sys::os::BinaryWriter& w) { d.WriteImage(w); }, pokes);
        sys::os::BinaryReader reader(image);
        ASSERT_TRUE(desc.ReadImage(reader));
    };
    MeshDesc copies;
    read({{204, Hex("08 00 00 00")},
          {420, Hex("03 00 00 00")},
          {428, Hex("06 00 00 00")},
          {436, Hex("00 00 00 3f 00 00 80 3e 00 00 00 40 00 00 40 40")},
          {500, Hex("0b 00 00 00 0c 00 00 00 0d 00 00 00")},
          {848, Hex("01 00 00 00")}},
         copies);
    auto data = Build({L"Models\\Tri.stm"}, &copies);
    const zeStaticMeshDataSettings& s = data->GetSettings();
    // The integers poked are all different, so two fields read in each other's place would show.
    // The three at offset 500 do not land in the order of the setting names: 11 goes to s5, 12 to
    // s1 and 13 to s4.
    EXPECT_EQ(s.tagKind, 8);
    EXPECT_EQ(s.s1, 12);
    EXPECT_EQ(s.s2, 6);
    EXPECT_EQ(s.s4, 13);
    EXPECT_EQ(s.s5, 11);
    EXPECT_EQ(s.hidden, 1);
    EXPECT_EQ(std::vector<float>(s.f, s.f + 4), (std::vector<float>{0.5f, 0.25f, 2.0f, 3.0f}));
    EXPECT_EQ(data->GetCopyCount(), 3);
    EXPECT_EQ(data->GetGridMode(), 0);

    MeshDesc grid;
    // Five integers in a row: the grid switch, then the sections in x and y, then the copies in x
    // and y.
    read({{784, Hex("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00")}}, grid);
    auto gridData = Build({L"Models\\Tri.stm"}, &grid);
    EXPECT_EQ(gridData->GetGridMode(), 1);
    EXPECT_EQ(gridData->GetSectionsX(), 2);
    EXPECT_EQ(gridData->GetSectionsY(), 3);
    EXPECT_EQ(gridData->GetCopiesX(), 4);
    EXPECT_EQ(gridData->GetCopiesY(), 5);
    // The copies of a grid are counted per cell, so the ordinary copy count stays at 1.
    EXPECT_EQ(gridData->GetCopyCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST(StaticMeshTangents, TriangleTangentsFollowTheTextureMapping) {
    Vec3 tangent, binormal;
    // Here the texture deltas are (1,0) and (0,1), so d = 1 and the tangent and binormal are
    // simply the two edges.
    ComputeTriangleTangents({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1}, tangent, binormal);
    ExpectVec(tangent, 1, 0, 0, "tangent");
    ExpectVec(binormal, 0, 1, 0, "binormal");
    // Equal texture coordinates: d = 0, the reciprocal falls back to 1 (and the deltas are zero).
    ComputeTriangleTangents({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, tangent,
                            binormal);
    ExpectVec(tangent, 0, 0, 0, "flat tangent");
    ExpectVec(binormal, 0, 0, 0, "flat binormal");
    // |d| <= 0.0001 also uses 1: the result is the unscaled combination.
    ComputeTriangleTangents({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {0.0001f, 0}, {0, 0.5f}, tangent, binormal);
    // d = 0.0001 × 0.5 = 0.00005, so no division takes place and x is the plain 0.5 × 1. Dividing
    // by d would have given 10000.
    EXPECT_NEAR(tangent.x, 0.5f, 1e-6f);
}

// A file without tangents gets mode 0, where the face supplies the frame. The tangent in the
// buffer is (0,0,1) × (0,1,0) = (-1,0,0), which points the opposite way from the one
// ComputeTriangleTangents returns for the same corners.
TEST_F(StaticMeshDataTest, FlatModeWritesFaceNormalsAndTheBufferTangentIsNormalCrossBinormal) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    auto data = Build({L"Models\\Tri.stm"});
    EXPECT_EQ(data->GetTangentMode(), 0);
    const auto v = Vertices(*data);
    ASSERT_EQ(v.size(), 3u);
    // e = normalise(pa − pb) = (−1, 0, 0), f = (0, −1, 0): e × f = (0, 0, 1).
    for (const auto& vertex : v) {
        ExpectVec(vertex.normal, 0, 0, 1, "normal");
        ExpectVec(vertex.binormal, 0, 1, 0, "binormal");
        ExpectVec(vertex.tangent, -1, 0, 0, "tangent = n × b");
    }
}

// The build handles several triangles at a time; every vertex must still end with exactly what the
// one-triangle arithmetic gives the last triangle that uses it, degenerate triangles included.
TEST_F(StaticMeshDataTest, FlatFramesEqualTheOneTriangleArithmeticOfTheLastTriangleUsingEachVertex) {
    zeStaticMeshFile file;
    // Each row is x, y, z, u, v. Rows 4 and 5 are equal, so the triangle 4, 5, 1 has an edge of
    // length zero although its indices differ.
    const float positions[][5] = {
        {0, 0, 0, 0, 0},       {1, 0, 0, 1, 0},   {0, 1, 0, 0, 1},      {1, 1, 0.5f, 1, 1},    {2, 0, 1, 0.3f, 0.7f},
        {2, 0, 1, 0.3f, 0.7f}, {-1, 3, 2, 5, -2}, {1e-20f, 0, 0, 0, 0}, {0, 0, 4, 0.0001f, 0}, {3, 3, 3, 2, 2},
    };
    for (const auto& p : positions) {
        zeMeshVertex v;
        v.position = {p[0], p[1], p[2]};
        v.u = p[3];
        v.v = p[4];
        file.vertices.push_back(v);
    }
    // Thirteen triangles (not a multiple of four): shared vertices, a repeated corner, two equal
    // corners, a sliver with |d| <= 0.0001, all-equal texture coordinates.
    file.indices = {0, 1, 2, 1, 3, 2, 3, 4, 1, 4, 5, 1, 0, 0, 2, 6, 7, 8, 7, 8,
                    9, 0, 8, 1, 2, 9, 6, 5, 4, 3, 9, 3, 0, 1, 7, 0, 8, 6, 4};
    WriteStm(L"Models\\Mixed.stm", file);
    auto data = Build({L"Models\\Mixed.stm"});
    ASSERT_EQ(data->GetTangentMode(), 0);
    // The expected frames start from the built positions, not those in the file: the build has
    // centred them, and edges taken from uncentred values could round differently and fail the
    // exact comparison below.
    const zeMeshVertex* built = data->GetPartVertices(0);
    ASSERT_NE(built, nullptr);

    std::vector<Vec3> normals(file.vertices.size()), binormals(file.vertices.size());
    auto normalised = [](Vec3 v) {
        Vec3 out;
        sys::math::Vec3Normalize(&out, v);
        return out;
    };
    // Triangles are replayed in file order and each overwrites its corners, so the last one using
    // a vertex decides. Vertex 0, for instance, ends with the frame of triangle 1, 7, 0, the last
    // but one.
    for (std::size_t t = 0; t < file.indices.size(); t += 3) {
        const zeMeshVertex& a = built[file.indices[t]];
        const zeMeshVertex& b = built[file.indices[t + 1]];
        const zeMeshVertex& c = built[file.indices[t + 2]];
        const Vec3 e =
            normalised({a.position.x - b.position.x, a.position.y - b.position.y, a.position.z - b.position.z});
        const Vec3 f =
            normalised({a.position.x - c.position.x, a.position.y - c.position.y, a.position.z - c.position.z});
        // The edges are normalised before the cross product and the result again after it. The
        // same steps in the same order are needed for the last bits to agree.
        Vec3 n;
        sys::math::Vec3Cross(&n, e, f);
        Vec3 tangent, binormal;
        ComputeTriangleTangents(a.position, b.position, c.position, {a.u, a.v}, {b.u, b.v}, {c.u, c.v}, tangent,
                                binormal);
        for (std::size_t j = 0; j < 3; ++j) {
            normals[file.indices[t + j]] = normalised(n);
            binormals[file.indices[t + j]] = normalised(binormal);
        }
    }
    for (std::size_t i = 0; i < file.vertices.size(); ++i) {
        // The comparison is exact, without a tolerance, so a build that reorders the arithmetic
        // can fail here even when its frames look right.
        EXPECT_EQ(built[i].normal, normals[i]) << "vertex " << i;
        EXPECT_EQ(built[i].binormal, binormals[i]) << "vertex " << i;
    }
}

// This model gets mode 2, in which the binormal comes from the stored normal and not from the
// texture mapping. A straight-up normal gives the x axis; the other two are turned a quarter about
// y, taking (x, 0, z) towards (z, 0, -x).
TEST_F(StaticMeshDataTest, SpecialModelsDeriveTheBinormalFromTheNormal) {
    zeStaticMeshFile file = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    file.vertices[0].normal = {0, 1, 0};
    // Length 2 on purpose: the binormal must come out at length 1 while the normal itself stays as
    // it was.
    file.vertices[1].normal = {2, 0, 0};
    file.vertices[2].normal = {0, 0, 1};
    const std::wstring name = L"CVN\\Models\\D_FRISBEE_Pillar01.stm";
    WriteStm(name, file);
    auto data = Build({name});
    EXPECT_EQ(data->GetTangentMode(), 2);
    const auto v = Vertices(*data);
    ASSERT_EQ(v.size(), 3u);
    ExpectVec(v[0].binormal, 1, 0, 0, "upright normal");
    ExpectVec(v[1].binormal, 0, 0, -1, "x turned a quarter about y");
    ExpectVec(v[2].binormal, 1, 0, 0, "z turned a quarter about y");
    ExpectVec(v[1].normal, 2, 0, 0, "normal kept");
}

// The grid has 2 × 2 cells with 2 × 3 copies in each, so a cell holds 6 × 3 = 18 vertices. The
// nine copies asked for in m_Copies play no part. Each cell has its own vertices, and the data as
// a whole has no vertex buffer.
TEST_F(StaticMeshDataTest, GridModeScattersUntaggedCopiesOverItsCells) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0.5f}));
    MeshDesc desc;
    desc.m_GridAligned = 1;
    desc.m_Copies = 9;
    desc.m_SectionsX = 2;
    desc.m_SectionsY = 2;
    desc.m_CopiesX = 2;
    desc.m_CopiesY = 3;
    desc.m_ScaleMin = {0.5f, 0.5f, 0.5f};
    desc.m_OrientationMax = {3.0f, 0.0f, 0.0f};
    auto data = Build({L"Models\\Tri.stm"}, &desc);
    EXPECT_EQ(data->GetCopyCount(), 1);
    ASSERT_EQ(data->GetGridCells().size(), 4u);
    EXPECT_EQ(data->GetVertexBuffer(), nullptr);
    for (int cell = 0; cell < 4; ++cell) {
        const auto v = Vertices(*data, cell);
        ASSERT_EQ(v.size(), 6u * 3u) << cell;
        // Cells are 80 units wide and numbered along x first, so cell 3 starts at x = 80, z = 80.
        // A copy placed near an edge may stick out a little, hence the margin of 1 in the limits.
        const float x0 = static_cast<float>(cell % 2) * 80.0f, z0 = static_cast<float>(cell / 2) * 80.0f;
        for (const auto& vertex : v) {
            EXPECT_EQ(vertex.w, 0.0f);
            // Directions turn with the copy but are not moved with it (copies sit up to 160 away).
            EXPECT_NEAR(sys::math::Vec3Length(vertex.normal), 1.0f, 1e-5f);
            EXPECT_NEAR(sys::math::Vec3Length(vertex.binormal), 1.0f, 1e-5f);
            EXPECT_GE(vertex.position.x, x0 - 1.0f);
            EXPECT_LE(vertex.position.x, x0 + 81.0f);
            EXPECT_GE(vertex.position.z, z0 - 1.0f);
            EXPECT_LE(vertex.position.z, z0 + 81.0f);
        }
        const BoundingBox& box = data->GetGridCells()[static_cast<std::size_t>(cell)].box;
        EXPECT_GE(box.min.x, x0 - 1.0f);
        EXPECT_LE(box.max.x, x0 + 81.0f);
    }
    EXPECT_GT(data->GetBoundingBox()->max.x, 40.0f);  // the copies' area, not the model
    // Two cells of 80 and the same margin of 1.
    EXPECT_LE(data->GetBoundingBox()->max.z, 161.0f);
}

TEST_F(StaticMeshDataTest, UnreadablePartsAreReportedAndTheBuildFails) {
    WriteStm(L"Models\\Good.stm", Strip(4));
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Strip(4).Encode(bytes));
        // Dropping two bytes takes away the last 16-bit index, so the counts at the start of the
        // file promise more than it holds.
        bytes.resize(bytes.size() - 2);
        ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Models" / "Short.stm", bytes));
        ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Models" / "Empty.stm", std::vector<std::uint8_t>{}));
    }
    struct {
        std::wstring file;
        std::vector<std::wstring> errors;  // prefixes
    } cases[] = {
        {L"Models\\Missing.stm", {L"Unable to open mesh file", L"Static Mesh did not load: Models\\Missing.stm\n"}},
        {L"Models\\Empty.stm", {L"Static Mesh did not load: Models\\Empty.stm\n"}},
        {L"Models\\Short.stm", {L"Static Mesh did not load: Models\\Short.stm\n"}},
        {L"Models\\Missing.X.stm", {L"Mesh did not load: Models\\Missing.X.stm\n"}},
    };
    for (const auto& c : cases) {
        // Errors pile up in the sink; without clearing it, each case would be compared with the
        // messages of the first.
        sink.Clear();
        // The readable model comes second, which shows that one bad part also empties the good
        // ones.
        auto data = Build({c.file, L"Models\\Good.stm"});
        // The level stays a valid, empty one: no part keeps geometry, nothing is there to draw.
        EXPECT_EQ(data->IsValid(), 1) << std::string(c.file.begin(), c.file.end());
        EXPECT_FALSE(HasTriangles(*data));
        EXPECT_EQ(data->GetTotalVertices(), 0);
        EXPECT_EQ(data->GetPartVertexCount(1), 0);
        EXPECT_EQ(data->GetVertexBuffer(), nullptr);
        EXPECT_EQ(data->GetIndexBuffer(), nullptr);
        EXPECT_EQ(data->GetDeclarationA(), nullptr);
        const auto errors = Errors();
        // This keeps the indexing below in range and lets further messages follow. The order
        // matters, as message i is compared with prefix i; rfind from position 0 returns 0 exactly
        // when the text starts with the prefix.
        ASSERT_GE(errors.size(), c.errors.size());
        for (std::size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << std::string(errors[i].begin(), errors[i].end());
    }
}

// The data is built directly, so the result of Rebuild can be seen. A resource that cannot be
// found gives 0 without a message, unlike a missing file, which is reported.
TEST_F(StaticMeshDataTest, AMissingResourceModelFailsSilently) {
    std::vector<zeMeshDataPartRecord> parts(1);
    parts[0].m_FileName = L"Resource.x";
    parts[0].m_ResourceId = 987654;
    zeDescStaticMeshData record(L"R MD", parts, nullptr, 0.0f, 1);
    zeStaticMeshDataPlatform data(&record);
    EXPECT_EQ(data.Rebuild(), 0);
    EXPECT_EQ(data.GetPartVertexCount(0), 0);
    EXPECT_TRUE(Errors().empty());
}

// Three copies of 30,000 vertices need 90,000 numbers, more than the 65,536 a 16-bit index can
// tell apart. The part alone would fit; it is the copies that go over. The data stays valid but
// empty, with one message.
TEST_F(StaticMeshDataTest, CopiesBeyondSixteenBitIndicesAreRefused) {
    zeStaticMeshFile big = Strip(30000);
    WriteStm(L"Models\\Big.stm", big);
    MeshDesc desc;
    desc.m_Copies = 3;  // 90,000 tagged vertices
    auto data = Build({L"Models\\Big.stm"}, &desc);
    EXPECT_EQ(data->IsValid(), 1);
    EXPECT_FALSE(HasTriangles(*data));
    EXPECT_EQ(data->GetIndexBuffer(), nullptr);
    EXPECT_EQ(data->GetVertexBuffer(), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind(L"Static Mesh has too many vertices", 0), 0u);
}

// Geometry marked as in memory is used where it lies, so NotRead.stm is never opened and no error
// appears. The box from (2,2,2) to (4,4,2) has its centre at (3,3,2), which is taken off the
// description's own vertices and remembered in centredBy.
TEST_F(StaticMeshDataTest, DescriptionGeometryIsUsedInPlaceAndGivenBackOnRelease) {
    std::vector<zeMeshVertex> vertices = Triangle({2, 2, 2}, {4, 2, 2}, {2, 4, 2}).vertices;
    for (auto& v : vertices) {
        v.normal = {0, 0, -1};
        v.binormal = {0, 1, 0};
        v.tangent = {1, 0, 0};  // present: the frame is kept
    }
    MeshDesc desc;
    MeshPart::Geometry& level = desc.AddPart().m_Levels[0];
    level.vertices = vertices;
    level.indices = {0, 1, 2};
    level.inMemory = 1;
    {
        // The inner scope ends the data while the description lives on, so the restored vertices
        // can be looked at afterwards. The description has to outlive the data that works on it.
        auto data = Build({L"NotRead.stm"}, &desc);
        ASSERT_EQ(data->IsValid(), 1);
        // Mode -1 means the tangents supplied were kept and no frame was computed.
        EXPECT_EQ(data->GetTangentMode(), -1);
        ExpectVec(level.vertices[0].position, -1, -1, 0, "centred in the description");
        ExpectVec(level.centredBy, 3, 3, 2, "what the centring took off");
        const auto v = Vertices(*data);
        ASSERT_EQ(v.size(), 3u);
        ExpectVec(v[0].normal, 0, 0, -1, "normal kept");
        EXPECT_TRUE(Errors().empty());
    }
    // Adding the offset back and then zeroing it leaves the description as it was, ready for
    // another build without drifting.
    ExpectVec(level.vertices[0].position, 2, 2, 2, "given back");
    ExpectVec(level.centredBy, 0, 0, 0, "nothing left to add");
}

// The first half covers data without a render pass, the second a pass of kind 26, which also
// uploads its three colours to pixel constants 33 to 35.
TEST_F(StaticMeshDataTest, PrepareSetsTheLevelAndItsConstants) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    auto plain = Build({L"Models\\Tri.stm"});
    const float sentinel[4] = {9, 9, 9, 9};
    // A recognisable value put in beforehand: finding it again after Prepare shows that plain data
    // leaves this constant alone.
    device->SetPixelShaderConstantF(33, sentinel, 1);
    ASSERT_EQ(plain->Prepare(0), 1);
    std::vector<float> c(4);
    device->GetVertexShaderConstantF(20, c.data(), 1);
    EXPECT_EQ(c, (std::vector<float>{16, 32, 128, 0}));
    device->GetPixelShaderConstantF(3, c.data(), 1);
    EXPECT_EQ(c, (std::vector<float>{0.5f, 0.25f, 5, 0}));
    device->GetPixelShaderConstantF(33, c.data(), 1);
    EXPECT_EQ(c, (std::vector<float>{9, 9, 9, 9}));
    sys::gfx::IIndexBuffer* bound = nullptr;
    device->GetIndices(&bound);
    EXPECT_EQ(bound, plain->GetIndexBuffer());
    // GetIndices adds a reference for the caller, which must be given back.
    if (bound) bound->Release();

    MeshDesc desc;
    MaterialDescriptionRecord& pass = desc.AddRenderPass();
    pass.m_Kind = 26;
    pass.m_Colours = {Vec4{1, 2, 3, 4}, Vec4{5, 6, 7, 8}, Vec4{9, 10, 11, 12}};
    auto tinted = Build({L"Models\\Tri.stm"}, &desc);
    EXPECT_EQ(tinted->GetSettings().presetGroupA, 1);
    tinted->Prepare(0);
    std::vector<float> three(12);
    device->GetPixelShaderConstantF(33, three.data(), 3);
    EXPECT_EQ(three, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The colour is chosen when Prepare runs, not when the data is built: the same data gives another
// constant 4 after the theme flag changes, with no rebuild between.
TEST_F(StaticMeshDataTest, PresetFourteenTakesTheChildrensColoursInTheKidsTheme) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    MeshDesc desc;
    desc.AddRenderPass().m_Kind = 14;
    auto data = Build({L"Models\\Tri.stm"}, &desc);
    struct {
        std::uint8_t kids;
        std::vector<float> c4;
    } cases[] = {{0, {0.9f, 0.3f, 0.1f, 0}}, {1, {0.9f, 0.7f, 0.5f, 0}}};
    for (const auto& c : cases) {
        g_KidsTheme = c.kids;
        ASSERT_EQ(data->Prepare(0), 1);
        std::vector<float> c4(4);
        device->GetPixelShaderConstantF(4, c4.data(), 1);
        EXPECT_EQ(c4, c.c4) << int(c.kids);
    }
    // The flag is global, so it is put back for the tests that follow.
    g_KidsTheme = 0;
}

TEST_F(StaticMeshDataTest, AttachedObjectsAreListedAndDestroyedWithTheData) {
    struct Probe : zeProcess {
        // The counter is held by reference and has to outlive the probes, so it is declared
        // outside the scope of the data.
        explicit Probe(int& destroyed) : destroyed(destroyed) {}
        ~Probe() override { ++destroyed; }
        int& destroyed;
    };
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    int destroyed = 0;
    {
        auto data = Build({L"Models\\Tri.stm"});
        EXPECT_EQ(data->GetListCount(), 0);
        auto first = std::make_unique<Probe>(destroyed);
        // The pointer is taken before the move, since ownership passes to the data with it.
        Probe* firstPointer = first.get();
        EXPECT_EQ(data->AttachObject(std::move(first)), 1);
        EXPECT_EQ(data->AttachObject(std::make_unique<Probe>(destroyed)), 1);
        // A null object is refused with 0 and not listed, so the count below is two.
        EXPECT_EQ(data->AttachObject(nullptr), 0);
        EXPECT_EQ(data->GetListCount(), 2);
        EXPECT_EQ(data->GetListEntry(0), static_cast<zeIProcess*>(firstPointer));
        EXPECT_EQ(data->Rebuild(), 1);  // a rebuild keeps them
        EXPECT_EQ(data->GetListCount(), 2);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST_F(StaticMeshDataTest, OpenMeshFileGivesTheLengthAndAnOpenHandle) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    auto data = Build({L"Models\\Tri.stm"});
    zeFileHandle handle = nullptr;
    // The length is 8 bytes of header, three vertices of 60 bytes and three 16-bit indices: 8 +
    // 180 + 6 = 194. The file is left open at its start, so the first four bytes read are the
    // vertex count, and closing it is up to the caller.
    EXPECT_EQ(data->OpenMeshFile(L"Models\\Tri.stm", &handle), 8 + 3 * 60 + 6);
    ASSERT_NE(handle, nullptr);
    std::uint32_t vertexCount = 0;
    EXPECT_EQ(File::zeFileManager::GetInstance()->Read(handle, &vertexCount, 4, 1), 1u);
    EXPECT_EQ(vertexCount, 3u);
    File::zeFileManager::GetInstance()->Close(handle);
    EXPECT_TRUE(Errors().empty());

    // A non-null value to begin with, so that null afterwards proves the failed call cleared it.
    handle = reinterpret_cast<zeFileHandle>(&vertexCount);
    EXPECT_EQ(data->OpenMeshFile(L"Models\\Missing.stm", &handle), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to open mesh file"});
}

// Data is found by name. Deleting it takes the name out of the manager, and the pointer must not
// be followed after that.
TEST_F(StaticMeshDataTest, TheMeshManagerCreatesAndSharesDataByName) {
    WriteStm(L"Models\\Tri.stm", Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    zeIMeshManager* manager = GetMeshManager();
    manager->Init();
    std::vector<zeMeshDataPartRecord> parts(1);
    parts[0].m_FileName = L"Models\\Tri.stm";
    auto* data = manager->CreateStaticMeshData(L"Bench0 MD", parts, nullptr, 50.0f, 2, 0, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPartVertexCount(0), 3);
    EXPECT_EQ(data->GetSwitchDistance(), 50.0f);
    // The name alone decides: the empty part list and other distance are ignored and the existing
    // object comes back.
    EXPECT_EQ(manager->CreateStaticMeshData(L"Bench0 MD", {}, nullptr, 0.0f, 1, 0, nullptr), data);
    EXPECT_EQ(manager->FindStaticMeshData(L"Bench0 MD"), data);
    EXPECT_EQ(manager->DeleteStaticMeshData(data, 0), 1);
    EXPECT_EQ(manager->FindStaticMeshData(L"Bench0 MD"), nullptr);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
