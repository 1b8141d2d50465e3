// zelta-headless: the game process without a window, on the off-screen GL device, run from the data
// folder (the working folder).
//   --theme NAME    the game's theme (Tropical)
//   --mode NAME     Campaign, Racing, FreeRide or Editor (Campaign)
//   --frames N      frames to run at 1/30 s each (1)
//   --input KEYS    virtual-key codes (decimal, comma-separated) held down in every frame
//   --dump          prints the stages, their objectives (name, counted and hidden flags, instance
//                   count) and placements, the unlocked stages and the profile's path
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

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EngineManagers.h"
#include "engine/gui/GUIManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Profile.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/os/Clock.h"
#include "sys/os/CountingErrorSink.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/Text.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"

namespace {

constexpr std::uint32_t kWidth = 320, kHeight = 240;

struct Arguments {
    std::wstring theme = L"Tropical";
    std::wstring mode = L"Campaign";
    int frames = 1;
    std::vector<int> keys;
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
            std::string list = argv[++i];
            std::size_t start = 0;
            while (start <= list.size()) {
                const std::size_t end = std::min(list.find(',', start), list.size());
                const auto key = sys::os::ParseInt(list.substr(start, end - start));
                if (!key || *key < 0 || *key > 255) return false;
                out.keys.push_back(static_cast<int>(*key));
                start = end + 1;
            }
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
        for (const zeGame::zePlacement* placement : group->m_Placements)
            if (placement)
                std::printf("  placement %g %g %g\n", placement->m_Position.x, placement->m_Position.y,
                            placement->m_Position.z);
    }
    std::printf("unlocked %d\n", g_UnlockedStages);
    const std::filesystem::path documents = sys::os::DocumentsFolder();
    std::printf("profile %s\n",
                documents.empty()
                    ? "(none)"
                    : (Profile::Folder(documents) / Profile::FileName(game.GetApplicationMode())).string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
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

    auto* root = Zelta::Zelta::GetInstance();
    Zelta::GetZeltaPlatform()->SetDevice(device);
    root->SetWidth(static_cast<std::int32_t>(kWidth));
    root->SetHeight(static_cast<std::int32_t>(kHeight));
    root->Initialise();
    zeGame::RegisterCreator();
    Zelta::Framework::CreateEngineManagers();
    Zelta::Framework::RegisterManagerEvents();

    auto record =
        std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{arguments.theme, arguments.mode});
    root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
    root->Update();
    auto* game = dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    if (!game) {
        std::fprintf(stderr, "zelta-headless: the game did not start\n");
        ++sink.count;
    }

    for (int key : arguments.keys) input.keyboard.KeyDown(key);
    for (int frame = 0; game && frame < arguments.frames; ++frame) {
        clock.AdvanceSeconds(1.0 / 30.0);
        // A frame as the editor's view draws one: the scene between a clear and the scene's end,
        // the menus over it.
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
        root->Update();
        device->BeginScene();
        root->Render();
        device->EndScene();
        Zelta::GUI::RenderGUIPass();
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

    if (game) root->DeleteProcess(game, 0);
    Zelta::Framework::DestroyEngineManagers();
    sys::input::SetInputSource(nullptr);
    sys::sound::SetDeviceOpener(nullptr);
    device->Release();
    return sink.count == 0 ? 0 : 1;
}
