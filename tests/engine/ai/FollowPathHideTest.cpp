// Hiding behind the mesh manager's static-mesh instances whose names a hide entry gives.
#include <cmath>
#include <memory>
#include <string>

#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/static/StaticMesh.h"
#include "sys/os/Random.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

namespace Zelta::Mesh::testing {
namespace {

using AI::zeFollowPath;
Vec3 Centre(int column, int row) { return {AI::CellCentreX(column), 0.0f, AI::CellCentreZ(row)}; }

class FollowPathHideTest : public StaticMeshTest {
protected:
    void SetUp() override {
        StaticMeshTest::SetUp();
        sys::os::SRand(7);
        GetMaterialManager()->Init();
        meshes = GetMeshManager();
        meshes->Init();
        ASSERT_NE(GetMaterialManager()->CreateMaterial(L"Stone", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
        zeStaticMeshFile square;
        for (const Vec3& p : {Vec3{-1, 0, -1}, Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, -1}}) {
            zeMeshVertex v;
            v.position = p;
            square.vertices.push_back(v);
        }
        square.indices = {0, 1, 2, 0, 2, 3};
        WriteStm(L"Models\\Rock.stm", square);
        part.m_Levels.emplace_back(0.0f, std::vector<std::wstring>{L"Models\\Rock.stm"});
        part.m_Material = L"Stone";
        std::vector<zeMeshPartDescription*> list{&part};
        rocks = meshes->CreateStaticMeshParts(L"Rocks", list, 0, nullptr);
        ASSERT_NE(rocks, nullptr);
        ai = AI::zeAIManager::GetInstance();
        target = std::make_unique<zeInstance>(L"target", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(80, 100));
        node = std::make_unique<zeInstance>(L"hider", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(100, 100));
        node->SetDirection(1, 0, 0);  // facing away from the target
        entry = {L"Rock", 100.0f, 20.0f, 5, 0};
        settings.hide[0] = &entry;
        settings.hideCount = 1;
        settings.lengthValue = 1000;
        sink.Clear();
    }
    void TearDown() override {
        if (auto* m = AI::zeAIManager::PeekInstance()) m->Shutdown();
        node.reset();
        target.reset();
        StaticMeshTest::TearDown();
    }
    zeIInstance* Rock(const std::wstring& name, int column, int row) {
        return rocks->CreateInstance(name, Centre(column, row), {1, 1, 1}, {0, 0, 0}, 0);
    }
    zeFollowPath* Hider() {
        return dynamic_cast<zeFollowPath*>(
            ai->CreateFollowPath(L"hider", &settings, node.get(), target.get(), 0, nullptr));
    }

    zeIMeshManager* meshes = nullptr;
    zeMeshPartDescription part;
    zeIStaticMesh* rocks = nullptr;
    AI::zeAIManager* ai = nullptr;
    AI::zeFollowPathSettings settings;
    AI::zeHideEntry entry;
    std::unique_ptr<zeInstance> target, node;
};

// Its goal is the rock pushed away from the target by the entry's offset; a rock whose hiding
// point lies behind the entity is passed over, and with nothing else the entity turns 12° to look.
TEST_F(FollowPathHideTest, TheGoalLiesBehindARockAheadAwayFromTheTarget) {
    struct Case {
        const char* what;
        int rockColumn;
        int state;
    };
    for (const Case c : {Case{"a rock ahead", 130, 0}, Case{"only a rock behind", 60, 3}}) {
        SCOPED_TRACE(c.what);
        node->SetPosition(Centre(100, 100).x, 0, Centre(100, 100).z);
        node->SetDirection(1, 0, 0);
        zeIInstance* rock = Rock(L"Rock " + std::to_wstring(c.rockColumn), c.rockColumn, 100);
        zeFollowPath* e = Hider();
        ASSERT_NE(e, nullptr);
        e->Update();
        EXPECT_EQ(e->GetState(), c.state);
        if (c.state == 0) {
            EXPECT_NEAR(e->GetGoal().x, rock->GetPosition().x + 20.0f, 1e-3f);
            EXPECT_NEAR(e->GetGoal().z, rock->GetPosition().z, 1e-3f);
        } else {
            // Turned about the vertical by 0.20943952 radian from +x.
            const float heading = std::atan2(node->GetDirection()->z, node->GetDirection()->x);
            EXPECT_NEAR(std::fabs(heading), 0.20943952f, 1e-4f);
        }
        ai->DestroyFollowPath(e, 0);
        rocks->DeleteInstance(rock);
    }
    EXPECT_TRUE(sink.notices.empty());
}

// Fifty candidates fill the list: said once for the entity through the error sink, however
// often it plans, and never as a box that waits for an answer.
TEST_F(FollowPathHideTest, AFullCandidateListIsToldOncePerEntity) {
    for (int k = 0; k < 55; ++k) Rock(L"Rock " + std::to_wstring(k), 120 + k % 10, 90 + k / 10 * 3);
    zeFollowPath* e = Hider();
    ASSERT_NE(e, nullptr);
    e->Plan();
    e->Plan();
    e->Plan();
    EXPECT_EQ(sink.notices, std::vector<std::wstring>{L"Warning - The hide behind mesh array list is full"});
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(e->GetState(), 0);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
