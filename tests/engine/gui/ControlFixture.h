#pragma once
// Control tests: the widget managers over a recording device, pad 0 of the input manager written
// by the test frame by frame, a clock stepped at or past the GUI's frame-time clamp, and a
// counter that listens on a hub.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/MenuProcess.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {

// Counts the events of one mask dispatched on a hub.
struct HubCount {
    int n = 0;
    zeProcess owner;  // a registration lives as long as its process
    void Hit() { ++n; }
    void Listen(zeIEventManager* hub, zeEventMask mask) {
        hub->RegisterEvent(mask, zeDelegate::Make<&HubCount::Hit>(this), &owner, 0, kUnlimitedLifetime, 0.0f, -1,
                           true);
        hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
};

class ControlTest : public WidgetRecordingTest {
protected:
    void SetUp() override {
        WidgetRecordingTest::SetUp();
        for (const char* texture : {"Textures/a.dds", "Textures/b.dds"}) Write(texture, MakeDds(4, 4));
        Write("Fonts/Font.dat", std::vector<std::uint8_t>(256, 26));
        pad = Input::GetInputManager()->GetPadState(0);
        Tick();
        sink.Clear();
    }
    void TearDown() override {
        if (auto* m = Input::zeInputManager::PeekInstance()) m->Shutdown();
        WidgetRecordingTest::TearDown();
    }
    // One frame; 0.05 s is past the clamp, so the GUI sees 0.033333335.
    void Tick(double seconds = 0.05) {
        clock.AdvanceSeconds(seconds);
        ::Zelta::Zelta::GetInstance()->Render();
    }
    // Exactly these pad buttons are down; the others are up (the previous frame's kept).
    void Hold(std::initializer_list<int> buttons) {
        for (int b = 0; b < kPadButtonCount; ++b) {
            pad->m_PreviousButtons[b] = pad->m_Buttons[b];
            pad->m_Buttons[b] = 0;
        }
        for (int b : buttons) pad->m_Buttons[b] = 1;
    }

    zeVirtualPad* pad = nullptr;
};

// An entity container that is an engine process, as pages and menus are, so that the handlers
// its entities subscribe are called.
class TestContainer final : public zeProcess, public GUI::zeMenuProcess {
public:
    explicit TestContainer(zeIEventManager* hub) : zeMenuProcess(hub) {}
};

}  // namespace Zelta::testing
