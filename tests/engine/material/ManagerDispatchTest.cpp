// The mesh and vegetation managers pass their drawing operations on as events, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using ManagerDispatchTest = MaterialTestBase;

TEST_F(ManagerDispatchTest, DrawingOperationsDispatchTheirPasses) {
    auto* meshes = Mesh::zeMeshManager::GetInstance();
    auto* vegetation = ProceduralGardens::zeProceduralGardensManager::GetInstance();
    Probe meshProbe(L"mesh", &log);
    Probe vegetationProbe(L"veg", &log);
    // One probe listens to all the passes named here with the value 0, so the log shows how many
    // passes an operation dispatched but not which ones.
    const zeEventMask all = ZE_EVENT_RENDER | ZE_EVENT_RENDER_ADDITIVE | ZE_EVENT_RENDER_NO_DEPTH |
                            ZE_EVENT_RENDER_SHADOW_MAP | ZE_EVENT_RENDER_OBJECT_MAP;
    meshProbe.Subscribe(meshes, all, 0);
    vegetationProbe.Subscribe(vegetation, all, 0);
    // Housekeeping runs on each hub after the subscriptions and before the first drawing call, as
    // it does again for the recorder.
    meshes->Dispatch(ZE_EVENT_HOUSEKEEPING);
    vegetation->Dispatch(ZE_EVENT_HOUSEKEEPING);

    // Case::log is the expected text; the fixture's own log, cleared before each call, collects
    // what the probes wrote.
    struct Case {
        std::function<int()> call;
        std::vector<std::wstring> log;
    };
    const Case cases[] = {
        {[&] { return meshes->Render(L"x"); }, {L"mesh:0", L"mesh:0", L"mesh:0"}},
        {[&] { return meshes->RenderShadowMap(0); }, {L"mesh:0"}},
        {[&] { return meshes->RenderObjectMap(nullptr); }, {L"mesh:0"}},
        {[&] { return vegetation->Render(L"x"); }, {L"veg:0"}},
        {[&] { return vegetation->RenderShadow(0); }, {L"veg:0"}},
        {[&] { return vegetation->RenderObjectMap(nullptr); }, {L"veg:0"}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(c.call(), 1);
        EXPECT_EQ(log, c.log);
    }

    // The three passes of Render, in their order.
    std::vector<zeEventMask> masks;
    // Tells the passes apart: each subscription below carries its own mask as the value, so On
    // stores which pass reached it.
    class Recorder : public zeProcess {
    public:
        explicit Recorder(std::vector<zeEventMask>* out) : m_Out(out) {}
        void On(std::uint32_t value) { m_Out->push_back(value); }
        std::vector<zeEventMask>* m_Out;
    } recorder(&masks);
    // Registered in the reverse of the expected order, so the final sequence comes from Render and
    // not from the order of registration.
    for (zeEventMask mask : {ZE_EVENT_RENDER_NO_DEPTH, ZE_EVENT_RENDER_ADDITIVE, ZE_EVENT_RENDER})
        meshes->RegisterEvent(mask, zeDelegate::Make<&Recorder::On>(&recorder), &recorder, mask, kUnlimitedLifetime,
                              0.0f, -1, true);
    meshes->Dispatch(ZE_EVENT_HOUSEKEEPING);
    meshes->Render(L"");
    EXPECT_EQ(masks, (std::vector<zeEventMask>{ZE_EVENT_RENDER, ZE_EVENT_RENDER_ADDITIVE, ZE_EVENT_RENDER_NO_DEPTH}));
    // Both managers are reset while the probes and the recorder, which are locals, still exist.
    meshes->Reset(L"");
    vegetation->Reset(L"");
}

}  // namespace
}  // namespace Zelta::testing
