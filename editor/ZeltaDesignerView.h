#pragma once
// The 3-D view: a wxGLCanvas with one OpenGL 4.5 core context, on which the editor's device is
// made and into whose own swap chain every frame is drawn. The idle handler draws; a repaint only
// shows the last frame again. Mouse events reach the application framework as window messages
// (buttons and wheel with their key masks, the wheel at screen co-ordinates); entering and leaving
// keep g_MouseOverView.
#include <cstdint>
#include <memory>
#include <string>

#include <wx/glcanvas.h>

#include "editor/ViewContext.h"
#include "editor/ViewCursor.h"
#include "editor/ViewRenderer.h"
#include "editor/ViewWindow.h"

class CZeltaDesignerDoc;

class CZeltaDesignerView : public wxGLCanvas {
public:
    // The attributes of the view's drawable: RGBA, double-buffered, the platform's defaults.
    static wxGLAttributes DisplayAttributes();

    CZeltaDesignerView(wxWindow* parent, CZeltaDesignerDoc* document);
    ~CZeltaDesignerView() override;

    // Realises the (possibly hidden) canvas and makes its 4.5 core context; false with the reason.
    bool CreateContext(std::wstring& error);
    // The GL version string of the context ("4.5 (Core Profile) Mesa ..."); empty without one.
    std::wstring GetContextVersion();

    CZeltaDesignerDoc* GetDocument() const { return m_Document; }
    ViewContext& GetViewContext() { return m_Context; }
    std::shared_ptr<ViewWindow> GetViewWindow() const { return m_Window; }
    ViewCursor& GetCursor() { return m_Cursor; }
    ViewRenderer& GetRenderer() { return m_Renderer; }

    // The client size in pixels.
    wxSize GetPixelSize() const;
    // The first sizing: a swap chain for the client size when both sides are non-zero.
    void InitialSizing();
    // One frame (the idle handler's).
    void DrawFrame();
    // The mouse leaves the view as far as the engine knows (the frame hides it or closes).
    void ForgetMouse();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void Forward(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    CZeltaDesignerDoc* m_Document;
    std::unique_ptr<wxGLContext> m_GLContext;
    ViewContext m_Context;
    std::shared_ptr<ViewWindow> m_Window;
    ViewCursor m_Cursor;
    ViewRenderer m_Renderer;
};
