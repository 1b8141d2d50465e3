/*
 * Exercises the importer that turns .x files, text or binary, into a flat mesh or into a model
 * with frames, bones and animation. Input comes from files on disk, from text literals, or from
 * two binary writers: BinaryX emits single tokens for hand-made files, while ToBinary translates a
 * whole text. Forms pairs a text with its binary twins so that a test can demand the same result
 * from each. Replace derives variants from a text, and the Expect helpers state what has to hold
 * for a loaded result. Refusals are checked through the return value and the error text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "sys/gfx/XMeshImport.h"
#include "sys/os/BinaryWriter.h"

using namespace sys::gfx;
using sys::math::Vec3;
using sys::math::Vec4;

namespace {

std::filesystem::path DataFile(const char* name) { return std::filesystem::path(ZELTA_GFX_TEST_DATA) / name; }

// The span only borrows the characters, so the string has to outlive the call that reads it. A
// temporary string works only within the same full expression.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A binary ".x" file of one mesh, token by token.
class BinaryX {
public:
    // The sixteen-byte header holds the signature, the version, the binary format and the float
    // size in bits. The 32 at its end is why Floats writes four-byte values.
    BinaryX() { w_.WriteBytes("xof 0303bin 0032", 16); }
    BinaryX& Name(const std::string& s) {
        w_.WriteU16(1);
        w_.WriteU32(static_cast<std::uint32_t>(s.size()));
        w_.WriteBytes(s.data(), s.size());
        return *this;
    }
    BinaryX& Open() { return Token(10); }
    BinaryX& Close() { return Token(11); }
    // The count is taken from the vector, so a list written here agrees with its own length. A
    // test that wants a false count has to patch the bytes afterwards, as RefusesBadFiles does.
    BinaryX& Ints(const std::vector<std::uint32_t>& v) {
        w_.WriteU16(6);
        w_.WriteU32(static_cast<std::uint32_t>(v.size()));
        for (auto x : v) w_.WriteU32(x);
        return *this;
    }
    BinaryX& Floats(const std::vector<float>& v) {
        w_.WriteU16(7);
        w_.WriteU32(static_cast<std::uint32_t>(v.size()));
        for (auto x : v) w_.WriteF32(x);
        return *this;
    }
    // Writes the number unchecked, which lets a test put an unknown token, such as 99, where a
    // brace belongs.
    BinaryX& Token(std::uint16_t t) {
        w_.WriteU16(t);
        return *this;
    }
    std::vector<std::uint8_t> Take() { return w_.Take(); }

private:
    sys::os::BinaryWriter w_;
};

// The binary twin of a text ".x" file: the same objects token by token, runs of integers and of
// floats as lists, separators dropped, strings ended by a semicolon token (a word, or the double
// word some writers use), floats of 32 or 64 bits.
std::vector<std::uint8_t> ToBinary(const std::string& text, bool doubles = false, bool wordPairTerminators = false) {
    sys::os::BinaryWriter w;
    w.WriteBytes(doubles ? "xof 0303bin 0064" : "xof 0303bin 0032", 16);
    // Runs waiting to be written. At most one of the two holds anything, because a number of one
    // kind flushes the other first, so the order in which flush looks at them does not matter.
    // Separators do not end a run: "1; 3;0,1,2;;" becomes a single list of 1, 3, 0, 1, 2.
    std::vector<std::uint32_t> ints;
    std::vector<double> floats;
    auto flush = [&] {
        if (!ints.empty()) {
            w.WriteU16(6);
            w.WriteU32(static_cast<std::uint32_t>(ints.size()));
            for (auto v : ints) w.WriteU32(v);
            ints.clear();
        }
        if (!floats.empty()) {
            w.WriteU16(7);
            w.WriteU32(static_cast<std::uint32_t>(floats.size()));
            for (auto v : floats) doubles ? w.WriteF64(v) : w.WriteF32(static_cast<float>(v));
            floats.clear();
        }
    };
    // Names and strings share this shape and differ only in the token. Flushing first keeps the
    // pending numbers ahead of the word that followed them in the text.
    auto counted = [&](std::uint16_t token, const std::string& s) {
        flush();
        w.WriteU16(token);
        w.WriteU32(static_cast<std::uint32_t>(s.size()));
        w.WriteBytes(s.data(), s.size());
    };
    // Starts behind the text header, since the binary one is already written. The loop has no step
    // of its own: each branch moves i past what it consumed.
    for (std::size_t i = 16; i < text.size();) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',') {
            ++i;
        } else if (c == '/' || c == '#') {
            i = text.find('\n', i) == std::string::npos ? text.size() : text.find('\n', i);
        } else if (c == '{' || c == '}') {
            flush();
            w.WriteU16(c == '{' ? 10 : 11);
            ++i;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            // Copies what lies between the quotes without interpreting escapes, so a doubled
            // backslash in the text stays doubled in the binary file.
            counted(2, text.substr(i + 1, end - i - 1));
            w.WriteU16(20);
            // With the low word first, 20 followed by 0 reads as the double word 20.
            if (wordPairTerminators) w.WriteU16(0);
            i = end + 1;
        } else if (c == '<') {
            flush();
            w.WriteU16(5);
            // The identifier's digits are not translated; sixteen zero bytes take the place of its
            // binary form.
            w.WriteZeros(16);
            i = text.find('>', i) + 1;
        } else {
            std::size_t end = i;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                         text[end] == '.' || text[end] == '-' || text[end] == '+'))
                ++end;
            const std::string word = text.substr(i, end - i);
            i = end;
            if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-') {
                // A point or an exponent makes a float, its absence an integer, whatever the
                // format expects at that place. Fixtures therefore have to write 0.000000 or 0.0
                // for a float: a bare 0 would land in an integer list.
                if (word.find_first_of(".eE") == std::string::npos) {
                    if (!floats.empty()) flush();
                    // Parsed as 64 bits and then narrowed, so values above the signed 32-bit
                    // range, such as 4000000000 or the bit pattern 3212836864, pass unchanged.
                    ints.push_back(static_cast<std::uint32_t>(std::stoull(word)));
                } else {
                    if (!ints.empty()) flush();
                    floats.push_back(std::stod(word));
                }
            } else if (word == "template") {
                flush();
                // Of the words in a template, this keyword alone gets its own token; FLOAT and the
                // member names go out as plain names.
                w.WriteU16(31);
            } else {
                counted(1, word);
            }
        }
    }
    // Writes a run that reaches the end of the text with no brace or word after it.
    flush();
    return w.Take();
}

// `triangles` separate triangles in a row along x.
std::vector<std::uint8_t> BinaryStrip(std::uint32_t triangles) {
    std::vector<float> positions;
    // The face list starts with the number of faces, and each face with its corner count. Two
    // triangles give 2, 3, 0, 1, 2, 3, 3, 4, 5.
    std::vector<std::uint32_t> faces{triangles};
    for (std::uint32_t t = 0; t < triangles; ++t) {
        const float x = float(t);
        // The corners of triangle t are (t, 0, 0), (t, 1, 0) and (t + 0.5, 0, 0). No two triangles
        // share a position, so the vertex count is exactly three times the triangle count.
        positions.insert(positions.end(), {x, 0, 0, x, 1, 0, x + 0.5f, 0, 0});
        faces.insert(faces.end(), {3, 3 * t, 3 * t + 1, 3 * t + 2});
    }
    BinaryX x;
    x.Name("Mesh").Open().Ints({3 * triangles}).Floats(positions).Ints(faces).Close();
    return x.Take();
}

}  // namespace

TEST(XMeshImport, TriangleKeepsHandednessWindingAndTextureV) {
    MeshData mesh;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadMeshFile(DataFile("triangle.x"), mesh, &error))
        << std::string(error.begin(), error.end());
    ASSERT_EQ(mesh.vertexCount, 3u);
    ASSERT_EQ(mesh.FaceCount(), 1u);
    // Position, normal and one pair of texture coordinates take 12 + 12 + 8 bytes, which is the
    // stride of 32 checked next.
    EXPECT_EQ(mesh.layout.fvf, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh.layout.stride, 32u);
    // Expected values in the order in which the indices visit the corners. Looking them up through
    // the indices leaves the importer free to number the vertices as it likes.
    const Vec3 positions[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const Vec4 uvs[3] = {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        const std::uint16_t v = mesh.indices[k];
        EXPECT_EQ(mesh.Position(v), positions[k]) << k;
        EXPECT_EQ(mesh.Get(v, D3DDECLUSAGE_TEXCOORD), uvs[k]) << k;
        EXPECT_EQ(mesh.Get(v, D3DDECLUSAGE_NORMAL), Vec4(0, 0, -1, 0)) << k;
    }
    // Clockwise seen from -z, so the face normal of the index order points at that camera.
    Vec3 n;
    // The edges are (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1). Swapping two
    // corners would flip its sign.
    sys::math::Vec3Cross(&n, mesh.Position(mesh.indices[1]) - mesh.Position(mesh.indices[0]),
                         mesh.Position(mesh.indices[2]) - mesh.Position(mesh.indices[0]));
    EXPECT_LT(n.z, 0);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].textureFileName, L"Textures\\Red.dds");
    EXPECT_EQ(mesh.materials[0].diffuse, Vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(mesh.materials[0].power, 10.0f);
    EXPECT_EQ(mesh.bounds.min, Vec3(0, 0, 0));
    EXPECT_EQ(mesh.bounds.max, Vec3(1, 1, 0));
}

TEST(XMeshImport, CloneComputesTangentFrame) {
    MeshData mesh;
    ASSERT_TRUE(XMeshImport::LoadMeshFile(DataFile("triangle.x"), mesh));
    for (const VertexLayout& layout : {VertexLayout::Mesh60(), VertexLayout::Mesh68()}) {
        MeshData clone = mesh.Clone(layout);
        ASSERT_EQ(clone.vertices.size(), 3u * layout.stride);
        EXPECT_EQ(clone.indices, mesh.indices);
        for (std::uint32_t v = 0; v < 3; ++v) {
            EXPECT_EQ(clone.Get(v, D3DDECLUSAGE_POSITION), Vec4(mesh.Position(v), 0));
            EXPECT_EQ(clone.Get(v, D3DDECLUSAGE_NORMAL), Vec4(0, 0, -1, 0));
            const Vec4 uv = mesh.Get(v, D3DDECLUSAGE_TEXCOORD);
            EXPECT_EQ(clone.Get(v, D3DDECLUSAGE_TEXCOORD), Vec4(uv.x, uv.y, 0, 0));
            // u grows along +x; v grows downwards along -y.
            EXPECT_EQ(clone.Get(v, D3DDECLUSAGE_TANGENT), Vec4(1, 0, 0, 0));
            // In this triangle v falls from 1 at (0, 0, 0) to 0 at (0, 1, 0), so the direction in
            // which it grows is -y.
            EXPECT_EQ(clone.Get(v, D3DDECLUSAGE_BINORMAL), Vec4(0, -1, 0, 0));
        }
    }
    // 0x112 is the combination of position, normal and one texture coordinate set that the loaded
    // mesh already has, so the clone has to match it byte for byte.
    MeshData simple = mesh.Clone(*VertexLayout::FromFvf(0x112));
    EXPECT_EQ(simple.vertices, mesh.vertices);
}

TEST(XMeshImport, MergesFramesAndMaterialsIntoSubsets) {
    // The quad's list 1, 0 gives its first triangle Green and its second Blue; the single
    // triangle's list 1 gives it Green. Merging both meshes therefore has to leave two subsets,
    // Green with two faces and Blue with one. The translations sit in the fourth row: 10 along x
    // for A and 5 along z for B.
    const std::string file = R"(xof 0303txt 0032
Material Blue { 0.000000;0.000000;1.000000;1.000000;; 0.000000; 0.000000;0.000000;0.000000;; 0.000000;0.000000;0.000000;;
  TextureFilename { "blue.png"; } }
Material Green { 0.000000;1.000000;0.000000;1.000000;; 0.000000; 0.000000;0.000000;0.000000;; 0.000000;0.000000;0.000000;; }
Frame A {
 FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
   0.000000,0.000000,1.000000,0.000000, 10.000000,0.000000,0.000000,1.000000;; }
 Mesh Quad {
  4; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshMaterialList { 2; 2; 1, 0;; {Blue} {Green} }
 }
 Frame B {
  FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 0.000000,0.000000,5.000000,1.000000;; }
  Mesh Tri { 3; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;;
   1; 3;0,1,2;; MeshMaterialList { 2; 1; 1;; {Blue} {Green} } }
 }
})";
    MeshData mesh;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadMesh(Bytes(file), mesh, &error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(mesh.FaceCount(), 3u);
    ASSERT_EQ(mesh.attributeTable.size(), 2u);
    // Faces sorted by attribute; each subset names its material and its vertex range.
    for (const AttributeRange& r : mesh.attributeTable) {
        for (std::uint32_t f = r.faceStart; f < r.faceStart + r.faceCount; ++f) {
            EXPECT_EQ(mesh.attributes[f], r.attribId);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(mesh.indices[3 * f + k], r.vertexStart);
                EXPECT_LT(mesh.indices[3 * f + k], r.vertexStart + r.vertexCount);
            }
        }
    }
    // The order of the subsets is left open: the one with a single face is taken as blue, and the
    // other, told apart by its address, as green.
    const AttributeRange& blue =
        mesh.attributeTable[0].faceCount == 1 ? mesh.attributeTable[0] : mesh.attributeTable[1];
    const AttributeRange& green = &blue == &mesh.attributeTable[0] ? mesh.attributeTable[1] : mesh.attributeTable[0];
    EXPECT_EQ(mesh.materials[blue.attribId].textureFileName, L"blue.png");
    EXPECT_EQ(mesh.materials[green.attribId].diffuse, Vec4(0, 1, 0, 1));
    EXPECT_EQ(green.faceCount, 2u);
    // Frame B sits inside A: the triangle is moved by both.
    EXPECT_EQ(mesh.bounds.min, Vec3(10, 0, 0));
    // The quad spans (10, 0, 0) to (11, 1, 0). The triangle covers the same x and y but lies at z
    // = 5, so the upper z shows that the inner frame was applied.
    EXPECT_EQ(mesh.bounds.max, Vec3(11, 1, 5));
    bool sawMovedTriangle = false;
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) sawMovedTriangle |= mesh.Position(v) == Vec3(10, 1, 5);
    EXPECT_TRUE(sawMovedTriangle);
}

// Open and restricted templates are declarations to pass over, not damaged data.
TEST(XMeshImport, FilesDeclaringOpenAndRestrictedTemplatesLoad) {
    MeshData mesh;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadMeshFile(DataFile("open_templates.x"), mesh, &error))
        << std::string(error.begin(), error.end());
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.FaceCount(), 1u);
    EXPECT_EQ(mesh.bounds.max, Vec3(1, 1, 0));
    // An ellipsis anywhere but in a template is still no number.
    const std::string stray = "xof 0303txt 0032\nMesh M { 3; ...; }\n";
    EXPECT_FALSE(XMeshImport::LoadMesh(std::span(reinterpret_cast<const std::uint8_t*>(stray.data()), stray.size()),
                                       mesh, &error));
}

TEST(XMeshImport, ReadsBinaryFiles) {
    MeshData mesh;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadMesh(BinaryStrip(2), mesh, &error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(mesh.vertexCount, 6u);
    EXPECT_EQ(mesh.FaceCount(), 2u);
    // Index 4 is the second corner of the second triangle, which BinaryStrip places at (1, 1, 0).
    // The largest x, 1.5, is that triangle's third corner.
    EXPECT_EQ(mesh.Position(mesh.indices[4]), Vec3(1, 1, 0));
    EXPECT_EQ(mesh.bounds.max, Vec3(1.5f, 1, 0));
}

TEST(XMeshImport, RefusesBadFiles) {
    const std::string good = R"(xof 0303txt 0032
Mesh { 3; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;; 1; 3;0,1,2;; })";
    MeshData ok;
    // Loading the unchanged text first proves the baseline valid, so the refusal of a variant
    // below comes from the change made to it.
    ASSERT_TRUE(XMeshImport::LoadMesh(Bytes(good), ok));
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // Changes the first match alone. A pattern that is not in the text makes find return npos
        // and replace throw, so a stale pattern cannot pass as a refused file.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The claimed 4000000000 vertices and 900000000 faces are far beyond what the short text could
    // hold, and index 7 lies outside three vertices. Each case has to give a reason and leave the
    // mesh without vertices.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not x", "hello world, this is text"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"index out of range", replace("3;0,1,2;;", "3;0,1,7;;")},
        {"absurd vertex count", replace("Mesh { 3;", "Mesh { 4000000000;")},
        {"absurd face count", replace(" 1; 3;0,1,2", " 900000000; 3;0,1,2")},
        {"no mesh", "xof 0303txt 0032\nFrame A { }\n"},
        {"compressed", "xof 0303tzip0032" + std::string(40, '\0')},
        {"bad float size", "xof 0303txt 0016" + good.substr(16)},
    };
    for (const auto& c : cases) {
        MeshData mesh;
        std::wstring error;
        EXPECT_FALSE(XMeshImport::LoadMesh(Bytes(c.bytes), mesh, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(mesh.vertexCount, 0u) << c.name;
    }
    // Binary: a list longer than the file, a count beyond it, an unknown token.
    std::vector<std::uint8_t> longList = BinaryStrip(1);
    // The offset adds up the header (16), the name token (2), its length (4), the four letters of
    // Mesh, the opening brace (2) and the list token (2). The low byte of the count turns from 1
    // to 255, and 255 integers need 1020 bytes, more than the whole file has.
    longList[16 + 2 + 4 + 4 + 2 + 2] = 0xFF;  // the first integer list's count
    BinaryX hugeCount;
    hugeCount.Name("Mesh").Open().Ints({100000000}).Close();
    BinaryX unknown;
    unknown.Name("Mesh").Token(99).Close();
    for (const auto& bytes : {longList, hugeCount.Take(), unknown.Take()}) {
        MeshData mesh;
        std::wstring error;
        EXPECT_FALSE(XMeshImport::LoadMesh(bytes, mesh, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(XMeshImport, RefusesMoreVerticesThanSixteenBitIndicesReach) {
    MeshData mesh;
    std::wstring error;
    // 21845 * 3 = 65535 vertices still load; one triangle more makes 65538. The last check asks
    // only that the reason mentions the limit.
    ASSERT_TRUE(XMeshImport::LoadMesh(BinaryStrip(21845), mesh, &error));  // 65,535 vertices
    EXPECT_EQ(mesh.vertexCount, 65535u);
    EXPECT_FALSE(XMeshImport::LoadMesh(BinaryStrip(21846), mesh, &error));
    EXPECT_NE(error.find(L"65535"), std::wstring::npos);
}

TEST(XMeshImport, SkinnedModelHasFramesBonesWeightsAndAnimation) {
    // The weighted frames Hip and Knee lie outside Body, the frame that holds the mesh, so bones
    // have to be tied to frames by name across the whole tree. Vertex 1 gets 0.5 from each bone;
    // vertex 2 gets 0.25 from Hip's third entry and 0.75 from Knee's second. Hip's rotation is a
    // quaternion key, Knee's a matrix key.
    const std::string file = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
   0.000000,0.000000,1.000000,0.000000, 0.000000,0.000000,0.000000,1.000000;; }
 Frame Hip {
  FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 0.000000,2.000000,0.000000,1.000000;; }
  Frame Knee {
   FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
     0.000000,0.000000,1.000000,0.000000, 0.000000,-1.000000,0.000000,1.000000;; }
  }
 }
 Frame Body {
  FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 0.000000,0.000000,0.000000,1.000000;; }
  Mesh Leg {
   3; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;;
   1; 3;0,1,2;;
   SkinWeights { "Hip"; 3; 0,1,2; 1.000000,0.500000,0.250000;
     1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
     0.000000,0.000000,1.000000,0.000000, 0.000000,-2.000000,0.000000,1.000000;; }
   SkinWeights { "Knee"; 2; 1,2; 0.500000,0.750000;
     1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
     0.000000,0.000000,1.000000,0.000000, 0.000000,-1.000000,0.000000,1.000000;; }
  }
 }
}
AnimationSet Walk {
 Animation {
  {Hip}
  AnimationKey { 2; 2; 0;3;1.000000,2.000000,3.000000;;, 10;3;4.000000,5.000000,6.000000;;; }
  AnimationKey { 1; 1; 0;3;1.000000,1.000000,2.000000;;; }
  AnimationKey { 0; 1; 0;4;0.707107,0.000000,0.707107,0.000000;;; }
 }
 Animation {
  {Knee}
  AnimationKey { 4; 1; 0;16;0.000000,0.000000,-1.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    1.000000,0.000000,0.000000,0.000000, 0.000000,0.000000,0.000000,1.000000;;; }
 }
}
)";
    SkinnedModel model;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadSkinned(Bytes(file), model, &error)) << std::string(error.begin(), error.end());
    const int hip = model.FindFrame(L"Hip"), knee = model.FindFrame(L"Knee"), root = model.FindFrame(L"Root");
    ASSERT_GE(hip, 0);
    ASSERT_GE(knee, 0);
    EXPECT_EQ(model.frames[knee].parent, hip);
    EXPECT_EQ(model.frames[hip].parent, root);
    EXPECT_EQ(model.frames[hip].transform[3][1], 2.0f);  // translation in the fourth row
    ASSERT_EQ(model.meshes.size(), 1u);
    const SkinnedMesh& leg = model.meshes[0];
    EXPECT_EQ(model.frames[leg.frame].name, L"Body");
    ASSERT_EQ(leg.bones.size(), 2u);
    // Picks the bone by name because this test does not demand an order of bones; the tracks below
    // are picked by frame for the same reason.
    const MeshBone& hipBone = leg.bones[0].name == L"Hip" ? leg.bones[0] : leg.bones[1];
    EXPECT_EQ(hipBone.frame, hip);
    EXPECT_EQ(hipBone.offset[3][1], -2.0f);
    // Vertices 1 and 2 are each moved by both bones, vertex 0 by Hip alone, so the largest number
    // for one vertex is 2.
    EXPECT_EQ(leg.maxInfluences, 2u);
    // Vertex 2 (1, 0, 0): Hip 0.25 and Knee 0.75, normalised, strongest first.
    for (std::uint32_t v = 0; v < leg.mesh.vertexCount; ++v) {
        // The vertex is found by its position, so the test does not depend on how the importer
        // numbers vertices.
        if (leg.mesh.Position(v) != Vec3(1, 0, 0)) continue;
        EXPECT_FLOAT_EQ(leg.blendWeights[v][0], 0.75f);
        EXPECT_FLOAT_EQ(leg.blendWeights[v][1], 0.25f);
        EXPECT_EQ(leg.bones[leg.blendIndices[v][0]].name, L"Knee");
        EXPECT_EQ(leg.blendWeights[v][2], 0.0f);
    }
    ASSERT_EQ(model.animationSets.size(), 1u);
    const AnimationSet& walk = model.animationSets[0];
    EXPECT_EQ(walk.name, L"Walk");
    ASSERT_EQ(walk.tracks.size(), 2u);
    const AnimationTrack& track = walk.tracks[0].frame == hip ? walk.tracks[0] : walk.tracks[1];
    EXPECT_EQ(track.frame, hip);
    ASSERT_EQ(track.positions.size(), 2u);
    EXPECT_EQ(track.positions[1].time, 10.0);
    EXPECT_EQ(track.positions[1].value, Vec3(4, 5, 6));
    // Rotation keys: a matrix key (row vectors, as the file writes frames) becomes the quaternion
    // whose matrix it is; a quaternion key (w, x, y, z) is stored as the inverse rotation.
    auto rotationMatrix = [](const sys::math::Quat& q) {
        sys::math::Mat4 m;
        sys::math::MatrixRotationQuaternion(&m, q);
        return m;
    };
    auto near = [](const sys::math::Mat4& a, const sys::math::Mat4& b) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::fabs(a[r][c] - b[r][c]) > 1e-5f) return false;
        return true;
    };
    // Hip's key (0.707107, 0, 0.707107, 0) is a quarter turn about y, which the inversion makes
    // the quarter back. Knee's matrix has the rows (0, 0, -1), (0, 1, 0), (1, 0, 0), which is the
    // matrix of the quarter turn itself, and keeps its direction.
    sys::math::Mat4 quarterTurn, quarterBack;
    sys::math::MatrixRotationY(&quarterTurn, sys::math::kPi / 2);
    sys::math::MatrixRotationY(&quarterBack, -sys::math::kPi / 2);
    ASSERT_EQ(track.rotations.size(), 1u);
    EXPECT_TRUE(near(rotationMatrix(track.rotations[0].value), quarterBack));
    const AnimationTrack& kneeTrack = walk.tracks[1].frame == knee ? walk.tracks[1] : walk.tracks[0];
    ASSERT_EQ(kneeTrack.rotations.size(), 1u);
    EXPECT_TRUE(near(rotationMatrix(kneeTrack.rotations[0].value), quarterTurn));
    ASSERT_EQ(track.scales.size(), 1u);
    EXPECT_EQ(track.scales[0].value, Vec3(1, 1, 2));
}

namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// A small skinned model using most of the format: a template, nested frames, a mesh with a quad,
// normals per face corner, texture coordinates, an inline and a referenced material, skin
// weights, and an animation set with every kind of key.
const std::string kSkinnedModel = R"(xof 0303txt 0032
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
Header { 1; 0; 1; }
Material Metal { 0.500000;0.500000;0.600000;1.000000;; 20.000000; 1.000000;1.000000;1.000000;; 0.000000;0.000000;0.000000;;
 TextureFilename { "Textures\\Metal.dds"; } }
Frame Root {
 FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
   0.000000,0.000000,1.000000,0.000000, 0.000000,0.000000,0.000000,1.000000;; }
 Frame Arm {
  FrameTransformMatrix { 1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 0.000000,3.000000,0.000000,1.000000;; }
 }
 Mesh Body {
  5; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;,
   0.500000;2.000000;0.000000;;
  2; 4;0,1,2,3;, 3;1,4,2;;
  MeshNormals { 2; 0.000000;0.000000;-1.000000;, 0.000000;0.000000;1.000000;; 2; 4;0,0,0,0;, 3;1,1,1;; }
  MeshTextureCoords { 5; 0.000000;1.000000;, 0.000000;0.000000;, 1.000000;0.000000;, 1.000000;1.000000;, 0.500000;0.000000;; }
  MeshMaterialList { 2; 2; 0, 1;;
   {Metal}
   Material Paint { 1.000000;0.000000;0.000000;1.000000;; 5.000000; 0.000000;0.000000;0.000000;; 0.000000;0.000000;0.000000;; }
  }
  XSkinMeshHeader { 2; 2; 2; }
  SkinWeights { "Root"; 4; 0,1,2,3; 1.000000,0.500000,0.500000,1.000000;
    1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 0.000000,0.000000,0.000000,1.000000;; }
  SkinWeights { "Arm"; 3; 1,2,4; 0.500000,0.500000,1.000000;
    1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 0.000000,-3.000000,0.000000,1.000000;; }
 }
}
AnimTicksPerSecond { 30; }
AnimationSet Wave {
 Animation {
  {Arm}
  AnimationKey { 0; 2; 0;4;1.000000,0.000000,0.000000,0.000000;;, 30;4;0.707107,0.000000,0.000000,0.707107;;; }
  AnimationKey { 1; 1; 0;3;1.000000,1.000000,1.000000;;; }
  AnimationKey { 2; 2; 0;3;0.000000,3.000000,0.000000;;, 30;3;0.000000,4.000000,0.000000;;; }
  AnimationOptions { 1; 0; }
 }
 Animation {
  {Root}
  AnimationKey { 4; 1; 15;16;1.000000,0.000000,0.000000,0.000000, 0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000, 2.000000,0.000000,0.000000,1.000000;;; }
 }
}
)";

// One triangle whose normals, texture coordinates and colours come as declared vertex data: each
// value a double word, floats by their bit patterns (1.0 is 1065353216, -1.0 is 3212836864) and
// colours as A8R8G8B8 (opaque red, green, blue).
const std::string kDeclaredVertexData = R"(xof 0303txt 0032
Mesh Tri {
 3; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;;
 1; 3;0,1,2;;
 DeclData {
  3; 2;0;3;0;, 1;0;5;0;, 4;0;10;0;;
  18; 0,0,3212836864, 0,1065353216, 4294901760,
      0,0,3212836864, 0,0, 4278255360,
      0,0,3212836864, 1065353216,1065353216, 4278190335;;
 }
}
)";

// Replaces the first match only. A missing pattern is reported as a test failure and the text
// comes back unchanged; the check is an EXPECT because the ASSERT macros cannot be used in a
// function that returns a value.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The text file and its binary twins (32- and 64-bit floats, both string terminator forms).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Forms(const std::string& text) {
    // The first element names the form in failure messages. The 64-bit floats and the two-word
    // terminators are tried separately, not together.
    return {{"text", {text.begin(), text.end()}},
            {"binary", ToBinary(text)},
            {"binary 64", ToBinary(text, true)},
            {"binary dword terminators", ToBinary(text, false, true)}};
}

// What every loaded model holds, whatever the input: indices, attributes, blend indices and bone
// vertices in range.
void ExpectConsistent(const MeshData& mesh) {
    // A failing ASSERT in these helpers leaves only the helper, not the test that called it. It
    // stops at the first bad index, so a damaged mesh does not print one failure per corner.
    EXPECT_LE(mesh.vertexCount, MeshData::kMaxVertices);
    EXPECT_EQ(mesh.vertices.size(), std::size_t(mesh.vertexCount) * mesh.layout.stride);
    for (std::uint16_t i : mesh.indices) ASSERT_LT(i, mesh.vertexCount);
    // An attribute has to name an existing material, so a mesh with faces needs at least one
    // material even when its file, like kDeclaredVertexData, lists none.
    for (std::uint32_t a : mesh.attributes) ASSERT_LT(a, mesh.materials.size());
}
void ExpectConsistent(const SkinnedModel& model) {
    // A parent has to come before its children; the -1 of a root passes too. World transforms can
    // then be combined in a single pass from front to back.
    for (std::size_t f = 0; f < model.frames.size(); ++f) ASSERT_LT(model.frames[f].parent, static_cast<int>(f));
    for (const SkinnedMesh& m : model.meshes) {
        ExpectConsistent(m.mesh);
        for (const MeshBone& b : m.bones)
            for (std::uint32_t v : b.vertices) ASSERT_LT(v, m.mesh.vertexCount);
        // The lower bound of 1 lets a mesh without bones carry blend indices of 0.
        for (const auto& list : m.blendIndices)
            for (std::uint8_t b : list) ASSERT_LT(b, std::max<std::size_t>(m.bones.size(), 1));
    }
}

// Vertices are compared byte for byte, so both loads have to arrive at the same float bits and the
// same vertex order. Of each material only the diffuse colour and the texture name are compared.
void ExpectSameMesh(const MeshData& a, const MeshData& b) {
    EXPECT_EQ(a.layout.fvf, b.layout.fvf);
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.attributes, b.attributes);
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t m = 0; m < a.materials.size(); ++m) {
        EXPECT_EQ(a.materials[m].diffuse, b.materials[m].diffuse);
        EXPECT_EQ(a.materials[m].textureFileName, b.materials[m].textureFileName);
    }
}

}  // namespace

TEST(XMeshImport, TheSkinnedModelFixtureHasWhatItWrites) {
    SkinnedModel model;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadSkinned(Bytes(kSkinnedModel), model, &error)) << Narrow(error);
    ASSERT_EQ(model.frames.size(), 2u);
    EXPECT_EQ(model.frames[0].name, L"Root");
    EXPECT_EQ(model.frames[1].name, L"Arm");
    EXPECT_EQ(model.frames[1].parent, 0);
    ASSERT_EQ(model.meshes.size(), 1u);
    const SkinnedMesh& body = model.meshes[0];
    EXPECT_EQ(body.frame, 0);
    // The quad (two triangles) in Metal, the triangle in Paint; the quad's corners and the
    // triangle's differ in normal, so no vertex is shared between them.
    EXPECT_EQ(body.mesh.FaceCount(), 3u);
    // The file lists five positions; 1 and 2 are used by both faces with different normals and so
    // appear twice, which makes seven.
    EXPECT_EQ(body.mesh.vertexCount, 7u);
    ASSERT_EQ(body.mesh.materials.size(), 2u);
    // The fixture is a raw string, so its path holds two backslashes in a row. The importer has to
    // fold them into the single one expected here.
    EXPECT_EQ(body.mesh.materials[0].textureFileName, L"Textures\\Metal.dds");
    EXPECT_EQ(body.mesh.materials[1].diffuse, Vec4(1, 0, 0, 1));
    ASSERT_EQ(body.mesh.attributeTable.size(), 2u);
    EXPECT_EQ(body.mesh.attributeTable[0].faceCount, 2u);
    EXPECT_EQ(body.mesh.attributeTable[1].faceCount, 1u);
    ASSERT_EQ(body.bones.size(), 2u);
    EXPECT_EQ(body.bones[1].name, L"Arm");
    EXPECT_EQ(body.bones[1].frame, 1);
    EXPECT_EQ(body.bones[1].offset[3][1], -3.0f);
    for (std::uint32_t v = 0; v < body.mesh.vertexCount; ++v) {
        const Vec3 p = body.mesh.Position(v);
        float sum = 0;
        for (float w : body.blendWeights[v]) sum += w;
        EXPECT_FLOAT_EQ(sum, 1.0f) << v;
        // This is vertex 4 of the file, listed by Arm alone. Its normal is the second of the two
        // in the file, the one the triangle's corners name.
        if (p == Vec3(0.5f, 2, 0)) {
            EXPECT_EQ(body.bones[body.blendIndices[v][0]].name, L"Arm");
            EXPECT_EQ(body.blendWeights[v][0], 1.0f);
            EXPECT_EQ(body.mesh.Get(v, D3DDECLUSAGE_NORMAL), Vec4(0, 0, 1, 0));
        }
    }
    ASSERT_EQ(model.animationSets.size(), 1u);
    const AnimationSet& wave = model.animationSets[0];
    EXPECT_EQ(wave.ticksPerSecond, 30.0);
    // The duration is taken from the latest key, at 30 ticks; the file states none of its own.
    EXPECT_EQ(wave.duration, 30.0);
    ASSERT_EQ(wave.tracks.size(), 2u);
    EXPECT_EQ(wave.tracks[0].frame, 1);
    EXPECT_EQ(wave.tracks[0].rotations.size(), 2u);
    EXPECT_EQ(wave.tracks[0].positions[1].value, Vec3(0, 4, 0));
    // The matrix key comes out as its parts.
    ASSERT_EQ(wave.tracks[1].positions.size(), 1u);
    EXPECT_EQ(wave.tracks[1].positions[0].time, 15.0);
    // The fourth row of the matrix starts with 2, 0, 0 and becomes the position, and the unit rows
    // above it give a scale of 1.
    EXPECT_EQ(wave.tracks[1].positions[0].value, Vec3(2, 0, 0));
    EXPECT_EQ(wave.tracks[1].scales[0].value, Vec3(1, 1, 1));
}

TEST(XMeshImport, BinaryFormsGiveWhatTheTextGives) {
    const std::string triangle = [] {
        // Binary mode keeps the bytes as they are on disk. If the file cannot be read the string
        // is empty, and the first ASSERT below fails on it.
        std::ifstream in(DataFile("triangle.x"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const std::string& text : {triangle, kSkinnedModel, kDeclaredVertexData}) {
        MeshData expected;
        SkinnedModel expectedModel;
        std::wstring error;
        ASSERT_TRUE(XMeshImport::LoadMesh(Bytes(text), expected, &error)) << Narrow(error);
        ASSERT_TRUE(XMeshImport::LoadSkinned(Bytes(text), expectedModel, &error)) << Narrow(error);
        for (const auto& [form, bytes] : Forms(text)) {
            SCOPED_TRACE(form + ": " + text.substr(0, 40));
            MeshData mesh;
            SkinnedModel model;
            ASSERT_TRUE(XMeshImport::LoadMesh(bytes, mesh, &error)) << Narrow(error);
            ASSERT_TRUE(XMeshImport::LoadSkinned(bytes, model, &error)) << Narrow(error);
            ExpectSameMesh(mesh, expected);
            ASSERT_EQ(model.frames.size(), expectedModel.frames.size());
            for (std::size_t f = 0; f < model.frames.size(); ++f) {
                EXPECT_EQ(model.frames[f].name, expectedModel.frames[f].name);
                EXPECT_EQ(model.frames[f].transform, expectedModel.frames[f].transform);
            }
            ASSERT_EQ(model.meshes.size(), expectedModel.meshes.size());
            for (std::size_t m = 0; m < model.meshes.size(); ++m) {
                ExpectSameMesh(model.meshes[m].mesh, expectedModel.meshes[m].mesh);
                EXPECT_EQ(model.meshes[m].blendWeights, expectedModel.meshes[m].blendWeights);
            }
            ASSERT_EQ(model.animationSets.size(), expectedModel.animationSets.size());
            for (std::size_t a = 0; a < model.animationSets.size(); ++a) {
                const AnimationSet &got = model.animationSets[a], &want = expectedModel.animationSets[a];
                EXPECT_EQ(got.ticksPerSecond, want.ticksPerSecond);
                ASSERT_EQ(got.tracks.size(), want.tracks.size());
                for (std::size_t t = 0; t < got.tracks.size(); ++t) {
                    EXPECT_EQ(got.tracks[t].frame, want.tracks[t].frame);
                    ASSERT_EQ(got.tracks[t].rotations.size(), want.tracks[t].rotations.size());
                    for (std::size_t k = 0; k < got.tracks[t].rotations.size(); ++k)
                        EXPECT_EQ(got.tracks[t].rotations[k].value, want.tracks[t].rotations[k].value);
                }
            }
        }
    }
}

// Integers that are values, not element counts, may exceed the file's size.
TEST(XMeshImport, LoadsIntegersThatAreValuesNotCounts) {
    // Key times past the file's size, as long animations at fine tick rates have.
    const std::string lateKeys =
        Replace(Replace(kSkinnedModel, "30;3;0.000000,4.000000", "4000000000;3;0.000000,4.000000"),
                "AnimationKey { 0; 2; 0;4;1.000000,0.000000,0.000000,0.000000;;, 30;",
                "AnimationKey { 0; 2; 0;4;1.000000,0.000000,0.000000,0.000000;;, 100000;");
    const std::string fastTicks = Replace(kSkinnedModel, "AnimTicksPerSecond { 30; }", "AnimTicksPerSecond { 4800; }");
    // The late keys are at 4000000000 and 100000, more than the file has bytes, so a reader that
    // held each integer against the file's size would refuse them. In the binary forms they sit in
    // the same integer lists as real counts.
    for (const auto& [form, bytes] : Forms(lateKeys)) {
        SkinnedModel model;
        std::wstring error;
        ASSERT_TRUE(XMeshImport::LoadSkinned(bytes, model, &error)) << form << ": " << Narrow(error);
        ASSERT_EQ(model.animationSets.size(), 1u);
        const AnimationTrack& arm = model.animationSets[0].tracks[0];
        // The value is above 2147483647, so it has to stay unsigned until it becomes a double.
        EXPECT_EQ(arm.positions[1].time, 4000000000.0) << form;
        EXPECT_EQ(arm.rotations[1].time, 100000.0) << form;
        EXPECT_EQ(model.animationSets[0].duration, 4000000000.0) << form;
        MeshData mesh;
        EXPECT_TRUE(XMeshImport::LoadMesh(bytes, mesh, &error)) << form << ": " << Narrow(error);
    }
    for (const auto& [form, bytes] : Forms(fastTicks)) {
        SkinnedModel model;
        std::wstring error;
        ASSERT_TRUE(XMeshImport::LoadSkinned(bytes, model, &error)) << form << ": " << Narrow(error);
        EXPECT_EQ(model.animationSets[0].ticksPerSecond, 4800.0) << form;
    }
    for (const auto& [form, bytes] : Forms(kDeclaredVertexData)) {
        MeshData mesh;
        std::wstring error;
        ASSERT_TRUE(XMeshImport::LoadMesh(bytes, mesh, &error)) << form << ": " << Narrow(error);
        EXPECT_EQ(mesh.layout.fvf, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1) << form;
        ASSERT_EQ(mesh.vertexCount, 3u) << form;
        // The first row, traced: the double words 0, 0, 3212836864 are the normal (0, 0, -1), then
        // 0 and 1065353216 are the coordinates (0, 1), and 4294901760 is 0xFFFF0000, opaque red.
        // Six words for each of three vertices make the declared 18.
        const struct {
            Vec3 position;
            Vec4 colour, uv;
        } expected[] = {{{0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}},
                        {{0, 1, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}},
                        {{1, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}}};
        for (const auto& e : expected)
            for (std::uint32_t v = 0; v < 3; ++v) {
                if (mesh.Position(v) != e.position) continue;
                EXPECT_EQ(mesh.Get(v, D3DDECLUSAGE_COLOR), e.colour) << form;
                EXPECT_EQ(mesh.Get(v, D3DDECLUSAGE_TEXCOORD), e.uv) << form;
                EXPECT_EQ(mesh.Get(v, D3DDECLUSAGE_NORMAL), Vec4(0, 0, -1, 0)) << form;
            }
    }
}

// A bone weight for a vertex the mesh does not have is refused while the file is read: nothing
// ever indexes the mesh's vertices with it.
TEST(XMeshImport, RefusesBoneWeightsForVerticesOutsideTheMesh) {
    const std::string good = "SkinWeights { \"Arm\"; 3; 1,2,4;";
    // The file's mesh has vertices 0 to 4, so 5 is the first one outside. The built mesh has
    // seven, split by their normals, and would accept 5 and 6; the check therefore has to use the
    // file's own count.
    for (const std::string vertex : {"5", "6", "4000000000"}) {
        const std::string text = Replace(kSkinnedModel, good, "SkinWeights { \"Arm\"; 3; 1,2," + vertex + ";");
        for (const auto& [form, bytes] : Forms(text)) {
            SkinnedModel model;
            MeshData mesh;
            std::wstring error;
            EXPECT_FALSE(XMeshImport::LoadSkinned(bytes, model, &error)) << form << " " << vertex;
            EXPECT_EQ(error, L"the .x file has a bone weight for a vertex out of range") << form << " " << vertex;
            // Cleared so that the reason below can only come from LoadMesh, which has to refuse
            // the same weights although its result holds no bones.
            error.clear();
            EXPECT_FALSE(XMeshImport::LoadMesh(bytes, mesh, &error)) << form << " " << vertex;
            EXPECT_EQ(error, L"the .x file has a bone weight for a vertex out of range") << form << " " << vertex;
            EXPECT_TRUE(model.meshes.empty());
        }
    }
}

TEST(XMeshImport, RefusesMaterialListsThatDoNotHoldTheirMaterials) {
    const std::string triangle = [] {
        std::ifstream in(DataFile("triangle.x"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Each case alters one spot of a file that otherwise loads. In the third, the face asks for
    // slot 1 of a list whose only slot is 0.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        // "x" opens an object of an unknown kind that swallows the reference.
        {"damaged reference", Replace(triangle, "{Red}", "x{Red}")},
        {"unknown material", Replace(triangle, "{Red}", "{Blue}")},
        {"slot past the list", Replace(triangle, "MeshMaterialList { 1; 1; 0;;", "MeshMaterialList { 1; 1; 1;;")},
        {"no material", Replace(triangle, "{Red}", "")},
    };
    for (const auto& c : cases) {
        for (const auto& [form, bytes] : Forms(c.text)) {
            MeshData mesh;
            SkinnedModel model;
            std::wstring error;
            EXPECT_FALSE(XMeshImport::LoadMesh(bytes, mesh, &error)) << c.name << " " << form;
            EXPECT_FALSE(error.empty()) << c.name << " " << form;
            EXPECT_FALSE(XMeshImport::LoadSkinned(bytes, model, &error)) << c.name << " " << form;
        }
    }
}

// Every cut and every single-byte change of small valid files (text and binary) either loads a
// consistent model or fails with a reason.
TEST(XMeshImport, DamagedFilesLoadConsistentlyOrFailWithAReason) {
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::string& text : {kSkinnedModel, kDeclaredVertexData}) {
        files.emplace_back(text.begin(), text.end());
        files.push_back(ToBinary(text));
    }
    auto check = [](const std::vector<std::uint8_t>& bytes) {
        MeshData mesh;
        std::wstring error;
        if (XMeshImport::LoadMesh(bytes, mesh, &error))
            ExpectConsistent(mesh);
        else
            EXPECT_FALSE(error.empty());
        SkinnedModel model;
        // LoadMesh may have left a reason here; without clearing it, a LoadSkinned that failed
        // silently would pass.
        error.clear();
        if (XMeshImport::LoadSkinned(bytes, model, &error))
            ExpectConsistent(model);
        else
            EXPECT_FALSE(error.empty());
    };
    for (const auto& file : files) {
        for (std::size_t size = 0; size < file.size(); ++size)
            check(std::vector<std::uint8_t>(file.begin(), file.begin() + size));
        // Each byte in turn takes six values: a letter, both braces, a digit, 0 and 0xFF. They can
        // break words, nesting and numbers in the text, and tokens, counts and lengths in the
        // binary files.
        for (std::size_t at = 0; at < file.size(); ++at)
            for (std::uint8_t value : {std::uint8_t('x'), std::uint8_t('{'), std::uint8_t('}'), std::uint8_t('9'),
                                       std::uint8_t(0), std::uint8_t(0xFF)}) {
                std::vector<std::uint8_t> changed = file;
                changed[at] = value;
                check(changed);
            }
        // Stops after the first file with a failure, so that one fault does not repeat through the
        // remaining files.
        if (::testing::Test::HasFailure()) return;
    }
}

// Frames nest as deep as a skeleton needs; input nested beyond any model is refused, not recursed
// into until the stack runs out.
TEST(XMeshImport, NestedFramesLoadAndAbsurdNestingIsRefused) {
    // Builds the given number of frames one inside the other, each moving up by 1 along y, with
    // one mesh in the innermost. The coordinates are written with a point so that ToBinary makes
    // floats of them.
    auto nested = [](int depth) {
        std::string text = "xof 0303txt 0032\n";
        for (int d = 0; d < depth; ++d)
            text += "Frame F" + std::to_string(d) +
                    " { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
                    "0.0,1.0,0.0,1.0;; }\n";
        text += "Mesh { 3; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;; 1; 3;0,1,2;; }\n";
        return text + std::string(depth, '}');
    };
    for (const auto& [form, bytes] : Forms(nested(200))) {
        SkinnedModel model;
        MeshData mesh;
        std::wstring error;
        ASSERT_TRUE(XMeshImport::LoadSkinned(bytes, model, &error)) << form << ": " << Narrow(error);
        EXPECT_EQ(model.frames.size(), 200u);
        EXPECT_EQ(model.frames.back().parent, 198);
        ASSERT_TRUE(XMeshImport::LoadMesh(bytes, mesh, &error)) << form << ": " << Narrow(error);
        EXPECT_EQ(mesh.bounds.min, Vec3(0, 200, 0));  // moved up by every frame
    }
    // The exact reason is compared as well, so a refusal for some other cause does not count.
    for (const auto& [form, bytes] : Forms(nested(100000))) {
        MeshData mesh;
        std::wstring error;
        EXPECT_FALSE(XMeshImport::LoadMesh(bytes, mesh, &error)) << form;
        EXPECT_EQ(error, L"the .x file nests objects too deeply") << form;
    }
}
