/*
 * Holds the framework's process-wide objects in one Globals, built at first use, and hands out
 * access to them. D3DAppGetState creates the state together with its lock and registers an exit
 * action; D3DAppDestroyState shuts down and releases the objects in a fixed order, after which a
 * later call can build them again. The window and device settings accessors go through
 * D3DAppLocked, while the slot functions return references to the owning pointers themselves.
 */
#include "engine/framework/D3DAppState.h"

#include <cstdlib>

#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/framework/D3DAppInternal.h"
#include "engine/framework/D3DAppResourceCache.h"
#include "engine/framework/D3DAppSettingsDialog.h"
#include "sys/window/LocalDesktopSystem.h"

namespace Zelta {

namespace {

struct Globals {
    std::unique_ptr<D3DAppState> state;
    std::unique_ptr<D3DAppLock> lock;
    bool threadSafe = true;
    bool exitActionRegistered = false;
    bool destroying = false;
    D3DAppPlatform platform;
    sys::window::LocalDesktopSystem localDesktop;
    bool keyHandlerInstalled = false;
    std::unique_ptr<D3DAppEnumeration> enumeration;
    std::unique_ptr<D3DAppTimer> timer;
    std::unique_ptr<D3DAppSettingsDialog> settingsDialog;
    std::unique_ptr<D3DAppResourceCache> resourceCache;
    D3DAppWindow ownWindow;
};

Globals& G() {
    static Globals globals;
    return globals;
}

void ExitAction() { D3DAppDestroyState(); }

}  // namespace

D3DAppState& D3DAppGetState() {
    Globals& g = G();
    if (!g.state) {
        if (!g.resourceCache) g.resourceCache = std::make_unique<D3DAppResourceCache>();
        g.state = std::make_unique<D3DAppState>();
        g.threadSafe = true;
        g.lock = std::make_unique<D3DAppLock>();
        // The flag survives D3DAppDestroyState, so a rebuilt state does not register the action
        // twice. Since Globals is constructed before this registration, the action runs at exit
        // before that static is destroyed.
        if (!g.exitActionRegistered) {
            g.exitActionRegistered = true;
            std::atexit(ExitAction);
        }
    }
    return *g.state;
}

void D3DAppDestroyState() {
    Globals& g = G();
    // Turns a nested call into a no-op, should the shutdown below lead back here.
    if (g.destroying) return;
    g.destroying = true;
    // Shutdown runs first, while the objects and the lock still exist. State and lock are released
    // last, and the platform and local desktop are kept.
    if (g.state) D3DAppShutdown();
    g.settingsDialog.reset();
    g.enumeration.reset();
    g.timer.reset();
    g.ownWindow.reset();
    g.resourceCache.reset();
    g.state.reset();
    g.lock.reset();
    g.threadSafe = true;
    g.destroying = false;
}

std::unique_ptr<D3DAppEnumeration>& D3DAppEnumerationSlot() { return G().enumeration; }
std::unique_ptr<D3DAppTimer>& D3DAppTimerSlot() { return G().timer; }
std::unique_ptr<D3DAppSettingsDialog>& D3DAppSettingsDialogSlot() { return G().settingsDialog; }
std::unique_ptr<D3DAppResourceCache>& D3DAppResourceCacheSlot() { return G().resourceCache; }
D3DAppWindow& D3DAppOwnWindowSlot() { return G().ownWindow; }

void D3DAppSetPlatform(D3DAppPlatform platform) {
    G().platform = std::move(platform);
    if (G().platform.desktop) G().platform.desktop->SetInjectedKeyHandler(&D3DAppDeliverInjectedKey);
}
D3DAppPlatform& D3DAppGetPlatform() { return G().platform; }

// Prefers the desktop supplied by the platform and otherwise uses the built-in one, whose key
// handler is installed once, at the first call.
sys::window::IDesktopSystem& D3DAppGetDesktop() {
    Globals& g = G();
    if (!g.keyHandlerInstalled) {
        g.localDesktop.SetInjectedKeyHandler(&D3DAppDeliverInjectedKey);
        g.keyHandlerInstalled = true;
    }
    return g.platform.desktop ? *g.platform.desktop : static_cast<sys::window::IDesktopSystem&>(g.localDesktop);
}

D3DAppLock& D3DAppGetLock() {
    // The lock is created along with the state, so this call ensures that the pointer below is
    // set.
    D3DAppGetState();
    return *G().lock;
}

bool D3DAppGetThreadSafe() { return G().threadSafe; }
void D3DAppSetThreadSafe(bool threadSafe) { G().threadSafe = threadSafe; }

D3DAppWindow D3DAppGetFocusWindow() {
    // The state refers to the window weakly; lock gives the caller a shared owner, or null once
    // the window is gone.
    return D3DAppLocked([](D3DAppState& s) { return s.FocusWindow.lock(); });
}
D3DAppWindow D3DAppGetFullScreenDeviceWindow() {
    return D3DAppLocked([](D3DAppState& s) { return s.DeviceWindowFullScreen.lock(); });
}
D3DAppWindow D3DAppGetWindowedDeviceWindow() {
    return D3DAppLocked([](D3DAppState& s) { return s.DeviceWindowWindowed.lock(); });
}
void D3DAppSetFocusWindow(const D3DAppWindow& window) {
    D3DAppLocked([&](D3DAppState& s) { s.FocusWindow = window; });
}
void D3DAppSetFullScreenDeviceWindow(const D3DAppWindow& window) {
    D3DAppLocked([&](D3DAppState& s) { s.DeviceWindowFullScreen = window; });
}
void D3DAppSetWindowedDeviceWindow(const D3DAppWindow& window) {
    D3DAppLocked([&](D3DAppState& s) { s.DeviceWindowWindowed = window; });
}

// The copy is made inside the locked call and belongs to the caller, so later changes to the
// current settings do not reach it. Null means that none are set.
std::unique_ptr<D3DAppDeviceSettings> D3DAppGetCurrentDeviceSettingsCopy() {
    return D3DAppLocked([](D3DAppState& s) {
        return s.CurrentDeviceSettings ? std::make_unique<D3DAppDeviceSettings>(*s.CurrentDeviceSettings)
                                       : std::unique_ptr<D3DAppDeviceSettings>();
    });
}

void D3DAppSetCurrentDeviceSettings(std::unique_ptr<D3DAppDeviceSettings> settings) {
    D3DAppLocked([&](D3DAppState& s) { s.CurrentDeviceSettings = std::move(settings); });
}

bool D3DAppHasCurrentDeviceSettings() {
    return D3DAppLocked([](D3DAppState& s) { return s.CurrentDeviceSettings != nullptr; });
}

}  // namespace Zelta
