// A render pass over many one-shot registrations, as meshes request their passes every frame:
// activate, housekeep, dispatch and retire, against a plain loop calling the same handlers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Zelta.h"

namespace {

// Prices a full activate-and-dispatch pass through the event hub against calling the same
// delegates from a vector. Both benchmarks bind one heap-allocated object per delegate, so they
// differ only in the hub's work. Each handler adds to a counter passed to DoNotOptimize, which
// stops the compiler from dropping the calls.
struct Drawn : Zelta::zeProcess {
    void OnRender(std::uint32_t value) { benchmark::DoNotOptimize(calls += value); }
    std::uint32_t calls = 0;
};

void BM_OneShotRenderPass(benchmark::State& state) {
    {
        Zelta::zeEventManager hub;
        std::vector<std::unique_ptr<Drawn>> objects;
        std::vector<Zelta::zeIEventEntry*> entries;
        for (int i = 0; i < state.range(0); ++i) {
            // Delegates keep the raw address, so each object needs its own allocation: growth of
            // the vector then moves only the owning pointers.
            objects.push_back(std::make_unique<Drawn>());
            entries.push_back(hub.CreateEvent(Zelta::ZE_EVENT_RENDER,
                                              Zelta::zeDelegate::Make<&Drawn::OnRender>(objects.back().get()),
                                              objects.back().get(), 1, 0.0f, 0.0f, -1, false));
        }
        for (auto _ : state) {
            // Activation is repeated in each iteration because the entries are one-shot.
            for (Zelta::zeIEventEntry* entry : entries) hub.ActivateEvent(entry);
            hub.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
            hub.Dispatch(Zelta::ZE_EVENT_RENDER);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    // The inner block has closed by now, so the objects and then the hub are destroyed before the
    // singleton shuts down.
    Zelta::Zelta::GetInstance()->Shutdown();
}
BENCHMARK(BM_OneShotRenderPass)->Arg(1000)->Arg(10000);

void BM_OneShotRenderPassBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<Drawn>> objects;
    std::vector<Zelta::zeDelegate> handlers;
    for (int i = 0; i < state.range(0); ++i) {
        objects.push_back(std::make_unique<Drawn>());
        handlers.push_back(Zelta::zeDelegate::Make<&Drawn::OnRender>(objects.back().get()));
    }
    for (auto _ : state)
        for (const Zelta::zeDelegate& handler : handlers) handler(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    objects.clear();
    Zelta::Zelta::GetInstance()->Shutdown();
}
BENCHMARK(BM_OneShotRenderPassBaseline)->Arg(1000)->Arg(10000);

}  // namespace
