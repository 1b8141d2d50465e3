// Real-time track growth on the recording device: one free-flight growth frame at sample 50 beside
// the floor of storing that sample and regenerating the loft through it; a whole grown piece (100
// samples, the roll-over, supports every 30 units) on a coaster of 1,000 pieces carrying their
// supports beside the same on 10; and the allocations of choosing among 50 link candidates, the
// bridge's preview reshaped toward the choice as the glider moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Instance.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineStep.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }
    std::int32_t& ApplicationMode() { return g.m_ApplicationMode; }
    std::uint8_t& SupportEditing() { return g.m_SupportEditing; }
    std::uint8_t& Gliding() { return g.m_Gliding; }
    std::uint8_t& GliderControllerFlag() { return g.m_GliderControllerFlag; }
    Zelta::zeIControllerGlider*& GliderController() { return g.m_GliderController; }
    Zelta::Vec3& LastSamplePosition() { return g.m_LastSamplePosition; }
    Zelta::Vec3& LastSupportPosition() { return g.m_LastSupportPosition; }
    std::int32_t& LinkCandidate() { return g.m_LinkCandidate; }
    std::int32_t& CurrentObjective() { return g.m_CurrentObjective; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;
constexpr std::int32_t kStraight = 1;  // the game's preset 1: one straight piece of 100

// The started game in the Campaign mode with a current coaster of `pieces` straight pieces along
// +z at height 100, a support under every 30 units of it, its ride follower and a glider at its end.
class Flight {
public:
    explicit Flight(int pieces, bool supports) {
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->ApplicationMode() = zeGame::kModeCampaign;
        auto* input = Zelta::Input::GetInputManager();
        if (!input->IsInitialised()) input->Init();
        inspect->GliderController() = dynamic_cast<Zelta::zeIControllerGlider*>(
            input->CreateControllerGlider(L"Bench Glider", 0, game->GetGliderNode(), nullptr, 0, nullptr));
        inspect->GliderControllerFlag() = 1;

        coaster = new zeGame::zeCoaster();
        inspect->Coasters().push_back(coaster);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 100, 0);
        placement.m_Triple = {1, 1, 1};
        for (int i = 0; i < pieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(i), kStraight, 0, 0, i == 0 ? &placement : nullptr, 0,
                                0, nullptr);
        node = std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1), Vec3(0, 0, 0), 0,
                                                   Vec3(0, 0, 0));
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = node.get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = node.get();
        Zelta::Spline::zeSplineList splines;
        for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
        coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Bench Ride Follower", splines, {follower}, 0, 0, 0, 0, nullptr);
        // A train, whose follow spline takes the grown pieces as the ride follower does.
        Zelta::Spline::zeIFollowSpline* trainFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Bench Train Follower", splines, {}, 0, 0, 0, 0, nullptr);
        coaster->m_TrainList.push_back(new zeGame::zeTrain({}, {}, {}, {}, trainFollower, {}, {}, {}, {}));
        end = Vec3(0, 100, 100.0f * static_cast<float>(pieces));
        if (supports)
            for (float z = 15.0f; z < end.z; z += 30.0f) {
                zeGame::zePlacement at;
                at.m_Position = Vec3(0, 100, z);
                at.m_Triple = {1, 1, 1};
                game->BuildSupports(0, nullptr, L"Bench Support", 0, &at, 0, -1, -1);
            }
        inspect->SupportEditing() = 1;
        TakeOff(end);
    }
    ~Flight() {
        inspect->GliderController() = nullptr;
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        Zelta::g_SceneTable = nullptr;
    }
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    void Glider(const Vec3& at) {
        Zelta::zeINode* glider = game->GetGliderNode();
        glider->SetPosition(at.x, at.y, at.z);
        glider->SetDirection(0, 0, 1);
        glider->SetUp(0, 1, 0);
    }
    void TakeOff(const Vec3& at) {
        Glider(at);
        inspect->Gliding() = 1;
        coaster->m_GrowthStepCount = 100;
        inspect->LastSamplePosition() = at;
        inspect->LastSupportPosition() = at;
    }
    // Flies `frames` frames of `step` along +z, growing each frame.
    void Fly(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            const Vec3 at = game->GetGliderNode()->GetPosition();
            Glider(Vec3(at.x, at.y, at.z + step));
            game->UpdateTrackGrowth();
        }
    }

    BenchEngine engine;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    zeGame::zeCoaster* coaster = nullptr;
    std::unique_ptr<Zelta::zeInstance> node;
    Vec3 end;
};

// A free-flight frame at sample 50: the glider moves less than a unit, so the sample stays.
void BM_GrowthFrameFreeFlight(benchmark::State& state) {
    Flight flight(2, false);
    flight.inspect->GliderController()->SetStraight(true);
    flight.game->UpdateTrackGrowth();
    flight.Fly(50, 1.5f);
    float wobble = 0.25f;
    for (auto _ : state) {
        const Vec3 at = flight.game->GetGliderNode()->GetPosition();
        flight.Glider(Vec3(at.x, at.y, at.z + wobble));
        wobble = -wobble;
        flight.game->UpdateTrackGrowth();
    }
    state.counters["sample"] = flight.coaster->m_GrowthStepCount;
}
BENCHMARK(BM_GrowthFrameFreeFlight)->Unit(benchmark::kMicrosecond);

// The floor: storing sample 50 of the same piece and regenerating its loft through it.
void BM_GrowthFrameFreeFlightFloor(benchmark::State& state) {
    Flight flight(2, false);
    flight.inspect->GliderController()->SetStraight(true);
    flight.game->UpdateTrackGrowth();
    flight.Fly(50, 1.5f);
    zeGame::zeTrackPiece& piece = *flight.coaster->m_TrackPieceList.back();
    Zelta::Spline::zeISpline* spline = piece.m_SegmentSpline;
    auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece.m_TrackMesh);
    const Zelta::Spline::zeSplineStep sample = *spline->GetStep(50);
    for (auto _ : state) {
        spline->SetStep(50, sample);
        loft->Rebuild(50);
    }
}
BENCHMARK(BM_GrowthFrameFreeFlightFloor)->Unit(benchmark::kMicrosecond);

// One whole grown piece per iteration: 100 samples a little over a unit apart after the roll-over,
// a support every 30 units; counters give the cost per piece.
void BM_GrowPiece(benchmark::State& state) {
    Flight flight(static_cast<int>(state.range(0)), true);
    flight.game->UpdateTrackGrowth();
    const std::size_t supports = flight.coaster->m_SupportPieceList.size();
    for (auto _ : state) flight.Fly(100, 1.05f);
    state.counters["pieces"] = static_cast<double>(flight.coaster->m_TrackPieceList.size());
    state.counters["supports"] = static_cast<double>(supports);
    state.counters["grown supports"] = static_cast<double>(flight.coaster->m_SupportPieceList.size() - supports);
}
BENCHMARK(BM_GrowPiece)->Arg(10)->Arg(1000)->Iterations(30)->Unit(benchmark::kMillisecond);

// Choosing among 50 goals, each a straight piece near the glider's path, as the game does each
// frame: the candidates, the bridge's preview toward the choice, hidden out of reach. Counters:
// allocations a call after warm-up (0 expected) and the share of calls with a goal in range.
void BM_LinkCandidateSelection(benchmark::State& state) {
    Flight flight(2, false);
    std::vector<zeGame::zeObjective*> objectives;
    for (int i = 0; i < 50; ++i) {
        auto* goal = new zeGame::zeTrack(nullptr, L"Goal" + std::to_wstring(i), kStraight, 0, 0);
        zeGame::zePlacement placement;
        placement.m_Position = flight.end + Vec3(static_cast<float>(i % 10) * 12.0f - 60.0f, -30.0f,
                                                 60.0f + static_cast<float>(i / 10) * 12.0f);
        placement.m_Triple = {1, 1, 1};
        auto& list = flight.coaster->m_TrackPieceList;
        const std::size_t before = list.size();
        flight.game->AddTrackPiece(goal->m_Name, kStraight, 0, 0, &placement, 1, 0, nullptr);
        while (list.size() > before) {
            goal->m_TrackPieces.insert(goal->m_TrackPieces.begin(), list.back());
            list.pop_back();
        }
        flight.coaster->m_LastTrackPiece = static_cast<std::int32_t>(list.size()) - 1;
        auto* objective = new zeGame::zeObjective(goal->m_Name, {goal}, 500, 0, 0);
        goal->m_Objective = objective;
        flight.game->GetObjectiveInstances().push_back(goal);
        objectives.push_back(objective);
    }
    flight.game->GetObjectiveGroups().push_back(
        new zeGame::zeObjectiveGroup({}, std::move(objectives), {0, 0, 0}, {0, 0, 0, 0, 0}));
    g_CurrentStage = static_cast<std::int32_t>(flight.game->GetObjectiveGroups().size()) - 1;
    flight.inspect->CurrentObjective() = -1;
    // The bridge the game previews, made as the game makes its buffer piece.
    flight.game->CreateRideBufferPiece();
    flight.game->UpdateTrackGrowth();
    // The glider sweeps from among the goals to past their reach and back, a unit a call, so the
    // bridge is reshaped toward a moving target and hidden while nothing is in reach.
    auto sweep = [&flight](std::size_t call) {
        const float along = static_cast<float>(call % 400) - 100.0f;
        flight.Glider(flight.end + Vec3(0, 0, along));
    };
    // Warm-up: three sweeps, a whole period of sweep and choice, while the bridge's instances and
    // the quad-tree cells they pass through grow to their most; the counted calls follow.
    for (std::size_t call = 0; call < 1200; ++call) {
        sweep(call);
        flight.inspect->LinkCandidate() = static_cast<std::int32_t>(call % 12);
        flight.game->UpdateLinkTargets();
    }
    std::size_t allocations = 0, calls = 0, inRange = 0;
    for (auto _ : state) {
        sweep(calls);
        flight.inspect->LinkCandidate() = static_cast<std::int32_t>(calls % 12);
        const std::size_t before = AllocationCount();
        inRange += static_cast<std::size_t>(flight.game->UpdateLinkTargets());
        allocations += AllocationCount() - before;
        ++calls;
    }
    state.counters["allocations/call"] = static_cast<double>(allocations) / static_cast<double>(calls);
    state.counters["in range"] = static_cast<double>(inRange) / static_cast<double>(calls);
    // The goals' pieces go with the coaster.
    for (zeGame::zeObjectiveInstance* instance : flight.game->GetObjectiveInstances())
        if (auto* goal = dynamic_cast<zeGame::zeTrack*>(instance))
            for (zeGame::zeTrackPiece* piece : goal->m_TrackPieces) flight.coaster->m_TrackPieceList.push_back(piece);
}
BENCHMARK(BM_LinkCandidateSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
