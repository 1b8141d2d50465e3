// Leaks the sanitizer build finds in libraries we use as they are, not in our code: fontconfig
// keeps a few bytes of its first configuration unreachable; SDL 2.26 unloads libdbus when its
// video ends without shutting D-Bus down, and X11's libraries keep their display buffers; GTK and
// the GLib type system keep what their first windows registered for the life of the process;
// WebKitGTK (with its JavaScript engine and HTTP library) and GStreamer keep their first
// browser's and player's registrations likewise.
// Linked into every test program.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libXext.so\n"
           "leak:libXcursor.so\n"
           "leak:libXi.so\n"
           "leak:libXrandr.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libatk-1.0.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libwebkit2gtk-4.0.so\n"
           "leak:libjavascriptcoregtk-4.0.so\n"
           "leak:libsoup-2.4.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libgstbase-1.0.so\n"
           "leak:libgstvideo-1.0.so\n"
           "leak:libgstplayer-1.0.so\n";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
namespace {
// SDL unloads the libraries it opened once its video ends; a leak of theirs reported after that
// names no module and escapes the suppressions above. Mesa's libraries hold thread-local storage:
// unloaded when EGL ends, they leave a stale thread-local slot that crashes the sanitizer's
// exit-time leak tracer. Opened here first and never unloaded, all of them stay. A library that is
// missing is simply not opened.
const bool g_Pinned = [] {
    for (const char* name :
         {"libdbus-1.so.3", "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
          "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libgbm.so.1", "libLLVM-15.so.1",
          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(name, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();
}  // namespace
#endif
#endif
