#pragma once
// The editor's frame loop, run from the application's idle handler: no render thread and no timer.
// Each call (outside the pause) runs the toolkit's own idle work, re-lays the frame out when asked,
// draws the view once, paces to 30 frames a second through the engine root's wait, and gives the
// tool windows their per-frame work in a fixed order.
#include <functional>
#include <vector>

class IdleLoop {
public:
    struct Hooks {
        std::function<void()> frameworkIdle;
        std::function<void()> relayout;
        std::function<void()> drawView;
        // The motion dialog's reset: its state, the project's list, its initialiser.
        std::function<void()> motionReset;
        // The game's menu asked to quit. The framework closes its own window on that only with its
        // default hotkeys, which the editor leaves off: the editor closes its frame instead, which
        // asks about unsaved changes first.
        std::function<void()> quitRequested;
    };
    // A tool's idle work and when it runs (its pane shown, its flag set).
    struct ToolStep {
        std::function<bool()> when;
        std::function<void()> run;
    };

    Hooks hooks;
    // In this order: the scenery builder's imposter capture, the material editor's preview, the
    // motion dialog's key controls, the mesh parts tab's picking.
    std::vector<ToolStep> toolSteps;

    // Until `seconds` on the program's monotonic clock (sys::os::MonotonicSeconds) nothing is
    // drawn and no idle work runs; 0 is no pause. A documentation window pauses for 10 s when it
    // first opens its document.
    void PauseUntil(double seconds) { m_PauseUntil = seconds; }
    double GetPauseUntil() const { return m_PauseUntil; }
    void RequestRelayout() { m_Relayout = true; }
    void RequestMotionReset() { m_MotionReset = true; }

    // One idle call; always 1 (more idle time wanted).
    int OnIdle();
    // Frames drawn so far.
    long Frames() const { return m_Frames; }

private:
    double m_PauseUntil = 0.0;
    bool m_Relayout = false;
    bool m_MotionReset = false;
    long m_Frames = 0;
};
