#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "sys/gfx/XMeshImport.h"
#include "sys/os/BinaryWriter.h"

using namespace sys::gfx;
using sys::math::Vec3;
using sys::math::Vec4;

namespace {

std::filesystem::path DataFile(const char* name) {
    return std::filesystem::path(ZELTA_GFX_TEST_DATA) / name;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A binary ".x" file of one mesh, token by token.
class BinaryX {
public:
    BinaryX() { w_.WriteBytes("xof 0303bin 0032", 16); }
    BinaryX& Name(const std::string& s) {
        w_.WriteU16(1);
        w_.WriteU32(static_cast<std::uint32_t>(s.size()));
        w_.WriteBytes(s.data(), s.size());
        return *this;
    }
    BinaryX& Open() { return Token(10); }
    BinaryX& Close() { return Token(11); }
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
    BinaryX& Token(std::uint16_t t) {
        w_.WriteU16(t);
        return *this;
    }
    std::vector<std::uint8_t> Take() { return w_.Take(); }

private:
    sys::os::BinaryWriter w_;
};

// `triangles` separate triangles in a row along x.
std::vector<std::uint8_t> BinaryStrip(std::uint32_t triangles) {
    std::vector<float> positions;
    std::vector<std::uint32_t> faces{triangles};
    for (std::uint32_t t = 0; t < triangles; ++t) {
        const float x = float(t);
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
    ASSERT_TRUE(XMeshImport::LoadMeshFile(DataFile("triangle.x"), mesh, &error)) << std::string(error.begin(), error.end());
    ASSERT_EQ(mesh.vertexCount, 3u);
    ASSERT_EQ(mesh.FaceCount(), 1u);
    EXPECT_EQ(mesh.layout.fvf, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh.layout.stride, 32u);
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
            EXPECT_EQ(clone.Get(v, D3DDECLUSAGE_BINORMAL), Vec4(0, -1, 0, 0));
        }
    }
    MeshData simple = mesh.Clone(*VertexLayout::FromFvf(0x112));
    EXPECT_EQ(simple.vertices, mesh.vertices);
}

TEST(XMeshImport, MergesFramesAndMaterialsIntoSubsets) {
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
    const AttributeRange& blue = mesh.attributeTable[0].faceCount == 1 ? mesh.attributeTable[0] : mesh.attributeTable[1];
    const AttributeRange& green = &blue == &mesh.attributeTable[0] ? mesh.attributeTable[1] : mesh.attributeTable[0];
    EXPECT_EQ(mesh.materials[blue.attribId].textureFileName, L"blue.png");
    EXPECT_EQ(mesh.materials[green.attribId].diffuse, Vec4(0, 1, 0, 1));
    EXPECT_EQ(green.faceCount, 2u);
    // Frame B sits inside A: the triangle is moved by both.
    EXPECT_EQ(mesh.bounds.min, Vec3(10, 0, 0));
    EXPECT_EQ(mesh.bounds.max, Vec3(11, 1, 5));
    bool sawMovedTriangle = false;
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) sawMovedTriangle |= mesh.Position(v) == Vec3(10, 1, 5);
    EXPECT_TRUE(sawMovedTriangle);
}

TEST(XMeshImport, ReadsBinaryFiles) {
    MeshData mesh;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadMesh(BinaryStrip(2), mesh, &error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(mesh.vertexCount, 6u);
    EXPECT_EQ(mesh.FaceCount(), 2u);
    EXPECT_EQ(mesh.Position(mesh.indices[4]), Vec3(1, 1, 0));
    EXPECT_EQ(mesh.bounds.max, Vec3(1.5f, 1, 0));
}

TEST(XMeshImport, RefusesBadFiles) {
    const std::string good = R"(xof 0303txt 0032
Mesh { 3; 0.000000;0.000000;0.000000;, 0.000000;1.000000;0.000000;, 1.000000;0.000000;0.000000;; 1; 3;0,1,2;; })";
    MeshData ok;
    ASSERT_TRUE(XMeshImport::LoadMesh(Bytes(good), ok));
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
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
    ASSERT_TRUE(XMeshImport::LoadMesh(BinaryStrip(21845), mesh, &error));  // 65,535 vertices
    EXPECT_EQ(mesh.vertexCount, 65535u);
    EXPECT_FALSE(XMeshImport::LoadMesh(BinaryStrip(21846), mesh, &error));
    EXPECT_NE(error.find(L"65535"), std::wstring::npos);
}

TEST(XMeshImport, SkinnedModelHasFramesBonesWeightsAndAnimation) {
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
    const MeshBone& hipBone = leg.bones[0].name == L"Hip" ? leg.bones[0] : leg.bones[1];
    EXPECT_EQ(hipBone.frame, hip);
    EXPECT_EQ(hipBone.offset[3][1], -2.0f);
    EXPECT_EQ(leg.maxInfluences, 2u);
    // Vertex 2 (1, 0, 0): Hip 0.25 and Knee 0.75, normalised, strongest first.
    for (std::uint32_t v = 0; v < leg.mesh.vertexCount; ++v) {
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
