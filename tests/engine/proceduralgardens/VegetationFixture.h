#pragma once
// Vegetation tests: the root started on the manual clock, the vegetation manager initialised, and
// frames that advance the clock and run the manager's update.
#include <gtest/gtest.h>

#include "engine/core/ServiceSlot.h"
#include "engine/core/StopWatch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

class VegetationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        root->Initialise();
        manager = ProceduralGardens::zeProceduralGardensManager::GetInstance();
    }
    void TearDown() override {
        zeServiceSlot<zeIProceduralGardensManager>::Register(nullptr);
        if (auto* m = ProceduralGardens::zeProceduralGardensManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
    }
    // Moves the clock on and lets the root's time follow.
    void Tick(double seconds) {
        clock.AdvanceSeconds(seconds);
        root->GetSystemStopWatch()->GetElapsed();
    }

    Root* root = nullptr;
    ProceduralGardens::zeProceduralGardensManager* manager = nullptr;
};

}  // namespace Zelta::testing
