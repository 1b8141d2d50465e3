/*
 * Lends the device the canvas's OpenGL context; neither the canvas nor the context is owned here.
 * MakeCurrent fails until SetContext has stored a context, and SetSwapInterval goes through it, so
 * an interval asked for before then is dropped, not remembered.
 */
#include "editor/ViewContext.h"

#include <epoxy/glx.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>

#include <wx/glcanvas.h>

ViewContext::ViewContext(wxGLCanvas& canvas, std::function<void()> requestClose)
    : m_Canvas(canvas), m_RequestClose(std::move(requestClose)) {}

void ViewContext::SetContext(wxGLContext* context, std::wstring error) {
    m_Context = context;
    m_Error = std::move(error);
}

bool ViewContext::MakeCurrent() { return m_Context && m_Canvas.SetCurrent(*m_Context); }

void ViewContext::GetSize(std::uint32_t& width, std::uint32_t& height) const {
    const wxSize size = m_Canvas.GetClientSize();
    const double scale = m_Canvas.GetContentScaleFactor();
    // The product is rounded, not cut: a client width of 801 at scale 1.5 is 1201.5 and gives
    // 1202.
    width = static_cast<std::uint32_t>(std::lround(std::max(0, size.x) * scale));
    height = static_cast<std::uint32_t>(std::lround(std::max(0, size.y) * scale));
}

void ViewContext::SwapBuffers() { m_Canvas.SwapBuffers(); }

void ViewContext::SetSwapInterval(int interval) {
    GtkWidget* widget = static_cast<GtkWidget*>(m_Canvas.GetHandle());
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    // A widget has no GdkWindow until it is realized, and GLX needs an X11 one. MakeCurrent must
    // succeed too, because glXGetCurrentDrawable below reads the current drawable.
    if (!window || !GDK_IS_X11_WINDOW(window) || !MakeCurrent()) return;
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
    const int screen = DefaultScreen(display);
    if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(display, glXGetCurrentDrawable(), interval);
    else if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(static_cast<unsigned>(interval));
}

void ViewContext::RequestClose() {
    if (m_RequestClose) m_RequestClose();
}
