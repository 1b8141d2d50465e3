/*
 * Builds the world the framework tests run in and takes it down again. SetUp installs a platform
 * whose callbacks return table-driven graphics and recording windows, then puts a recording sink
 * in place for errors. The framework reaches the fixture through pointers to its members, so
 * TearDown removes the platform before those members die. Tests change the table, the desktop or
 * the failure switch and then call the framework.
 */
#pragma once
// The framework on a fake machine: a recording desktop, a capability table of one adapter
// ("Card", 1920 x 1080 desktop), recording windows and a recording error sink. Every test starts
// from a fresh framework and leaves none behind.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/framework/D3DApp.h"
#include "engine/framework/ProgramGlobals.h"
#include "sys/gfx/TableGraphics.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "sys/window/RecordingDesktopSystem.h"
#include "sys/window/RecordingWindow.h"

namespace Zelta::testing {

using namespace sys::gfx;
using sys::window::RecordingWindow;

inline CapabilityTable::Adapter FakeAdapter(const char* description = "Card") {
    CapabilityTable::Adapter a;
    std::strncpy(a.identifier.Description, description, sizeof a.identifier.Description - 1);
    a.desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    // 639 x 480 and 640 x 479 each miss 640 x 480 by one pixel, which lets tests probe a minimum
    // size in either direction. Five sizes at 60 and 75 Hz, plus the 16-bit mode below, make 11
    // modes.
    for (auto [w, h] : {std::pair{640u, 480u}, {639u, 480u}, {640u, 479u}, {800u, 600u}, {1920u, 1080u}}) {
        a.modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
        a.modes.push_back({w, h, 75, D3DFMT_X8R8G8B8});
    }
    a.modes.push_back({800, 600, 60, D3DFMT_R5G6B5});
    CapabilityTable::Device hal;
    hal.type = D3DDEVTYPE_HAL;
    hal.caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO |
                                     D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
    a.devices.push_back(hal);
    a.backBufferFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    a.blendableFormats = a.backBufferFormats;
    a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    const std::map<std::uint32_t, std::uint32_t> samples{{0, 1}, {2, 2}, {4, 1}};
    a.multiSample[D3DFMT_A8R8G8B8] = samples;
    a.multiSample[D3DFMT_X8R8G8B8] = samples;
    a.multiSample[D3DFMT_R5G6B5] = {{0, 1}};
    // The depth formats lack type 4, which two of the colour formats offer, so a colour format's
    // multisample type need not fit the depth buffer.
    for (D3DFORMAT f : a.depthFormats) a.multiSample[f] = {{0, 1}, {2, 2}};
    return a;
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.adapters = {FakeAdapter()};
        D3DAppPlatform platform;
        platform.desktop = &desktop;
        platform.createGraphics = [this]() -> IGraphics* {
            // Counted before the failure check, so failed attempts are included. Table and switch
            // are read at the time of the call, and a test can still change them after SetUp.
            ++graphicsCreated;
            if (failGraphics) return nullptr;
            return new TableGraphics(table);
        };
        platform.createWindow = [this](const std::wstring& caption, int x, int y, int w, int h, std::uint32_t style) {
            auto window = std::make_shared<RecordingWindow>(w, h, style);
            window->text = caption;
            window->x = x;
            window->y = y;
            // A second owner, so that a test can inspect the window after the framework has let go
            // of it.
            ownWindows.push_back(window);
            return std::static_pointer_cast<sys::window::IWindow>(window);
        };
        platform.commandLine = commandLine;
        D3DAppSetPlatform(platform);
        sink.emplace(errors);
    }

    void TearDown() override {
        // The state goes while the platform is still installed, and the sink is reset last so that
        // errors raised on the way still land in the recording.
        D3DAppDestroyState();
        D3DAppSetPlatform({});
        // These globals live outside the framework's state and would carry over into the next
        // test.
        g_EditorDevice = nullptr;
        WheelDelta = 0;
        g_QuitRequested = 0;
        sink.reset();
    }

    // Writes to the installed platform, so it works after SetUp; the commandLine member is read
    // just once, during SetUp.
    void SetCommandLine(std::vector<std::wstring> args) { D3DAppGetPlatform().commandLine = std::move(args); }

    // Made directly and not through the platform, so the view does not appear in ownWindows.
    std::shared_ptr<RecordingWindow> MakeView(int width = 800, int height = 600) {
        auto view = std::make_shared<RecordingWindow>(width, height, 0u);
        view->text = L"Untitled - Zelta Designer";
        return view;
    }

    CapabilityTable table;
    sys::window::RecordingDesktopSystem desktop;
    sys::os::RecordingErrorSink errors;
    // Optional, so that the redirection starts in SetUp and ends in TearDown, not with the fixture
    // object.
    std::optional<sys::os::ScopedErrorSink> sink;
    std::vector<std::shared_ptr<RecordingWindow>> ownWindows;
    std::vector<std::wstring> commandLine;
    int graphicsCreated = 0;
    bool failGraphics = false;
};

}  // namespace Zelta::testing
