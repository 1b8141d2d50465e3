// The built-in shader table: every named shader exists after Init with its program, the reused
// programs, the light marker material and sphere, and a second run after Reset.
#include <gtest/gtest.h>

#include <string>

#include "engine/material/Material.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/mesh/BuiltInShaders.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/static/StaticMesh.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/Path.h"
#include "tests/engine/mesh/MeshManagerFixture.h"

namespace Zelta::testing {
namespace {

// The cast gives null both for an unknown name and for a shader of another type, so callers check
// a single pointer.
Material::zeShaderPlatform* FindBuiltIn(const wchar_t* name) {
    return dynamic_cast<Material::zeShaderPlatform*>(GetMaterialManager()->FindShader(name));
}

// The ending alone decides which program a row is expected to have. The comparison is
// case-sensitive, and any other ending counts as a pixel program.
bool IsVertexPath(const std::wstring& path) { return path.ends_with(L".vso") || path.ends_with(L".vsh"); }

TEST_F(MeshManagerTest, InitMakesEveryNamedShaderWithItsProgram) {
    const auto table = Mesh::GetBuiltInShaderTable();
    // The fixed count catches rows that are added or lost, which the loop below could not notice
    // because it walks the same table.
    ASSERT_EQ(table.size(), 42u);
    for (const Mesh::zeBuiltInShader& row : table) {
        Material::zeShaderPlatform* shader = FindBuiltIn(row.name);
        // Fatal, since the shader is dereferenced right after. The name is copied into a wstring
        // to be printed on failure.
        ASSERT_NE(shader, nullptr) << std::wstring(row.name);
        EXPECT_EQ(shader->GetPath(), row.path);
        EXPECT_EQ(shader->GetResourceId(), row.resourceId);
        if (IsVertexPath(row.path))
            EXPECT_NE(shader->GetVertexShader(), nullptr) << std::wstring(row.name);
        else
            EXPECT_NE(shader->GetPixelShader(), nullptr) << std::wstring(row.name);
    }
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? std::wstring() : Errors()[0]);

    // The alpha-unlit pair reuses the bumped programs.
    EXPECT_EQ(FindBuiltIn(L"Bumped Alpha Unlit Vertex Shader")->GetPath(),
              FindBuiltIn(L"Bumped Vertex Shader")->GetPath());
    // The vertex pair is compared by path and the pixel pair by resource id. The loop above has
    // already tied both values of each row to its shader.
    EXPECT_EQ(FindBuiltIn(L"Bumped Alpha Unlit Pixel Shader")->GetResourceId(),
              FindBuiltIn(L"Bumped Pixel Shader")->GetResourceId());

    zeIMaterial* marker = GetMaterialManager()->FindMaterial(L"Omni Light 777 Material");
    ASSERT_NE(marker, nullptr);
    StandInMesh* sphere = Find(Mesh::zeMeshKind::StaticMesh, L"Omni Sphere");
    ASSERT_NE(sphere, nullptr);
    // The size checks are fatal because the lines after them index the first part and its first
    // level. That level starts at distance 0 and names a single model file.
    ASSERT_EQ(sphere->m_Parts.size(), 1u);
    ASSERT_EQ(sphere->m_Parts[0].m_Levels.size(), 1u);
    EXPECT_EQ(sphere->m_Parts[0].m_Levels[0].m_Distance, 0.0f);
    EXPECT_EQ(sphere->m_Parts[0].m_Levels[0].m_Files, std::vector<std::wstring>{L"Models\\Primitives\\Sphere.x"});
    EXPECT_EQ(sphere->m_Parts[0].m_Material, L"Omni Light 777 Material");
}

TEST_F(MeshManagerTest, ASecondRunKeepsTheShadersAndMakesOneSphere) {
    auto* materials = Material::zeMaterialManager::PeekInstance();
    // Both counts and one shader pointer are taken before the second run. Equal counts alone would
    // also fit a shader that was deleted and made again; the unchanged pointer rules that out for
    // this one.
    const std::int32_t shaders = materials->GetShaderCount();
    const std::int32_t materialCount = materials->GetMaterialCount();
    zeIShader* unlit = materials->FindShader(L"Unlit Vertex Shader");

    EXPECT_EQ(Mesh::RegisterBuiltInShaders(manager), 1);
    EXPECT_EQ(materials->GetShaderCount(), shaders);
    EXPECT_EQ(materials->GetMaterialCount(), materialCount);
    EXPECT_EQ(materials->FindShader(L"Unlit Vertex Shader"), unlit);
    EXPECT_EQ(manager->GetRegistry(Mesh::zeMeshKind::StaticMesh).size(), 1u);
}

TEST_F(MeshManagerTest, TheLightMarkerSphereIsAClosedOutwardFacingModel) {
    sys::gfx::MeshData sphere;
    std::wstring error;
    ASSERT_TRUE(
        sys::gfx::XMeshImport::LoadMeshFile(sys::os::ResolvePath(L"Models\\Primitives\\Sphere.x"), sphere, &error))
        << std::string(error.begin(), error.end());
    // A lower bound on the faces keeps the loop below from passing on an empty or very coarse
    // model.
    ASSERT_GT(sphere.FaceCount(), 100u);
    EXPECT_NEAR(sphere.bounds.min.x, -1.0f, 1e-4f);
    EXPECT_NEAR(sphere.bounds.max.y, 1.0f, 1e-4f);
    // Clockwise seen from outside: each face's (b - a) x (c - a) points away from the centre.
    for (std::uint32_t f = 0; f < sphere.FaceCount(); ++f) {
        const Vec3 a = sphere.Position(sphere.indices[3 * f]), b = sphere.Position(sphere.indices[3 * f + 1]),
                   c = sphere.Position(sphere.indices[3 * f + 2]);
        // The sum a + b + c is three times the face's centre, and only its sign against n matters,
        // so it is not divided. For a = (1, 0, 0), b = (0, 1, 0), c = (0, 0, 1), n is (1, 1, 1)
        // and the product 3. A face with no area gives 0 and fails.
        const Vec3 ab = b - a, ac = c - a;
        const Vec3 n(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
        EXPECT_GT(Vec3Dot(n, a + b + c), 0.0f) << f;
    }
}

// The sphere made by the static-mesh kind itself.
class BuiltInSphereTest : public MeshManagerTest {
protected:
    // Both the mesh and its data kind must be the real ones, because the test reads the data
    // through the mesh's group and asks whether it is valid.
    bool StandsIn(Mesh::zeMeshKind kind) const override {
        return kind != Mesh::zeMeshKind::StaticMesh && kind != Mesh::zeMeshKind::StaticMeshData;
    }
};

TEST_F(BuiltInSphereTest, TheSphereIsOnePartWithOneLevelAndTheMarkerMaterial) {
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? std::wstring() : Errors()[0]);
    Mesh::zeIStaticMesh* sphere = manager->FindStaticMesh(L"Omni Sphere");
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(sphere->GetMeshGroupCount(), 1);
    // The level count is reached through the static group interface, while material and mesh data
    // come from the general group, hence the cast for this one check.
    auto* group = dynamic_cast<Mesh::zeIStaticGroup*>(sphere->GetMeshGroup(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLevelCount(), 1);
    EXPECT_EQ(sphere->GetMeshGroup(0)->GetMaterial(), GetMaterialManager()->FindMaterial(L"Omni Light 777 Material"));
    ASSERT_NE(sphere->GetMeshGroup(0)->GetMeshData(), nullptr);
    EXPECT_EQ(sphere->GetMeshGroup(0)->GetMeshData()->IsValid(), 1);

    // After a reset exactly one sphere exists again.
    manager->Reset(L"");
    // The sphere is looked up again by name after the reset; the earlier sphere and group pointers
    // are not used past that point.
    EXPECT_EQ(manager->GetStaticMeshCount(), 1);
    EXPECT_NE(manager->FindStaticMesh(L"Omni Sphere"), nullptr);
}

// Every program of the table compiles and links on the GL device.
class BuiltInShaderGLTest : public MaterialGLTest {};

TEST_F(BuiltInShaderGLTest, EveryProgramCompilesOnTheDevice) {
    Start(device);
    // Registration succeeds without a mesh manager too, and only the shaders are examined here.
    // The device has to be started first so that the programs are compiled on it.
    ASSERT_EQ(Mesh::RegisterBuiltInShaders(nullptr), 1);
    for (const Mesh::zeBuiltInShader& row : Mesh::GetBuiltInShaderTable()) {
        Material::zeShaderPlatform* shader = FindBuiltIn(row.name);
        ASSERT_NE(shader, nullptr) << std::wstring(row.name);
        if (IsVertexPath(row.path))
            EXPECT_NE(shader->GetVertexShader(), nullptr) << std::wstring(row.name);
        else
            EXPECT_NE(shader->GetPixelShader(), nullptr) << std::wstring(row.name);
    }
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? std::wstring() : Errors()[0]);
}

}  // namespace
}  // namespace Zelta::testing
