// The vegetation manager before it grows trees: its finds and creations answer as for a missing
// object, it keeps the drawing's value, and a manager registered in its slot stands in for it.
#include <gtest/gtest.h>

#include "engine/core/ServiceSlot.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {
namespace {

using ProceduralGardens::zeProceduralGardensManager;

class ProceduralGardensManagerTest : public EngineTest {
protected:
    void TearDown() override {
        zeServiceSlot<zeIProceduralGardensManager>::Register(nullptr);
        if (auto* m = zeProceduralGardensManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
    }
};

TEST_F(ProceduralGardensManagerTest, NoTreesOrWindsYetAndTheValueIsKept) {
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    ASSERT_EQ(vegetation, zeProceduralGardensManager::PeekInstance());
    EXPECT_EQ(vegetation->Init(), 1);
    EXPECT_EQ(vegetation->FindWind(ProceduralGardens::kWindGrass), nullptr);
    EXPECT_EQ(vegetation->FindBranch(L"Palm"), nullptr);
    EXPECT_EQ(vegetation->CreateBranch(L"Palm", nullptr, L"Palm Material", L"", nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(vegetation->DeleteBranch(nullptr, 0), 1);
    EXPECT_EQ(vegetation->GetValue(), 0);
    EXPECT_EQ(vegetation->SetValue(ProceduralGardens::kWindValueGrass), 1);
    EXPECT_EQ(vegetation->GetValue(), ProceduralGardens::kWindValueGrass);
    vegetation->Reset(L"");
    EXPECT_EQ(vegetation->GetValue(), 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProceduralGardensManagerTest, AManagerInTheSlotStandsInForTheSingleton) {
    zeIProceduralGardensManager* own = GetProceduralGardensManager();
    // A second manager of the same class, registered in the slot while the singleton lives.
    struct StandIn : zeProceduralGardensManager {
    } standIn;
    zeServiceSlot<zeIProceduralGardensManager>::Register(&standIn);
    EXPECT_EQ(GetProceduralGardensManager(), &standIn);
    zeServiceSlot<zeIProceduralGardensManager>::Register(nullptr);
    EXPECT_EQ(GetProceduralGardensManager(), own);
}

}  // namespace
}  // namespace Zelta::testing
