// The ride's frame on the recording device with a recording physics manager: 10 coasters of 200
// pieces and 200 supports each, a five-part train riding each in the editor (so the supports are
// probed every frame), beside a floor doing the same per-frame arithmetic over flat arrays: the
// step interpolation and body update of each car part and the 20-unit filter of each support.
// Both report their 99th-percentile frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Instance.h"
#include "engine/core/ServiceSlot.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"

class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::uint8_t& EditorActive() { return g.m_EditorActive; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;
constexpr int kCoasters = 10, kPieces = 200, kSupports = 200, kParts = 5;

// A box that only keeps what it is given.
class Box : public Zelta::zeIPhysicsBox {
public:
    Vec3 GetPosition() override { return position; }
    int SetPosition(float x, float y, float z) override {
        position = {x, y, z};
        return 1;
    }
    Zelta::Mat4 GetRotation() override { return rotation; }
    int SetRotation(const Zelta::Mat4& r) override {
        rotation = r;
        return 1;
    }
    Vec3 GetLinearVelocity() override { return velocity; }
    int SetLinearVelocity(float x, float y, float z) override {
        velocity = {x, y, z};
        return 1;
    }
    const Vec3* GetAngularVelocity() override { return &angular; }
    int SetAngularVelocity(float x, float y, float z) override {
        angular = {x, y, z};
        return 1;
    }
    int SetForce(float, float, float) override { return 1; }
    int AddForce(float, float, float) override { return 1; }
    int AddTorque(float, float, float) override { return 1; }
    float GetMass() override { return 1.0f; }
    int AddContact(const Vec3&, const Vec3&, float, float, float, float, const Vec3&) override { return 1; }
    Vec3 GetSize() override { return {1, 1, 1}; }
    Vec3 position, velocity, angular;
    Zelta::Mat4 rotation;
};

class Physics : public Zelta::zeIPhysicsManager {
public:
    Physics() { Zelta::zeServiceSlot<Zelta::zeIPhysicsManager>::Register(this); }
    ~Physics() override { Zelta::zeServiceSlot<Zelta::zeIPhysicsManager>::Register(nullptr); }
    int SetPaused(int) override { return 1; }
};

// The started editor game with the coasters, their supports and trains, riding.
class RidePark {
public:
    RidePark() {
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        auto* root = Zelta::Zelta::GetInstance();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->EditorActive() = 0;
        auto* splines = Zelta::Spline::zeSplineManager::GetInstance();
        const Vec3 level(0, 0, 0);
        for (int c = 0; c < kCoasters; ++c) {
            auto* coaster = new zeGame::zeCoaster();
            const float x = 200.0f * static_cast<float>(c);
            Zelta::Spline::zeSplineList chain;
            for (int i = 0; i < kPieces; ++i) {
                const std::wstring name = L"Ride " + std::to_wstring(c) + L" " + std::to_wstring(i);
                const Vec3 a(x, 50, 30.0f * i), b(x, 50, 30.0f * (i + 1));
                Zelta::Spline::zeISpline* spline = splines->CreateSpline(name, &level, &level, 0, nullptr);
                spline->CreateNode(L"0", &a, &level, 11, 0.0f, 10.0f, 0, 0, 0, 0, nullptr);
                spline->CreateNode(L"1", &b, &level, 11, 10.0f, 0.0f, 0, 0, 0, 0, nullptr);
                spline->Build();
                chain.push_back(spline);
                coaster->m_TrackPieceList.push_back(
                    new zeGame::zeTrackPiece(nullptr, nullptr, spline, {}, {}, 0, 0, 0));
            }
            // Supports under the track, 30 apart: the front car passes over them.
            for (int s = 0; s < kSupports; ++s) {
                instances.push_back(std::make_unique<Zelta::zeInstance>(L"Support", Vec3(1, 1, 1), Vec3(0, 0, 0), 1,
                                                                        Vec3(x, 20, 30.0f * s)));
                const float z = 30.0f * static_cast<float>(s);
                instances.back()->SetBoundingBox({{x - 2, 0, z - 2}, {x + 2, 45, z + 2}});
                coaster->m_SupportPieceList.push_back(
                    new zeGame::zeSupportPiece(nullptr, instances.back().get(), {}, 0, nullptr, {}, nullptr, 1.0f));
            }
            std::vector<zeGame::zeTrainPart*> parts;
            for (int p = 0; p < kParts; ++p) {
                auto* part = new zeGame::zeTrainPart();
                part->target = root->CreateNode(L"Car " + std::to_wstring(c) + L" " + std::to_wstring(p));
                part->spacing = p == 0 ? 0.0f : 3.0f;
                boxes.push_back(std::make_unique<Box>());
                part->m_Physics = boxes.back().get();
                parts.push_back(part);
            }
            Zelta::Spline::zeFollowerList followers(parts.begin(), parts.end());
            Zelta::Spline::zeIFollowSpline* follow = splines->CreateFollowSpline(
                L"Bench Train " + std::to_wstring(c), chain, followers, 0, 77.0f, 0.0f, 0, nullptr);
            coaster->m_TrainList.push_back(new zeGame::zeTrain(parts, {}, {}, {}, follow, {}, {}, {}, {}));
            inspect->Coasters().push_back(coaster);
        }
        g_TrackRide = 1;
        game->StartRide();
        for (zeGame::zeCoaster* coaster : inspect->Coasters()) {
            zeGame::zeTrain* train = coaster->m_TrainList.front();
            train->m_RideState = 3;
            train->m_StateTimer = 1.0f;
            train->m_FollowSpline->SetSplineIndex(1);
            train->m_FollowSpline->SetSpeed(40.0f);
        }
    }
    ~RidePark() {
        if (game) {
            for (zeGame::zeCoaster* coaster : inspect->Coasters()) {
                for (zeGame::zeTrain* train : coaster->m_TrainList) {
                    Zelta::Spline::zeSplineManager::GetInstance()->DeleteFollowSpline(train->m_FollowSpline, 0);
                    delete train;
                }
                coaster->m_TrainList.clear();
                for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) {
                    support->m_Instance = nullptr;
                    delete support;
                }
                coaster->m_SupportPieceList.clear();
            }
            Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        }
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    RidePark(const RidePark&) = delete;
    RidePark& operator=(const RidePark&) = delete;

    Physics physics;  // before the engine, whose own manager then leaves the slot to it
    BenchEngine engine;
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::vector<std::unique_ptr<Zelta::zeInstance>> instances;
    std::vector<std::unique_ptr<Box>> boxes;
};

double Percentile99(std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void BM_RideFrame(benchmark::State& state) {
    RidePark park;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        park.game->UpdateRide();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p99_ms"] = Percentile99(frames);
}
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same per-frame arithmetic over flat arrays.
void BM_RideFrameFloor(benchmark::State& state) {
    struct Part {
        Vec3 a, b, position, velocity;
    };
    std::vector<Part> parts(static_cast<std::size_t>(kCoasters * kParts));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].a = Vec3(0, 50, static_cast<float>(i));
        parts[i].b = Vec3(0, 50, static_cast<float>(i) + 3.0f);
    }
    std::vector<Vec3> centres(static_cast<std::size_t>(kCoasters * kSupports));
    for (std::size_t i = 0; i < centres.size(); ++i)
        centres[i] = Vec3(0, 22.5f, 30.0f * static_cast<float>(i % kSupports));
    std::vector<double> frames;
    float t = 0.0f;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t = t > 0.9f ? 0.0f : t + 0.05f;
        int near = 0;
        for (int c = 0; c < kCoasters; ++c) {
            for (int p = 0; p < kParts; ++p) {
                Part& part = parts[static_cast<std::size_t>(c * kParts + p)];
                const Vec3 node = part.a + (part.b - part.a) * t;
                part.velocity = (node - part.position) * 20.0f;
                part.position = node;
            }
            const Vec3 front = parts[static_cast<std::size_t>(c * kParts)].position;
            for (int s = 0; s < kSupports; ++s) {
                const Vec3& centre = centres[static_cast<std::size_t>(c * kSupports + s)];
                const float dx = centre.x - front.x, dz = centre.z - front.z;
                if (dx * dx + dz * dz <= 400.0f) ++near;
            }
        }
        benchmark::DoNotOptimize(near);
        benchmark::DoNotOptimize(parts.data());
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p99_ms"] = Percentile99(frames);
}
BENCHMARK(BM_RideFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
