/*
 * Opens an EGL display, creates an OpenGL 4.5 core context on it and makes it current, all in the
 * constructor. Each step depends on the one before, and the first failure stores a reason in
 * error_ and leaves context_ null, which is how IsValid reports it. The surfaceless platform is
 * tried first and the default display second. MakeCurrent can be called again later to rebind the
 * same context and surface. The destructor frees whatever the constructor got as far as storing.
 */
#include "sys/gfx/EglContextProvider.h"

#include <epoxy/egl.h>

#include <cstring>

namespace sys::gfx {

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// Matches whole words in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image" rejects the first hit, which is followed by '_', and accepts
// the second. A null list counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

EglContextProvider::EglContextProvider(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false;
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
        HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        surfaceless = display != EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    // A surfaceless display that will not initialise is dropped, so the default display below
    // still gets its turn.
    if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor)) {
        display = EGL_NO_DISPLAY;
        surfaceless = false;
    }
    if (display == EGL_NO_DISPLAY) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            error_ = L"No EGL display could be opened.";
            return;
        }
    }
    // Stored only once initialised; until then the destructor sees null and does nothing.
    display_ = display;
    // Must come before the context is created, because EGL's initial API is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = L"EGL does not offer OpenGL.";
        return;
    }
    const bool noSurface = HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // A surface type of 0 asks for no particular surface support, so configurations without
    // pbuffers qualify too.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, (surfaceless || noSurface) ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error_ = L"No EGL configuration offers OpenGL.";
        return;
    }
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error_ = L"No OpenGL 4.5 core context could be made.";
        return;
    }
    if (!noSurface) {
        // One texel is enough: the surface only exists so that the context can be made current.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface_ == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            error_ = L"No EGL pbuffer could be made.";
            return;
        }
    }
    // Set before the call because MakeCurrent refuses to run while context_ is null.
    context_ = context;
    if (!MakeCurrent()) {
        error_ = L"The OpenGL context could not be made current.";
        eglDestroyContext(display, context);
        // Cleared so the destructor does not destroy the context a second time; it still frees
        // surface_.
        context_ = nullptr;
    }
}

EglContextProvider::~EglContextProvider() {
    if (!display_) return;
    // Unbinds first, since EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: Mesa shares it between providers in one process, and
    // terminating it would pull the context from under any other provider still open.
}

bool EglContextProvider::MakeCurrent() {
    if (!context_) return false;
    EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

void EglContextProvider::GetSize(std::uint32_t& width, std::uint32_t& height) const {
    width = width_;
    height = height_;
}

}  // namespace sys::gfx
