#include "editor/IdleLoop.h"

#include "engine/core/Zelta.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/Clock.h"

int IdleLoop::OnIdle() {
    if (m_PauseUntil > 0.0) {
        if (sys::os::MonotonicSeconds() - m_PauseUntil < 0.0) return 1;
        m_PauseUntil = 0.0;
    }
    if (hooks.frameworkIdle) hooks.frameworkIdle();
    if (m_Relayout) {
        m_Relayout = false;
        if (hooks.relayout) hooks.relayout();
    }
    if (hooks.drawView) hooks.drawView();
    ++m_Frames;
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) {
        root->SetTargetFrameRate(30);
        root->WaitForNextFrame(0);
    }
    // Rebuilt descriptions leave the motion tool holding objects that are gone.
    if (m_MotionReset || g_MeshObjectsChanged) {
        m_MotionReset = false;
        g_MeshObjectsChanged = 0;
        if (hooks.motionReset) hooks.motionReset();
    }
    for (const ToolStep& step : toolSteps)
        if (step.when && step.when() && step.run) step.run();
    if (Zelta::g_QuitRequested) {
        // Taken once: if the user stays, the game runs on and may ask again.
        Zelta::g_QuitRequested = 0;
        if (hooks.quitRequested) hooks.quitRequested();
    }
    return 1;
}
