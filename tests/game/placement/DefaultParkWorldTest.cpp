// The default park of the started editor game (needs the data folder): the theme's own trees and
// plants round the park.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/terrain/Terrain.h"
#include "sys/os/Text.h"
#include "tests/game/EditorWorldFixture.h"
#include "tools/samplescene/SampleScene.h"

namespace {

using DefaultParkWorld = gametest::EditorWorldTest;

// The theme's own trees stand in every park from the start: the tree kinds the dressing finds by
// name, each tree on the ground where it stands, lifted kinds included. The perimeter ring goes
// round the park ground, and the stretch the editor hides is the ring's near side.
TEST_F(DefaultParkWorld, TheThemesTreesStandOnTheGroundAndRingThePark) {
    auto* trees = Zelta::ProceduralGardens::zeProceduralGardensManager::PeekInstance();
    ASSERT_NE(trees, nullptr);
    Zelta::zeITerrain* terrain = inspect->Terrain();
    ASSERT_NE(terrain, nullptr);
    // The sample park's ground, or off it the flat ground round it, a unit below its lowest edge.
    const auto groundAt = [&](float x, float z) {
        float height = 0.0f, slope = 0.0f;
        return terrain->GetHeightAt(&height, &slope, x, z) == 1 ? height : Zelta::SampleScene::kOuterGround;
    };
    // The theme's garden plants (the flowers and "SmallGreenPlant") come only with its scenery
    // libraries, not with the park's own trees.
    for (const wchar_t* kind :
         {L"SmallTree", L"LargeTree", L"PerimeterTree", L"MediumTree", L"MediumTree2", L"PurpleTree"}) {
        SCOPED_TRACE(sys::os::WideToUtf8(kind));
        Zelta::zeIEntity* branch = trees->FindBranch(kind);
        ASSERT_NE(branch, nullptr);
        ASSERT_GT(branch->GetInstanceCount(), 0);
        for (std::int32_t i = 0; i < branch->GetInstanceCount(); ++i) {
            const Zelta::Vec3 at = *branch->GetInstance(i)->GetInitialPosition();
            EXPECT_NEAR(at.y, groundAt(at.x, at.z), 0.3f) << at.x << ", " << at.z;
        }
    }

    Zelta::zeIEntity* ring = trees->FindBranch(L"PerimeterTree");
    float nearZ = 1e9f, farZ = -1e9f;
    for (std::int32_t i = 0; i < ring->GetInstanceCount(); ++i) {
        nearZ = std::min(nearZ, ring->GetInstance(i)->GetInitialPosition()->z);
        farZ = std::max(farZ, ring->GetInstance(i)->GetInitialPosition()->z);
    }
    for (int number = 1506; number <= 1518; ++number) {
        Zelta::zeIInstance* tree = ring->FindInstance(L"perimetertree #" + std::to_wstring(number));
        ASSERT_NE(tree, nullptr) << number;
        EXPECT_EQ(tree->GetInitialVisible(), 0) << number;
        EXPECT_NEAR(tree->GetInitialPosition()->z, nearZ, 0.01f) << number;
    }
    // Round the whole ground: trees on its far side as well, the ring well outside the hill.
    EXPECT_GT(farZ - nearZ, 300.0f);
    EXPECT_NE(ring->FindInstance(L"perimetertree #1505"), nullptr);
    EXPECT_EQ(ring->FindInstance(L"perimetertree #1505")->GetInitialVisible(), 1);
}

}  // namespace
