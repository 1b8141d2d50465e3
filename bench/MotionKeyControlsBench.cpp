// The motion pane's UpdateKeyControls as the idle loop runs it while playing, on the presenter
// with its controls recorded (no window): the current frame stepped each call across a two-key
// animation, with 200 instances in the pane's list beside 2, timed in the same run. It reads only
// the edited instance, so the counter "ratio" (200 over 2) stays at most 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "editor/tools/MotionPresenter.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/DescAnimation.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/BuilderState.h"

namespace {

// Engine animations made in place; nothing else of the engine is reached.
class LocalMotionEngine final : public MotionEngine {
public:
    Zelta::zeIAnimation* FindAnimation(const std::wstring& name) override {
        for (auto& a : animations)
            if (a->GetName() == name) return a.get();
        return nullptr;
    }
    Zelta::zeIAnimation* CreateAnimation(const std::wstring& name,
                                         const std::vector<Zelta::AnimationKeyRecord>& keys) override {
        Zelta::zeDescAnimation desc(name, keys);
        animations.push_back(std::make_unique<Zelta::zeAnimation>(&desc));
        return animations.back().get();
    }
    void AddToWorld(Zelta::zeIInstance*) override {}
    std::vector<Zelta::zeINode*> DescriptionTargets(std::int32_t) override { return {}; }
    std::vector<Zelta::zeINode*> PartTargets(std::int32_t, std::int32_t) override { return {}; }
    bool ItemPlacement(std::int32_t, MotionPlacement&) override { return false; }
    void StopPhysics(Zelta::zeINode*) override {}
    std::int32_t NextPartAnimationNumber() override { return 1; }
    bool PhysicsPaused() override { return false; }
    void TogglePhysics() override {}
    void ShowPivotPane(bool) override {}
    void SetSubObjectMode(bool) override {}
    std::vector<Zelta::zeIAnimationInstance*> ProjectInstances() override { return {}; }

    std::vector<std::unique_ptr<Zelta::zeAnimation>> animations;
};

// One selected description keyed at frames 0 and 30, playing, with `count` instances listed.
struct PlayingPane {
    explicit PlayingPane(std::size_t count) {
        desc.m_Name = L"Door";
        desc.m_Selected = 1;
        scene.meshDescs.push_back(&desc);
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        builder.m_SelectedMesh = 0;
        tool.onGridNumber = [this](std::int32_t, std::int32_t) { ++writes; };
        tool.InitDialog();
        tool.m_pInstance->SetTime(30.0f);
        tool.CreateKey(Zelta::ZE_KEY_POSITION);
        (*desc.m_Animation->GetKeyframes())[1].m_Position = {60, 30, 90};
        while (tool.m_Instances.size() < count)
            if (auto* extra = dynamic_cast<Zelta::zeIAnimationInstance*>(
                    desc.m_Animation->CreateInstanceForList(L"Animation Instance", {}, nullptr)))
                tool.m_Instances.push_back(extra);
        tool.m_bPlaying = true;
    }
    ~PlayingPane() {
        Zelta::g_SceneTable = nullptr;
        scene.meshDescs.clear();
    }
    // One idle step: the next frame, then the controls brought up to date.
    void Step() {
        frame = frame + 1 >= 30 ? 0 : frame + 1;
        tool.m_pInstance->SetTime(static_cast<float>(frame));
        tool.UpdateKeyControls();
    }

    Zelta::MeshDesc desc;
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    BuilderState builder;
    LocalMotionEngine engine;
    MotionPresenter tool{&engine, &builder};
    int frame = 0;
    long writes = 0;
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_KeyControlsWith200AgainstTwoInstances(benchmark::State& state) {
    constexpr int kSteps = 300;
    double few = 0.0, many = 0.0;
    for (auto _ : state) {
        for (const std::size_t count : {std::size_t{2}, std::size_t{200}}) {
            PlayingPane pane(count);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kSteps; ++i) pane.Step();
            (count == 2 ? few : many) += Seconds(start);
            benchmark::DoNotOptimize(pane.writes);
        }
    }
    const auto calls = static_cast<double>(state.iterations()) * kSteps;
    state.counters["two_us"] = 1e6 * few / calls;
    state.counters["many_us"] = 1e6 * many / calls;
    state.counters["ratio"] = few > 0.0 ? many / few : 0.0;
}
BENCHMARK(BM_KeyControlsWith200AgainstTwoInstances)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
