// A whole Campaign stage on the sample data, as the application runs it: the default world's
// managers on the off-screen device, sound on the loopback device, the keyboard scripted and the
// documents folder temporary. The ride leaves the openings, takes off, grows track, is linked to
// stage 1's goal by one press of Space, rides it into the station and ends in the results, whose
// best score the profile keeps for the next game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EngineManagers.h"
#include "engine/gui/GUIManager.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Profile.h"
#include "game/play/Track.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"
#include "sys/os/Clock.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/Random.h"
#include "sys/os/StartFolder.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"
#include "tests/game/GameFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace {

constexpr std::uint32_t kWidth = 320, kHeight = 240;

class PlayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        sys::os::SetStartFolder(data);
        std::error_code ec;
        previousFolder = std::filesystem::current_path(ec);
        std::filesystem::current_path(data, ec);
        documents = std::make_unique<gametest::TemporaryDocuments>("end-to-end");
        sys::input::SetInputSource(&input);
        sys::sound::SetDeviceOpener(
            [] { return std::unique_ptr<sys::sound::ISoundDevice>(sys::sound::OpenAlDevice::OpenLoopback(44100)); });
        provider = std::make_unique<sys::gfx::EglContextProvider>(kWidth, kHeight);
        ASSERT_TRUE(provider->IsValid()) << "no off-screen GL context";
        sys::gfx::PresentParameters pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = sys::gfx::D3DFMT_D24S8;
        ASSERT_EQ(sys::gfx::GLDevice::Create(provider.get(), &pp, &device), S_OK);
        root = Zelta::Zelta::GetInstance();
        Zelta::GetZeltaPlatform()->SetDevice(device);
        root->SetWidth(static_cast<std::int32_t>(kWidth));
        root->SetHeight(static_cast<std::int32_t>(kHeight));
        root->Initialise();
        zeGame::RegisterCreator();
        ASSERT_EQ(Zelta::Framework::CreateEngineManagers(), 1);
        ASSERT_EQ(Zelta::Framework::RegisterManagerEvents(), 1);
        sys::os::SRand(1);
    }
    void TearDown() override {
        if (root) {
            if (game) root->DeleteProcess(game, 0);
            Zelta::Framework::DestroyEngineManagers();
        }
        g_TrackRide = 1;
        sys::input::SetInputSource(nullptr);
        sys::sound::SetDeviceOpener(nullptr);
        if (device) device->Release();
        provider.reset();
        documents.reset();
        std::error_code ec;
        if (!previousFolder.empty()) std::filesystem::current_path(previousFolder, ec);
    }

    zeGame* StartCampaign() {
        auto record =
            std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{L"Tropical", L"Campaign"});
        root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
        root->Update();
        return dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    }
    // One frame at 1/30 s as the headless game draws it: the scene, then the menus over it.
    void Frame() {
        clock.AdvanceSeconds(1.0 / 30.0);
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
        root->Update();
        device->BeginScene();
        root->Render();
        device->EndScene();
        Zelta::GUI::RenderGUIPass();
    }

    // The back buffer as a PNG among the test outputs.
    void SavePng(const std::string& name) {
        std::filesystem::path folder = previousFolder / "test_outputs";
        if (const char* set = std::getenv("ZELTA_TEST_OUTPUT_DIR")) folder = set;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        sys::gfx::ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(folder / name, sys::gfx::ImageFileFormat::Png, back),
                  S_OK);
        back->Release();
    }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
    sys::os::ManualClock clock;
    sys::os::ScopedClock scopedClock{clock};
    sys::input::ScriptedInput input;
    std::unique_ptr<gametest::TemporaryDocuments> documents;
    std::unique_ptr<sys::gfx::EglContextProvider> provider;
    sys::gfx::IDevice* device = nullptr;
    Zelta::Zelta* root = nullptr;
    zeGame* game = nullptr;
    std::filesystem::path previousFolder;
};


// How many pixels of the centre third of the screen the menus' pass changed.
std::size_t CentreInk(const std::vector<std::uint32_t>& scene, const std::vector<std::uint32_t>& withMenus) {
    std::size_t ink = 0;
    if (scene.size() != withMenus.size() || scene.size() != kWidth * kHeight) return 0;
    for (std::uint32_t y = kHeight / 3; y < 2 * kHeight / 3; ++y)
        for (std::uint32_t x = kWidth / 3; x < 2 * kWidth / 3; ++x)
            ink += scene[y * kWidth + x] != withMenus[y * kWidth + x];
    return ink;
}

zeGame::zeTrack* FirstTrack(const zeGame::zeObjectiveGroup& stage) {
    for (const zeGame::zeObjective* objective : stage.m_Objectives)
        if (objective && !objective->m_Instances.empty())
            if (auto* track = dynamic_cast<zeGame::zeTrack*>(objective->m_Instances.front())) return track;
    return nullptr;
}

bool Shown(const zeGame::zeTrack* track) {
    return track && !track->m_TrackPieces.empty() && track->m_TrackPieces.front()->m_MeshInstance &&
           track->m_TrackPieces.front()->m_MeshInstance->GetVisible();
}

// Unsteered, the ride leaves the openings, takes off at their open end and grows track until the
// bridge to stage 1's station entrance shows; one frame of Space links it for its 500 points,
// whose popup rises from the screen's middle; the train rides on over the goal into the station,
// and the results' best score is saved and read by the next game.
TEST_F(PlayEndToEnd, TheCampaignRideLinksStageOnesStationEntranceAndEndsInTheResults) {
    game = StartCampaign();
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    EXPECT_EQ(g_CurrentStage, 1);
    const auto& stages = inspect.ObjectiveGroups();
    ASSERT_EQ(stages.size(), 3u);
    // Stages 0 and 1 stand in the scene, stage 2 does not.
    EXPECT_TRUE(Shown(FirstTrack(*stages[0])));
    EXPECT_TRUE(Shown(FirstTrack(*stages[1])));
    EXPECT_FALSE(Shown(FirstTrack(*stages[2])));
    zeGame::zeTrack* goal = FirstTrack(*stages[1]);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->m_PieceCode, 60);

    ASSERT_EQ(inspect.Coasters().size(), 1u);
    zeGame::zeCoaster* coaster = inspect.Coasters()[0];
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    zeGame::zeTrain* train = coaster->m_TrainList[0];
    ASSERT_FALSE(train->m_Parts.empty());
    const std::size_t openings = coaster->m_TrackPieceList.size();
    const Zelta::Vec3 start = train->m_Parts.front()->target->GetPosition();

    // No key until the bridge shows.
    const auto bridgeShown = [&] {
        const zeGame::zeTrackPiece* bridge = inspect.LinkBridge();
        return bridge && bridge->m_MeshInstance && bridge->m_MeshInstance->GetVisible();
    };
    bool left = false, tookOff = false;
    int frame = 0;
    for (; frame < 1200 && !bridgeShown(); ++frame) {
        Frame();
        const Zelta::Vec3 at = train->m_Parts.front()->target->GetPosition();
        left = left || (train->m_RideState == 3 && sys::math::Vec3Length(at - start) > 10.0f);
        tookOff = tookOff || inspect.Gliding();
    }
    ASSERT_TRUE(bridgeShown()) << "no bridge within " << frame << " frames";
    EXPECT_TRUE(left);
    EXPECT_TRUE(tookOff);
    EXPECT_EQ(inspect.Gliding(), 1);
    EXPECT_GT(coaster->m_TrackPieceList.size(), openings);
    EXPECT_GT(g_TrackCounter, 0);
    EXPECT_EQ(g_RidePoints, 0);
    EXPECT_EQ(goal->m_Done, 0);

    input.keyboard.KeyDown(sys::input::VK_SPACE);
    Frame();
    ++frame;
    input.keyboard.KeyUp(sys::input::VK_SPACE);
    for (int wait = 0; wait < 3 && !goal->m_Done; ++wait, ++frame) Frame();
    ASSERT_EQ(goal->m_Done, 1);
    EXPECT_EQ(g_RidePoints, 500);
    EXPECT_EQ(inspect.Gliding(), 0);
    EXPECT_EQ(coaster->m_ClosedCircuit, 1);
    EXPECT_EQ(coaster->m_TrackPieceList.back(), goal->m_TrackPieces.back());

    // Five frames on the popup shows over the scene's middle.
    for (int k = 0; k < 4; ++k, ++frame) Frame();
    ++frame;
    clock.AdvanceSeconds(1.0 / 30.0);
    device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
    root->Update();
    device->BeginScene();
    root->Render();
    device->EndScene();
    const std::vector<std::uint32_t> scene = sys::gfx::testing::ReadBackBufferPixels(device);
    Zelta::GUI::RenderGUIPass();
    const std::vector<std::uint32_t> withMenus = sys::gfx::testing::ReadBackBufferPixels(device);
    SavePng("PlayEndToEndLink.png");
    EXPECT_GT(CentreInk(scene, withMenus), 20u);

    // The train rides the bridge onto the goal's track, climbs its entrance and comes round into
    // the station slowly enough to stop: the results show within 3,600 frames of the start.
    const auto goalFirst = static_cast<std::int32_t>(coaster->m_TrackPieceList.size() - goal->m_TrackPieces.size());
    bool onGoal = false;
    float slowest = 1e9f;
    for (; frame < 3600 && !inspect.ResultsShown(); ++frame) {
        Frame();
        onGoal = onGoal || train->m_FollowSpline->GetSplineIndex() >= goalFirst;
        if (onGoal && train->m_RideState == 3) slowest = std::min(slowest, train->m_FollowSpline->GetSpeed());
        ASSERT_LT(train->m_RideState, 100) << "crashed at frame " << frame;
    }
    EXPECT_TRUE(onGoal);
    ASSERT_EQ(inspect.ResultsShown(), 1) << "no results within " << frame << " frames";
    Frame();
    SavePng("PlayEndToEndResults.png");
    EXPECT_GT(slowest, 0.0f);
    EXPECT_LT(slowest, 10.0f);
    EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 0);
    // The view came round with the train.
    Zelta::zeICamera* eye = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ASSERT_NE(eye, nullptr);
    EXPECT_LT(sys::math::Vec3Length(eye->GetPosition() - train->m_Parts.front()->target->GetPosition()), 150.0f);
    EXPECT_EQ(game->GetRideScore(), zeGame::RideScore(500, inspect.StageTime(), inspect.RideTime()));
    EXPECT_EQ(stages[1]->m_BestScore, game->GetRideScore());
    const std::int32_t best = game->GetRideScore();
    EXPECT_EQ(best, 500);  // stage 1 sets no time, so the points stand unmultiplied
    EXPECT_TRUE(sink.messages.empty());

    // The profile on disk holds the best score, and a new game reads it back.
    const std::filesystem::path profile =
        Profile::Folder(sys::os::DocumentsFolder()) / Profile::FileName(zeGame::kModeCampaign);
    std::ifstream in(profile, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Profile::Record record;
    ASSERT_TRUE(Profile::Read(bytes, stages.size(), record)) << profile;
    ASSERT_GT(record.stages.size(), 1u);
    EXPECT_EQ(record.stages[1].bestScore, best);

    root->DeleteProcess(game, 0);
    root->Update();
    game = StartCampaign();
    ASSERT_NE(game, nullptr);
    zeGameInspector again(*game);
    ASSERT_GT(again.ObjectiveGroups().size(), 1u);
    EXPECT_EQ(again.ObjectiveGroups()[1]->m_BestScore, best);
}

}  // namespace
