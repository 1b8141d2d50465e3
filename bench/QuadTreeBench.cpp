// Culling and drawing 10,000 objects spread over the default world's quad tree, a quarter of
// them in the camera's view, against a loop that frustum-tests every object's box and draws what
// it sees. Both draw through each object's own render registration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventManager.h"
#include "engine/core/Node.h"
#include "engine/core/Process.h"
#include "engine/core/Zelta.h"
#include "engine/quadtree/SPTManager.h"

namespace {

using Zelta::BoundingBox;
using Zelta::Vec3;

// Times finding and drawing the visible objects, once through the quad tree and once by testing
// every box. Each benchmark builds its own Scene, with a camera, a tree and a grid of objects, so
// draw counts start from zero. Every object counts the render events it receives, and Report turns
// the total into objects drawn per pass, which shows whether both ways draw the same number.
constexpr int kSide = 100;  // 100 × 100 objects over 10240 × 10240
// 10240 / 100, so the grid fills the world exactly; it must change along with kSide.
constexpr float kSpacing = 102.4f;

// A scenery object: a box on the ground, drawn through its own hub.
class Scenery : public Zelta::zeINode, public Zelta::zeProcess, public Zelta::zeEventManager {
public:
    Scenery(float x, float z) : m_Box{{x - 4, 0, z - 4}, {x + 4, 10, z + 4}} {
        RegisterEvent(Zelta::ZE_EVENT_RENDER, Zelta::zeDelegate::Make<&Scenery::OnRender>(this), this, 0,
                      Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        // Runs housekeeping once now, so that nothing the hub puts off until then falls into the
        // timed loop.
        Zelta::zeEventManager::Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnRender(std::uint32_t) { benchmark::DoNotOptimize(++draws); }

    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    Zelta::zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_Box; }
    // The middle of the box, which is at height 5 for every object, level with the camera.
    Vec3 GetPosition() override { return (m_Box.min + m_Box.max) * 0.5f; }
    int SetPosition(float, float, float) override { return 1; }
    // Direction, up and scale all point at the one m_Axis, so a write through one of them shows in
    // the others. The setters accept any value and change nothing.
    Vec3* GetDirection() override { return &m_Axis; }
    int SetDirection(float, float, float) override { return 1; }
    Vec3* GetUp() override { return &m_Axis; }
    int SetUp(float, float, float) override { return 1; }
    Vec3* GetScale() override { return &m_Axis; }
    int SetScale(float, float, float) override { return 1; }
    int GetVisible() override { return 1; }
    int SetVisible(int) override { return 1; }
    int GetEnabled() override { return 1; }
    int SetEnabled(int) override { return 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    std::uint32_t draws = 0;

private:
    BoundingBox m_Box;
    Vec3 m_Axis{0, 1, 0};
};

// The camera stands at the centre at object height, looking along +x with a 90° horizontal
// view: it sees the quarter of the ground between the diagonals towards +x.
struct Scene {
    Scene() {
        auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
        cameras->Init();
        // The field of view is 60 degrees and the aspect ratio is the square root of 3. Half the
        // width is then tan(30°) × 1.732 = 1, which is 45 degrees to each side.
        camera = cameras->CreateCamera(L"Bench Camera", {0, 5, 0}, {1.5707964f, 0, 0}, 1.0f, 20000.0f, 1.0471976f,
                                       1.7320508f, 0, nullptr);
        // Cull takes no camera argument, so the view has to be made current beforehand.
        cameras->SetCurrentCamera(camera);
        manager = Zelta::SPT::zeSPTManager::GetInstance();
        manager->Init();
        tree = manager->CreateQuadTree(Zelta::SPT::kSceneQuadTreeName, 4, 10240, 10240, 0, 0, 0, nullptr);
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                // The half step puts each object in the middle of its cell: column 0 at -5068.8
                // and column 99 at 5068.8. The boxes reach 4 to each side, so they stay inside the
                // world.
                objects.push_back(std::make_unique<Scenery>(-5120 + (static_cast<float>(column) + 0.5f) * kSpacing,
                                                            -5120 + (static_cast<float>(row) + 0.5f) * kSpacing));
                // The tree is given a raw pointer while `objects` keeps ownership. Each object has
                // its own allocation, so its address holds as the vector grows.
                tree->InsertNode(objects.back().get());
            }
    }
    // The manager goes first, while the objects its tree points to still exist; then the objects,
    // and the engine core last.
    ~Scene() {
        manager->Shutdown();
        objects.clear();
        Zelta::Zelta::GetInstance()->Shutdown();
    }
    std::uint32_t Draws() const {
        std::uint32_t total = 0;
        for (const auto& object : objects) total += object->draws;
        return total;
    }

    Zelta::zeICamera* camera = nullptr;
    Zelta::SPT::zeSPTManager* manager = nullptr;
    Zelta::SPT::zeIQuadTree* tree = nullptr;
    std::vector<std::unique_ptr<Scenery>> objects;
};

void Report(benchmark::State& state, const Scene& scene) {
    state.counters["drawn"] = static_cast<double>(scene.Draws()) / static_cast<double>(state.iterations());
    // Counts all 10,000 objects a pass, culled ones included, so the rate is objects considered
    // per second, not objects drawn.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_QuadTreeCullAndRender(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Cull picks what is in view and Render draws that, so the order matters.
        scene.tree->Cull();
        scene.tree->Render();
    }
    Report(state, scene);
}
BENCHMARK(BM_QuadTreeCullAndRender);

// Sends the render event through the same hub as the tree does, so the difference in time comes
// from how objects are chosen and reached. The cheap visibility check comes before the frustum
// test.
void BM_QuadTreeCullAndRenderFloor(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        for (const auto& object : scene.objects)
            if (object->GetVisible() && scene.camera->IsInFrustum(object->GetBoundingBox()))
                object->GetEventManager()->Dispatch(Zelta::ZE_EVENT_RENDER);
    Report(state, scene);
}
BENCHMARK(BM_QuadTreeCullAndRenderFloor);

}  // namespace
