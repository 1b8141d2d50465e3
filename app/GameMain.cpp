// zeltagame: the play program. The application framework's own window with the game in it, in a
// chosen mode and theme. Its command line is the framework's ("-windowed", "-width:W",
// "-height:H", "-quitafterframe:N", "-noerrormsgboxes", "-constantframetime[:S]", ...) with
// "-mode:" (Campaign, Racing, FreeRide), "-theme:" (Tropical, Kids) and "-data:DIR" (the data
// folder, else "data" beside the program). Closing the window or the last frame of
// "-quitafterframe" ends it. It opens on the main menu over the paused stage.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/core/GameSession.h"
#include "game/core/PlayChoice.h"
#include "sys/os/Clock.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"
#include "sys/os/StartUpTime.h"
#include "sys/os/Text.h"
#include "sys/window/SdlWindow.h"

namespace {

int Fail(const std::wstring& text) {
    sys::os::ShowError(text, L"Zelta Error");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    sys::os::RetainFreedHeapMemory();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::wstring> wideArgs;
    for (int i = 0; i < argc; ++i) wideArgs.push_back(sys::os::Utf8ToWide(argv[i]));

    sys::os::StderrErrorSink stderrSink;
    sys::os::ScopedErrorSink scopedSink(stderrSink);

    const std::optional<PlayChoice> choice = ParsePlayChoice(wideArgs);
    if (!choice) return Fail(L"-mode: takes Campaign, Racing or FreeRide, -theme: Tropical or Kids");

    const std::filesystem::path data = sys::os::FindDataFolder(args);
    if (data.empty())
        return Fail(L"The data folder was not found: put \"data\" beside the program or pass -data:DIR");
    sys::os::SetStartFolder(data);
    // The game resolves its stored paths from the working folder as well.
    std::error_code ec;
    std::filesystem::current_path(data, ec);

    Zelta::D3DAppPlatform platform;
    platform.commandLine = wideArgs;
    Zelta::D3DAppSetPlatform(platform);
    if (FAILED(Zelta::D3DAppInit(true, true, true))) return 1;

    // A constant frame time runs the game on a clock of its own that moves one frame's time per
    // frame, so a run plays the same however fast the machine draws.
    sys::os::ManualClock frameClock;
    std::optional<sys::os::ScopedClock> scopedClock;
    if (Zelta::D3DAppGetOverrideConstantFrameTime()) scopedClock.emplace(frameClock);
    const double frameTime = Zelta::D3DAppGetOverrideConstantTimePerFrame() > 0.0f
                                 ? Zelta::D3DAppGetOverrideConstantTimePerFrame()
                                 : 1.0 / 30.0;

    if (FAILED(Zelta::D3DAppCreateWindow())) return Fail(L"The game window could not be made");
    const auto window = std::dynamic_pointer_cast<sys::window::SdlWindow>(Zelta::D3DAppGetFocusWindow());
    if (!window || !window->GetTarget()) return Fail(L"The game window offers no OpenGL 4.5 core context");
    window->SetText(L"Zelta Game - " + choice->mode + (choice->theme == L"Kids" ? L" (Kids)" : L""));

    const std::int32_t width = Zelta::D3DAppGetOverrideWidth() > 0 ? Zelta::D3DAppGetOverrideWidth() : 640;
    const std::int32_t height = Zelta::D3DAppGetOverrideHeight() > 0 ? Zelta::D3DAppGetOverrideHeight() : 480;
    Zelta::D3DAppDeviceSettings wanted, valid;
    wanted.pp.Windowed = true;
    wanted.pp.BackBufferWidth = static_cast<std::uint32_t>(width);
    wanted.pp.BackBufferHeight = static_cast<std::uint32_t>(height);
    Zelta::D3DAppMatchOptions options;
    options.eWindowed = Zelta::D3DAPPMT_PRESERVE_INPUT;
    options.eResolution = Zelta::D3DAPPMT_CLOSEST_TO_INPUT;
    if (FAILED(Zelta::D3DAppFindValidDeviceSettings(&valid, &wanted, &options)) ||
        FAILED(Zelta::D3DAppChangeDevice(&valid, nullptr, false, false)))
        return Fail(L"The game window's 3-D device could not be made");
    sys::gfx::IDevice* device = Zelta::D3DAppGetD3DDevice();
    const sys::gfx::SurfaceDesc* back = Zelta::D3DAppGetBackBufferSurfaceDesc();
    if (auto* root = Zelta::Zelta::GetInstance(); root && Zelta::GetZeltaPlatform()) {
        Zelta::GetZeltaPlatform()->SetWindow(window->GetTarget());
        Zelta::GetZeltaPlatform()->SetFrameWindow(window->GetTarget());
    }
    Zelta::g_AppActive = 1;

    int code = 0;
    {
        GameSession session;
        if (!session.Start(device, back->Width, back->Height, choice->theme, choice->mode)) {
            code = Fail(L"The game did not start");
        } else {
            session.ShowMainMenu();
            const std::int32_t quitAfter = Zelta::D3DAppGetOverrideQuitAfterFrame();
            bool open = true;
            for (std::int32_t frame = 0; open && session.Game(); ++frame) {
                open = window->PumpMessages([&](const sys::window::WindowMessage& m) {
                    Zelta::D3DAppWndProc(window.get(), m.message, m.wParam, m.lParam);
                });
                if (!open) break;
                // The whole window is the game's view: its buttons reach the menus while the
                // pointer is on it, and are let go when it leaves.
                Zelta::g_MouseOverView = window->HasPointer() ? 1 : 0;
                const auto started = std::chrono::steady_clock::now();
                if (scopedClock) frameClock.AdvanceSeconds(frameTime);
                session.DrawFrame();
                device->Present(nullptr, nullptr, nullptr, nullptr);
                sys::os::ReportFirstPresentedFrame();
                if (quitAfter > 0 && frame + 1 >= quitAfter) break;
                // Without a constant frame time the game keeps to real time: no faster than the
                // frame rate it is made for.
                if (!scopedClock) std::this_thread::sleep_until(started + std::chrono::milliseconds(16));
            }
        }
        session.Stop();
    }
    Zelta::D3DAppShutdown();
    sys::window::ReleaseSdlVideo();
    return code != 0 ? code : Zelta::D3DAppGetExitCode();
}
