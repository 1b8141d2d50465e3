// The ride's frame on the recording device with a recording physics manager: 10 coasters of 200
// pieces and 200 supports each, a five-part train riding each in the editor (so the supports are
// probed every frame), beside a floor doing the same per-frame arithmetic over flat arrays: the
// step interpolation and body update of each car part and the 20-unit filter of each support.
// And one test ride as the editor runs it, with the engine's own physics: a wood coaster of 200
// pieces laid from the palette with the supports generated under it and a five-part train whose
// bodies are in the physics world; a frame is the ride's update and the physics step that collides
// the bodies (a car's contacts handed to the game), which must stay well inside the 4 ms of CPU that
// keep the view at 30 frames a second; beside the floor of the same bodies stepped by the same
// manager after the same arithmetic over flat arrays. All report their 99th-percentile frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "BenchTerrain.h"
#include "engine/core/Instance.h"
#include "engine/core/ServiceSlot.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"

// Two worlds, RidePark and TestRide, start the editor game through zeGameInspector, build coasters
// and trains in their constructors and leave them riding, so the benchmark loops time frames and
// not the setup. RidePark puts a Physics that ignores stepping in the service slot and backs its
// cars with Box, while TestRide uses the engine's own manager and steps it after the ride's
// update. Each benchmark collects milliseconds per frame and reduces them with Percentile99. The
// globals and the game hold raw pointers into these worlds, so the destructors must take the game
// down and clear the globals before the members go.
class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::uint8_t& EditorActive() { return g.m_EditorActive; }
    std::vector<zeGame::zeTrackPreset*>& Presets() { return g.m_TrackPresets; }
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }
    Zelta::zeITerrain*& Terrain() { return g.m_Terrain; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;
// A RidePark frame therefore covers 10 * 5 = 50 car parts and 10 * 200 = 2,000 supports. TestRide
// takes only kPieces and kParts from here, for its one coaster; its support count comes out of the
// generation pass.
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
    // The pointer leads to the box's own member, so it is good only while the box lives and shows
    // later SetAngularVelocity calls.
    const Vec3* GetAngularVelocity() override { return &angular; }
    int SetAngularVelocity(float x, float y, float z) override {
        angular = {x, y, z};
        return 1;
    }
    // Forces, torques and contacts are accepted and dropped, so a box moves only when its position
    // is set.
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
    // The slot holds a plain pointer to this object, which is why the destructor clears it.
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
        // The scene table is built by hand with one record, and the global points at a member of
        // this object. It is in place before StartEditorGame runs.
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        auto* root = Zelta::Zelta::GetInstance();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->EditorActive() = 0;
        auto* splines = Zelta::Spline::zeSplineManager::GetInstance();
        // One zero vector is passed by address wherever a spline or node asks for a vector that
        // the bench leaves at zero.
        const Vec3 level(0, 0, 0);
        for (int c = 0; c < kCoasters; ++c) {
            auto* coaster = new zeGame::zeCoaster();
            // Coasters stand 200 apart in x, far beyond the 20-unit support filter, so a train is
            // near its own coaster's supports and not a neighbour's. Coaster 3 runs along x = 600.
            const float x = 200.0f * static_cast<float>(c);
            Zelta::Spline::zeSplineList chain;
            for (int i = 0; i < kPieces; ++i) {
                // The space between the two numbers keeps the names apart: coaster 1 piece 12 is
                // "Ride 1 12" and coaster 11 piece 2 is "Ride 11 2".
                const std::wstring name = L"Ride " + std::to_wstring(c) + L" " + std::to_wstring(i);
                // Each piece ends where the next begins, so the chain has no gaps: piece 2 runs
                // from z = 60 to 90, and the 200 pieces cover 6,000 units.
                const Vec3 a(x, 50, 30.0f * i), b(x, 50, 30.0f * (i + 1));
                Zelta::Spline::zeISpline* spline = splines->CreateSpline(name, &level, &level, 0, nullptr);
                spline->CreateNode(L"0", &a, &level, 11, 0.0f, 10.0f, 0, 0, 0, 0, nullptr);
                spline->CreateNode(L"1", &b, &level, 11, 10.0f, 0.0f, 0, 0, 0, 0, nullptr);
                spline->Build();
                // The order of this list is the order along the track, and the follow spline below
                // is created over it.
                chain.push_back(spline);
                coaster->m_TrackPieceList.push_back(
                    new zeGame::zeTrackPiece(nullptr, nullptr, spline, {}, {}, 0, 0, 0));
            }
            // Supports under the track, 30 apart: the front car passes over them.
            for (int s = 0; s < kSupports; ++s) {
                // The instances belong to this vector and the support pieces get plain pointers to
                // them, a split the destructor has to undo before it deletes the pieces.
                instances.push_back(std::make_unique<Zelta::zeInstance>(L"Support", Vec3(1, 1, 1), Vec3(0, 0, 0), 1,
                                                                        Vec3(x, 20, 30.0f * s)));
                const float z = 30.0f * static_cast<float>(s);
                // The box is set by hand, 4 by 45 by 4 units around the support's x and z. Its
                // centre height is 45 / 2 = 22.5, the height the floor benchmark gives its
                // centres.
                instances.back()->SetBoundingBox({{x - 2, 0, z - 2}, {x + 2, 45, z + 2}});
                coaster->m_SupportPieceList.push_back(
                    new zeGame::zeSupportPiece(nullptr, instances.back().get(), {}, 0, nullptr, {}, nullptr, 1.0f));
            }
            std::vector<zeGame::zeTrainPart*> parts;
            for (int p = 0; p < kParts; ++p) {
                auto* part = new zeGame::zeTrainPart();
                part->target = root->CreateNode(L"Car " + std::to_wstring(c) + L" " + std::to_wstring(p));
                // The front car has no gap before it and the other four have 3 units each, so the
                // train is 12 units long between its first and last points.
                part->spacing = p == 0 ? 0.0f : 3.0f;
                // The park owns the box and the part only points at it. The boxes are destroyed
                // after the destructor's body, by which time the trains are gone.
                boxes.push_back(std::make_unique<Box>());
                part->m_Physics = boxes.back().get();
                parts.push_back(part);
            }
            // The followers are the same objects as the train's parts, so whatever the follow
            // spline moves is what the train reads.
            Zelta::Spline::zeFollowerList followers(parts.begin(), parts.end());
            Zelta::Spline::zeIFollowSpline* follow = splines->CreateFollowSpline(
                L"Bench Train " + std::to_wstring(c), chain, followers, 0, 77.0f, 0.0f, 0, nullptr);
            coaster->m_TrainList.push_back(new zeGame::zeTrain(parts, {}, {}, {}, follow, {}, {}, {}, {}));
            inspect->Coasters().push_back(coaster);
        }
        g_TrackRide = 1;
        game->StartRide();
        // The ride state, timer, position and speed are set after StartRide, so the measured
        // frames begin from these values and not from what the start left behind.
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
                    // The follow spline goes first because it was created over the train's parts,
                    // which must still exist while it is taken down.
                    Zelta::Spline::zeSplineManager::GetInstance()->DeleteFollowSpline(train->m_FollowSpline, 0);
                    delete train;
                }
                // The list is emptied so that the game, deleted further down, finds no pointers to
                // trains that are already gone.
                coaster->m_TrainList.clear();
                for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) {
                    // The instance is detached first because `instances` still owns it; the piece
                    // must not be left to act on an object that will be freed later.
                    support->m_Instance = nullptr;
                    delete support;
                }
                coaster->m_SupportPieceList.clear();
            }
            // The game is deleted while the engine and the spline manager still exist, since both
            // are shut down only after it.
            Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        }
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        // The global is cleared before the table it points at is destroyed with this object's
        // members, and the record is released after nothing can reach it through the global.
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    // A copy would share the raw game and scene pointers and free them twice, while the global
    // would still point at the first object's table.
    RidePark(const RidePark&) = delete;
    RidePark& operator=(const RidePark&) = delete;

    Physics physics;  // before the engine, whose own manager then leaves the slot to it
    BenchEngine engine;
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    // Members are destroyed in reverse order, so the boxes and instances go before the engine, and
    // the physics manager goes last.
    std::vector<std::unique_ptr<Zelta::zeInstance>> instances;
    std::vector<std::unique_ptr<Box>> boxes;
};

// Sorts the caller's samples in place and picks index size * 99 / 100 in whole numbers. With 1,000
// samples that is index 990, so nine frames are slower; with 100 or fewer it is the slowest frame.
// An empty list gives 0.
double Percentile99(std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// The library may call this function several times while it looks for an iteration count, and each
// call builds and destroys a whole park outside the timed loop.
void BM_RideFrame(benchmark::State& state) {
    RidePark park;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        park.game->UpdateRide();
        // The duration is worked out before push_back runs, so growing the vector is not in this
        // frame's own sample, though it does count in the mean the library reports.
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p99_ms"] = Percentile99(frames);
}
// The library's times are printed in microseconds, while the p99_ms counter is in milliseconds:
// 250 us beside 0.25 is the same time.
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same per-frame arithmetic over flat arrays.
void BM_RideFrameFloor(benchmark::State& state) {
    // A part moves between a and b; position keeps the last frame's point so that the velocity can
    // be taken from the difference.
    struct Part {
        Vec3 a, b, position, velocity;
    };
    // Parts lie coaster by coaster, so part p of coaster c is at c * kParts + p: part 2 of coaster
    // 3 is entry 17.
    std::vector<Part> parts(static_cast<std::size_t>(kCoasters * kParts));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].a = Vec3(0, 50, static_cast<float>(i));
        parts[i].b = Vec3(0, 50, static_cast<float>(i) + 3.0f);
    }
    std::vector<Vec3> centres(static_cast<std::size_t>(kCoasters * kSupports));
    // The remainder restarts the row for every coaster: entry 205 is support 5 of coaster 1, at z
    // = 150. All rows share x = 0, which does not mix them because each coaster scans its own
    // block of 200.
    for (std::size_t i = 0; i < centres.size(); ++i)
        centres[i] = Vec3(0, 22.5f, 30.0f * static_cast<float>(i % kSupports));
    std::vector<double> frames;
    float t = 0.0f;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The fraction climbs by 0.05 a frame and drops back to 0 once it has passed 0.9, so it
        // stays between 0 and 1.
        t = t > 0.9f ? 0.0f : t + 0.05f;
        int near = 0;
        for (int c = 0; c < kCoasters; ++c) {
            for (int p = 0; p < kParts; ++p) {
                Part& part = parts[static_cast<std::size_t>(c * kParts + p)];
                const Vec3 node = part.a + (part.b - part.a) * t;
                // The velocity has to be taken before position is overwritten, or the difference
                // would be zero. A step of 0.05 over the 3 units from a to b moves 0.15, which
                // gives 0.15 * 20 = 3.
                part.velocity = (node - part.position) * 20.0f;
                part.position = node;
            }
            const Vec3 front = parts[static_cast<std::size_t>(c * kParts)].position;
            for (int s = 0; s < kSupports; ++s) {
                const Vec3& centre = centres[static_cast<std::size_t>(c * kSupports + s)];
                // Height is left out, so this is a distance on the ground plane, and comparing its
                // square with 400 = 20 * 20 avoids a square root. A support exactly 20 away still
                // counts.
                const float dx = centre.x - front.x, dz = centre.z - front.z;
                if (dx * dx + dz * dz <= 400.0f) ++near;
            }
        }
        // The count and the parts are used nowhere else, so without these two calls the compiler
        // could drop the work being timed.
        benchmark::DoNotOptimize(near);
        benchmark::DoNotOptimize(parts.data());
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p99_ms"] = Percentile99(frames);
}
BENCHMARK(BM_RideFrameFloor)->Unit(benchmark::kMicrosecond);

// The test ride: the started editor game with a wood coaster of kPieces straight 30-unit pieces
// along +z at height 120 over the rolling ground, the supports the changed-piece pass generates
// under it, and a five-part train on it whose boxes the engine's physics manager holds, riding.
class TestRide {
public:
    // Shared with BM_TestRideFrameFloor, so that the floor spaces its bodies as the train does.
    static constexpr float kCarSpacing = 3.0f;
    TestRide() {
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        // The game gets a plain pointer to this object's own terrain, which the destructor takes
        // back before it deletes the game.
        inspect->Terrain() = &terrain;
        // The preset is one straight piece, with its two nodes 30 units apart along z. It is added
        // to whatever presets the game already holds.
        inspect->Presets().push_back(
            new zeGame::zeTrackPreset({new zeGame::zeTrackNode(Vec3(0, 0, 0), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0),
                                       new zeGame::zeTrackNode(Vec3(0, 0, 30), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0)},
                                      0));
        // Taken after the push, so it is the new preset's index: with 12 presets there before, it
        // is 12.
        const auto preset = static_cast<std::int32_t>(inspect->Presets().size()) - 1;
        coaster = new zeGame::zeCoaster();
        coaster->m_Settings.m_TrackStyle = 6;
        inspect->Coasters().push_back(coaster);
        // AddTrackPiece is not told which coaster to extend, so the new coaster has to be made the
        // current one before the pieces are laid.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        // Half of the 200 * 30 units lies on each side of the origin: -15 * 200 = -3,000, so the
        // track runs from z = -3,000 to 3,000. Only the first piece is given this placement; the
        // others are laid with none.
        placement.m_Position = Vec3(0, 120, -15.0f * kPieces);
        for (int i = 0; i < kPieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(i), preset, 0, 0, i == 0 ? &placement : nullptr, 0, 0,
                                nullptr);
        Zelta::Spline::zeSplineList chain;
        // The splines are made as the pieces are laid, so the chain can be gathered only after the
        // loop above.
        for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) chain.push_back(piece->m_SegmentSpline);
        // This object owns the instance; the coaster and the follower below hold plain pointers to
        // it.
        node = std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1), Vec3(0, 0, 0), 0,
                                                   Vec3(0, 0, 0));
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = node.get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = node.get();
        auto* splines = Zelta::Spline::GetSplineManager();
        // This follow spline carries the placement node along the whole chain, apart from the
        // train's own follow spline created further down.
        coaster->m_RideFollower =
            splines->CreateFollowSpline(L"Test Ride Follower", chain, {follower}, 0, 0, 0, 0, nullptr);
        // Runs once the terrain, the pieces and the placement follower are set up. It fills the
        // support list that the frame reports as a counter and the floor turns into centres.
        game->RebuildChangedSupports(true, false);

        // The train as the builder makes it: a follow node and a kinematic box per part, the box's
        // contacts handed to the game.
        auto* root = Zelta::Zelta::GetInstance();
        Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
        std::vector<zeGame::zeTrainPart*> parts;
        for (int p = 0; p < kParts; ++p) {
            auto* part = new zeGame::zeTrainPart();
            part->target = root->CreateNode(L"Test Ride Car " + std::to_wstring(p));
            part->spacing = p == 0 ? 0.0f : kCarSpacing;
            // Each part has two nodes: the target, which the follow spline moves, and this one, on
            // which the physics box is made.
            Zelta::zeINode* body = root->CreateNode(L"Test Ride Body " + std::to_wstring(p));
            // The box is 3 units long, the same as the car spacing, so neighbouring cars lie end
            // to end on the straight track.
            Zelta::zeIPhysicsBox* box = physics->CreateBox(L"Test Ride PhysicsBox " + std::to_wstring(p), Vec3(2, 2, 3),
                                                           1.0f, 1, body, 0, nullptr);
            box->SetCollisionCallback(Zelta::zeCallback<Zelta::zeIPhysics*>::Make<&zeGame::OnTrainCollision>(game));
            // The cars are in category 1 and look for category 2. As 1 & 2 is 0, the usual mask
            // test never pairs one car with another.
            box->SetCategoryBits(1);
            box->SetCollideBits(2);
            box->SetKinematic(1);
            part->m_Physics = box;
            parts.push_back(part);
        }
        Zelta::Spline::zeFollowerList followers(parts.begin(), parts.end());
        Zelta::Spline::zeIFollowSpline* follow =
            splines->CreateFollowSpline(L"Test Ride Train", chain, followers, 0, 77.0f, 0.0f, 0, nullptr);
        coaster->m_TrainList.push_back(new zeGame::zeTrain(parts, {}, {}, {}, follow, {}, {}, {}, {}));
        g_TrackRide = 1;
        game->StartRide();
        zeGame::zeTrain* train = coaster->m_TrainList.front();
        train->m_RideState = 3;
        train->m_StateTimer = 1.0f;
        train->m_FollowSpline->SetSpeed(40.0f);
        // The manager is set running only at the end, when the train and its boxes are complete.
        physics->SetPaused(0);
        root->SetFrameFactor(1.0f);
    }
    ~TestRide() {
        if (game) {
            // The trains go while the game, their boxes' callback target, and the physics manager
            // still exist. The terrain pointer is cleared next because the terrain is a member
            // here and not the game's to keep.
            game->RemoveAllTrains();
            inspect->Terrain() = nullptr;
            Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        }
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        // The scene the game opened goes with the engine.
        Zelta::g_SceneTable = nullptr;
    }
    TestRide(const TestRide&) = delete;
    TestRide& operator=(const TestRide&) = delete;

    // The ride places the boxes first and the physics step then collides them where they now
    // stand; the other way round, contacts would be found at the last frame's places.
    void Frame() {
        game->UpdateRide();
        Zelta::GetPhysicsManager()->Update();
    }

    // Declared first so that it is destroyed last: the terrain and the placement node below go
    // while the engine is still up.
    BenchEngine engine;
    BenchHeightField terrain;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    zeGame::zeCoaster* coaster = nullptr;
    std::unique_ptr<Zelta::zeInstance> node;
};

void BM_TestRideFrame(benchmark::State& state) {
    TestRide ride;
    zeGame::zeTrain* train = ride.coaster->m_TrainList.front();
    Zelta::zeINode* front = train->m_Parts.front()->target;
    // One frame runs untimed, so that `from` is a point the ride itself has set and the first
    // placement of the cars stays out of the samples.
    ride.Frame();
    const float from = front->GetPosition().z;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ride.Frame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // These checks fail the run if the train left its riding state or stood still, since a stalled
    // ride would give a fast but meaningless time. The comparison is exact, so the smallest
    // movement passes.
    if (train->m_RideState != 3) state.SkipWithError("the train stopped riding");
    if (front->GetPosition().z == from) state.SkipWithError("the train does not move");
    state.counters["p99_ms"] = Percentile99(frames);
    // The piece and support counts are reported with the time because the frame's cost depends on
    // them, and the number of supports is decided by the generation pass.
    state.counters["pieces"] = static_cast<double>(ride.coaster->m_TrackPieceList.size());
    state.counters["supports"] = static_cast<double>(ride.coaster->m_SupportPieceList.size());
}
BENCHMARK(BM_TestRideFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same boxes in the same manager, placed each frame at their parts' points on a
// straight track as the ride places them, the front car's 20-unit filter over as many support
// centres, and the physics step.
void BM_TestRideFrameFloor(benchmark::State& state) {
    // The whole ride is built but its Frame is never called here, so the boxes are moved only by
    // the loop below.
    TestRide ride;
    std::vector<Zelta::zeIPhysics*> bodies;
    for (zeGame::zeTrainPart* part : ride.coaster->m_TrainList.front()->m_Parts) bodies.push_back(part->m_Physics);
    std::vector<Vec3> centres;
    // Supports without an instance or a bounding box are passed over, so there can be fewer
    // centres than support pieces.
    for (const zeGame::zeSupportPiece* support : ride.coaster->m_SupportPieceList)
        if (const Zelta::BoundingBox* box = support->m_Instance ? support->m_Instance->GetBoundingBox() : nullptr)
            centres.push_back((box->min + box->max) * 0.5f);
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    const Zelta::Mat4 level(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    std::vector<Vec3> positions(bodies.size());
    // Starts at 77, the same value the train's follow spline is created with.
    float along = 77.0f;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A fixed step of 40 * 1.4666667 / 30, about 1.956 units a frame, whatever the real time
        // between frames. The first frame puts the front car at z = -3,000 + 78.956, about
        // -2,921.04.
        along += 40.0f * 1.4666667f / 30.0f;
        for (std::size_t p = 0; p < bodies.size(); ++p) {
            // Each car trails the one before by 3 units, so the fifth is 12 behind the front one.
            const Vec3 point(0, 120, -15.0f * kPieces + along - TestRide::kCarSpacing * static_cast<float>(p));
            // Uses the last frame's position, so it must come before the line that stores the new
            // one.
            const Vec3 v = (point - positions[p]) * 20.0f;
            positions[p] = point;
            bodies[p]->SetLinearVelocity(v.x, v.y, v.z);
            bodies[p]->SetPosition(point.x, point.y, point.z);
            bodies[p]->SetRotation(level);
            bodies[p]->SetPhysicsEnabled(1);
        }
        // The filter is measured from the front car alone, after the loop above has moved it.
        int near = 0;
        for (const Vec3& centre : centres) {
            const float dx = centre.x - positions[0].x, dz = centre.z - positions[0].z;
            if (dx * dx + dz * dz <= 400.0f) ++near;
        }
        benchmark::DoNotOptimize(near);
        // The step stays inside the timed part and after the placing, in the order TestRide::Frame
        // uses, so the two times can be compared.
        physics->Update();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p99_ms"] = Percentile99(frames);
}
BENCHMARK(BM_TestRideFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
