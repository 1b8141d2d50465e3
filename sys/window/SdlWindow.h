#pragma once
// The application framework's own window on SDL2. Its mouse events come out as window messages
// (Messages.h): buttons with MK_ masks, the wheel in units of WHEEL_DELTA at screen co-ordinates.
// Its keys feed the program's keyboard state (sys/input) and come out as key messages with
// virtual-key codes.
// A device can present into it through an OpenGL 4.5 core context made on first request. Creating
// one without a display fails cleanly. Closing hides it; the window itself goes with the object,
// so a device still drawing on its context finds it until then.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/window/Messages.h"
#include "sys/window/Window.h"

struct SDL_Window;
union SDL_Event;

namespace sys::window {

class SdlWindow final : public IWindow {
public:
    // x, y: screen position of the window, kDefaultPosition to let the desktop place it.
    static constexpr int kDefaultPosition = static_cast<int>(0x80000000u);
    static std::shared_ptr<SdlWindow> Create(const std::wstring& caption, int x, int y, int clientWidth,
                                             int clientHeight, std::uint32_t style, std::wstring* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Hands pending events of this window to the handler as messages; false once it is closed.
    // A button's release that follows its press within one pump is handed on at the next pump, so
    // a program that reads the buttons once a frame sees every click, however short.
    bool PumpMessages(const std::function<void(const WindowMessage&)>& handler);
    // Whether `message` releases a button that `pressed` (a mask of MK_ buttons, which this
    // updates with the message's presses) went down in the same pump.
    static bool ReleasesAPressOfThisPump(const WindowMessage& message, std::uint32_t* pressed);
    // The message for one SDL mouse event; false for events that are not mouse buttons or wheel.
    // buttons: the MK_ mask of the buttons held, before the event.
    static bool TranslateMouseEvent(const SDL_Event& event, std::uint32_t buttons, WindowMessage* message);

    bool IsVisible() const override;
    void ShowWindow(std::uint32_t command) override;
    bool IsMinimized() const override;
    bool IsMaximized() const override;
    Rect GetClientRect() const override;
    Rect GetWindowRect() const override;
    bool SetWindowPos(ZOrder order, int x, int y, int cx, int cy, std::uint32_t flags) override;
    std::uint32_t GetStyle() const override { return style_; }
    void SetStyle(std::uint32_t style) override;
    bool IsTopmost() const override { return topmost_; }
    std::uintptr_t GetMenu() const override { return menu_; }
    void SetMenu(std::uintptr_t menu) override { menu_ = menu; }
    WindowPlacement GetPlacement() const override;
    void SetPlacement(const WindowPlacement& placement) override;
    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;
    void Close() override;
    MonitorHandle GetMonitor(std::uint32_t flags) const override;
    bool GetMonitorInfo(MonitorHandle monitor, MonitorInfo* info) const override;
    Point ScreenToClient(Point screen) const override;
    // The window's GL context as a device target; null when none can be made.
    sys::gfx::IWindowTarget* GetTarget() override;
    bool IsClosed() const { return closed_; }
    // Whether the pointer is over this window.
    bool HasPointer() const;

private:
    class GLContext;
    SdlWindow(SDL_Window* window, std::uint32_t style);

    SDL_Window* window_;
    std::unique_ptr<GLContext> gl_;
    bool glTried_ = false, closed_ = false;
    std::uint32_t style_;
    std::uintptr_t menu_ = 0;
    bool topmost_ = false;
    std::uint32_t buttons_ = 0;
    std::vector<WindowMessage> keptReleases_;
};

// Leaves SDL's video; the last user of SDL also ends SDL itself, so nothing of it outlives its
// windows.
void ReleaseSdlVideo();

// SDL displays are named to the framework as handles kSdlMonitorBase + display index.
inline constexpr MonitorHandle kSdlMonitorBase = 0x5D100;

}  // namespace sys::window
