// A body linked to an element of a static mesh: an element of a pivot-driven mesh turns and moves
// through its pivot, any other takes the body's placement as its world matrix.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/MaterialDescription.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/static/StaticMeshPlatform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

namespace Zelta::Mesh::testing {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rows 0 to 2 of a matrix are the turned x, y and z axes, including scale, and row 3 is the
// position.
Vec3 Row(const Mat4& m, int row) { return {m[row][0], m[row][1], m[row][2]}; }

class PhysicsNodeSyncTest : public StaticMeshTest {
protected:
    // The base fixture comes first, and the material and the model file must exist before a mesh
    // part can name them. Clearing the sink last means that the final error check counts messages
    // from the test itself.
    void SetUp() override {
        StaticMeshTest::SetUp();
        GetMaterialManager()->Init();
        GetMeshManager()->Init();
        ASSERT_NE(GetMaterialManager()->CreateMaterial(L"Wood", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
        zeStaticMeshFile square;
        for (const Vec3& p : {Vec3{-1, 0, -1}, Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, -1}}) {
            zeMeshVertex v;
            v.position = p;
            square.vertices.push_back(v);
        }
        // Two triangles share the diagonal from corner 0 to corner 2 and cover a flat square with
        // edges of 2.
        square.indices = {0, 1, 2, 0, 2, 3};
        WriteStm(L"Models\\Square.stm", square);
        physics = Physics::zePhysicsManager::GetInstance();
        physics->Init();
        sink.Clear();
    }
    void TearDown() override {
        // Peeking avoids creating a manager just to shut it down. Physics goes before the mesh
        // side because its bodies are linked to elements there.
        if (auto* m = Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        parts.clear();
        StaticMeshTest::TearDown();
    }
    // The first element of an instance at the origin of a square mesh made from `desc`.
    zeIElement* Element(const std::wstring& name, MeshDesc* desc) {
        auto part = std::make_unique<zeMeshPartDescription>();
        part->m_Levels.emplace_back(0.0f, std::vector<std::wstring>{L"Models\\Square.stm"});
        part->m_Material = L"Wood";
        part->m_UserData = desc;
        // The raw pointer is taken before the part moves into the member list. Moving a unique_ptr
        // leaves the object where it is, so the pointer stays good, and the member keeps the
        // description alive until TearDown.
        std::vector<zeMeshPartDescription*> list{part.get()};
        parts.push_back(std::move(part));
        zeIStaticMesh* mesh = GetMeshManager()->CreateStaticMeshParts(name, list, 0, nullptr);
        if (!mesh) return nullptr;
        zeIInstance* instance = mesh->CreateInstance(name + L" I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
        return instance ? instance->GetGroup(0)->GetElement(0) : nullptr;
    }

    Physics::zePhysicsManager* physics = nullptr;
    std::vector<std::unique_ptr<zeMeshPartDescription>> parts;
};

TEST_F(PhysicsNodeSyncTest, APivotDrivenElementTurnsAndMovesThroughItsPivot) {
    MeshDesc pivoted, plain;
    // This field alone separates the first two cases. An element without any description must
    // behave like the plain one.
    pivoted.m_S5 = 1;
    struct Case {
        const wchar_t* name;
        MeshDesc* desc;
        bool pivot;
    } cases[] = {{L"Pivoted", &pivoted, true}, {L"Plain", &plain, false}, {L"NoDescription", nullptr, false}};
    // A quarter turn to the engine's +x, as the body reports it.
    Mat4 rotation;
    MatrixRotationAxis(rotation, {0, 1, 0}, 1.5707964f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pivot ? "pivot" : "world");
        zeIElement* element = Element(c.name, c.desc);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(Physics::IsPivotDriven(*element), c.pivot);
        // The scale of 2 shows up as doubled axis rows below, which proves that the body's turn
        // does not wipe it out.
        element->SetPivotScale(2, 2, 2);
        auto* box = dynamic_cast<Physics::zePhysics*>(
            physics->CreateBox(std::wstring(c.name) + L" Box", {1, 1, 1}, 1.0f, 1, element, 0, nullptr));
        ASSERT_NE(box, nullptr);
        box->SetRotation(rotation);
        box->SetPosition(4, 5, 6);
        // Calling the update directly, without a step, keeps gravity from moving the body away
        // from {4, 5, 6}.
        box->OnUpdate();

        // Either way the element's world frame ends where the body is, turned as it is.
        const Mat4& world = *element->GetWorldMatrix();
        ExpectNear(Row(world, 3), {4, 5, 6}, 1e-4f);
        ExpectNear(Row(world, 2), Row(rotation, 2) * 2.0f, 1e-4f);
        ExpectNear(Row(world, 1), Row(rotation, 1) * 2.0f, 1e-4f);
        if (c.pivot) {
            ExpectNear(*element->GetPivotOffset(), {4, 5, 6}, 1e-5f);
            // The quarter turn about y comes out as the first of the three pivot angles.
            ExpectNear(*element->GetPivotRotation(), {1.5707964f, 0, 0}, 1e-4f);
        } else {
            // The pivot stays untouched for these elements. The second matrix gets the bare
            // rotation, so its first row is compared without the factor of 2.
            ExpectNear(*element->GetPivotOffset(), {}, 0.0f);
            ExpectNear(*element->GetPivotRotation(), {}, 0.0f);
            ExpectNear(Row(*element->GetRotationScaleMatrix(), 0), Row(rotation, 0), 1e-5f);
        }
    }
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::Mesh::testing
