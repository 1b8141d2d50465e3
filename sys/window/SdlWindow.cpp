/*
 * Puts an SDL2 window behind the IWindow interface. Create starts SDL's video and makes the
 * window, and the destructor undoes both in reverse order. PumpMessages drains SDL's event queue,
 * turns mouse, key and close events into window messages and calls the handler synchronously, so a
 * handler may call Close in the middle of a pump. Between pumps the object remembers the held
 * buttons and the releases it put off. SDL measures position and size by the client area, so the
 * rectangle methods convert with the border sizes.
 */
#include "sys/window/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "sys/gfx/ContextProvider.h"
#include "sys/input/SdlKeys.h"
#include "sys/input/SystemInput.h"
#include "sys/os/Text.h"
#include "sys/window/Displays.h"

namespace sys::window {

namespace {

// The MK_ bit for an SDL button. 0 stands for a button without one, and TranslateMouseEvent then
// rejects the event.
std::uint32_t ButtonMask(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MK_LBUTTON;
        case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
        case SDL_BUTTON_RIGHT: return MK_RBUTTON;
        case SDL_BUTTON_X1: return MK_XBUTTON1;
        case SDL_BUTTON_X2: return MK_XBUTTON2;
        default: return 0;
    }
}

// Reads the modifiers as they are at the call, not as they were when an event was queued.
std::uint32_t KeyMask() {
    const SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_SHIFT) ? MK_SHIFT : 0u) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0u);
}

}  // namespace

// The OpenGL context as a device target. It borrows the window, so it has to be destroyed before
// the window is.
class SdlWindow::GLContext final : public sys::gfx::IContextProvider {
public:
    explicit GLContext(SDL_Window* window) : window_(window) {
        context_ = SDL_GL_CreateContext(window);
        if (!context_) error_ = sys::os::Utf8ToWide(SDL_GetError());
    }
    ~GLContext() override {
        if (context_) SDL_GL_DeleteContext(context_);
    }
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool Valid() const { return context_ != nullptr; }
    bool IsOffscreen() const override { return false; }
    std::wstring GetError() const override { return error_; }
    bool MakeCurrent() override { return context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }
    // Counts drawable pixels, which on a high-DPI display can exceed the window size that
    // GetClientRect reports.
    void GetSize(std::uint32_t& width, std::uint32_t& height) const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        width = static_cast<std::uint32_t>(std::max(w, 0));
        height = static_cast<std::uint32_t>(std::max(h, 0));
    }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }
    // The engine's close request arrives like a click on the close box, through the host's pump.
    void RequestClose() override {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        // PumpMessages compares this ID with its own window's, so without it the request would be
        // ignored.
        event.window.windowID = SDL_GetWindowID(window_);
        SDL_PushEvent(&event);
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    std::wstring error_;
};

// SDL counts the starts of each subsystem, so every successful SDL_InitSubSystem needs exactly one
// call here: from Create when no window could be made, otherwise from the destructor.
void ReleaseSdlVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::shared_ptr<SdlWindow> SdlWindow::Create(const std::wstring& caption, int x, int y, int clientWidth,
                                             int clientHeight, std::uint32_t style, std::wstring* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = sys::os::Utf8ToWide(SDL_GetError());
        return nullptr;
    }
    // Contexts made for the window later are OpenGL 4.5 core, as the device needs.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    // Double buffering belongs to the pixel format chosen along with the window, so the attributes
    // have to be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
    if (!(style & WS_VISIBLE)) flags |= SDL_WINDOW_HIDDEN;
    // WS_CAPTION is two bits, and either one keeps the border. Only a popup with neither is
    // borderless.
    if ((style & WS_POPUP) && !(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    const int px = x == kDefaultPosition ? int(SDL_WINDOWPOS_UNDEFINED) : x;
    const int py = y == kDefaultPosition ? int(SDL_WINDOWPOS_UNDEFINED) : y;
    const std::string title = sys::os::WideToUtf8(caption);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), px, py, clientWidth, clientHeight, flags);
    // A display without OpenGL still gets its window, without a drawable for devices.
    if (!window)
        window = SDL_CreateWindow(title.c_str(), px, py, clientWidth, clientHeight, flags & ~SDL_WINDOW_OPENGL);
    if (!window) {
        // The error text is fetched before the release, which may shut SDL down altogether.
        if (error) *error = sys::os::Utf8ToWide(SDL_GetError());
        ReleaseSdlVideo();
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<SdlWindow>(new SdlWindow(window, style));
}

SdlWindow::SdlWindow(SDL_Window* window, std::uint32_t style) : window_(window), style_(style) {}

SdlWindow::~SdlWindow() {
    // The context goes first because it was made on the window, then the window, then the video
    // subsystem both depend on.
    gl_.reset();
    if (window_) SDL_DestroyWindow(window_);
    ReleaseSdlVideo();
}

// Makes the context on the first call and returns the same one afterwards. glTried_ makes a
// failure final, so later calls return null without trying again. After Close no new context is
// made, but an existing one is still returned. The pointer stays owned by this object.
sys::gfx::IWindowTarget* SdlWindow::GetTarget() {
    if (!gl_ && !glTried_ && window_ && !closed_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL)) {
        glTried_ = true;
        auto context = std::make_unique<GLContext>(window_);
        if (context->Valid()) gl_ = std::move(context);
    }
    return gl_.get();
}

bool SdlWindow::TranslateMouseEvent(const SDL_Event& event, std::uint32_t buttons, WindowMessage* message) {
    if (!message) return false;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const std::uint8_t b = event.button.button;
            const std::uint32_t mask = ButtonMask(b);
            if (!mask) return false;
            // The mask describes the state after the event: pressing right while left is held
            // reports both, and releasing left then reports only right. Modifier bits in `buttons`
            // pass through.
            const std::uint32_t held = down ? (buttons | mask) : (buttons & ~mask);
            std::uint32_t msg;
            std::uint32_t high = 0;
            // Only a click count of exactly 2 is a double click; a third quick press comes out as
            // a plain press again.
            if (b == SDL_BUTTON_LEFT)
                msg = down ? (event.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            else if (b == SDL_BUTTON_RIGHT)
                msg = down ? (event.button.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            else if (b == SDL_BUTTON_MIDDLE)
                msg = down ? (event.button.clicks == 2 ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
            else {
                msg = down ? (event.button.clicks == 2 ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
                // The four X button messages do not say which button is meant, so the high word of
                // wParam does.
                high = b == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
            }
            message->message = msg;
            message->wParam = (high << 16) | held;
            message->lParam = MakeLParam(event.button.x, event.button.y);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            int wheel = event.wheel.y;
            // With a flipped (natural) scroll direction SDL reports the opposite sign; this
            // restores the usual one.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) wheel = -wheel;
            int sx = 0, sy = 0;
            // Wheel messages carry screen co-ordinates, unlike the button and move messages, so
            // the pointer is asked for its global position.
            SDL_GetGlobalMouseState(&sx, &sy);
            // The distance goes into the high word as a signed 16-bit value. With a WHEEL_DELTA of
            // 120, one notch back is -120, stored as 0xFF88; the cast to uint16_t keeps its sign
            // bits out of the rest of the word.
            message->message = WM_MOUSEWHEEL;
            message->wParam =
                (static_cast<std::uint32_t>(static_cast<std::uint16_t>(wheel * WHEEL_DELTA)) << 16) | buttons;
            message->lParam = MakeLParam(sx, sy);
            return true;
        }
        case SDL_MOUSEMOTION:
            message->message = WM_MOUSEMOVE;
            message->wParam = buttons;
            message->lParam = MakeLParam(event.motion.x, event.motion.y);
            return true;
        default: return false;
    }
}

// Presses, double clicks included, set their bit in `pressed` and return false; a release returns
// whether its bit is set. Bits are not cleared here, so the caller starts each pump with 0. A
// release whose press came in an earlier pump returns false and needs no delay.
bool SdlWindow::ReleasesAPressOfThisPump(const WindowMessage& message, std::uint32_t* pressed) {
    struct Button {
        std::uint32_t down, up, doubleClick, mask;
    };
    static constexpr Button kButtons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON},
                                          {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON},
                                          {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON}};
    for (const Button& b : kButtons) {
        if (message.message == b.down || message.message == b.doubleClick) *pressed |= b.mask;
        if (message.message == b.up) return (*pressed & b.mask) != 0;
    }
    // Worked out for any message that gets this far, but used only if it is an X button message,
    // whose high word names the button.
    const std::uint32_t x = (message.wParam >> 16) == XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2;
    if (message.message == WM_XBUTTONDOWN || message.message == WM_XBUTTONDBLCLK) *pressed |= x;
    return message.message == WM_XBUTTONUP && (*pressed & x) != 0;
}

bool SdlWindow::PumpMessages(const std::function<void(const WindowMessage&)>& handler) {
    if (!window_ || closed_) return false;
    const Uint32 id = SDL_GetWindowID(window_);
    std::vector<WindowMessage> kept;
    // Taking the list out first leaves keptReleases_ empty for the releases this pump puts off,
    // and a handler that pumps again cannot disturb the loop below. Without a handler the old
    // releases are dropped.
    kept.swap(keptReleases_);
    if (handler)
        for (const WindowMessage& release : kept) handler(release);
    std::uint32_t pressed = 0;
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        Uint32 windowId = 0;
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: windowId = event.button.windowID; break;
            case SDL_MOUSEWHEEL: windowId = event.wheel.windowID; break;
            case SDL_MOUSEMOTION: windowId = event.motion.windowID; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Keys of the focused window feed the program's keyboard state, then go on as
                // key messages.
                if (event.key.windowID != id) continue;
                const int key = sys::input::VirtualKeyFromSdlScancode(event.key.keysym.scancode);
                if (!key) continue;
                // The keyboard state changes before the message goes out, so a handler that looks
                // at it already finds the key up or down.
                const bool down = event.type == SDL_KEYDOWN;
                if (down)
                    sys::input::SystemKeyboard().KeyDown(key);
                else
                    sys::input::SystemKeyboard().KeyUp(key);
                const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                WindowMessage message;
                message.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
                message.wParam = static_cast<std::uintptr_t>(key);
                message.lParam = alt ? 0x20000000 : 0;
                if (handler) handler(message);
                continue;
            }
            case SDL_WINDOWEVENT:
                if (event.window.windowID == id && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    sys::input::SystemKeyboard().Clear();  // no key stays held in a window without focus
                if (event.window.windowID == id && event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (handler) handler({WM_CLOSE, 0, 0});
                    // The handler decides: the window counts as closed only if it called Close. If
                    // it did not, or there is no handler, the pump still returns true.
                    open = !closed_;
                }
                continue;
            default: continue;
        }
        if (windowId != id) continue;
        WindowMessage message;
        if (!TranslateMouseEvent(event, buttons_ | KeyMask(), &message)) continue;
        // Shift and Control are stripped because KeyMask supplies them afresh for each event;
        // stored, they would seem held after their release. This runs for a postponed release too,
        // so later moves in the same pump already report the button as up.
        buttons_ = static_cast<std::uint32_t>(message.wParam) &
                   (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2);
        if (ReleasesAPressOfThisPump(message, &pressed))
            keptReleases_.push_back(message);
        else if (handler)
            handler(message);
    }
    // closed_ is checked again because any message, not just WM_CLOSE, may have led the handler to
    // call Close.
    return open && !closed_;
}

bool SdlWindow::HasPointer() const { return window_ && !closed_ && SDL_GetMouseFocus() == window_; }

bool SdlWindow::IsVisible() const {
    return window_ && !closed_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}

// Minimizing, maximizing and restoring show the window first, since a hidden one would otherwise
// stay hidden. Unlisted commands, SW_SHOW among them, just show it.
void SdlWindow::ShowWindow(std::uint32_t command) {
    if (!window_ || closed_) return;
    switch (command) {
        case SW_HIDE: SDL_HideWindow(window_); break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            SDL_ShowWindow(window_);
            SDL_MinimizeWindow(window_);
            break;
        case SW_MAXIMIZE:
            SDL_ShowWindow(window_);
            SDL_MaximizeWindow(window_);
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            SDL_ShowWindow(window_);
            SDL_RestoreWindow(window_);
            break;
        default: SDL_ShowWindow(window_); break;
    }
}

bool SdlWindow::IsMinimized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED); }
bool SdlWindow::IsMaximized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED); }

Rect SdlWindow::GetClientRect() const {
    if (!window_) return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {0, 0, w, h};
}

// Adds the borders around SDL's client area. A 640x480 client at (108, 131) with a 31 pixel top
// border and 8 on the other sides gives {100, 100, 756, 619}. When SDL cannot tell the borders
// they are 0, and the result is the client area itself.
Rect SdlWindow::GetWindowRect() const {
    if (!window_) return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    return {x - left, y - top, x + w + right, y + h + bottom};
}

// The inverse of GetWindowRect: the position moves in by the left and top borders, and the size
// loses both borders of each axis. The result is kept at 1 or more because SDL does not accept an
// empty window.
bool SdlWindow::SetWindowPos(ZOrder order, int x, int y, int cx, int cy, std::uint32_t flags) {
    if (!window_) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(window_, x + left, y + top);
    if (!(flags & SWP_NOSIZE))
        SDL_SetWindowSize(window_, std::max(1, cx - left - right), std::max(1, cy - top - bottom));
    if (order != ZOrder::Keep) {
        topmost_ = order == ZOrder::Topmost;
        SDL_SetWindowAlwaysOnTop(window_, topmost_ ? SDL_TRUE : SDL_FALSE);
    }
    return true;
}

// Only the border is switched on the live window; the other bits are just stored for GetStyle.
void SdlWindow::SetStyle(std::uint32_t style) {
    style_ = style;
    if (window_) SDL_SetWindowBordered(window_, (style & WS_POPUP) && !(style & WS_CAPTION) ? SDL_FALSE : SDL_TRUE);
}

WindowPlacement SdlWindow::GetPlacement() const {
    WindowPlacement placement;
    placement.showCmd = IsMinimized() ? SW_SHOWMINIMIZED : IsMaximized() ? SW_MAXIMIZE : SW_SHOWNORMAL;
    placement.normalPosition = GetWindowRect();
    return placement;
}

void SdlWindow::SetPlacement(const WindowPlacement& placement) {
    const Rect& r = placement.normalPosition;
    // The rectangle is set before the show command, so that a maximize or minimize has the last
    // word. ZOrder::Keep is what preserves the topmost state; SetWindowPos does not look at
    // SWP_NOZORDER.
    SetWindowPos(ZOrder::Keep, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    ShowWindow(placement.showCmd);
}

std::wstring SdlWindow::GetText() const {
    return window_ ? sys::os::Utf8ToWide(SDL_GetWindowTitle(window_)) : std::wstring();
}

void SdlWindow::SetText(const std::wstring& text) {
    if (window_) SDL_SetWindowTitle(window_, sys::os::WideToUtf8(text).c_str());
}

// Once closed_ is set, PumpMessages returns false at once and ShowWindow does nothing, so the
// window cannot be shown again through this class.
void SdlWindow::Close() {
    if (window_) SDL_HideWindow(window_);
    closed_ = true;
}

// Display 1 becomes 0x5D101. If SDL cannot name a display, the answer is 0 for
// MONITOR_DEFAULTTONULL and display 0 for any other flag.
MonitorHandle SdlWindow::GetMonitor(std::uint32_t flags) const {
    const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (index >= 0) return kSdlMonitorBase + static_cast<MonitorHandle>(index);
    return flags == MONITOR_DEFAULTTONULL ? 0 : kSdlMonitorBase;
}

bool SdlWindow::GetMonitorInfo(MonitorHandle monitor, MonitorInfo* info) const {
    // Handles below the base, including the 0 for no monitor, are refused before the subtraction
    // could give a meaningless index.
    if (!info || monitor < kSdlMonitorBase) return false;
    return DisplayInfoOf(static_cast<int>(monitor - kSdlMonitorBase), info);
}

// SDL's position is already the client origin, so no border is subtracted here.
Point SdlWindow::ScreenToClient(Point screen) const {
    int x = 0, y = 0;
    if (window_) SDL_GetWindowPosition(window_, &x, &y);
    return {screen.x - x, screen.y - y};
}

}  // namespace sys::window
