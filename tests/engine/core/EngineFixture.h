#pragma once
// Engine tests: a recording error sink, a manual clock, and the root and its managers shut down
// after every test so that the next one starts from nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CameraManager.h"
#include "engine/core/EventManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/Process.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "sys/os/Clock.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::testing {

using Root = ::Zelta::Zelta;

// A process whose handlers write "<name>:<value>" into a shared log.
class Probe : public zeProcess {
public:
    Probe(std::wstring name, std::vector<std::wstring>* log) : m_Log(log) { m_Name = std::move(name); }
    ~Probe() override {
        if (m_Log) m_Log->push_back(m_Name + L":deleted");
    }
    void OnEvent(std::uint32_t value) {
        if (m_Log) m_Log->push_back(m_Name + L":" + std::to_wstring(value));
    }
    // Subscribes OnEvent for `mask` (user value = the mask) on the manager passed in.
    int RegisterEvents(zeIEventManager* manager) override {
        if (registerMask) Subscribe(manager, registerMask, registerMask);
        return 1;
    }
    zeIEventEntry* Subscribe(zeIEventManager* manager, zeEventMask mask, std::uint32_t value, float lifetime = -1.0f,
                             std::int32_t position = -1, bool owned = true) {
        return manager->RegisterEvent(mask, zeDelegate::Make<&Probe::OnEvent>(this), this, value, lifetime, 0.0f,
                                      position, owned);
    }

    zeEventMask registerMask = 0;

private:
    std::vector<std::wstring>* m_Log;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { sys::os::SetClock(&clock); }
    void TearDown() override {
        if (Root* root = Root::PeekInstance()) root->Shutdown();
        // Managers touched without the root.
        if (auto* m = ::Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = ::Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = ::Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = ::Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        if (Root* root = Root::PeekInstance()) root->Shutdown();
        g_Options = EditorOptions{};
        sys::os::SetClock(nullptr);
    }
    std::vector<std::wstring> Errors() const { return sink.Texts(); }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
    sys::os::ManualClock clock{1000000, 0};
    std::vector<std::wstring> log;
};

}  // namespace Zelta::testing
