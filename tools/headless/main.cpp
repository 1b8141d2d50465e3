// zelta-headless: the game process without a window, on the off-screen GL device, run from the data
// folder (the working folder).
//   --theme NAME    the game's theme, Tropical or Kids (Tropical)
//   --mode NAME     Campaign, Racing, FreeRide or Editor (Campaign)
//   --frames N      frames to run at 1/30 s each (1)
//   --input KEYS    virtual-key codes (decimal, comma-separated): "K" held in every frame, "K@F"
//                   pressed in frame F only, "K@F-G" held from frame F through G; may be repeated
//   --dump          prints the stages, their objectives (name, counted and hidden flags, instance
//                   count), each token group's tokens collected of all, each prop with a mesh of
//                   its own (the rides) shown or not and where it stands, and placements; the ride
//                   props started (a digit each: dino, carousel, ferris wheel, condor, ferris
//                   ride, windmill, shuttle, biplane, sea monster); the unlocked and current
//                   stages, the current coaster's first train's ride state, the menu page shown
//                   (on the stage choice, its rows: 1 open, 0 locked), the ride's points and
//                   score (the results' score) and the profile's path
//   --shot FILE     saves the last frame as a PNG
// Exits 0 only when no error message was reported.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Button.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/Settings.h"
#include "game/core/Game.h"
#include "game/core/GameSession.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Profile.h"
#include "game/play/StageChoice.h"
#include "game/play/Token.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/KeySchedule.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/os/Clock.h"
#include "sys/os/CountingErrorSink.h"
#include "sys/os/Heap.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/Text.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"

namespace {

constexpr std::uint32_t kWidth = 320, kHeight = 240;
// The sun's shadow map in proportion to this small frame: the program's own 4096 texels suit a
// full-screen view and, drawn and cleared every frame on the software rasteriser, cost three
// times the rest of the frame.
constexpr std::int32_t kShadowMapSize = 512;

struct Arguments {
    std::wstring theme = L"Tropical";
    std::wstring mode = L"Campaign";
    int frames = 1;
    sys::input::KeySchedule keys;
    bool dump = false;
    std::string shot;
};

bool Parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dump") {
            out.dump = true;
        } else if (arg == "--theme" && hasValue) {
            out.theme = sys::os::Utf8ToWide(argv[++i]);
        } else if (arg == "--mode" && hasValue) {
            out.mode = sys::os::Utf8ToWide(argv[++i]);
        } else if (arg == "--frames" && hasValue) {
            const auto frames = sys::os::ParseInt(argv[++i]);
            if (!frames || *frames < 0 || *frames > 100000) return false;
            out.frames = static_cast<int>(*frames);
        } else if (arg == "--input" && hasValue) {
            const auto keys = sys::input::KeySchedule::Parse(argv[++i]);
            if (!keys) return false;
            out.keys.Append(*keys);
        } else if (arg == "--shot" && hasValue) {
            out.shot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

void Dump(const zeGame& game) {
    const std::vector<zeGame::zeObjectiveGroup*>& stages = game.GetObjectiveGroups();
    std::printf("stages %zu\n", stages.size());
    for (std::size_t s = 0; s < stages.size(); ++s) {
        const zeGame::zeObjectiveGroup* group = stages[s];
        if (!group) continue;
        std::printf("stage %zu items %zu placements %zu\n", s, group->m_Objectives.size(), group->m_Placements.size());
        for (const zeGame::zeObjective* objective : group->m_Objectives)
            if (objective)
                std::printf("  item %s counted %d hidden %d instances %zu\n",
                            sys::os::WideToUtf8(objective->m_Name).c_str(), objective->m_Counted, objective->m_Hidden,
                            objective->m_Instances.size());
        // A token is collected once it and its glow are hidden.
        for (const zeGame::zeObjective* objective : group->m_Objectives) {
            if (!objective) continue;
            for (const zeGame::zeObjectiveInstance* instance : objective->m_Instances) {
                const auto* token = dynamic_cast<const zeGame::zeToken*>(instance);
                if (!token) continue;
                std::size_t collected = 0;
                for (std::size_t i = 0; i < token->m_Tokens.size(); ++i) {
                    Zelta::zeIInstance* glow = i < token->m_Glows.size() ? token->m_Glows[i] : nullptr;
                    if (token->m_Tokens[i] && !token->m_Tokens[i]->GetVisible() && !(glow && glow->GetVisible()))
                        ++collected;
                }
                std::printf("  collected %s %zu of %zu\n", sys::os::WideToUtf8(objective->m_SecondName).c_str(),
                            collected, token->m_Tokens.size());
            }
        }
        // The props with a mesh of their own, the rides: whether each shows, and where.
        for (const zeGame::zeObjective* objective : group->m_Objectives) {
            if (!objective) continue;
            for (const zeGame::zeObjectiveInstance* instance : objective->m_Instances) {
                Zelta::zeIInstance* main = instance ? instance->m_MainInstance : nullptr;
                if (!main) continue;
                const Zelta::Vec3 at = main->GetPosition();
                std::printf("  shown %s %d at %.0f %.0f %.0f\n", sys::os::WideToUtf8(objective->m_Name).c_str(),
                            main->GetVisible() ? 1 : 0, at.x, at.y, at.z);
            }
        }
        for (const zeGame::zePlacement* placement : group->m_Placements)
            if (placement)
                std::printf("  placement %g %g %g\n", placement->m_Position.x, placement->m_Position.y,
                            placement->m_Position.z);
    }
    std::printf("rides started ");
    for (std::uint8_t flag : g_RideStartFlags) std::printf("%d", flag);
    std::printf("\nunlocked %d\n", g_UnlockedStages);
    std::printf("current stage %d\n", g_CurrentStage);
    const std::vector<zeGame::zeCoaster*>& coasters = game.GetCoasters();
    const auto at = static_cast<std::size_t>(game.GetCurrentCoasterIndex());
    const zeGame::zeCoaster* coaster = at < coasters.size() ? coasters[at] : nullptr;
    const zeGame::zeTrain* train =
        coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
    std::printf("ride state %d\n", train ? train->m_RideState : -1);
    const Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager();
    std::printf("page %s\n", gui ? sys::os::WideToUtf8(Zelta::GUI::GetGUIManager()->GetCurrentPageFile()).c_str() : "(none)");
    auto* menus = Zelta::GUI::zeGUIManager::PeekInstance();
    if (menus && menus->GetCurrentPageFile() == kStageChoicePage) {
        std::printf("stage rows ");
        for (std::int32_t stage = 1; stage <= kStageChoiceRows; ++stage) {
            Zelta::GUI::zeIButton* row = menus->FindButton(L"Stage " + std::to_wstring(stage));
            std::printf("%s", row ? (row->IsEnabled() ? "1" : "0") : "-");
        }
        std::printf("\n");
    }
    std::printf("ride points %d track %d objectives %d\n", g_RidePoints, g_TrackCounter, g_CompletedObjectives);
    std::printf("ride score %d\n", game.GetRideScore());
    const std::filesystem::path documents = sys::os::DocumentsFolder();
    std::printf("profile %s\n",
                documents.empty()
                    ? "(none)"
                    : (Profile::Folder(documents) / Profile::FileName(game.GetApplicationMode())).string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    sys::os::RetainFreedHeapMemory();
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: zelta-headless [--theme NAME] [--mode NAME] [--frames N] [--input KEYS] [--dump] "
                     "[--shot FILE]\n");
        return 2;
    }
    sys::os::CountingStderrSink sink;
    sys::os::ScopedErrorSink scopedSink(sink);
    sys::os::ManualClock clock;
    sys::os::ScopedClock scopedClock(clock);
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    // No speakers: the sounds mix into OpenAL Soft's loopback device, which nothing plays.
    sys::sound::SetDeviceOpener(
        [] { return std::unique_ptr<sys::sound::ISoundDevice>(sys::sound::OpenAlDevice::OpenLoopback(44100)); });

    sys::gfx::EglContextProvider provider(kWidth, kHeight);
    if (!provider.IsValid()) {
        std::fprintf(stderr, "zelta-headless: no off-screen GL context\n");
        return 1;
    }
    sys::gfx::PresentParameters pp;
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = sys::gfx::D3DFMT_D24S8;
    sys::gfx::IDevice* device = nullptr;
    if (sys::gfx::GLDevice::Create(&provider, &pp, &device) != S_OK || !device) {
        std::fprintf(stderr, "zelta-headless: no off-screen device\n");
        return 1;
    }

    GameSession session;
    if (!session.Start(device, kWidth, kHeight, arguments.theme, arguments.mode)) {
        std::fprintf(stderr, "zelta-headless: the game did not start\n");
        ++sink.count;
    }
    zeGame* game = session.Game();

    for (int frame = 0; game && frame < arguments.frames; ++frame) {
        arguments.keys.Apply(frame, input.keyboard);
        clock.AdvanceSeconds(1.0 / 30.0);
        // Set before every frame: a stage loaded since makes its light's settings afresh.
        if (auto* settings = Zelta::Light::Settings::GetInstance()) settings->m_ShadowMapSize = kShadowMapSize;
        session.DrawFrame();
        game = session.Game();
    }
    if (game && arguments.dump) Dump(*game);
    if (!arguments.shot.empty()) {
        sys::gfx::ISurface* back = nullptr;
        std::wstring error;
        if (device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back) != S_OK || !back ||
            FAILED(sys::gfx::TextureLoader::SaveSurfaceToFile(arguments.shot, sys::gfx::ImageFileFormat::Png, back,
                                                              &error))) {
            std::fprintf(stderr, "zelta-headless: the picture was not saved: %s\n", sys::os::WideToUtf8(error).c_str());
            ++sink.count;
        }
        if (back) back->Release();
    }

    session.Stop();
    sys::input::SetInputSource(nullptr);
    sys::sound::SetDeviceOpener(nullptr);
    device->Release();
    return sink.count == 0 ? 0 : 1;
}
